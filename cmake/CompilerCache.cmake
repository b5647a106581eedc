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
get_filename_component(BRACKWEN_SOURCE_TOP ${CMAKE_CURRENT_LIST_DIR}/.. ABSOLUTE)

find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM)
  set(brackwen_launcher env
    CCACHE_BASEDIR=${BRACKWEN_SOURCE_TOP}
    CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
    CCACHE_PCH_EXTSUM=1
    ${CCACHE_PROGRAM})
  set(CMAKE_C_COMPILER_LAUNCHER ${brackwen_launcher})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${brackwen_launcher})
endif()
add_compile_options(-ffile-prefix-map=${BRACKWEN_SOURCE_TOP}=.)
