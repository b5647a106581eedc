# The TCP talker: round-trip latency of a small frame, and the CPU an idle link costs.
if(TARGET comweave_core)
  add_executable(bench_tcp_idle ${CMAKE_CURRENT_LIST_DIR}/tcp_idle.cpp)
  target_include_directories(bench_tcp_idle PRIVATE ${PROJECT_SOURCE_DIR}/Comweave/src)
  target_link_libraries(bench_tcp_idle PRIVATE comweave_core benchmark::benchmark_main)
endif()
