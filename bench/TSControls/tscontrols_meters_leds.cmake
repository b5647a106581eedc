# A spiral, a three-band bar and a thermometer painted beside bare QPainter
# drawings of as many filled shapes in the same run, and an update pass over
# 50 LEDs, 10 bar graphs and 10 thermometers whose values did not change.
if(TARGET tscontrols_qt)
  add_executable(tscontrols_meters_leds_bench ${CMAKE_CURRENT_LIST_DIR}/tscontrols_meters_leds_bench.cpp)
  target_link_libraries(tscontrols_meters_leds_bench PRIVATE tscontrols_qt tscontrols_core Qt6::Widgets
    benchmark::benchmark)
  target_include_directories(tscontrols_meters_leds_bench PRIVATE ${PROJECT_SOURCE_DIR}/tests/TSControls/support)
endif()
