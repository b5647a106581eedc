# A page file of any bytes: the trailer check and the reader, then the page
# document's LoadPageXml with the binding unbound and bound to the recording
# stand-in for TSControls.
brackwen_add_fuzzer(NAME page_file_fuzz SOURCES ${CMAKE_CURRENT_LIST_DIR}/page_file_fuzz.cpp
  LIBS dravex_shell dravex_logger dravex_net dravex_icons dravex_pages loggersim)
if(TARGET page_file_fuzz)
  brackwen_test_paths(page_file_fuzz kRecordingStub $<TARGET_FILE:tsc_recording_stub>)
  add_dependencies(page_file_fuzz tsc_recording_stub)
endif()
