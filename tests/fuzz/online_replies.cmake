# The online tools' readers over arbitrary payloads: the state record's
# texts, the probe list and value parts and the remote icon list. The first
# byte chooses the reader; no text holds a zero or outgrows its field, and a
# remote icon part shorter than its head is malformed, never an empty part.
brackwen_add_fuzzer(NAME online_replies_fuzz SOURCES ${CMAKE_CURRENT_LIST_DIR}/online_replies_fuzz.cpp
  LIBS dravex_model)
