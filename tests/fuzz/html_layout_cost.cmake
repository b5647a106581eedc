# Any text as a page, HTML or plain, for the browser view's reckoning of what
# Qt's layout takes over it: a finite cost, at least its bytes', and the same
# answer to "past the limit?" whether the reckoning stops at the limit or not.
brackwen_add_fuzzer(NAME html_layout_cost_fuzz SOURCES ${CMAKE_CURRENT_LIST_DIR}/html_layout_cost_fuzz.cpp
  LIBS ambrel_browser_routing)
