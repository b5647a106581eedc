# The peer must stay a second implementation of the framing: its sources
# include no header of the library but its message codes, and its program
# needs neither the library nor Qt at run time.
#   cmake -DSOURCE_DIR=<tests/loggersim> -DPROGRAM=<loggersim program> -P CheckIndependence.cmake
file(GLOB_RECURSE sources ${SOURCE_DIR}/src/* ${SOURCE_DIR}/include/* ${SOURCE_DIR}/main.cpp)
set(faults "")
foreach(source ${sources})
  file(STRINGS ${source} includes REGEX "^#include \"")
  foreach(line ${includes})
    string(REGEX REPLACE "^#include \"([^\"]*)\".*" "\\1" header "${line}")
    if(NOT header MATCHES "^loggersim/" AND NOT header MATCHES "^[^/]+$" AND NOT header STREQUAL "messages/MessageCodes.h")
      list(APPEND faults "${source} includes ${header}")
    endif()
  endforeach()
endforeach()

file(GET_RUNTIME_DEPENDENCIES EXECUTABLES ${PROGRAM}
  RESOLVED_DEPENDENCIES_VAR resolved UNRESOLVED_DEPENDENCIES_VAR unresolved)
foreach(library ${resolved} ${unresolved})
  get_filename_component(name ${library} NAME)
  if(name MATCHES "Qt|Comweave|BrackwenPlatform")
    list(APPEND faults "${PROGRAM} needs ${name}")
  endif()
endforeach()

if(faults)
  list(JOIN faults "\n" text)
  message(FATAL_ERROR "${text}")
endif()
