# The XML parser over arbitrary text, with navigation and additions; an
# addition that leaves the index disagreeing with the text aborts.
brackwen_add_fuzzer(NAME xml_parser_fuzz SOURCES ${CMAKE_CURRENT_LIST_DIR}/xml_parser_fuzz.cpp LIBS common_xml)
