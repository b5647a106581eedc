#include "Crc32.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

namespace {

// The definition bit by bit, with no table: each byte enters the top of the
// register, which is shifted left eight times, XORing the polynomial
// whenever a 1 leaves it.
std::uint32_t crcBitByBit(std::uint32_t crc, const std::uint8_t* p, std::size_t length)
{
    for (std::size_t i = 0; i < length; ++i) {
        crc ^= std::uint32_t{p[i]} << 24;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
    }
    return crc;
}

using CrcFunction = std::uint32_t (*)(std::uint32_t, const void*, std::size_t) noexcept;

struct Implementation {
    const char* name;
    CrcFunction update;
};

std::vector<Implementation> implementations()
{
    std::vector<Implementation> list = {{"bytewise", UpdateCrc32Bytewise},
                                        {"sliced", UpdateCrc32Sliced},
                                        {"dispatched", UpdateCrc32}};
    if (Crc32CarrylessAvailable())
        list.push_back({"carryless", UpdateCrc32Carryless});
    return list;
}

std::vector<std::uint8_t> randomBytes(std::size_t n, std::uint32_t seed)
{
    std::mt19937 rng(seed);
    std::vector<std::uint8_t> v(n);
    for (auto& b : v)
        b = static_cast<std::uint8_t>(rng());
    return v;
}

TEST(Crc32, CheckValueAndEmptyInput)
{
    const char check[] = "123456789";
    EXPECT_EQ(ComputeCrc32(check, 9), 0x0376E6E7u);
    EXPECT_EQ(ComputeCrc32(nullptr, 0), 0xFFFFFFFFu);
    EXPECT_EQ(crcBitByBit(kCrc32Initial, reinterpret_cast<const std::uint8_t*>(check), 9), 0x0376E6E7u);
    for (const Implementation& impl : implementations()) {
        SCOPED_TRACE(impl.name);
        EXPECT_EQ(impl.update(kCrc32Initial, check, 9), 0x0376E6E7u);
        EXPECT_EQ(impl.update(kCrc32Initial, check, 0), 0xFFFFFFFFu);
    }
}

// Every length up to a few folding rounds, every alignment of the start,
// various running values: all implementations agree with the bit-by-bit
// definition.
TEST(Crc32, AllImplementationsAgreeWithTheDefinition)
{
    const std::vector<std::uint8_t> data = randomBytes(600, 1);
    const std::uint32_t starts[] = {kCrc32Initial, 0, 0x80000000u, 0x12345678u};
    for (const Implementation& impl : implementations()) {
        SCOPED_TRACE(impl.name);
        for (const std::uint32_t start : starts) {
            for (std::size_t offset = 0; offset < 16; ++offset) {
                for (std::size_t length = 0; length + offset <= 300; ++length) {
                    const std::uint32_t expected = crcBitByBit(start, data.data() + offset, length);
                    ASSERT_EQ(impl.update(start, data.data() + offset, length), expected)
                        << "start " << start << " offset " << offset << " length " << length;
                }
            }
        }
    }
}

TEST(Crc32, FastPathsAgreeWithTableOverLargeRandomBuffers)
{
    std::mt19937 rng(7);
    const std::vector<std::uint8_t> data = randomBytes(1 << 20, 2);
    for (const Implementation& impl : implementations()) {
        SCOPED_TRACE(impl.name);
        EXPECT_EQ(impl.update(kCrc32Initial, data.data(), data.size()),
                  UpdateCrc32Bytewise(kCrc32Initial, data.data(), data.size()));
        for (int round = 0; round < 50; ++round) {
            const std::size_t offset = rng() % 64;
            const std::size_t length = rng() % (data.size() - offset);
            const std::uint32_t start = static_cast<std::uint32_t>(rng());
            ASSERT_EQ(impl.update(start, data.data() + offset, length),
                      UpdateCrc32Bytewise(start, data.data() + offset, length))
                << "offset " << offset << " length " << length;
        }
    }
}

TEST(Crc32, ContinuesAcrossPieces)
{
    const std::vector<std::uint8_t> data = randomBytes(5000, 3);
    const std::uint32_t whole = ComputeCrc32(data.data(), data.size());
    for (const std::size_t split : {0u, 1u, 15u, 64u, 65u, 1000u, 4999u, 5000u}) {
        SCOPED_TRACE(split);
        const std::uint32_t first = ComputeCrc32(data.data(), split);
        EXPECT_EQ(UpdateCrc32(first, data.data() + split, data.size() - split), whole);
    }
}

// A single changed bit anywhere changes the CRC.
TEST(Crc32, DetectsEverySingleBitError)
{
    std::vector<std::uint8_t> data = randomBytes(256, 4);
    const std::uint32_t good = ComputeCrc32(data.data(), data.size());
    for (std::size_t bit = 0; bit < data.size() * 8; ++bit) {
        data[bit / 8] ^= static_cast<std::uint8_t>(0x80 >> (bit % 8));
        ASSERT_NE(ComputeCrc32(data.data(), data.size()), good) << bit;
        data[bit / 8] ^= static_cast<std::uint8_t>(0x80 >> (bit % 8));
    }
}

}  // namespace
