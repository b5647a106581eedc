#pragma once
// The peer's CRC-16/CCITT-FALSE: polynomial 0x1021, initial value 0xFFFF, no
// reflection, no final XOR (0x29B1 over "123456789"). Frames and the check
// records of session files use it. Worked out bit by bit from the polynomial,
// not from the library's byte-swapping form, so the two can only agree by
// both being right.

#include <cstdint>
#include <span>

namespace loggersim {

constexpr std::uint16_t kCrc16Start = 0xFFFF;

// The CRC of `bytes` continued from `crc`.
std::uint16_t Crc16(std::span<const std::uint8_t> bytes, std::uint16_t crc = kCrc16Start);

}  // namespace loggersim
