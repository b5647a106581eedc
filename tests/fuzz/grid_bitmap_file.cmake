# Any bytes as a bitmap file registered with the grid: read whole by Qt's
# BMP reader or refused, never read past the file.
brackwen_add_fuzzer(NAME grid_bitmap_file_fuzz SOURCES ${CMAKE_CURRENT_LIST_DIR}/grid_bitmap_file_fuzz.cpp
  LIBS dravex_grid)
