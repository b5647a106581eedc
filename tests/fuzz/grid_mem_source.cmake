# The grid's memory data source under arbitrary sequences of stores,
# inserts, deletes, finds and sorts, with a compare hook that answers as the
# bytes say.
brackwen_add_fuzzer(NAME grid_mem_source_fuzz SOURCES ${CMAKE_CURRENT_LIST_DIR}/grid_mem_source_fuzz.cpp
  LIBS dravex_grid_model)
