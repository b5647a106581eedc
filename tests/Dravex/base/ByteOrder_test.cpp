#include "ByteOrder.h"
#include "Crc32.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>

namespace {

static_assert(ToBigEndian32(0x12345678u) == 0x78563412u);
static_assert(FromBigEndian16(0x1234) == 0x3412);

TEST(ByteOrder, IntegersAreReversed)
{
    EXPECT_EQ(ToBigEndian32(0x12345678u), 0x78563412u);
    EXPECT_EQ(FromBigEndian32(0x78563412u), 0x12345678u);
    EXPECT_EQ(FromBigEndian16(0x1234), 0x3412);
    EXPECT_EQ(ToBigEndian16(0x3412), 0x1234);
    EXPECT_EQ(ToBigEndian64(0x0102030405060708ull), 0x0807060504030201ull);
    EXPECT_EQ(FromBigEndian64(0x0807060504030201ull), 0x0102030405060708ull);
    EXPECT_EQ(FromBigEndian16(ToBigEndian16(0xBEEF)), 0xBEEF);
    EXPECT_EQ(FromBigEndian32(ToBigEndian32(0xDEADBEEFu)), 0xDEADBEEFu);
}

TEST(ByteOrder, FloatIsStoredAsItsReversedBits)
{
    // 1.0f is 0x3F800000; stored big-endian its bytes read 00 00 80 3F.
    EXPECT_EQ(ToBigEndianFloat(1.0f), 0x0000803Fu);
    EXPECT_EQ(FromBigEndianFloat(0x0000803Fu), 1.0f);
    EXPECT_EQ(ToBigEndianFloat(-2.5f), ToBigEndian32(std::bit_cast<std::uint32_t>(-2.5f)));
    EXPECT_EQ(ToBigEndianDouble(1.0), 0x000000000000F03Full);
    EXPECT_EQ(FromBigEndianDouble(0x000000000000F03Full), 1.0);
}

// Every pattern survives the trip from the stored bytes into a float
// variable and back, NaNs (signalling ones and payloads) included.
TEST(ByteOrder, FloatBitPatternsRoundTripExactly)
{
    const std::uint32_t hostPatterns[] = {
        0x7F800001u,  // signalling NaN, smallest payload
        0xFF800001u,  // negative signalling NaN
        0x7FA5A5A5u,  // signalling NaN with payload
        0x7FC00000u,  // quiet NaN
        0x7FC12345u,  // quiet NaN with payload
        0xFFFFFFFFu,  // all ones
        0x7F800000u,  // infinity
        0x80000000u,  // negative zero
        0x00000001u,  // smallest denormal
        0x0100807Fu,  // a normal number whose reversed bytes form a signalling NaN
    };
    for (const std::uint32_t bits : hostPatterns) {
        SCOPED_TRACE(testing::Message() << std::hex << bits);
        const std::uint32_t stored = ToBigEndian32(bits);
        volatile float value = FromBigEndianFloat(stored);
        const float readBack = value;
        EXPECT_EQ(std::bit_cast<std::uint32_t>(readBack), bits);
        EXPECT_EQ(ToBigEndianFloat(readBack), stored);
    }
}

TEST(ByteOrder, DoubleBitPatternsRoundTripExactly)
{
    const std::uint64_t hostPatterns[] = {
        0x7FF0000000000001ull,  // signalling NaN
        0xFFF4000000ABCDEFull,  // negative signalling NaN with payload
        0x7FF8000000000000ull,  // quiet NaN
        0x7FF8DEADBEEF0001ull,  // quiet NaN with payload
        0x8000000000000000ull,  // negative zero
        0x0000000000000001ull,  // smallest denormal
        0x010000000000F07Full,  // a normal number whose reversed bytes form a signalling NaN
    };
    for (const std::uint64_t bits : hostPatterns) {
        SCOPED_TRACE(testing::Message() << std::hex << bits);
        const std::uint64_t stored = ToBigEndian64(bits);
        volatile double value = FromBigEndianDouble(stored);
        const double readBack = value;
        EXPECT_EQ(std::bit_cast<std::uint64_t>(readBack), bits);
        EXPECT_EQ(ToBigEndianDouble(readBack), stored);
    }
}

TEST(ByteOrder, BufferAccessAtAnyOffset)
{
    std::uint8_t buffer[16] = {};
    StoreBigEndian32(buffer + 1, 0x11223344u);
    EXPECT_EQ(buffer[1], 0x11);
    EXPECT_EQ(buffer[4], 0x44);
    EXPECT_EQ(LoadBigEndian32(buffer + 1), 0x11223344u);

    StoreBigEndian16(buffer + 7, 0xA1B2);
    EXPECT_EQ(buffer[7], 0xA1);
    EXPECT_EQ(buffer[8], 0xB2);
    EXPECT_EQ(LoadBigEndian16(buffer + 7), 0xA1B2);

    StoreBigEndian64(buffer + 3, 0x0102030405060708ull);
    EXPECT_EQ(buffer[3], 0x01);
    EXPECT_EQ(buffer[10], 0x08);
    EXPECT_EQ(LoadBigEndian64(buffer + 3), 0x0102030405060708ull);

    StoreLittleEndian32(buffer + 5, 0x11223344u);
    EXPECT_EQ(buffer[5], 0x44);
    EXPECT_EQ(buffer[8], 0x11);
    EXPECT_EQ(LoadLittleEndian32(buffer + 5), 0x11223344u);
}

}  // namespace

// Files store the CRC-32 big-endian.
TEST(ByteOrder, Crc32StoredBigEndianInFiles)
{
    const char check[] = "123456789";
    std::uint8_t stored[4];
    StoreBigEndian32(stored, ComputeCrc32(check, 9));
    EXPECT_EQ(stored[0], 0x03);
    EXPECT_EQ(stored[1], 0x76);
    EXPECT_EQ(stored[2], 0xE6);
    EXPECT_EQ(stored[3], 0xE7);
}
