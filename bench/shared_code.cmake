# CRC-32 and XML parsing speed, each beside a reference measured in the same
# run: zlib's crc32 and Qt's QXmlStreamReader.
find_package(ZLIB REQUIRED)
add_executable(shared_code_bench ${CMAKE_CURRENT_LIST_DIR}/shared_code_bench.cpp)
target_link_libraries(shared_code_bench PRIVATE dravex_base common_xml ZLIB::ZLIB Qt6::Core benchmark::benchmark)
