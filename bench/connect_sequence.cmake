# Connecting to the logger peer through the Logger Connection dialog, beside
# the same requests as bare round trips through the library.
if(TARGET dravex_logger AND TARGET loggersim)
  add_executable(connect_sequence_bench ${CMAKE_CURRENT_LIST_DIR}/connect_sequence_bench.cpp)
  target_link_libraries(connect_sequence_bench PRIVATE comweave_test_instance dravex_logger dravex_test_support loggersim
                        benchmark::benchmark)
endif()
