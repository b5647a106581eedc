# Ambrel's comms window over arbitrary replies under the state, login, probe
# list, values and stream acknowledgement codes in every state of its value
# stream, and arbitrary stream blocks through the comms thread; the binding
# unbound and bound to the recording stand-in for TSControls, the store
# started.
brackwen_add_fuzzer(NAME ambrel_stream_fuzz SOURCES ${CMAKE_CURRENT_LIST_DIR}/ambrel_stream_fuzz.cpp
  LIBS ambrel_link comweave_test_instance ${CMAKE_DL_LIBS})
if(TARGET ambrel_stream_fuzz)
  target_include_directories(ambrel_stream_fuzz PRIVATE ${PROJECT_SOURCE_DIR}/tests/common/pages)
  brackwen_test_paths(ambrel_stream_fuzz kRecordingStub $<TARGET_FILE:tsc_recording_stub>)
  add_dependencies(ambrel_stream_fuzz tsc_recording_stub)
endif()
