# The connection directory reader over arbitrary file bytes; whatever it
# loads must write back and read again unchanged.
brackwen_add_fuzzer(NAME dir_bin_fuzz SOURCES ${CMAKE_CURRENT_LIST_DIR}/dir_bin_fuzz.cpp LIBS dravex_model)
