# A page at what a page may hold in Ambrel's page view with the real
# libTSControls: scans streamed into 100 and 1,000 gauges, and one large
# picture named by 1 and 16 image controls.
if(TARGET ambrel_page AND TARGET TSControls)
  add_executable(ambrel_page_limits_bench ${CMAKE_CURRENT_LIST_DIR}/ambrel_page_limits_bench.cpp)
  target_link_libraries(ambrel_page_limits_bench PRIVATE ambrel_page Qt6::Widgets benchmark::benchmark)
  set_target_properties(ambrel_page_limits_bench PROPERTIES BUILD_RPATH "$<TARGET_FILE_DIR:TSControls>")
  add_dependencies(ambrel_page_limits_bench TSControls)
endif()
