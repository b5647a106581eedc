# A 917,504-byte firmware file through "Reflash Logger Firmware" against the
# logger peer, beside as many bare flash data round trips through the library.
if(TARGET dravex_firmware AND TARGET loggersim)
  add_executable(reflash_bench ${CMAKE_CURRENT_LIST_DIR}/reflash_bench.cpp)
  target_link_libraries(reflash_bench PRIVATE comweave_test_instance dravex_firmware loggersim benchmark::benchmark)
endif()
