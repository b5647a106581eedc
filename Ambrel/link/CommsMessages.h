#pragma once
// Ambrel's messages to and from its comms window. A heap block in lParam
// belongs to the receiver; the posts below give it the message layer's
// deleter, so that a block nobody takes is freed too.

#include "plat/Message.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

// Main frame -> comms window: start the 200 ms timer.
constexpr std::uint32_t WM_COMMS_START_TIMER = 0x812D;
// Comms window -> itself; wParam: files still queued.
constexpr std::uint32_t WM_COMMS_START_DOWNLOAD = 0x8130;
// Comms thread -> comms window; lParam: the stream blocks that came since
// the last (CStreamBlocks, StreamBlocks.h), in order.
constexpr std::uint32_t WM_COMMS_VALUES = 0x8131;
// Main frame -> comms window: end the stream, so that the next tick logs in afresh.
constexpr std::uint32_t WM_COMMS_STOP_STREAM = 0x8137;
// Main frame, page view -> comms window: the files queued and the one under
// way are dropped (Stop, or a new address in place of a page still waiting);
// nothing is reported of them. Handled at once, even during a download.
// wParam: the main frame's number of the address it goes to, which the
// reports of the downloads after the stop carry; 0 (Stop) keeps the number.
constexpr std::uint32_t WM_COMMS_STOP_DOWNLOADS = 0x8139;
// To the comms thread: nothing.
constexpr std::uint32_t WM_COMMS_NOP = 0x590;
// Main frame -> comms window; wParam: web server port (0: 80); lParam: server
// block, the host block followed by the login block (the name and password
// the address gave for that web server, "name:password", empty without).
constexpr std::uint32_t WM_COMMS_SET_SERVER = 0x8132;
// Main frame, page view -> comms window; lParam: server path block, the
// path's characters in UTF-8 ("/custom/Küche.xml"), not escaped: the window
// asks the logger by its bytes.
constexpr std::uint32_t WM_COMMS_QUEUE_FILE = 0x8133;
// Comms window -> main window; wParam: the number of the address the
// download was made for (WM_COMMS_STOP_DOWNLOADS), so that the report of one
// finished before a newer address reached the comms window is told apart;
// lParam: server path block; for WM_DOWNLOAD_FAILED a failure block, the
// path block followed by the download's result (HttpDownload.h) and why it
// failed.
constexpr std::uint32_t WM_DOWNLOAD_DONE = 0x8134;
constexpr std::uint32_t WM_DOWNLOAD_FAILED = 0x8135;
// Comms window -> main window, after the last queued file.
constexpr std::uint32_t WM_DOWNLOAD_ALLDONE = 0x8136;

// Zero-filled heap blocks: a host name of at most 59 characters, a login of
// at most 255, a server path of at most 259.
constexpr std::size_t kCommsHostBytes = 60;
constexpr std::size_t kCommsLoginBytes = 256;
constexpr std::size_t kCommsServerBytes = kCommsHostBytes + kCommsLoginBytes;
constexpr std::size_t kCommsPathBytes = 260;

// A failure block: the server path block, the result as a 32-bit int, then
// why it failed as a block of kCommsWhyBytes (empty where the result says all).
constexpr std::size_t kCommsWhyBytes = 256;
constexpr std::size_t kCommsFailedBytes = kCommsPathBytes + sizeof(std::int32_t) + kCommsWhyBytes;

// A zero-filled heap block of `size` bytes holding text (cut to size - 1
// characters), freed with delete[].
char* NewCommsBlock(std::string_view text, std::size_t size);
// A failure block of kCommsFailedBytes, freed with delete[]; its result and why.
char* NewFailedBlock(std::string_view path, int result, std::string_view why);
int FailedBlockResult(const char* block);
std::string_view FailedBlockWhy(const char* block);
// The text of a block of `size` bytes: up to its first zero, at most size - 1
// characters.
std::string_view CommsBlockText(const char* block, std::size_t size);

// Posts a host and the login the address gave for its web server (as a
// server block) with the web port to the comms window; false when the post
// failed.
bool PostCommsSetServer(plat::WindowHandle comms, int webPort, std::string_view host, std::string_view login = {});
// Posts a server path (as its block) to the comms window's queue.
bool PostCommsQueueFile(plat::WindowHandle comms, std::string_view path);
