#pragma once
// The settings of a serial line, in the shape the link code and its callers
// think of them (a Win32-style device control block): rate, frame, and the
// flow control choices. SerialPort turns it into termios.

#include <cstdint>

namespace plat {

// Parity codes as stored in the record (and as callers exchange them).
constexpr std::uint8_t kNoParity = 0;
constexpr std::uint8_t kOddParity = 1;
constexpr std::uint8_t kEvenParity = 2;
constexpr std::uint8_t kMarkParity = 3;
constexpr std::uint8_t kSpaceParity = 4;

// Stop bit codes.
constexpr std::uint8_t kOneStopBit = 0;
constexpr std::uint8_t kOne5StopBits = 1;  // only with 5 data bits
constexpr std::uint8_t kTwoStopBits = 2;

// What drives the DTR or the RTS line while the port is open.
enum class LineControl : std::uint8_t {
    Disable = 0,    // held low
    Enable = 1,     // held high
    Handshake = 2,  // flow control
    Toggle = 3,     // RTS high while sending; not available on termios
};

struct SerialDcb {
    std::uint32_t BaudRate = 19200;
    std::uint8_t ByteSize = 8;  // 5 to 8
    std::uint8_t Parity = kNoParity;
    std::uint8_t StopBits = kOneStopBit;
    bool Binary = true;
    bool ParityCheck = false;     // check the parity of received bytes
    bool OutxCtsFlow = false;     // send only while CTS is up
    bool OutxDsrFlow = false;     // send only while DSR is up
    bool DsrSensitivity = false;  // drop received bytes while DSR is down
    bool OutX = false;            // stop sending on XOFF
    bool InX = false;             // send XOFF/XON as the input fills
    LineControl DtrControl = LineControl::Disable;
    LineControl RtsControl = LineControl::Disable;

    bool operator==(const SerialDcb&) const = default;
};

// The two hardware handshakes, as a record asks for them. A line that is
// merely held high ("enable") is no handshake.
bool asksRtsCtsHandshake(const SerialDcb& dcb);
bool asksDsrDtrHandshake(const SerialDcb& dcb);

// Sets or clears the fields of one handshake together.
void setRtsCtsHandshake(SerialDcb& dcb, bool on);
void setDsrDtrHandshake(SerialDcb& dcb, bool on);

}  // namespace plat
