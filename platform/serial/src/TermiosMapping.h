#pragma once
// Between a SerialDcb and the termios fields of a device (the kernel's
// termios2, which carries any rate as a number). Kept apart from the device
// so that every frame can be checked without one.

#include "plat/serial/SerialDcb.h"

#include <cstdint>

namespace plat::detail {

struct TermiosFields {
    std::uint32_t iflag = 0;
    std::uint32_t oflag = 0;
    std::uint32_t cflag = 0;
    std::uint32_t lflag = 0;
    std::uint8_t vmin = 0;
    std::uint8_t vtime = 0;
    std::uint32_t ispeed = 0;
    std::uint32_t ospeed = 0;
};

// False for a record the line cannot carry: 4 data bits or fewer, more than
// 8, 1.5 stop bits with more than 5 data bits, two with 5, a parity code
// above 4, an RTS or DTR toggle, rate 0.
bool lineSettingsValid(const SerialDcb& dcb);

// Raw mode with the record's frame, rate and flow flags; the other bits of
// t stay as they were. The record must be valid.
void encodeTermios(const SerialDcb& dcb, TermiosFields& t);

// The record as the device holds it: frame, rate, RTS/CTS and XON/XOFF flow
// and the parity check from t; what termios cannot hold (DTR and RTS held
// high or low, the DSR/DTR handshake) from the record last applied.
// rtsRaised is the RTS line where the device has one.
SerialDcb decodeTermios(const TermiosFields& t, const SerialDcb& applied, bool rtsRaised);

}  // namespace plat::detail
