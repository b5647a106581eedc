# The function test and small-logger calibration readings over arbitrary
# payloads: the frequency line of each channel, the lithium bit of a state
# record and the small logger's item replies, never read past the payload,
# and no frequency or value that is not a finite number.
brackwen_add_fuzzer(NAME factory_small_replies_fuzz SOURCES ${CMAKE_CURRENT_LIST_DIR}/factory_small_replies_fuzz.cpp
  LIBS dravex_model)
