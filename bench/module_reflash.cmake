# A module reflash of a 64 KiB payload through a module window's reflash
# against the logger peer, beside as many bare module firmware round trips.
if(TARGET dravex_modulebus AND TARGET loggersim)
  add_executable(module_reflash_bench ${CMAKE_CURRENT_LIST_DIR}/module_reflash_bench.cpp)
  target_link_libraries(module_reflash_bench PRIVATE comweave_test_instance dravex_modulebus loggersim benchmark::benchmark)
endif()
