# Any text pasted into a small sheet: fields land inside the sheet only,
# read-only cells keep their texts and the sheet never grows.
brackwen_add_fuzzer(NAME grid_paste_string_fuzz SOURCES ${CMAKE_CURRENT_LIST_DIR}/grid_paste_string_fuzz.cpp
  LIBS dravex_grid)
