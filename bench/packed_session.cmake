# Unpacking a 50 MB packed session file through the data processing dialog,
# its ticks fired back to back, beside a plain copy of the same file; and
# verifying the unpacked session beside the converter alone reading it.
if(TARGET dravex_data_ui AND TARGET loggersim)
  add_executable(packed_session_bench ${CMAKE_CURRENT_LIST_DIR}/packed_session_bench.cpp)
  target_link_libraries(packed_session_bench PRIVATE dravex_data_ui dravex_shell dravex_logger dravex_net
                        dravex_icons dravex_pages dravex_factory loggersim benchmark::benchmark)
  target_include_directories(packed_session_bench PRIVATE ${PROJECT_SOURCE_DIR}/tests/Dravex/model/data)
endif()
