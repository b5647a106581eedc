# A packed session file of any bytes, unpacked in chunks of any size: the
# header search, the split, the copy and the closing record must end with
# every byte accounted for, and the entry of what was unpacked must be read
# without reading past a buffer.
brackwen_add_fuzzer(NAME packed_session_fuzz SOURCES ${CMAKE_CURRENT_LIST_DIR}/packed_session_fuzz.cpp LIBS dravex_model)
