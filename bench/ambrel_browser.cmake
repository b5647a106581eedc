# A logger page with its pictures in Ambrel's HTML view beside the same files
# fetched by bare Qt Network requests; a Favorites tree scanned beside
# listing and reading its files directly.
if(TARGET ambrel_browser AND TARGET loggersim)
  add_executable(ambrel_browser_bench ${CMAKE_CURRENT_LIST_DIR}/ambrel_browser_bench.cpp)
  target_link_libraries(ambrel_browser_bench PRIVATE ambrel_browser ambrel_routing loggersim Qt6::Widgets
                        Qt6::Network benchmark::benchmark)
  # The view lays its page out through the program beside Ambrel.
  add_dependencies(ambrel_browser_bench ambrel-layout)
  brackwen_test_paths(ambrel_browser_bench kLayoutProgram $<TARGET_FILE:ambrel-layout>)
endif()
