/*
 * Computes a CRC with the most significant bit first, continuing from the value passed in, so data
 * can be checksummed in pieces.
 */
#include "loggersim/Crc16.h"

namespace loggersim {

std::uint16_t Crc16(std::span<const std::uint8_t> bytes, std::uint16_t crc)
{
    constexpr std::uint16_t kPolynomial = 0x1021;
    for (std::uint8_t byte : bytes) {
        crc ^= static_cast<std::uint16_t>(byte << 8);
        for (int bit = 0; bit < 8; ++bit)
            crc = static_cast<std::uint16_t>((crc & 0x8000) ? (crc << 1) ^ kPolynomial : crc << 1);
    }
    return crc;
}

}  // namespace loggersim
