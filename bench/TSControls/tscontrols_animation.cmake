# Fifty motors and pipes turning at full speed: one animation step beside
# one paint of the same fifty standing still, and the timers that fire once
# they have all stopped.
if(TARGET tscontrols_qt)
  add_executable(tscontrols_animation_bench ${CMAKE_CURRENT_LIST_DIR}/tscontrols_animation_bench.cpp)
  target_link_libraries(tscontrols_animation_bench PRIVATE tscontrols_qt tscontrols_core Qt6::Widgets benchmark::benchmark)
  target_include_directories(tscontrols_animation_bench PRIVATE ${PROJECT_SOURCE_DIR}/tests/TSControls/support)
endif()
