# A device peer must stay a second implementation of its device: its sources
# include only their own headers and no header of the product folders named,
# and its program needs neither Comweave, the platform library nor Qt at run
# time.
#   cmake -DSOURCE_DIR=<tests/peer> -DPEER=<peer> -DPROJECT_DIR=<top of the tree>
#         "-DFORBIDDEN=<folder;...>" -DPROGRAM=<peer program> -P PeerIndependence.cmake
# A quoted include names a header of the peer: "<peer>/..." or a bare name
# found beside the includer or among its private headers (src/). A header
# found in a forbidden folder under the name it is included by, quoted or in
# angle brackets, is a fault whatever the include path would pick.
file(GLOB_RECURSE sources ${SOURCE_DIR}/src/* ${SOURCE_DIR}/include/* ${SOURCE_DIR}/main.cpp)
set(product_headers "")
foreach(folder ${FORBIDDEN})
  file(GLOB_RECURSE found RELATIVE ${PROJECT_DIR}/${folder} ${PROJECT_DIR}/${folder}/*.h)
  foreach(header ${found})
    list(APPEND product_headers "${folder}/${header}")
  endforeach()
endforeach()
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
    foreach(product_header ${product_headers})
      if(product_header MATCHES "(^|/)${header}$")
        list(APPEND faults "${source} includes ${header}, which is the product's ${product_header}")
        break()
      endif()
    endforeach()
    if(quoted AND NOT header MATCHES "^${PEER}/"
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
