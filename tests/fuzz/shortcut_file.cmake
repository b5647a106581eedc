# Any bytes as an Internet shortcut in a Favorites folder: the profile
# reader answers a URL that fits its buffer, and the Favorites scan lists
# the file with that URL.
brackwen_add_fuzzer(NAME shortcut_file_fuzz SOURCES ${CMAKE_CURRENT_LIST_DIR}/shortcut_file_fuzz.cpp
  LIBS ambrel_routing plat_profile)
