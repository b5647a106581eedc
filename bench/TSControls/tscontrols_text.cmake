# Fifty toggling texts whose state changes at every update: one update pass
# with the repaints it causes, beside one paint of the fifty in the same run.
if(TARGET tscontrols_qt)
  add_executable(tscontrols_text_bench ${CMAKE_CURRENT_LIST_DIR}/tscontrols_text_bench.cpp)
  target_link_libraries(tscontrols_text_bench PRIVATE tscontrols_qt tscontrols_core Qt6::Widgets benchmark::benchmark)
  # The paint counter of the tests.
  target_include_directories(tscontrols_text_bench PRIVATE ${PROJECT_SOURCE_DIR}/tests/TSControls/support)
endif()
