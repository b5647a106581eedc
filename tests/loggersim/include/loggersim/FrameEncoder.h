#pragma once
// Frames as the logger sends them. Unlike the library's request builder this
// keeps the message word as given, so error replies (bit 0x1000) and any
// payload length can go out.

#include "loggersim/WireBytes.h"

#include <cstdint>
#include <span>

namespace loggersim {

// DLE STX, word and sequence number in the chosen order, the payload and a
// zero pad byte when it is odd, the CRC-16 when `withCrc`, every 0x10 after
// DLE STX followed by 0x14, then DLE ETX (0x03, or 0x13 with the CRC).
// `crcXor` is XORed into the CRC before it is written: non-zero makes it wrong.
Bytes EncodeFrame(std::uint16_t word, std::uint16_t sequence, std::span<const std::uint8_t> payload, bool bigEndian,
                  bool withCrc, std::uint16_t crcXor = 0);

}  // namespace loggersim
