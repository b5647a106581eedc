# The grid window against a QTableView over a QStandardItemModel, 100,000
# rows of 20 columns of text, offscreen: a full repaint, a one-row scroll
# and a jump to row 50,000, each with its repaint, each a ratio.
if(TARGET dravex_grid)
  add_executable(grid_view_bench ${CMAKE_CURRENT_LIST_DIR}/grid_view_bench.cpp)
  target_link_libraries(grid_view_bench PRIVATE dravex_grid benchmark::benchmark)
endif()
