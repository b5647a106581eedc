# Any bytes as a video clip for the main frame's globe: a clip that opens
# decodes every frame it counts into its own size, and its first pixel's
# colour through the palette.
brackwen_add_fuzzer(NAME avi_clip_fuzz SOURCES ${CMAKE_CURRENT_LIST_DIR}/avi_clip_fuzz.cpp LIBS ambrel_clip)
