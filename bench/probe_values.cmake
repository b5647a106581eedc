# Rebuilding the probe values list at 100, 1,000 and 10,000 probe points,
# beside filling a bare list widget with the same 1,000 rows in the same run.
if(TARGET dravex_online)
  add_executable(probe_values_bench ${CMAKE_CURRENT_LIST_DIR}/probe_values_bench.cpp)
  target_link_libraries(probe_values_bench PRIVATE dravex_online Qt6::Widgets benchmark::benchmark)
endif()
