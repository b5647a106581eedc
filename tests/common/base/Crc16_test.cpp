#include "Crc16.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string_view>
#include <vector>

namespace {

// The definition bit by bit from the polynomial, with no table and not the
// byte form's shifts: each byte enters the top of the register, which is
// shifted left eight times, XORing 0x1021 whenever a 1 leaves it.
std::uint16_t crc16BitByBit(std::uint16_t crc, const std::uint8_t* p, std::size_t length)
{
    for (std::size_t i = 0; i < length; ++i) {
        crc = static_cast<std::uint16_t>(crc ^ (p[i] << 8));
        for (int bit = 0; bit < 8; ++bit)
            crc = static_cast<std::uint16_t>((crc & 0x8000) ? (crc << 1) ^ 0x1021 : crc << 1);
    }
    return crc;
}

std::uint16_t crc16Bytewise(std::uint16_t crc, const std::uint8_t* data, std::size_t length)
{
    for (std::size_t i = 0; i < length; ++i)
        crc = UpdateCrc16Byte(crc, data[i]);
    return crc;
}

std::vector<std::uint8_t> crc16RandomBytes(std::size_t n, std::uint32_t seed)
{
    std::mt19937 rng(seed);
    std::vector<std::uint8_t> v(n);
    for (auto& b : v)
        b = static_cast<std::uint8_t>(rng());
    return v;
}

struct Crc16Vector {
    const char* name;
    std::vector<std::uint8_t> bytes;
    std::uint16_t crc;
};

TEST(Crc16, KnownValues)
{
    const std::string_view digits = "123456789";
    const std::vector<Crc16Vector> vectors = {
        {"check value", {digits.begin(), digits.end()}, 0x29B1},
        {"frame: code 0 seq 1 little-endian", {0x00, 0x00, 0x01, 0x00}, 0xB7F1},
        {"frame: code 0x20 seq 0x10 abc big-endian", {0x00, 0x20, 0x00, 0x10, 0x61, 0x62, 0x63, 0x00}, 0xDF86},
        {"session file: closing record", {0xD2, 0x00, 0x40, 0x4D, 0x83, 0x58, 0xC0}, 0xAA61},
        {"nothing", {}, 0xFFFF},
    };
    for (const Crc16Vector& v : vectors) {
        SCOPED_TRACE(v.name);
        EXPECT_EQ(crc16BitByBit(kCrc16Initial, v.bytes.data(), v.bytes.size()), v.crc);
        EXPECT_EQ(crc16Bytewise(kCrc16Initial, v.bytes.data(), v.bytes.size()), v.crc);
        EXPECT_EQ(ComputeCrc16(v.bytes.data(), v.bytes.size()), v.crc);
        EXPECT_EQ(UpdateCrc16(kCrc16Initial, v.bytes.data(), v.bytes.size()), v.crc);
    }
    EXPECT_EQ(ComputeCrc16(nullptr, 0), 0xFFFF);
    static_assert(UpdateCrc16Byte(kCrc16Initial, '1') == 0xC782);
}

TEST(Crc16, ByteFormIsTheDefinitionForEveryByte)
{
    std::mt19937 rng(7);
    for (int round = 0; round < 64; ++round) {
        const auto start = static_cast<std::uint16_t>(round == 0 ? 0 : rng());
        for (unsigned b = 0; b < 256; ++b) {
            const auto byte = static_cast<std::uint8_t>(b);
            ASSERT_EQ(UpdateCrc16Byte(start, byte), crc16BitByBit(start, &byte, 1)) << start << " " << b;
        }
    }
}

TEST(Crc16, ContinuedOverItsOwnValueHighByteFirstGivesZero)
{
    const std::uint8_t body[] = {0x00, 0x00, 0x01, 0x00};
    std::uint16_t crc = ComputeCrc16(body, sizeof body);
    crc = UpdateCrc16Byte(crc, 0xB7);
    crc = UpdateCrc16Byte(crc, 0xF1);
    EXPECT_EQ(crc, 0);

    for (std::size_t length : {0u, 1u, 7u, 16u, 33u, 1024u}) {
        auto bytes = crc16RandomBytes(length, static_cast<std::uint32_t>(length));
        const std::uint16_t value = ComputeCrc16(bytes.data(), bytes.size());
        bytes.push_back(static_cast<std::uint8_t>(value >> 8));
        bytes.push_back(static_cast<std::uint8_t>(value));
        EXPECT_EQ(ComputeCrc16(bytes.data(), bytes.size()), 0) << length;
    }
}

TEST(Crc16, BlockMatchesBytewiseForEveryLengthAndAlignment)
{
    std::mt19937 rng(12345);
    const auto data = crc16RandomBytes(2100 + 16, 12345);
    for (std::size_t length = 0; length <= 2100; ++length) {
        const std::size_t offset = length % 16;  // every alignment of the start
        const auto start = static_cast<std::uint16_t>(rng());
        ASSERT_EQ(UpdateCrc16(start, data.data() + offset, length),
                  crc16Bytewise(start, data.data() + offset, length))
            << "length " << length;
    }
}

TEST(Crc16, BlockCanBeSplitAnywhere)
{
    const auto data = crc16RandomBytes(1500, 99);
    const std::uint16_t whole = ComputeCrc16(data.data(), data.size());
    for (std::size_t cut = 0; cut <= data.size(); cut += 37) {
        const std::uint16_t head = ComputeCrc16(data.data(), cut);
        EXPECT_EQ(UpdateCrc16(head, data.data() + cut, data.size() - cut), whole) << "cut at " << cut;
    }
}

}  // namespace
