# Painting the net view offscreen with nets of 100, 1,000 and 10,000 icons:
# one full repaint, and the repaint after one icon moves.
if(TARGET dravex_icons)
  add_executable(net_view_bench ${CMAKE_CURRENT_LIST_DIR}/net_view_bench.cpp)
  target_link_libraries(net_view_bench PRIVATE dravex_shell dravex_logger dravex_net dravex_icons dravex_pages
                        loggersim benchmark::benchmark)
endif()
