# A masked grid cell's mask laid over any text, for any mask.
brackwen_add_fuzzer(NAME grid_input_mask_fuzz SOURCES ${CMAKE_CURRENT_LIST_DIR}/grid_input_mask_fuzz.cpp
  LIBS dravex_grid_model)
