# The engine calibration's reply readers over arbitrary payloads: a reading
# only from four bytes or more, an item reply only from its two header bytes,
# the gain and offset table only from a reply that holds all 64 of its bytes
# (its bytes and log form then the reply's), and a range's constants from
# any readings either refused or within their fields.
brackwen_add_fuzzer(NAME calibration_replies_fuzz SOURCES ${CMAKE_CURRENT_LIST_DIR}/calibration_replies_fuzz.cpp
  LIBS dravex_model)
