# The factory pages' trace-line reader over arbitrary payloads, and the
# bracketed value of what it reads: the line stops at the first zero byte
# and at 1023 bytes, and the value is a part of the line.
brackwen_add_fuzzer(NAME trace_line_fuzz SOURCES ${CMAKE_CURRENT_LIST_DIR}/trace_line_fuzz.cpp
  LIBS dravex_model)
