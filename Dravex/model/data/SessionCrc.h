#pragma once
// The CRC-16 of session files' check records: CRC-16/CCITT-FALSE
// (polynomial 0x1021, initial value 0xFFFF, most significant bit first,
// nothing reflected, no final XOR; 0x29B1 over "123456789"). Running it over
// a checked stretch and the check record's two body bytes gives 0.

#include <cstddef>
#include <cstdint>

constexpr std::uint16_t kSessionCrcInitial = 0xFFFF;

namespace session_crc_detail {

constexpr std::uint16_t slowStep(std::uint16_t crc, std::uint8_t byte)
{
    crc = static_cast<std::uint16_t>(crc ^ (byte << 8));
    for (int bit = 0; bit < 8; ++bit)
        crc = static_cast<std::uint16_t>((crc & 0x8000) ? (crc << 1) ^ 0x1021 : crc << 1);
    return crc;
}

struct Table {
    std::uint16_t entry[256];
};

constexpr Table makeTable()
{
    Table t {};
    for (unsigned b = 0; b < 256; ++b)
        t.entry[b] = slowStep(0, static_cast<std::uint8_t>(b));
    return t;
}

inline constexpr Table kTable = makeTable();

}  // namespace session_crc_detail

// The CRC after one more byte.
constexpr std::uint16_t crc16Byte(std::uint16_t crc, std::uint8_t byte)
{
    return static_cast<std::uint16_t>((crc << 8) ^ session_crc_detail::kTable.entry[(crc >> 8) ^ byte]);
}

// Continues crc over length more bytes.
std::uint16_t crc16Continue(std::uint16_t crc, const void* data, std::size_t length);

// The CRC of length bytes, starting from 0xFFFF.
std::uint16_t crc16Block(const void* data, std::size_t length);
