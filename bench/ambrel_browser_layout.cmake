# Shapes of page in the browser view, laid out by its child process within
# the deadline or told past it, beside a bare QTextBrowser laying out a table
# of 2,000 readings.
if(TARGET ambrel_browser AND TARGET loggersim AND TARGET ambrel-layout)
  add_executable(ambrel_browser_layout_bench ${CMAKE_CURRENT_LIST_DIR}/ambrel_browser_layout_bench.cpp)
  target_link_libraries(ambrel_browser_layout_bench PRIVATE ambrel_browser ambrel_routing loggersim Qt6::Widgets
                        benchmark::benchmark)
  add_dependencies(ambrel_browser_layout_bench ambrel-layout)
  brackwen_test_paths(ambrel_browser_layout_bench kLayoutProgram $<TARGET_FILE:ambrel-layout>)
endif()
