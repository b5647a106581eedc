# Any text as an address through Ambrel's routing: a page route names a host
# without "/" or ":" in upper case, and a server path that the address holds
# from a "/custom/" of any case on ('\' read as '/'); only a page is refused;
# the browser view hands over exactly the pages the frame routes; a page file of this computer is an
# absolute path to an ".xml" file, no longer than the address; the server
# path's characters are UTF-8, and the request for them ASCII with every
# other byte escaped, or refused for a character the logger cannot keep;
# the address a page is shown under names its characters again. The browser view's decisions on the
# same text: a custom page handed over less its trailing separators, the
# custom-pages index replaced in its own folder, the address shown for it.
# A name and password written in it, one reading: the address kept is the
# address less them and the '@' that ends them, reads as itself again and
# names no host with an '@'; one that reads no one way is kept nowhere, no
# page, and handed by the browser view to the frame whole; a page's login
# is the address's, and its refusal never tells it.
brackwen_add_fuzzer(NAME frame_routing_fuzz SOURCES ${CMAKE_CURRENT_LIST_DIR}/frame_routing_fuzz.cpp
  LIBS ambrel_routing ambrel_browser_routing)
