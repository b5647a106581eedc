#pragma once
// The frame on the wire, before stuffing:
//   0x10 0x02 | message word (2) | sequence number (2) | payload (0..1024)
//   | 0x00 pad when the payload is odd | CRC-16 (2, CRC mode only) | 0x10 0x03 or 0x10 0x13
// Word, sequence number and CRC go in the byte order of the endian flag
// (0 little-endian, 1 big-endian). Every 0x10 after DLE STX and before the
// trailer is followed by a stuffing byte 0x14.

#include <cstddef>
#include <cstdint>

namespace comweave {

constexpr std::uint8_t kDle = 0x10;
constexpr std::uint8_t kStx = 0x02;
constexpr std::uint8_t kEtx = 0x03;     // trailer without CRC
constexpr std::uint8_t kEtxCrc = 0x13;  // trailer when a CRC precedes it
constexpr std::uint8_t kStuffByte = 0x14;

constexpr std::uint16_t kMessageCodeMask = 0xEFFF;
constexpr std::uint16_t kErrorReplyBit = 0x1000;

constexpr std::size_t kMaxPayload = 1024;
constexpr std::size_t kSendBufferSize = 3000;
// Every stuffable byte a 0x10: DLE STX, twice (word, sequence, payload, CRC), trailer.
constexpr std::size_t kMaxFrameLength = 2 + 2 * (2 + 2 + kMaxPayload + 2) + 2;
static_assert(kMaxFrameLength == 2064 && kMaxFrameLength <= kSendBufferSize);

// DLE STX, word, sequence and DLE ETX around the data; two more for the CRC.
constexpr std::size_t kFrameOverhead = 8;
constexpr std::size_t kFrameOverheadCrc = 10;
constexpr std::size_t kDataOffset = 6;

}  // namespace comweave
