# The compiler cache, shared by every checkout of the tree: a fresh clone in
# another folder (CI's, a second worktree) finds the objects that an earlier
# build of the same sources left. Paths under the source top enter ccache's
# hash relative to it, and the debug information names the tree by a prefix
# map rather than by the folder it was built in, so an object is the same
# whichever checkout compiled it. Compilations that use a precompiled header
# are cached too: ccache hashes the checksum that cmake/pch-checksum writes
# beside each precompiled header rather than the header, which names the
# folder it was made in. All of it is set on the launcher, whatever the
# user's own ccache configuration says.
#
# ccache keeps its guard against a header changed while a source that
# includes it compiles (a checkout or merge during a build), which would
# otherwise store an object of the old header under the new one's hash for
# every later build to take. Only the clang build, whose precompiled headers
# are made in the same build as the sources that use them, must lift it.
get_filename_component(BRACKWEN_SOURCE_TOP ${CMAKE_CURRENT_LIST_DIR}/.. ABSOLUTE)

find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM)
  set(brackwen_sloppiness pch_defines,time_macros)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    string(APPEND brackwen_sloppiness ,include_file_mtime,include_file_ctime)
  endif()
  set(brackwen_launcher env
    CCACHE_BASEDIR=${BRACKWEN_SOURCE_TOP}
    CCACHE_SLOPPINESS=${brackwen_sloppiness}
    CCACHE_PCH_EXTSUM=1
    ${CCACHE_PROGRAM})
  set(CMAKE_C_COMPILER_LAUNCHER ${brackwen_launcher})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${brackwen_launcher})
endif()
add_compile_options(-ffile-prefix-map=${BRACKWEN_SOURCE_TOP}=.)
