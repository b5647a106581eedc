#include "protocol/Crc16.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string_view>
#include <vector>

namespace comweave {
namespace {

std::uint16_t bytewise(std::uint16_t crc, const std::uint8_t* data, std::size_t length)
{
    for (std::size_t i = 0; i < length; ++i)
        crc = crc16Update(crc, data[i]);
    return crc;
}

struct CrcVector {
    const char* name;
    std::vector<std::uint8_t> bytes;
    std::uint16_t crc;
};

TEST(Crc16, KnownValues)
{
    const std::string_view digits = "123456789";
    const std::vector<CrcVector> vectors = {
        {"check value", {digits.begin(), digits.end()}, 0x29B1},
        {"code 0 seq 1 little-endian", {0x00, 0x00, 0x01, 0x00}, 0xB7F1},
        {"code 0x20 seq 0x10 abc big-endian", {0x00, 0x20, 0x00, 0x10, 0x61, 0x62, 0x63, 0x00}, 0xDF86},
        {"nothing", {}, 0xFFFF},
    };
    for (const CrcVector& v : vectors) {
        SCOPED_TRACE(v.name);
        EXPECT_EQ(bytewise(kCrc16Initial, v.bytes.data(), v.bytes.size()), v.crc);
        EXPECT_EQ(crc16Block(kCrc16Initial, v.bytes.data(), v.bytes.size()), v.crc);
    }
}

TEST(Crc16, AppendingTheCrcHighByteFirstLeavesZero)
{
    const std::uint8_t body[] = {0x00, 0x00, 0x01, 0x00};
    std::uint16_t crc = crc16Block(kCrc16Initial, body, sizeof body);
    crc = crc16Update(crc, 0xB7);
    crc = crc16Update(crc, 0xF1);
    EXPECT_EQ(crc, 0);
}

TEST(Crc16, BlockMatchesBytewiseForEveryLengthAndAlignment)
{
    std::mt19937 rng(12345);
    std::vector<std::uint8_t> data(2100 + 16);
    for (auto& b : data)
        b = static_cast<std::uint8_t>(rng());
    for (std::size_t length = 0; length <= 2100; ++length) {
        const std::size_t offset = length % 16;  // every alignment of the start
        const auto start = static_cast<std::uint16_t>(rng());
        ASSERT_EQ(crc16Block(start, data.data() + offset, length), bytewise(start, data.data() + offset, length))
            << "length " << length;
    }
}

TEST(Crc16, BlockCanBeSplitAnywhere)
{
    std::mt19937 rng(99);
    std::vector<std::uint8_t> data(1500);
    for (auto& b : data)
        b = static_cast<std::uint8_t>(rng());
    const std::uint16_t whole = crc16Block(kCrc16Initial, data.data(), data.size());
    for (std::size_t cut = 0; cut <= data.size(); cut += 37) {
        const std::uint16_t head = crc16Block(kCrc16Initial, data.data(), cut);
        EXPECT_EQ(crc16Block(head, data.data() + cut, data.size() - cut), whole) << "cut at " << cut;
    }
}

}  // namespace
}  // namespace comweave
