# The factory configuration's reply reading over arbitrary payloads: a
# reply either keeps the step or moves it to an item of the list or to the
# end, and nothing is read past the payload.
brackwen_add_fuzzer(NAME factory_config_reply_fuzz SOURCES ${CMAKE_CURRENT_LIST_DIR}/factory_config_reply_fuzz.cpp
  LIBS dravex_model)
