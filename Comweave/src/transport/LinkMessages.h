#pragma once
// Thread messages between the library's own threads: the control thread, the
// serial port's reader and the TCP talker. The messages the library posts to
// its callers (WM_COMMS_*) are in the public header.

#include <cstdint>

namespace comweave {

// To the control thread.
constexpr std::uint32_t WM_SERIAL_RXCHAR = 0x8007;      // wParam byte, lParam COM port number
constexpr std::uint32_t WM_SERIAL_TXECHO = 0x8008;      // wParam byte, lParam COM port number
constexpr std::uint32_t WM_LINK_ADDREQUEST = 0x591;     // lParam CPendingRequest*
constexpr std::uint32_t WM_LINK_SETENDIAN = 0x594;      // lParam flag
constexpr std::uint32_t WM_LINK_SETRETRYTIME = 0x595;   // lParam period in ms
constexpr std::uint32_t WM_LINK_SETMODEMMODE = 0x596;   // wParam target window, lParam on/off
constexpr std::uint32_t WM_LINK_SETMODEMEOL = 0x597;    // lParam character
constexpr std::uint32_t WM_LINK_NEWLINK = 0x598;        // the link was started afresh: its peer may be another
constexpr std::uint32_t WM_TALKER_STATE = 0x65B;        // lParam 1 connected, 0 not
constexpr std::uint32_t WM_TALKER_RECEIVED = 0x65E;     // wParam length, lParam heap block (length + 1, zero-terminated)

// To the TCP talker thread.
constexpr std::uint32_t WM_TALKER_CONNECT = 0x659;      // wParam TCP port, lParam server name text
constexpr std::uint32_t WM_TALKER_QUERYSTATE = 0x65A;
constexpr std::uint32_t WM_TALKER_DISCONNECT = 0x65C;
constexpr std::uint32_t WM_TALKER_SEND = 0x65D;         // wParam length, lParam heap block
constexpr std::uint32_t WM_TALKER_SETTIMEOUT = 0x65F;   // lParam time-out in ms

}  // namespace comweave
