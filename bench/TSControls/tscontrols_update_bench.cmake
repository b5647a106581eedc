# The value update of TSControls: 33 controls in two attached windows fed
# from a full 10,000-scan buffer at 100 scans a second, the share of a core
# the update path takes, beside the time to paint the same controls once.
if(TARGET tscontrols_qt)
  add_executable(tscontrols_update_bench ${CMAKE_CURRENT_LIST_DIR}/tscontrols_update_bench.cpp)
  target_link_libraries(tscontrols_update_bench PRIVATE tscontrols_qt tscontrols_core Qt6::Widgets benchmark::benchmark)
endif()
