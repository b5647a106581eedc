# A 5 MB picture fetched from the logger peer's web server through Ambrel's
# comms window, beside a bare Qt Network request for the same file.
if(TARGET ambrel_link AND TARGET loggersim)
  add_executable(ambrel_download_bench ${CMAKE_CURRENT_LIST_DIR}/ambrel_download_bench.cpp)
  target_link_libraries(ambrel_download_bench PRIVATE ambrel_link loggersim comweave_test_instance Qt6::Widgets Qt6::Network
                        benchmark::benchmark)
endif()
