# Saving and opening display pages of 10, 100 and 1,000 controls through the
# page document and the real libTSControls.so: the time per control.
if(TARGET dravex_pages AND TARGET TSControls)
  add_executable(page_file_bench ${CMAKE_CURRENT_LIST_DIR}/page_file_bench.cpp)
  target_link_libraries(page_file_bench PRIVATE dravex_shell dravex_logger dravex_net dravex_icons dravex_pages
                        loggersim Qt6::Widgets benchmark::benchmark)
  set_target_properties(page_file_bench PROPERTIES BUILD_RPATH "$<TARGET_FILE_DIR:TSControls>")
  add_dependencies(page_file_bench TSControls)
endif()
