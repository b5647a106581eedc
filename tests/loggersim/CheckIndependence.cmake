# The peer must stay a second implementation of the protocol: its sources
# include no header of the library, and its program needs neither the
# library nor Qt at run time.
#   cmake -DSOURCE_DIR=<tests/loggersim> -DCOMWEAVE_DIR=<Comweave> -DPROGRAM=<loggersim program>
#         -P CheckIndependence.cmake
# A quoted include names a header of the peer: "loggersim/..." or a bare
# name found beside the includer or among its private headers (src/). A
# header found in the library under the name it is included by, quoted or
# in angle brackets, is a fault whatever the include path would pick.
file(GLOB_RECURSE sources ${SOURCE_DIR}/src/* ${SOURCE_DIR}/include/* ${SOURCE_DIR}/main.cpp)
file(GLOB_RECURSE library_headers RELATIVE ${COMWEAVE_DIR} ${COMWEAVE_DIR}/*.h)
set(faults "")
foreach(source ${sources})
  get_filename_component(beside ${source} DIRECTORY)
  file(STRINGS ${source} includes REGEX "^[ \t]*#[ \t]*include")
  foreach(line ${includes})
    if(line MATCHES "#[ \t]*include[ \t]*\"([^\"]*)\"")
      set(header "${CMAKE_MATCH_1}")
      set(quoted TRUE)
    elseif(line MATCHES "#[ \t]*include[ \t]*<([^>]*)>")
      set(header "${CMAKE_MATCH_1}")
      set(quoted FALSE)
    else()
      list(APPEND faults "${source} includes through a macro: ${line}")
      continue()
    endif()
    foreach(library_header ${library_headers})
      if(library_header STREQUAL header OR library_header MATCHES "(^|/)${header}$")
        list(APPEND faults "${source} includes ${header}, which is the library's ${library_header}")
        break()
      endif()
    endforeach()
    if(quoted AND NOT header MATCHES "^loggersim/"
       AND NOT EXISTS ${beside}/${header} AND NOT EXISTS ${SOURCE_DIR}/src/${header})
      list(APPEND faults "${source} includes ${header}, which is not a header of the peer")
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
