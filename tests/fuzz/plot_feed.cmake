# Any text as the converter's output, fed to the plot reader in blocks of
# any size: the channels go out once, each of at most 49 characters and at
# most 1025 of them, and every row carries one value per channel.
brackwen_add_fuzzer(NAME plot_feed_fuzz SOURCES ${CMAKE_CURRENT_LIST_DIR}/plot_feed_fuzz.cpp LIBS dravex_model)
