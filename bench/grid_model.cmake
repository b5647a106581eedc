# The grid's memory data source against Qt's QStandardItemModel on 100,000
# rows of 20 columns of text: sort, find and heap per cell, each a ratio.
if(TARGET dravex_grid_model)
  add_executable(grid_model_bench ${CMAKE_CURRENT_LIST_DIR}/grid_model_bench.cpp)
  target_link_libraries(grid_model_bench PRIVATE dravex_grid_model Qt6::Gui benchmark::benchmark)
endif()
