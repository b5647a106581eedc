# Sending a 64 KB net to the logger peer and reading it back through the net
# dialogs, and a 1 MB web bundle through the upload dialog, each beside the
# same number of bare requests through the library.
if(TARGET dravex_net AND TARGET loggersim)
  add_executable(net_transfer_bench ${CMAKE_CURRENT_LIST_DIR}/net_transfer_bench.cpp)
  target_link_libraries(net_transfer_bench PRIVATE comweave_test_instance dravex_shell dravex_logger dravex_net dravex_icons dravex_pages
                        dravex_test_support loggersim benchmark::benchmark)
endif()
