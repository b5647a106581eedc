# The bench meter's response reader over arbitrary bytes and statuses: a
# reading is 0 or a finite number a 32-bit float holds, and 0 whenever the
# response is not usable.
brackwen_add_fuzzer(NAME meter_response_fuzz SOURCES ${CMAKE_CURRENT_LIST_DIR}/meter_response_fuzz.cpp
  LIBS dravex_model)
