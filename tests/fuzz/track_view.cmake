# Arbitrary replies under the state request's code (and error replies) to a
# live-trending view, about as long as the logger's state record and with
# any status word, the binding bound to the recording stand-in.
brackwen_add_fuzzer(NAME track_view_fuzz SOURCES ${CMAKE_CURRENT_LIST_DIR}/track_view_fuzz.cpp
  LIBS dravex_shell dravex_logger dravex_net dravex_icons dravex_pages)
if(TARGET track_view_fuzz)
  brackwen_test_paths(track_view_fuzz kRecordingStub $<TARGET_FILE:tsc_recording_stub>)
  add_dependencies(track_view_fuzz tsc_recording_stub)
endif()
