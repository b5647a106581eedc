# A stored icon record of any kind, read by its record type: whatever is
# read must write back, and read again to the same record.
brackwen_add_fuzzer(NAME icon_record_fuzz SOURCES ${CMAKE_CURRENT_LIST_DIR}/icon_record_fuzz.cpp
  LIBS dravex_shell dravex_logger dravex_net dravex_icons dravex_pages loggersim)
