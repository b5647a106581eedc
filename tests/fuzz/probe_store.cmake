# The probe data store over arbitrary stream blocks, counts and lengths; the
# binding unbound and bound to the recording stand-in for TSControls.
brackwen_add_fuzzer(NAME probe_store_fuzz SOURCES ${CMAKE_CURRENT_LIST_DIR}/probe_store_fuzz.cpp LIBS common_pages ${CMAKE_DL_LIBS})
if(TARGET probe_store_fuzz)
  target_include_directories(probe_store_fuzz PRIVATE ${PROJECT_SOURCE_DIR}/tests/common/pages)
  brackwen_test_paths(probe_store_fuzz kRecordingStub $<TARGET_FILE:tsc_recording_stub>)
  add_dependencies(probe_store_fuzz tsc_recording_stub)
endif()
