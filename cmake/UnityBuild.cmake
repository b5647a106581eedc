# Unity builds: the sources of a target are compiled in batches, each batch one
# unit that includes up to BRACKWEN_UNITY_BATCH_SIZE of them, so that the
# headers they share (Qt, GoogleTest, the project's own) are parsed once per
# batch instead of once per source. Applied once every folder has made its
# targets, so that a new library, program or source needs nothing of its own
# for it.
#
# A batch holds sources of one folder only, in the order of their names: a
# source added to a folder changes the batches of that folder from its place
# on and no other, and the compiler cache, which stores a batch as one
# object, keeps the rest. Generated sources (moc, resources, test paths) are
# compiled alone, as is a source with options of its own (CMake's rule).
#
# Since two sources of one folder may share a unit, names stay unique per
# folder even inside an anonymous namespace (scripts/check-batch-names), and
# a source that must stay alone says why beside SKIP_UNITY_BUILD_INCLUSION.
# A `using namespace` or a macro at a source's file scope reaches the
# sources after it in its batch: many sources keep a using-directive there,
# so a new one must not make a name ambiguous for its neighbours.

# On in every build; -DBRACKWEN_UNITY_BUILD=OFF compiles each source alone,
# which is the quicker way round while one file is being edited again and
# again, and the way to find which of a batch's sources a compiler message
# is about when the batch's own line numbers are not enough.
option(BRACKWEN_UNITY_BUILD "Compile the sources of each target in batches" ON)
# Eight sources a batch: the batch of eight test sources parses the shared
# headers once instead of eight times, while a folder of the size most have
# here still gives a 2-core build several units to work on at once, and a
# change to one source compiles eight again, not more.
set(BRACKWEN_UNITY_BATCH_SIZE 8 CACHE STRING "Most sources in one unity batch")

# The targets made in ${dir} and in the folders below it.
function(brackwen_targets_below dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    brackwen_targets_below(${sub} below)
    list(APPEND targets ${below})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

# The targets of the whole tree that compile sources of their own:
# libraries and programs, the precompiled headers' own targets excepted.
function(brackwen_compiled_targets out)
  brackwen_targets_below(${PROJECT_SOURCE_DIR} targets)
  set(compiled)
  foreach(t IN LISTS targets)
    get_target_property(type ${t} TYPE)
    if(NOT t MATCHES "^brackwen_pch_" AND type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$")
      list(APPEND compiled ${t})
    endif()
  endforeach()
  set(${out} ${compiled} PARENT_SCOPE)
endfunction()

# Puts the C++ sources of ${target} that lie in the source tree into batches
# named by their folder: <folder>_<n>.
function(brackwen_unity_batches target)
  get_target_property(dir ${target} SOURCE_DIR)
  get_target_property(sources ${target} SOURCES)
  set(keys "")
  foreach(source IN LISTS sources)
    if(source MATCHES "\\$<" OR NOT source MATCHES "\\.(cpp|cc|cxx)$")
      continue()
    endif()
    get_filename_component(path ${source} ABSOLUTE BASE_DIR ${dir})
    cmake_path(IS_PREFIX PROJECT_BINARY_DIR ${path} NORMALIZE generated)
    cmake_path(IS_PREFIX PROJECT_SOURCE_DIR ${path} NORMALIZE in_tree)
    if(generated OR NOT in_tree)
      continue()
    endif()
    get_source_file_property(alone ${path} TARGET_DIRECTORY ${target} SKIP_UNITY_BUILD_INCLUSION)
    if(alone)
      continue()
    endif()
    get_filename_component(folder ${path} DIRECTORY)
    file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${folder})
    string(MAKE_C_IDENTIFIER "${folder}" key)
    list(APPEND keys ${key})
    list(APPEND in_${key} ${path})
  endforeach()
  list(REMOVE_DUPLICATES keys)
  foreach(key IN LISTS keys)
    list(REMOVE_DUPLICATES in_${key})
    list(SORT in_${key})
    set(i 0)
    foreach(path IN LISTS in_${key})
      math(EXPR batch "${i} / ${BRACKWEN_UNITY_BATCH_SIZE}")
      set_source_files_properties(${path} TARGET_DIRECTORY ${target} PROPERTIES UNITY_GROUP ${key}_${batch})
      math(EXPR i "${i} + 1")
    endforeach()
  endforeach()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
endfunction()

function(brackwen_unity_build)
  brackwen_compiled_targets(targets)
  foreach(t IN LISTS targets)
    brackwen_unity_batches(${t})
  endforeach()
endfunction()
if(BRACKWEN_UNITY_BUILD)
  cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL brackwen_unity_build)
  # GCC takes every source of a batch for a header, and warns of each test
  # whose fixture lives in the source's anonymous namespace, which in a
  # source of its own is sound; compiled alone the warning never comes.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-Wno-subobject-linkage>)
  endif()
endif()
