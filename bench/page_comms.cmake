# A 64 KB page with two 64 KB pictures fetched from the logger peer through
# a web design view's comms window, beside the same number of bare file
# block requests through the library.
if(TARGET dravex_pages AND TARGET TSControls AND TARGET loggersim)
  add_executable(page_comms_bench ${CMAKE_CURRENT_LIST_DIR}/page_comms_bench.cpp)
  target_link_libraries(page_comms_bench PRIVATE comweave_test_instance dravex_shell dravex_logger dravex_net dravex_icons dravex_pages
                        loggersim Qt6::Widgets benchmark::benchmark)
  set_target_properties(page_comms_bench PROPERTIES BUILD_RPATH "$<TARGET_FILE_DIR:TSControls>")
  add_dependencies(page_comms_bench TSControls)
endif()
