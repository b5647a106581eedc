# Build options shared by every deliverable.

option(BRACKWEN_BUILD_TESTS "Build the unit and end-to-end tests" ON)
option(BRACKWEN_BUILD_BENCH "Build the benchmarks under bench/" ON)
option(BRACKWEN_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
option(BRACKWEN_FUZZ "Build the libFuzzer targets (needs clang)" OFF)
# The 32-bit constant that the loggers hold for the value stream's login and
# Ambrel's answer uses; the logger peer holds it too. A real logger needs its
# maker's value: the default is this project's own.
set(BRACKWEN_LOGIN_KEY "0x5D3A7C19" CACHE STRING "The loggers' 32-bit stream login constant, 0x and 1 to 8 hex digits")
string(LENGTH "${BRACKWEN_LOGIN_KEY}" login_key_length)
if(NOT BRACKWEN_LOGIN_KEY MATCHES "^0[xX][0-9A-Fa-f]+$" OR login_key_length GREATER 10)
  message(FATAL_ERROR "BRACKWEN_LOGIN_KEY must be 0x and 1 to 8 hex digits, not '${BRACKWEN_LOGIN_KEY}'")
endif()

include(CompilerCache)

add_compile_options(-Wall -Wextra -Wno-missing-field-initializers)
# The sanitizer and fuzz builds (clang) take the tree's warnings as errors,
# so that what clang warns of is mended rather than left beside GCC's
# silence; a user's plain build only warns.
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang" AND (BRACKWEN_SANITIZE OR BRACKWEN_FUZZ))
  add_compile_options(-Werror)
endif()

# The plain build's debug information is line tables only: a backtrace still
# names every function, file and line, and the compiler writes and the linker
# copies a fraction of the full information. (A Debug build keeps it all.)
add_compile_options($<$<CONFIG:RelWithDebInfo>:-g1>)

# The fastest linker at hand, else the compiler's default.
include(CheckLinkerFlag)
foreach(linker mold lld)
  check_linker_flag(CXX -fuse-ld=${linker} BRACKWEN_LINKER_${linker})
  if(BRACKWEN_LINKER_${linker})
    add_link_options(-fuse-ld=${linker})
    break()
  endif()
endforeach()

if(BRACKWEN_SANITIZE OR BRACKWEN_FUZZ)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
  # The sanitizers' stack traces read line tables only; the rest of the debug
  # information would make every object and link of this build dearer.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    add_compile_options(-gline-tables-only)
  else()
    add_compile_options(-g1)
  endif()
endif()
# A fuzz target steers by the coverage of the readers it drives, which live
# in the product's libraries: in the fuzz build every target outside tests/
# and bench/ is instrumented for it (BRACKWEN_FUZZ_COVERAGE), and each fuzz
# target's own sources are (brackwen_add_fuzzer). The tests' objects, most
# of what the build compiles, are not: nothing steers by their coverage. A
# test that links an instrumented library takes the sanitizers' do-nothing
# hooks in place of libFuzzer's.
if(BRACKWEN_FUZZ)
  add_compile_options($<$<BOOL:$<TARGET_PROPERTY:BRACKWEN_FUZZ_COVERAGE>>:-fsanitize=fuzzer-no-link>)
endif()
# Marks the product's targets once every folder has made its own; queued
# before the precompiled headers, which follow the mark
# (cmake/PrecompiledHeaders.cmake).
function(brackwen_fuzz_coverage)
  brackwen_compiled_targets(targets)
  foreach(t IN LISTS targets)
    get_target_property(dir ${t} SOURCE_DIR)
    set(product TRUE)
    foreach(folder IN ITEMS tests bench)
      set(outside ${PROJECT_SOURCE_DIR}/${folder})
      cmake_path(IS_PREFIX outside ${dir} NORMALIZE below)
      if(below)
        set(product FALSE)
      endif()
    endforeach()
    if(product)
      set_target_properties(${t} PROPERTIES BRACKWEN_FUZZ_COVERAGE ON)
    endif()
  endforeach()
endfunction()
if(BRACKWEN_FUZZ)
  cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL brackwen_fuzz_coverage)
endif()

include(UnityBuild)
include(PrecompiledHeaders)

# Adds every listed subdirectory that has a CMakeLists.txt, so a subsystem
# folder joins the build by existing.
function(brackwen_add_subdirectories)
  foreach(dir IN LISTS ARGN)
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt)
      add_subdirectory(${dir})
    endif()
  endforeach()
