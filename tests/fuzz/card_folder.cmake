# A card's log folder made from the input (entry names, HEADER bytes,
# event-file names): listing it and copying and converting one session must
# end without reading past a buffer or writing outside the output folder.
brackwen_add_fuzzer(NAME card_folder_fuzz SOURCES ${CMAKE_CURRENT_LIST_DIR}/card_folder_fuzz.cpp LIBS dravex_model)
