# The road of streamed values into TSControls: blocks of 100 entries pushed
# through the probe data store beside the same TSC_ calls made directly on
# the library, both on libTSControls.so loaded by name.
if(TARGET common_pages AND TARGET TSControls)
  add_executable(probe_store_bench ${CMAKE_CURRENT_LIST_DIR}/probe_store_bench.cpp)
  target_include_directories(probe_store_bench PRIVATE ${PROJECT_SOURCE_DIR}/TSControls/core/include)
  target_link_libraries(probe_store_bench PRIVATE common_pages benchmark::benchmark ${CMAKE_DL_LIBS})
  set_target_properties(probe_store_bench PROPERTIES BUILD_RPATH "$<TARGET_FILE_DIR:TSControls>")
  add_dependencies(probe_store_bench TSControls)
endif()
