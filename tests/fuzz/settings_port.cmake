# Any text as the logger's "/settings.cgi": the TCP port taken from its first
# line is the number the line starts with, or the default port. The reader
# alone is built, without the rest of Ambrel's link.
brackwen_add_fuzzer(NAME settings_port_fuzz
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/settings_port_fuzz.cpp ${PROJECT_SOURCE_DIR}/Ambrel/link/SettingsPort.cpp)
if(TARGET settings_port_fuzz)
  target_include_directories(settings_port_fuzz PRIVATE ${PROJECT_SOURCE_DIR}/Ambrel/link)
endif()
