# The serial boot road's image over arbitrary headers and layouts: a header
# that fits copies at most 14 sectors, never past the image, with page
# numbers of 16 bits and the address set before every page that does not
# follow the last one written; one that does not fit copies nothing.
brackwen_add_fuzzer(NAME boot_image_fuzz SOURCES ${CMAKE_CURRENT_LIST_DIR}/boot_image_fuzz.cpp
  LIBS dravex_model)
# The programmer's progress messages read from arbitrary bytes in reads of
# none, one or two: the run ends on its letters, at once on a time-out
# before the internal write, and after five waits once it has started.
brackwen_add_fuzzer(NAME boot_progress_fuzz SOURCES ${CMAKE_CURRENT_LIST_DIR}/boot_progress_fuzz.cpp
  LIBS dravex_model)
