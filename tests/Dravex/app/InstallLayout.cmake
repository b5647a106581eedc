# Run with -P: installs the build into a scratch folder and checks that
# libTSControls.so, which Dravex loads by name, lands beside libComweave.so
# where the installed program's run path looks, and that the program in the
# build tree looks in TSControls' build folder; and that the launcher entry
# and the application icon are installed.
#   BUILD the build folder, LIBDIR the installed library folder, PROGRAM the
#   built Dravex, TSC_DIR the folder of the built libTSControls.so
#
# The scratch folder is this run's own, in the temporary folder, and goes
# with the run whatever it finds: two runs at once never install into, nor
# remove, each other's.
execute_process(COMMAND mktemp -d --tmpdir dravex-install-layout.XXXXXX
                OUTPUT_VARIABLE dest OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE result)
if(result OR NOT IS_DIRECTORY "${dest}")
  message(FATAL_ERROR "no scratch folder could be made in the temporary folder: ${result}")
endif()
function(install_layout_fail text)
  file(REMOVE_RECURSE "${dest}")
  message(FATAL_ERROR "${text}")
endfunction()

execute_process(COMMAND ${CMAKE_COMMAND} -E env "DESTDIR=${dest}" ${CMAKE_COMMAND} --install ${BUILD} --prefix /opt/brackwen
                RESULT_VARIABLE result OUTPUT_QUIET)
if(result)
  install_layout_fail("cmake --install failed: ${result}")
endif()
foreach(library libComweave.so libTSControls.so)
  if(NOT EXISTS "${dest}/opt/brackwen/${LIBDIR}/${library}")
    install_layout_fail("${library} is not installed in ${LIBDIR}")
  endif()
endforeach()
# The launcher entry names the application icon, installed in the icon theme.
set(entry "")
if(EXISTS "${dest}/opt/brackwen/share/applications/dravex.desktop")
  file(READ "${dest}/opt/brackwen/share/applications/dravex.desktop" entry)
endif()
string(FIND "${entry}" "\nIcon=dravex\n" at)
if(at EQUAL -1)
  install_layout_fail("the launcher entry names no icon:\n${entry}")
endif()
foreach(size 16 32 48 256)
  if(NOT EXISTS "${dest}/opt/brackwen/share/icons/hicolor/${size}x${size}/apps/dravex.png")
    install_layout_fail("the ${size} pixel icon is not installed")
  endif()
endforeach()
execute_process(COMMAND readelf -d "${dest}/opt/brackwen/bin/Dravex" OUTPUT_VARIABLE dynamic)
string(FIND "${dynamic}" "[$ORIGIN/../${LIBDIR}]" at)
if(at EQUAL -1)
  install_layout_fail("the installed Dravex does not look in $ORIGIN/../${LIBDIR}:\n${dynamic}")
endif()
execute_process(COMMAND readelf -d ${PROGRAM} OUTPUT_VARIABLE dynamic)
string(FIND "${dynamic}" "${TSC_DIR}" at)
if(at EQUAL -1)
  install_layout_fail("the built Dravex does not look in ${TSC_DIR}:\n${dynamic}")
endif()
file(REMOVE_RECURSE "${dest}")
