# The plotter's drawing with many points held or in view, and the scrolling
# chart's rows at its line cap and in a catch-up, each against a baseline of
# the same run.
if(TARGET tscontrols_qt)
  add_executable(tscontrols_chart_plotter_bench ${CMAKE_CURRENT_LIST_DIR}/tscontrols_chart_plotter_bench.cpp)
  target_link_libraries(tscontrols_chart_plotter_bench PRIVATE tscontrols_qt tscontrols_core Qt6::Widgets
                        benchmark::benchmark)
endif()
