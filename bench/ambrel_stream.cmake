# The logger peer's value stream through Comweave, Ambrel's comms thread and
# comms window and the probe data store into 30 controls of the real
# libTSControls, beside the same blocks pushed straight into a store.
if(TARGET ambrel_link AND TARGET loggersim AND TARGET TSControls)
  add_executable(ambrel_stream_bench ${CMAKE_CURRENT_LIST_DIR}/ambrel_stream_bench.cpp)
  target_link_libraries(ambrel_stream_bench PRIVATE ambrel_link loggersim comweave_test_instance Qt6::Widgets
                        benchmark::benchmark)
  set_target_properties(ambrel_stream_bench PROPERTIES BUILD_RPATH "$<TARGET_FILE_DIR:TSControls>")
  add_dependencies(ambrel_stream_bench TSControls)
endif()
