# Reading and sending a logger's whole configuration through the
# configuration dialog, beside the same requests as bare round trips.
if(TARGET dravex_logger AND TARGET loggersim)
  add_executable(config_transfer_bench ${CMAKE_CURRENT_LIST_DIR}/config_transfer_bench.cpp)
  target_link_libraries(config_transfer_bench PRIVATE comweave_test_instance dravex_logger dravex_test_support loggersim
                        benchmark::benchmark)
endif()
