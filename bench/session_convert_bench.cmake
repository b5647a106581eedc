# Converting a logged session of 50 channels to CSV, beside a bare writer
# that formats the same numbers into the same rows with std::to_chars.
if(TARGET dravex_model AND TARGET loggersim)
  add_executable(session_convert_bench ${CMAKE_CURRENT_LIST_DIR}/session_convert_bench.cpp)
  target_link_libraries(session_convert_bench PRIVATE dravex_model loggersim benchmark::benchmark)
endif()
