# The .DLF reader over arbitrary blocks: every row it gives holds a time
# text and a description without its terminator, and nothing is read past
# the block.
brackwen_add_fuzzer(NAME diagnostic_log_fuzz SOURCES ${CMAKE_CURRENT_LIST_DIR}/diagnostic_log_fuzz.cpp
  LIBS dravex_model)
