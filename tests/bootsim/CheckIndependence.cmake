# The controller peer must stay a second implementation of the boot
# dialogue: its sources include no header of the product (the programs, the
# libraries or the platform layer), and its program needs neither Comweave,
# the platform library nor Qt at run time.
#   cmake -DSOURCE_DIR=<tests/bootsim> -DPROJECT_DIR=<top of the tree> -DPROGRAM=<bootsim program>
#         -P CheckIndependence.cmake
# A quoted include names a header of the peer: "bootsim/..." or a file
# beside the includer. A header the product has under the name it is
# included by, quoted or in angle brackets, is a fault whatever the include
# path would pick.
file(GLOB_RECURSE sources ${SOURCE_DIR}/src/* ${SOURCE_DIR}/include/* ${SOURCE_DIR}/main.cpp)
set(product_headers "")
foreach(folder Comweave Dravex TSControls Ambrel common platform)
  file(GLOB_RECURSE found RELATIVE ${PROJECT_DIR}/${folder} ${PROJECT_DIR}/${folder}/*.h)
  list(APPEND product_headers ${found})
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
      if(product_header STREQUAL header OR product_header MATCHES "(^|/)${header}$")
        list(APPEND faults "${source} includes ${header}, which is the product's ${product_header}")
        break()
      endif()
    endforeach()
    if(quoted AND NOT header MATCHES "^bootsim/" AND NOT EXISTS ${beside}/${header})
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