endfunction()

# brackwen_add_test(NAME name SOURCES ... LIBS ... [LABELS ...])
# One GoogleTest executable; every test in it is registered with CTest and
# runs with the offscreen Qt platform. Its sources reach the folder for
# screenshots, testpaths::kScreenshotDir, and the paths that
# brackwen_test_paths gives it, through the header "TestPaths.h". Its tests
# carry the program's name as a label too: CTest names a test by its suite
# and name alone, and `ctest -L '^name$'` runs one program's tests.
#
# TIMEOUT <seconds> gives each of its tests that limit in place of the test
# command's, for a program whose tests take minutes on two busy cores (a
# guard against a hang only). SLOW_TESTS <Suite.Name...> gives those tests
# alone such a limit, 1800 s: tests of seconds on a quiet machine that take
# minutes on a starved one. The sanitizer build's shards have it already.
function(brackwen_add_test)
  cmake_parse_arguments(T "" "NAME;TIMEOUT" "SOURCES;LIBS;LABELS;SLOW_TESTS" ${ARGN})
  list(APPEND T_LABELS ${T_NAME})
  add_executable(${T_NAME} ${T_SOURCES})
  set_target_properties(${T_NAME} PROPERTIES BRACKWEN_TEST TRUE)
  # The tests' own sources compile at -Og in the optimised build: they are
  # most of what the build compiles and take nearly half as long so, while
  # the product's libraries they drive keep the build's -O2.
  target_compile_options(${T_NAME} PRIVATE $<$<CONFIG:RelWithDebInfo,Release>:-Og>)
  brackwen_test_paths(${T_NAME} kScreenshotDir "${PROJECT_BINARY_DIR}/screenshots")
  # The main starts the program in the locale of its environment, as the
  # programs start (tests/main/TestMain.cpp); a folder whose tests start
  # as Dravex and Ambrel do names theirs in BRACKWEN_TEST_MAIN.
  if(NOT BRACKWEN_TEST_MAIN)
    set(BRACKWEN_TEST_MAIN brackwen_test_main)
  endif()
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock ${BRACKWEN_TEST_MAIN} Threads::Threads)
  if(BRACKWEN_SANITIZE)
    # Under the sanitizers a process costs more to start and to end (shadow
    # memory, the leak check at exit) than most tests take to run: the tests
    # run in GoogleTest's shards of the program, as many shards as it has
    # sources. The plain build keeps a process per test, where a test that
    # leaned on another one run before it would fail.
    list(LENGTH T_SOURCES shards)
    math(EXPR last "${shards} - 1")
    foreach(shard RANGE ${last})
      add_test(NAME ${T_NAME}/shard${shard} COMMAND ${T_NAME})
      set_tests_properties(${T_NAME}/shard${shard} PROPERTIES LABELS "${T_LABELS}" TIMEOUT 1800
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;GTEST_TOTAL_SHARDS=${shards};GTEST_SHARD_INDEX=${shard}")
    endforeach()
  else()
    include(GoogleTest)
    # A parameter's value would name its test by its bytes, addresses among
    # them, which change from build to build: the names stay as GoogleTest
    # gives them.
    gtest_discover_tests(${T_NAME}
      PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
      NO_PRETTY_VALUES
      DISCOVERY_TIMEOUT 60)
    # The labels (and the limit given) go on after discovery, from the list
    # of the tests it found:
    # discovery passes its properties through scripts that split a list.
    set(labels_file "${CMAKE_CURRENT_BINARY_DIR}/${T_NAME}_labels.cmake")
    set(timeout "")
    if(T_TIMEOUT)
      set(timeout " TIMEOUT ${T_TIMEOUT}")
    endif()
    set(slow "")
    if(T_SLOW_TESTS)
      # A name no test of the program has any more is an error here.
      set(slow "  set_tests_properties(${T_SLOW_TESTS} PROPERTIES TIMEOUT 1800)\n")
    endif()
    file(WRITE "${labels_file}"
      "if(${T_NAME}_TESTS)\n"
      "  set_tests_properties(\${${T_NAME}_TESTS} PROPERTIES LABELS \"${T_LABELS}\"${timeout})\n"
      "${slow}"
      "endif()\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${labels_file}")
  endif()
endfunction()

# brackwen_test_paths(<target> <name> <path> [<name> <path>...])
# Files and folders a test, fuzz target or benchmark reads or starts (golden
# files, examples, programs; generator expressions allowed), as constants
# testpaths::<name> of the target's "TestPaths.h". They are compiled into one
# small generated source of the program rather than into the definitions of
# all its sources, so
# that the objects of the other sources are the same in every checkout and a
# fresh clone finds them in the compiler cache.
function(brackwen_test_paths target)
  get_target_property(given ${target} BRACKWEN_TEST_PATHS)
  if(NOT given)
    # The first paths: the generated source joins the target, and both files
    # are written once the target's folder has given all of its paths.
    set(folder ${CMAKE_CURRENT_BINARY_DIR}/${target}-paths)
    set_source_files_properties(${folder}/TestPaths.cpp PROPERTIES GENERATED TRUE)
    target_sources(${target} PRIVATE ${folder}/TestPaths.cpp)
    target_include_directories(${target} PRIVATE ${folder})
    # Deferred arguments are read when the call runs: spell them out now.
    cmake_language(EVAL CODE "cmake_language(DEFER CALL brackwen_write_test_paths [[${target}]] [[${folder}]])")
  endif()
  set_property(TARGET ${target} APPEND PROPERTY BRACKWEN_TEST_PATHS ${ARGN})
endfunction()

function(brackwen_write_test_paths target folder)
  get_target_property(paths ${target} BRACKWEN_TEST_PATHS)
  set(declarations "")
  set(definitions "")
  while(paths)
    list(POP_FRONT paths name value)
    string(APPEND declarations "extern const char ${name}[];\n")
    string(APPEND definitions "const char ${name}[] = \"${value}\";\n")
  endwhile()
  file(GENERATE OUTPUT ${folder}/TestPaths.h CONTENT
    "#pragma once\n// Paths of ${target}, made by brackwen_test_paths().\n\nnamespace testpaths {\n${declarations}}\n")
  file(GENERATE OUTPUT ${folder}/TestPaths.cpp CONTENT
    "#include \"TestPaths.h\"\n\nnamespace testpaths {\n${definitions}}\n")
endfunction()

# How long CTest fuzzes each target once it has replayed its corpus and
# seeds. The test command keeps the targets honest with a few seconds each;
# a long run is the same test with a larger figure
# (cmake -DBRACKWEN_FUZZ_SECONDS=3600 build-asan, then ctest -L fuzz), and
# what it finds stays in the corpus folders for every later run.
set(BRACKWEN_FUZZ_SECONDS 3 CACHE STRING "Seconds each fuzz target runs under CTest after replaying its corpus")

# brackwen_add_fuzzer(NAME name SOURCES ... LIBS ...)
# Built only with BRACKWEN_FUZZ (clang); CTest replays its corpus folder and
# its seeds (seeds/<name> beside the sources, when there) and then fuzzes for
# BRACKWEN_FUZZ_SECONDS. Like a test, it reaches the paths
# brackwen_test_paths gives it through "TestPaths.h".
function(brackwen_add_fuzzer)
  cmake_parse_arguments(F "" "NAME" "SOURCES;LIBS" ${ARGN})
  if(NOT BRACKWEN_FUZZ)
    return()
  endif()
  add_executable(${F_NAME} ${F_SOURCES})
  target_compile_options(${F_NAME} PRIVATE -fsanitize=fuzzer)
  target_link_options(${F_NAME} PRIVATE -fsanitize=fuzzer)
  target_link_libraries(${F_NAME} PRIVATE ${F_LIBS})
  set(corpus ${CMAKE_CURRENT_BINARY_DIR}/${F_NAME}-corpus)
  set(seeds "")
  if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/seeds/${F_NAME})
    set(seeds ${CMAKE_CURRENT_SOURCE_DIR}/seeds/${F_NAME})
  endif()
  add_test(NAME ${F_NAME}
    COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen
            sh -c "mkdir -p '${corpus}' && exec \"$0\" -max_total_time=${BRACKWEN_FUZZ_SECONDS} -rss_limit_mb=2048 -timeout=10 '${corpus}' ${seeds}"
            $<TARGET_FILE:${F_NAME}>)
  set_tests_properties(${F_NAME} PROPERTIES LABELS fuzz)
endfunction()
