# Any bytes as a web server's reply to Ambrel's download, read by the reply
# reader alone: the same bytes give the same reply (state, status, fields,
# body, error) whole, cut in two, cut every few bytes and fed byte by byte;
# an error comes with a failure and only then, a status only with a head;
# bytes after a whole reply change nothing, and a close ends every reply.
# Each input's first three bytes choose the close and the cuts.
brackwen_add_fuzzer(NAME http_reply_fuzz SOURCES ${CMAKE_CURRENT_LIST_DIR}/http_reply_fuzz.cpp LIBS ambrel_http_reply)
