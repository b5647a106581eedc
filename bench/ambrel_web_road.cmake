# A 15 MB page and a 15 MB download on Ambrel's web road (libcurl's multi
# interface on Qt's event loop), beside curl's command line and libcurl's
# easy interface fetching the same files from the same loopback server.
if(TARGET ambrel_browser AND TARGET loggersim)
  add_executable(ambrel_web_road_bench ${CMAKE_CURRENT_LIST_DIR}/ambrel_web_road_bench.cpp)
  target_link_libraries(ambrel_web_road_bench PRIVATE ambrel_browser ambrel_link loggersim Qt6::Widgets
                        CURL::libcurl benchmark::benchmark)
endif()
