# Editing display pages of 10, 100 and 1,000 controls in the page view with
# the real libTSControls.so: the time of one control move (flat across the
# sizes), and a full repaint of 100 controls against the same controls in a
# bare widget.
if(TARGET dravex_pages AND TARGET TSControls)
  add_executable(page_view_bench ${CMAKE_CURRENT_LIST_DIR}/page_view_bench.cpp)
  target_link_libraries(page_view_bench PRIVATE dravex_shell dravex_logger dravex_net dravex_icons dravex_pages
                        loggersim Qt6::Widgets benchmark::benchmark)
  set_target_properties(page_view_bench PROPERTIES BUILD_RPATH "$<TARGET_FILE_DIR:TSControls>")
  add_dependencies(page_view_bench TSControls)
endif()
