# The gauges painted at 200 by 200 beside a bare QPainter dial in the same
# run, and an update pass over 20 gauges whose values did not change.
if(TARGET tscontrols_qt)
  add_executable(tscontrols_gauges_bench ${CMAKE_CURRENT_LIST_DIR}/tscontrols_gauges_bench.cpp)
  target_link_libraries(tscontrols_gauges_bench PRIVATE tscontrols_qt tscontrols_core Qt6::Widgets benchmark::benchmark)
  target_include_directories(tscontrols_gauges_bench PRIVATE ${PROJECT_SOURCE_DIR}/tests/TSControls/support)
endif()
