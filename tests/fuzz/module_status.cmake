# Arbitrary payloads as the error reply to a module's programming status
# query: the status read as the logger sent it, and what it means for the
# run.
brackwen_add_fuzzer(NAME module_status_fuzz SOURCES ${CMAKE_CURRENT_LIST_DIR}/module_status_fuzz.cpp
  LIBS dravex_model)
