# The logger peer streaming 100 probes at 10 scans a second into a trending
# page of 100 controls in the running program, for 10 s: the share of a
# core the program takes, beside the same run with the page's window
# detached from the display library (no control updated).
if(TARGET dravex_app AND TARGET TSControls AND TARGET loggersim)
  add_executable(live_trending_bench ${CMAKE_CURRENT_LIST_DIR}/live_trending_bench.cpp)
  target_link_libraries(live_trending_bench PRIVATE dravex_app loggersim Qt6::Widgets benchmark::benchmark)
  set_target_properties(live_trending_bench PROPERTIES BUILD_RPATH "$<TARGET_FILE_DIR:TSControls>")
  add_dependencies(live_trending_bench TSControls)
endif()
