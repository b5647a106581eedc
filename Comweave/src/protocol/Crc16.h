#pragma once
// CRC-16/CCITT-FALSE: polynomial 0x1021, initial value 0xFFFF, no reflection,
// no final XOR (0x29B1 over "123456789"). It covers the unstuffed message
// word, sequence number, payload and pad of a frame.

#include <cstddef>
#include <cstdint>

namespace comweave {

constexpr std::uint16_t kCrc16Initial = 0xFFFF;

// One byte, without a table; the reference every faster form must match.
constexpr std::uint16_t crc16Update(std::uint16_t crc, std::uint8_t byte)
{
    crc = static_cast<std::uint16_t>((crc >> 8) | (crc << 8));
    crc ^= byte;
    crc ^= static_cast<std::uint16_t>((crc & 0xFF) >> 4);
    crc ^= static_cast<std::uint16_t>(crc << 12);
    crc ^= static_cast<std::uint16_t>((crc & 0xFF) << 5);
    return crc;
}

// A block at a time (slicing-by-16); the same result as crc16Update per byte.
std::uint16_t crc16Block(std::uint16_t crc, const std::uint8_t* data, std::size_t length);

}  // namespace comweave
