# A .nt2 file of any bytes: split into records, each read into an icon of
# its kind and put in a net; what is read writes back into a file that
# splits and reads again to the same icons.
brackwen_add_fuzzer(NAME nt2_fuzz SOURCES ${CMAKE_CURRENT_LIST_DIR}/nt2_fuzz.cpp
  LIBS dravex_shell dravex_logger dravex_net dravex_icons dravex_pages loggersim)
