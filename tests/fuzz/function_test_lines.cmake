# The function test page's trace-line readers over arbitrary payloads: the
# front-panel state and steps, the card steps, the loopback results and the
# supply voltage from the bracketed values, which is always a finite number
# and never a division by zero.
brackwen_add_fuzzer(NAME function_test_lines_fuzz SOURCES ${CMAKE_CURRENT_LIST_DIR}/function_test_lines_fuzz.cpp
  LIBS dravex_model)
