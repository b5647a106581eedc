# A session folder of any bytes ("HEADER" and up to three data files): the
# converter in every output mode, window and piece size, and the session-file
# scans over the same files, must end without reading past a buffer.
brackwen_add_fuzzer(NAME session_reader_fuzz SOURCES ${CMAKE_CURRENT_LIST_DIR}/session_reader_fuzz.cpp LIBS dravex_model)
