#pragma once
// Ambrel's messages to and from its comms window. A text in lParam goes
// whole, as a heap record the receiver takes (m.take<T>()); the posts below
// give it the message layer's deleter, so that one nobody takes is freed too.

#include "plat/Message.h"

#include <cstdint>
#include <string>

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
// Main frame -> comms window; wParam: web server port (0: 80); lParam: a
// CommsServer.
constexpr std::uint32_t WM_COMMS_SET_SERVER = 0x8132;
// Main frame, page view -> comms window; lParam: the server path as a
// std::string, its characters in UTF-8 ("/custom/Küche.xml"), not escaped:
// the window asks the logger by its bytes.
constexpr std::uint32_t WM_COMMS_QUEUE_FILE = 0x8133;
// Comms window -> main window; wParam: the number of the address the
// download was made for (WM_COMMS_STOP_DOWNLOADS), so that the report of one
// finished before a newer address reached the comms window is told apart;
// lParam: for WM_DOWNLOAD_DONE the server path as a std::string, for
// WM_DOWNLOAD_FAILED a DownloadFailure.
constexpr std::uint32_t WM_DOWNLOAD_DONE = 0x8134;
constexpr std::uint32_t WM_DOWNLOAD_FAILED = 0x8135;
// Comms window -> main window, after the last queued file.
constexpr std::uint32_t WM_DOWNLOAD_ALLDONE = 0x8136;

// A web server's host, and the name and password the address gave for it
// ("name:password", empty without): given by the user, or else named by a
// redirect, which goes with the address's requests alone and is never kept.
struct CommsServer {
    std::string host;
    std::string login;
    bool loginGiven = true;
};

// A download that failed: its server path, its result (HttpDownload.h) and
// why, a sentence for the user.
struct DownloadFailure {
    std::string path;
    int result = 0;
    std::string why;
};

// Each posts its text whole; false when the post failed (the record is
// freed then).
// A host and the login the address gave for its web server, with the web
// port, to the comms window.
bool PostCommsSetServer(plat::WindowHandle comms, int webPort, std::string host, std::string login = {},
                        bool loginGiven = true);
// A server path to the comms window's queue.
bool PostCommsQueueFile(plat::WindowHandle comms, std::string path);
// The reports of a download to the main window, for the address `request`.
bool PostDownloadDone(plat::WindowHandle main, plat::WPARAM request, std::string path);
bool PostDownloadFailed(plat::WindowHandle main, plat::WPARAM request, DownloadFailure failure);
