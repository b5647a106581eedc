# A 10 MB card session converted to CSV and copied raw by the card worker,
# beside the converter alone writing the same output and a plain copy of the
# session's files.
if(TARGET dravex_model AND TARGET loggersim)
  add_executable(card_download_bench ${CMAKE_CURRENT_LIST_DIR}/card_download_bench.cpp)
  target_link_libraries(card_download_bench PRIVATE dravex_model loggersim benchmark::benchmark)
endif()
