# The sources of the library core, the controls and the instrument objects
# (no Qt): every source of these three folders. The ThreadSanitizer build
# (tests/TSControls/threads) takes the same list.
file(GLOB TSCONTROLS_CORE_SOURCES CONFIGURE_DEPENDS
  ${CMAKE_CURRENT_LIST_DIR}/core/*.cpp
  ${CMAKE_CURRENT_LIST_DIR}/controls/*.cpp
  ${CMAKE_CURRENT_LIST_DIR}/instruments/*.cpp)
set(TSCONTROLS_CORE_INCLUDE_DIRS
  ${CMAKE_CURRENT_LIST_DIR}/core/include
  ${CMAKE_CURRENT_LIST_DIR}/core
  ${CMAKE_CURRENT_LIST_DIR}/controls
  ${CMAKE_CURRENT_LIST_DIR}/instruments)
