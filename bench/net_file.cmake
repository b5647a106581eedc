# Saving and opening .nt2 files of nets of 100, 1,000 and 10,000 icons:
# bytes per second and the time per icon side by side; a net of math icons
# against one of AND gates, saved in the same run.
if(TARGET dravex_icons)
  add_executable(net_file_bench ${CMAKE_CURRENT_LIST_DIR}/net_file_bench.cpp)
  target_link_libraries(net_file_bench PRIVATE dravex_shell dravex_logger dravex_net dravex_icons dravex_pages
                        loggersim benchmark::benchmark)
endif()
