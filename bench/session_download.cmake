# Downloading a 10 MB logged session from the logger peer and translating it
# to CSV through the data listing dialog, beside as many bare 1000-byte file
# block round trips through the library.
if(TARGET dravex_data_ui AND TARGET loggersim)
  add_executable(session_download_bench ${CMAKE_CURRENT_LIST_DIR}/session_download_bench.cpp)
  target_link_libraries(session_download_bench PRIVATE comweave_test_instance dravex_data_ui dravex_shell dravex_logger dravex_net
                        dravex_icons dravex_pages loggersim benchmark::benchmark)
endif()
