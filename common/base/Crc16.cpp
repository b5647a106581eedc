#include "Crc16.h"

#include <array>

namespace {

constexpr std::size_t kCrc16Slice = 16;

// Table k, entry b: what byte b followed by k zero bytes adds to a CRC that
// starts at zero. The CRC is linear, so a block's CRC is the XOR of its
// bytes' contributions, with the running value folded into the first two.
using Crc16Tables = std::array<std::array<std::uint16_t, 256>, kCrc16Slice>;

constexpr Crc16Tables makeCrc16Tables()
{
    Crc16Tables t{};
    for (unsigned b = 0; b < 256; ++b)
        t[0][b] = UpdateCrc16Byte(0, static_cast<std::uint8_t>(b));
    for (std::size_t k = 1; k < kCrc16Slice; ++k)
        for (unsigned b = 0; b < 256; ++b) {
            const std::uint16_t prev = t[k - 1][b];
            t[k][b] = static_cast<std::uint16_t>((prev << 8) ^ t[0][prev >> 8]);
        }
    return t;
}

constexpr Crc16Tables kCrc16Tables = makeCrc16Tables();

}  // namespace

std::uint16_t UpdateCrc16(std::uint16_t crc, const void* data, std::size_t length) noexcept
{
    const auto* p = static_cast<const std::uint8_t*>(data);
    const auto& t = kCrc16Tables;
    while (length >= kCrc16Slice) {
        crc = static_cast<std::uint16_t>(
            t[15][p[0] ^ (crc >> 8)] ^ t[14][p[1] ^ (crc & 0xFF)] ^ t[13][p[2]] ^ t[12][p[3]] ^
            t[11][p[4]] ^ t[10][p[5]] ^ t[9][p[6]] ^ t[8][p[7]] ^ t[7][p[8]] ^ t[6][p[9]] ^
            t[5][p[10]] ^ t[4][p[11]] ^ t[3][p[12]] ^ t[2][p[13]] ^ t[1][p[14]] ^ t[0][p[15]]);
        p += kCrc16Slice;
        length -= kCrc16Slice;
    }
    while (length-- > 0)
        crc = static_cast<std::uint16_t>((crc << 8) ^ t[0][(crc >> 8) ^ *p++]);
    return crc;
}

std::uint16_t ComputeCrc16(const void* data, std::size_t length) noexcept
{
    return UpdateCrc16(kCrc16Initial, data, length);
}
