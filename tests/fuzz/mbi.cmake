# A Modbus register file (.mbi) of any bytes: the file's checks, then the
# record read through the kind registry; what is read writes back into a
# file that passes the same checks and reads again to the same record.
brackwen_add_fuzzer(NAME mbi_fuzz SOURCES ${CMAKE_CURRENT_LIST_DIR}/mbi_fuzz.cpp
  LIBS dravex_shell dravex_logger dravex_net dravex_icons dravex_pages loggersim)
