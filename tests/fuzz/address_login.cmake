# Any text as an address typed, read by Ambrel's one reader of a name and
# password: where it reads a login, the address kept with the login set by
# the URL's own setters reads back, to curl, as that name and password (its
# escapes decoded), and less them as the address kept.
brackwen_add_fuzzer(NAME address_login_fuzz SOURCES ${CMAKE_CURRENT_LIST_DIR}/address_login_fuzz.cpp LIBS ambrel_link)
