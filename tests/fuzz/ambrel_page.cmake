# A page file of any bytes through Ambrel's page document, up to the view's
# hint 5 (pictures loaded or requested), with the binding unbound and bound
# to the recording stand-in for TSControls: a page, or the corrupted-file
# message.
brackwen_add_fuzzer(NAME ambrel_page_fuzz SOURCES ${CMAKE_CURRENT_LIST_DIR}/ambrel_page_fuzz.cpp LIBS ambrel_page)
if(TARGET ambrel_page_fuzz)
  brackwen_test_paths(ambrel_page_fuzz kRecordingStub $<TARGET_FILE:tsc_recording_stub>)
  add_dependencies(ambrel_page_fuzz tsc_recording_stub)
endif()
