#pragma once
// The frame on the wire, as the peer reads and writes it:
//   DLE STX | word (2) | sequence (2) | data (even: a zero pad follows odd
//   payloads) | CRC-16 (2, with trailer 0x13 only) | DLE ETX (0x03) or DLE 0x13
// Word, sequence and CRC go in the link's byte order; the CRC covers word,
// sequence and data. Between DLE STX and the trailer every 0x10 is followed
// by a stuffing byte 0x14.

#include <cstddef>
#include <cstdint>

namespace loggersim {

constexpr std::uint8_t kFrameDle = 0x10;
constexpr std::uint8_t kFrameStx = 0x02;
constexpr std::uint8_t kFrameEtx = 0x03;      // trailer without CRC
constexpr std::uint8_t kFrameEtxCrc = 0x13;   // trailer after a CRC
constexpr std::uint8_t kFrameStuffing = 0x14;

constexpr std::uint16_t kErrorReplyBit = 0x1000;  // in the word of an error reply
constexpr std::uint16_t kMessageCodeMask = 0xEFFF;

// The most a request carries, pad included.
constexpr std::size_t kMaxRequestData = 1024;

}  // namespace loggersim
