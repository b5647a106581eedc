# The frame receiver over arbitrary received bytes.
if(TARGET comweave_core)
  brackwen_add_fuzzer(NAME frame_receiver_fuzzer
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/frame_receiver_fuzzer.cpp
    LIBS comweave_core)
  if(TARGET frame_receiver_fuzzer)
    target_include_directories(frame_receiver_fuzzer PRIVATE ${PROJECT_SOURCE_DIR}/Comweave/src)
  endif()
endif()
