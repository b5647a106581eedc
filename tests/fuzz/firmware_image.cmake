# Any bytes as a logger firmware file: read whole, checked against the
# logger types and cut into the flash data blocks, every byte once and in
# order; also behind a head that puts the logger-type byte in the input.
brackwen_add_fuzzer(NAME firmware_image_fuzz SOURCES ${CMAKE_CURRENT_LIST_DIR}/firmware_image_fuzz.cpp
  LIBS dravex_model)
