# Arbitrary page texts through the probe-point check of a page's controls.
brackwen_add_fuzzer(NAME probe_point_list_fuzz SOURCES ${CMAKE_CURRENT_LIST_DIR}/probe_point_list_fuzz.cpp LIBS dravex_model)
