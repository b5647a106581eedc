# Opening an Ambrel page of 100 and 1,000 controls from "FileCache" (check,
# parse, creation, layout) with the real libTSControls, against making the
# same controls from their settings straight through the binding.
if(TARGET ambrel_page AND TARGET TSControls)
  add_executable(ambrel_page_bench ${CMAKE_CURRENT_LIST_DIR}/ambrel_page_bench.cpp)
  target_link_libraries(ambrel_page_bench PRIVATE ambrel_page Qt6::Widgets benchmark::benchmark)
  set_target_properties(ambrel_page_bench PROPERTIES BUILD_RPATH "$<TARGET_FILE_DIR:TSControls>")
  add_dependencies(ambrel_page_bench TSControls)
endif()
