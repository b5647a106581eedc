# Any text as an equation: accepted code is at most 128 bytes and compiling
# it again gives the same bytes.
brackwen_add_fuzzer(NAME expression_fuzz SOURCES ${CMAKE_CURRENT_LIST_DIR}/expression_fuzz.cpp
  LIBS dravex_expression)
