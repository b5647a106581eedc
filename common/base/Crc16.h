#pragma once
// The CRC-16 of the logger's frames and of the check records of its session
// files: CRC-16/CCITT-FALSE (polynomial 0x1021, initial value 0xFFFF, most
// significant bit first, nothing reflected, no final XOR). Check value over
// "123456789": 0x29B1. Continued over its own value, high byte first, it
// gives 0.

#include <cstddef>
#include <cstdint>

constexpr std::uint16_t kCrc16Initial = 0xFFFF;

// One byte more, without a table: the definition every faster form matches.
constexpr std::uint16_t UpdateCrc16Byte(std::uint16_t crc, std::uint8_t byte) noexcept
{
    crc = static_cast<std::uint16_t>((crc >> 8) | (crc << 8));
    crc ^= byte;
    crc ^= static_cast<std::uint16_t>((crc & 0xFF) >> 4);
    crc ^= static_cast<std::uint16_t>(crc << 12);
    crc ^= static_cast<std::uint16_t>((crc & 0xFF) << 5);
    return crc;
}

// CRC-16 over length bytes; 0xFFFF over none.
std::uint16_t ComputeCrc16(const void* data, std::size_t length) noexcept;

// Continues a CRC over more bytes, sixteen at a time:
// UpdateCrc16(ComputeCrc16(a), b) == ComputeCrc16(a followed by b).
std::uint16_t UpdateCrc16(std::uint16_t crc, const void* data, std::size_t length) noexcept;
