# How the program-net model's cost grows with the net: wiring, name
# propagation and the execution-order walk on chains of 100, 1,000 and
# 10,000 icons, reported per icon.
if(TARGET dravex_net)
  add_executable(net_model_bench ${CMAKE_CURRENT_LIST_DIR}/net_model_bench.cpp)
  target_link_libraries(net_model_bench PRIVATE dravex_shell dravex_logger dravex_net dravex_pages
                        loggersim benchmark::benchmark)
endif()
