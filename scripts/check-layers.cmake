# What the layer check (scripts/check-layers) reads of a build folder besides
# the compiler's records of what each object includes: CMake's code model,
# asked of its File API here, and the link lines of every target as CMake
# holds them once every folder has been read (the code model of this CMake
# gives neither the interface libraries nor which target a link line names).

# CMake reads the queries before the tree: a folder configured for the first
# time by anything but scripts/setup (which writes the query before) has its
# code model from the next run on, which ninja's own rerun of CMake or the
# check itself makes.
set(brackwen_layers_query ${CMAKE_BINARY_DIR}/.cmake/api/v1/query/codemodel-v2)
if(NOT EXISTS ${brackwen_layers_query})
  file(WRITE ${brackwen_layers_query} "")
endif()

# The targets made in ${dir} and in the folders below it.
function(brackwen_layers_targets dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    brackwen_layers_targets(${sub} below)
    list(APPEND targets ${below})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

# Writes check-layers/links.txt: a line "T <target> <type> <folder>" for each
# target, and "L <target> <property> <name> <target named> <chosen>" for each
# target that its LINK_LIBRARIES or INTERFACE_LINK_LIBRARIES name, in any
# generator expression (<chosen> 1 where a condition chooses it; <property>
# INTERFACE_LINK_ONLY for $<LINK_ONLY:...>, what a static library links
# PRIVATE), an alias read as the target it stands for, and "I <target>
# <folder>" for each include folder a target hands on. The imported targets named (Qt's,
# GoogleTest's) are written with what they link in turn.
function(brackwen_layers_write)
  brackwen_layers_targets(${PROJECT_SOURCE_DIR} pending)
  set(seen "")
  set(text "")
  while(pending)
    list(POP_FRONT pending t)
    if(t IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${t})
    get_target_property(imported ${t} IMPORTED)
    get_target_property(type ${t} TYPE)
    if(imported)
      set(type IMPORTED)
      set(properties INTERFACE_LINK_LIBRARIES)
      set(dir "")
    else()
      set(properties LINK_LIBRARIES INTERFACE_LINK_LIBRARIES)
      get_target_property(dir ${t} SOURCE_DIR)
    endif()
    string(APPEND text "T\t${t}\t${type}\t${dir}\n")
    # The include folders it hands on to what links it, as written where
    # the build's own ($<BUILD_INTERFACE:...>); one a generator expression
    # makes otherwise is left out.
    if(NOT imported)
      get_target_property(folders ${t} INTERFACE_INCLUDE_DIRECTORIES)
      if(folders)
        foreach(folder IN LISTS folders)
          if(folder MATCHES "^\\$<BUILD_INTERFACE:([^$<>]*)>$")
            set(folder ${CMAKE_MATCH_1})
          endif()
          if(folder AND NOT folder MATCHES "\\$<")
            string(APPEND text "I\t${t}\t${folder}\n")
          endif()
        endforeach()
      endif()
    endif()
    foreach(property IN LISTS properties)
      get_target_property(items ${t} ${property})
      if(NOT items)
        continue()
      endif()
      foreach(item IN LISTS items)
        # A link that a condition chooses ($<IF:...>, $<$<...>:...>).
        set(chosen 0)
        if(item MATCHES "\\$<(IF:|\\$<)")
          set(chosen 1)
        endif()
        # What a static library links PRIVATE: its users link it, and take
        # nothing else of it.
        set(written ${property})
        if(property STREQUAL "INTERFACE_LINK_LIBRARIES" AND item MATCHES "^\\$<LINK_ONLY:")
          set(written INTERFACE_LINK_ONLY)
        endif()
        string(REGEX MATCHALL "[A-Za-z0-9_.+-]+(::[A-Za-z0-9_.+-]+)*" words "${item}")
        foreach(word IN LISTS words)
          if(NOT TARGET "${word}")
            continue()
          endif()
          get_target_property(real ${word} ALIASED_TARGET)
          if(NOT real)
            set(real ${word})
          endif()
          string(APPEND text "L\t${t}\t${written}\t${word}\t${real}\t${chosen}\n")
          list(APPEND pending ${real})
        endforeach()
      endforeach()
    endforeach()
  endwhile()
  file(WRITE ${CMAKE_BINARY_DIR}/check-layers/links.txt "${text}")
endfunction()
cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL brackwen_layers_write)
