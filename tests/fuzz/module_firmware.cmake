# Any bytes as a module firmware file: read whole, its header checked for
# each module type and its payload cut into blocks, every payload byte once
# and in order and nothing past the file.
brackwen_add_fuzzer(NAME module_firmware_fuzz SOURCES ${CMAKE_CURRENT_LIST_DIR}/module_firmware_fuzz.cpp
  LIBS dravex_model)
