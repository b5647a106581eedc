# Downloading the logger's 64 KB diagnostic log through the files dialog,
# beside 64 bare 1024-byte block requests through the library.
if(TARGET dravex_logger AND TARGET loggersim)
  add_executable(diagnostic_download_bench ${CMAKE_CURRENT_LIST_DIR}/diagnostic_download_bench.cpp)
  target_link_libraries(diagnostic_download_bench PRIVATE comweave_test_instance dravex_shell dravex_logger dravex_net dravex_icons
                        dravex_pages loggersim benchmark::benchmark)
endif()
