# Frame building and parsing throughput.
if(TARGET comweave_core)
  add_executable(packet_bench ${CMAKE_CURRENT_LIST_DIR}/packet_bench.cpp)
  target_link_libraries(packet_bench PRIVATE comweave_internals common_base benchmark::benchmark benchmark::benchmark_main)
endif()
