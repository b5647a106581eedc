# The worst shapes of page at the browser view's layout limit, in the view,
# beside a bare QTextBrowser laying out a logger's list of 50,000 pages.
if(TARGET ambrel_browser AND TARGET loggersim)
  add_executable(ambrel_browser_layout_bench ${CMAKE_CURRENT_LIST_DIR}/ambrel_browser_layout_bench.cpp)
  target_link_libraries(ambrel_browser_layout_bench PRIVATE ambrel_browser ambrel_routing loggersim Qt6::Widgets
                        benchmark::benchmark)
endif()
