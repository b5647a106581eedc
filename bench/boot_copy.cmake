# The serial boot road's copy into the controller's flash over a pty, a
# full image beside one whose second half is blank.
if(TARGET dravex_model AND TARGET bootsim)
  add_executable(boot_copy_bench ${CMAKE_CURRENT_LIST_DIR}/boot_copy_bench.cpp)
  target_link_libraries(boot_copy_bench PRIVATE dravex_model dravex_test_support bootsim benchmark::benchmark
                        benchmark::benchmark_main)
endif()
