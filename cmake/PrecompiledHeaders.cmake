# Precompiled headers for the clang build (the sanitizer build): Qt Widgets
# and the standard library for every library that builds on Qt Widgets, and
# GoogleTest beside them for every test program that does. Each set is
# compiled once, by a small target of its own, and the others reuse it;
# libraries built with hidden symbols have a set of their own, as a
# precompiled header holds only for the options it was made with. Applied
# once every folder has made its targets, so that a new library or test
# needs nothing of its own for it.
#
# Not for GCC: its precompiled set, with the full debug information of the
# plain build, weighs over 200 MB; loading it costs a source more than
# parsing the headers does, and ccache reads the whole file again for every
# source that uses it.
if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  return()
endif()
# ccache takes an object built with clang's precompiled header only when the
# header carries no time stamps.
list(APPEND CMAKE_CXX_COMPILE_OPTIONS_CREATE_PCH -Xclang -fno-pch-timestamp)
# The header is named by a plain -include, which ccache writes relative to the
# source top before hashing; clang's driver finds the precompiled header
# beside it by name. (CMake's own form passes it through -Xclang, whose
# absolute path would make every checkout's objects differ.)
set(CMAKE_CXX_COMPILE_OPTIONS_USE_PCH -include <PCH_HEADER>)

set(BRACKWEN_PCH_HEADERS
  <algorithm> <array> <atomic> <chrono> <cstdint> <cstring> <filesystem> <fstream>
  <functional> <map> <memory> <mutex> <optional> <span> <string> <string_view>
  <thread> <vector>
  <QApplication> <QCheckBox> <QComboBox> <QDialog> <QDir> <QFileInfo> <QGridLayout>
  <QHBoxLayout> <QImage> <QKeyEvent> <QLabel> <QLineEdit> <QMouseEvent> <QPainter>
  <QPushButton> <QString> <QTimer> <QVBoxLayout> <QWidget>)

# True in ${out} when ${target} links ${wanted}, directly or through the
# libraries it links.
function(brackwen_links target wanted out)
  set(seen "")
  set(pending ${target})
  while(pending)
    list(POP_FRONT pending t)
    if(t STREQUAL wanted)
      set(${out} TRUE PARENT_SCOPE)
      return()
    endif()
    if(NOT TARGET ${t} OR t IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${t})
    get_target_property(type ${t} TYPE)
    set(links "")
    if(NOT type STREQUAL "INTERFACE_LIBRARY" AND t STREQUAL target)
      get_target_property(links ${t} LINK_LIBRARIES)
    endif()
    get_target_property(interface ${t} INTERFACE_LINK_LIBRARIES)
    foreach(l IN LISTS links interface)
      # Whole-archive links name their library inside a generator expression.
      if(l MATCHES "^\\$<LINK_LIBRARY:[^,]+,([^>]+)>$")
        list(APPEND pending ${CMAKE_MATCH_1})
      elseif(NOT l MATCHES "^(\\$<|::@)" AND NOT l MATCHES "-NOTFOUND$")
        list(APPEND pending ${l})
      endif()
    endforeach()
  endwhile()
  set(${out} FALSE PARENT_SCOPE)
endfunction()

function(brackwen_precompile_headers)
  add_library(brackwen_pch_qt OBJECT ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/PrecompiledHeaders.cpp)
  target_link_libraries(brackwen_pch_qt PRIVATE Qt6::Widgets)
  target_precompile_headers(brackwen_pch_qt PRIVATE ${BRACKWEN_PCH_HEADERS})
  add_library(brackwen_pch_qt_hidden OBJECT ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/PrecompiledHeaders.cpp)
  target_link_libraries(brackwen_pch_qt_hidden PRIVATE Qt6::Widgets)
  target_precompile_headers(brackwen_pch_qt_hidden PRIVATE ${BRACKWEN_PCH_HEADERS})
  set_target_properties(brackwen_pch_qt_hidden PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  if(BRACKWEN_BUILD_TESTS)
    add_library(brackwen_pch_tests OBJECT ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/PrecompiledHeaders.cpp)
    target_link_libraries(brackwen_pch_tests PRIVATE Qt6::Widgets GTest::gtest GTest::gmock)
    target_precompile_headers(brackwen_pch_tests PRIVATE ${BRACKWEN_PCH_HEADERS} <gtest/gtest.h> <gmock/gmock.h>)
  endif()
  # The fuzz build instruments the product's objects and not the tests'
  # (cmake/ProjectOptions.cmake): the product's sets are made as its objects
  # are, the tests' set as theirs.
  if(BRACKWEN_FUZZ)
    set_target_properties(brackwen_pch_qt brackwen_pch_qt_hidden PROPERTIES BRACKWEN_FUZZ_COVERAGE ON)
  endif()
  if(CMAKE_CXX_COMPILER_LAUNCHER)
    foreach(t brackwen_pch_qt brackwen_pch_qt_hidden brackwen_pch_tests)
      if(TARGET ${t})
        set_target_properties(${t} PROPERTIES CXX_COMPILER_LAUNCHER
          "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/pch-checksum;${BRACKWEN_SOURCE_TOP};${CMAKE_CXX_COMPILER_LAUNCHER}")
      endif()
    endforeach()
  endif()

  brackwen_targets_below(${PROJECT_SOURCE_DIR} targets)
  foreach(t IN LISTS targets)
    get_target_property(type ${t} TYPE)
    get_target_property(test ${t} BRACKWEN_TEST)
    get_target_property(visibility ${t} CXX_VISIBILITY_PRESET)
    get_target_property(covered ${t} BRACKWEN_FUZZ_COVERAGE)
    if(t MATCHES "^brackwen_pch_" OR NOT type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$")
      continue()
    endif()
    brackwen_links(${t} Qt6::Widgets widgets)
    if(NOT widgets)
      continue()
    endif()
    if(test)
      target_precompile_headers(${t} REUSE_FROM brackwen_pch_tests)
    elseif(type STREQUAL "EXECUTABLE")
      continue()
    elseif(BRACKWEN_FUZZ AND NOT covered)
      # A library of the tests (a peer, a stand-in) in the fuzz build: the
      # Qt sets carry the product's instrumentation, which it has not.
      continue()
    elseif(visibility STREQUAL "hidden")
      target_precompile_headers(${t} REUSE_FROM brackwen_pch_qt_hidden)
    else()
      target_precompile_headers(${t} REUSE_FROM brackwen_pch_qt)
    endif()
  endforeach()
endfunction()
cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL brackwen_precompile_headers)
