# The bench meter's address parser over arbitrary text: an address is none,
# a host of the allowed characters with a port from 1, or a COM port from 1
# to 255.
brackwen_add_fuzzer(NAME meter_address_fuzz SOURCES ${CMAKE_CURRENT_LIST_DIR}/meter_address_fuzz.cpp
  LIBS dravex_model)
