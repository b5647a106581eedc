#pragma once
// The CRC-32 that guards .nt2 files, the net image and the web bundle:
// CRC-32/MPEG-2 (polynomial 0x04C11DB7, most significant bit first, initial
// value 0xFFFFFFFF, nothing reflected, no final inversion). Check value over
// "123456789": 0x0376E6E7. Files store it big-endian.

#include <cstddef>
#include <cstdint>

constexpr std::uint32_t kCrc32Polynomial = 0x04C11DB7u;
constexpr std::uint32_t kCrc32Initial = 0xFFFFFFFFu;

// CRC-32 over length bytes; 0xFFFFFFFF over none.
std::uint32_t ComputeCrc32(const void* data, std::size_t length) noexcept;

// Continues a CRC over more bytes, so that a file can be checked in pieces:
// UpdateCrc32(ComputeCrc32(a), b) == ComputeCrc32(a followed by b).
std::uint32_t UpdateCrc32(std::uint32_t crc, const void* data, std::size_t length) noexcept;

// The implementations behind UpdateCrc32, for tests and benchmarks. All give
// the same results.
// One byte at a time from the 256-entry table: the definition.
std::uint32_t UpdateCrc32Bytewise(std::uint32_t crc, const void* data, std::size_t length) noexcept;
// Eight bytes at a time from eight tables; used where the carry-less
// multiply is missing.
std::uint32_t UpdateCrc32Sliced(std::uint32_t crc, const void* data, std::size_t length) noexcept;
// Folding with the processor's carry-less multiply (x86 PCLMULQDQ); call only
// when Crc32CarrylessAvailable() answers true.
bool Crc32CarrylessAvailable() noexcept;
std::uint32_t UpdateCrc32Carryless(std::uint32_t crc, const void* data, std::size_t length) noexcept;
