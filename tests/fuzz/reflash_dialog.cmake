# "Reflash Logger Firmware" over arbitrary replies, time-outs, timer ticks
# and presses in every state of a run, on Comweave with its link status set
# by hand.
brackwen_add_fuzzer(NAME reflash_dialog_fuzz SOURCES ${CMAKE_CURRENT_LIST_DIR}/reflash_dialog_fuzz.cpp
  LIBS dravex_firmware comweave_test_instance)
