# The .DLF reader over arbitrary blocks: every row it gives holds a time
# text and a description without its terminator, nothing is read past the
# block, and the export is UTF-8 whatever the bytes.
brackwen_add_fuzzer(NAME diagnostic_log_fuzz SOURCES ${CMAKE_CURRENT_LIST_DIR}/diagnostic_log_fuzz.cpp
  LIBS dravex_model)
