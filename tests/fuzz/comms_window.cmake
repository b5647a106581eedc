# The page comms window's reply handler over arbitrary payloads under the
# probe list, values, stream acknowledgement and file block codes, with a
# list request, a values request, a stream request and a download open,
# the binding unbound and bound to the recording stand-in for TSControls,
# and a started probe data store. The requests go to the logger peer.
brackwen_add_fuzzer(NAME comms_window_fuzz SOURCES ${CMAKE_CURRENT_LIST_DIR}/comms_window_fuzz.cpp
  LIBS dravex_shell dravex_logger dravex_net dravex_icons dravex_pages loggersim)
if(TARGET comms_window_fuzz)
  brackwen_test_paths(comms_window_fuzz kRecordingStub $<TARGET_FILE:tsc_recording_stub>)
  add_dependencies(comms_window_fuzz tsc_recording_stub)
endif()

# Any bytes as a page fetched from the logger for a web icon of the net:
# attached through the net document to the icon and the web design window
# of the real display library, its pictures queued on the view's comms window.
brackwen_add_fuzzer(NAME attach_page_fuzz SOURCES ${CMAKE_CURRENT_LIST_DIR}/attach_page_fuzz.cpp
  LIBS dravex_shell dravex_logger dravex_net dravex_icons dravex_pages loggersim)
if(TARGET attach_page_fuzz)
  set_target_properties(attach_page_fuzz PROPERTIES BUILD_RPATH "$<TARGET_FILE_DIR:TSControls>")
  add_dependencies(attach_page_fuzz TSControls)
endif()
