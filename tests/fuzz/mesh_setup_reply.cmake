# The wireless mesh node setup's reply handler over arbitrary payloads under
# the module transaction's code and another, as replies and error replies:
# nothing read past the payload, nothing written outside the store's slots
# or the table's rows.
brackwen_add_fuzzer(NAME mesh_setup_reply_fuzz SOURCES ${CMAKE_CURRENT_LIST_DIR}/mesh_setup_reply_fuzz.cpp
  LIBS dravex_modulebus)
