# Any text as a page for the HTML view's cutting of long lists: what it
# writes has no list longer than a piece (cutting it again changes nothing),
# takes nothing out, and leaves a page without a list tag as it is.
brackwen_add_fuzzer(NAME html_lists_fuzz SOURCES ${CMAKE_CURRENT_LIST_DIR}/html_lists_fuzz.cpp
  LIBS ambrel_browser_routing)
