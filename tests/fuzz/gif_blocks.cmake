# A GIF of any bytes, as pictures fetched from loggers and pages are: the
# block walker and the picture control that plays it. Seeds: real GIFs
# made by make_gif_seeds.py (animated, interlaced, with a local colour
# table, a plain text frame, truncated).
brackwen_add_fuzzer(NAME gif_blocks_fuzz SOURCES ${CMAKE_CURRENT_LIST_DIR}/gif_blocks_fuzz.cpp LIBS common_picture)
