# The grid cell's number, boolean and date parsers and its number text on
# any bytes, in an English and a German locale.
brackwen_add_fuzzer(NAME grid_cell_text_fuzz SOURCES ${CMAKE_CURRENT_LIST_DIR}/grid_cell_text_fuzz.cpp
  LIBS dravex_grid_model)
