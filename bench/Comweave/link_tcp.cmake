# The link over TCP: a request's round trip through the library beside a raw
# socket ping-pong, the talker alone, and the CPU an idle link costs.
if(TARGET comweave_core)
  add_executable(bench_link_tcp ${CMAKE_CURRENT_LIST_DIR}/link_tcp.cpp)
  target_link_libraries(bench_link_tcp PRIVATE comweave_internals benchmark::benchmark_main)
endif()
