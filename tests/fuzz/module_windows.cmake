# The module property windows' identity and calibration readers and their
# reply handling over arbitrary payloads, answers and time-outs.
brackwen_add_fuzzer(NAME module_windows_fuzz SOURCES ${CMAKE_CURRENT_LIST_DIR}/module_windows_fuzz.cpp
  LIBS dravex_modulebus comweave_test_instance)
