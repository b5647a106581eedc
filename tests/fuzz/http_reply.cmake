# Any bytes as a web server's reply to Ambrel's download, read by the reply
# reader alone: the same bytes give the same reply (state, status, fields,
# body, error) whole, cut in two, cut every few bytes and fed byte by byte;
# an error comes with a failure and only then, a status only with a head;
# bytes after a whole reply change nothing, a close ends every reply, and a
# switch of protocols (101) is refused. An input is fed in 4096 pieces at
# most: one past 4 KB not byte by byte, and in strides of its 4096th part
# and more, so that a seed at the limits costs no more than a small one.
# Each input's first three bytes choose the close and the cuts. The small
# seeds are named for what they show; among them a body a 204 or 304
# announces and never has (no-body-*), chunked on HTTP/1.0
# (coding-http10), statuses outside 100 to 599, a chunk size and a length
# past their digits (*-too-large) and chunk data without its CR LF
# (chunk-data-no-crlf). The seeds
# past 64 KB take the reader to its limits, each at the limit and one byte
# past it: head-*, interim-and-head-* (an interim head at the limit first),
# trailer-* and chunk-lines-* (lines at the 1024-byte limit, each with a
# one-byte chunk, until they pass 64 KB in all; then the last chunk, or a
# line one byte too long). They were written once by a few lines of Python:
# three choice bytes, then the replies that the reader's test of its limits
# builds (tests/Ambrel/link/HttpReplyReader_test.cpp), padded with 'p' in an
# X-Pad field or an x= chunk extension.
brackwen_add_fuzzer(NAME http_reply_fuzz SOURCES ${CMAKE_CURRENT_LIST_DIR}/http_reply_fuzz.cpp LIBS ambrel_http_reply)
