# The cold-junction offset measurement's trace line reader over arbitrary
# payloads: a line is the reference line when it holds "2.5 V", else the
# sensor line when it holds "Cjc", its value the bracketed text; the offset
# computed from any two such values is finite or refused, and the item it
# makes fits its field or is refused.
brackwen_add_fuzzer(NAME cjc_trace_lines_fuzz SOURCES ${CMAKE_CURRENT_LIST_DIR}/cjc_trace_lines_fuzz.cpp
  LIBS dravex_model)
