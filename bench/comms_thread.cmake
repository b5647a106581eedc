# The comms thread carrying the logger's value stream: 100 stream blocks a
# second handed on to a main-window stand-in, and the CPU that costs.
if(TARGET dravex_model)
  add_executable(comms_thread_bench ${CMAKE_CURRENT_LIST_DIR}/comms_thread_bench.cpp)
  target_link_libraries(comms_thread_bench PRIVATE dravex_model benchmark::benchmark)
endif()
