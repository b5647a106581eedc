# Build options shared by every deliverable.

option(BRACKWEN_BUILD_TESTS "Build the unit and end-to-end tests" ON)
option(BRACKWEN_BUILD_BENCH "Build the benchmarks under bench/" ON)
option(BRACKWEN_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
option(BRACKWEN_FUZZ "Build the libFuzzer targets (needs clang)" OFF)

include(CompilerCache)

add_compile_options(-Wall -Wextra -Wno-missing-field-initializers)

if(BRACKWEN_SANITIZE OR BRACKWEN_FUZZ)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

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
# runs with the offscreen Qt platform.
function(brackwen_add_test)
  cmake_parse_arguments(T "" "NAME" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main Threads::Threads)
  include(GoogleTest)
  gtest_discover_tests(${T_NAME}
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" LABELS "${T_LABELS}"
    DISCOVERY_TIMEOUT 60)
endfunction()

# brackwen_add_fuzzer(NAME name SOURCES ... LIBS ...)
# Built only with BRACKWEN_FUZZ (clang); CTest runs it for a bounded time over
# its seed corpus folder when one exists beside the sources.
function(brackwen_add_fuzzer)
  cmake_parse_arguments(F "" "NAME;SECONDS" "SOURCES;LIBS" ${ARGN})
  if(NOT BRACKWEN_FUZZ)
    return()
  endif()
  if(NOT F_SECONDS)
    set(F_SECONDS 20)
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
            sh -c "mkdir -p '${corpus}' && exec \"$0\" -max_total_time=${F_SECONDS} -rss_limit_mb=2048 -timeout=10 '${corpus}' ${seeds}"
            $<TARGET_FILE:${F_NAME}>)
  set_tests_properties(${F_NAME} PROPERTIES LABELS fuzz)
endfunction()
