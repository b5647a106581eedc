# Any bytes as a web server's reply to Ambrel's download, read by the reply
# reader alone: the same bytes give the same reply (state, status, fields,
# body, error) whole, cut in two, cut every few bytes and fed byte by byte;
# an error comes with a failure and only then, a status only with a head;
# bytes after a whole reply change nothing, a close ends every reply, and a
# switch of protocols (101) is refused.
# Each input's first three bytes choose the close and the cuts. The seeds
# past 64 KB take the reader to its limits, each at the limit and one byte
# past it: head-*, interim-and-head-* (an interim head at the limit first),
# trailer-* and chunk-lines-* (lines at the 1024-byte limit, each with a
# one-byte chunk, until they pass 64 KB in all; then the last chunk, or a
# line one byte too long). They were written once by a few lines of Python:
# three choice bytes, then the replies that the reader's test of its limits
# builds (tests/Ambrel/link/HttpReplyReader_test.cpp), padded with 'p' in an
# X-Pad field or an x= chunk extension.
brackwen_add_fuzzer(NAME http_reply_fuzz SOURCES ${CMAKE_CURRENT_LIST_DIR}/http_reply_fuzz.cpp LIBS ambrel_http_reply)
