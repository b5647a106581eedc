# Start-up of Dravex to its main window shown, on the offscreen platform,
# beside a bare Qt program that shows one empty main window.
if(TARGET Dravex)
  add_executable(bench_bare_qt_window ${CMAKE_CURRENT_LIST_DIR}/bare_qt_window.cpp)
  target_link_libraries(bench_bare_qt_window PRIVATE Qt6::Widgets)
  add_executable(bench_dravex_startup ${CMAKE_CURRENT_LIST_DIR}/dravex_startup.cpp)
  target_link_libraries(bench_dravex_startup PRIVATE benchmark::benchmark_main)
  add_dependencies(bench_dravex_startup Dravex bench_bare_qt_window)
  brackwen_test_paths(bench_dravex_startup
    kDravexProgram $<TARGET_FILE:Dravex> kBareProgram $<TARGET_FILE:bench_bare_qt_window>)
endif()
