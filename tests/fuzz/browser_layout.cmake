# Any bytes as the browser view's layout child reads its request and sizes,
# and as the view reads the child's pictures and answer: a message read whole
# is written again to the same bytes' meaning, and each of its cuts is no
# message yet.
brackwen_add_fuzzer(NAME browser_layout_fuzz SOURCES ${CMAKE_CURRENT_LIST_DIR}/browser_layout_fuzz.cpp
  LIBS ambrel_browser)
