#include "SessionCrc.h"

#include <array>

namespace {

constexpr std::size_t kSlice = 8;

// table[k][b]: what byte b followed by k zero bytes adds to a CRC starting
// at zero; the CRC being linear, eight bytes fold in at once.
using SliceTables = std::array<std::array<std::uint16_t, 256>, kSlice>;

constexpr SliceTables makeTables()
{
    SliceTables t {};
    for (unsigned b = 0; b < 256; ++b)
        t[0][b] = session_crc_detail::kTable.entry[b];
    for (std::size_t k = 1; k < kSlice; ++k)
        for (unsigned b = 0; b < 256; ++b) {
            const std::uint16_t prev = t[k - 1][b];
            t[k][b] = static_cast<std::uint16_t>((prev << 8) ^ t[0][prev >> 8]);
        }
    return t;
}

constexpr SliceTables kTables = makeTables();

}  // namespace

std::uint16_t crc16Continue(std::uint16_t crc, const void* data, std::size_t length)
{
    const auto* p = static_cast<const std::uint8_t*>(data);
    const auto& t = kTables;
    while (length >= kSlice) {
        crc = static_cast<std::uint16_t>(t[7][p[0] ^ (crc >> 8)] ^ t[6][p[1] ^ (crc & 0xFF)] ^ t[5][p[2]] ^
                                         t[4][p[3]] ^ t[3][p[4]] ^ t[2][p[5]] ^ t[1][p[6]] ^ t[0][p[7]]);
        p += kSlice;
        length -= kSlice;
    }
    while (length-- > 0)
        crc = crc16Byte(crc, *p++);
    return crc;
}

std::uint16_t crc16Block(const void* data, std::size_t length)
{
    return crc16Continue(kSessionCrcInitial, data, length);
}
