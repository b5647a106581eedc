# Any text as the logger's "/settings.cgi": the TCP port taken from its first
# line is the number the line starts with, or the default port.
brackwen_add_fuzzer(NAME settings_port_fuzz SOURCES ${CMAKE_CURRENT_LIST_DIR}/settings_port_fuzz.cpp LIBS ambrel_link)
