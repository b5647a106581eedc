// The peer's framing held to the byte vectors of the packet format: its
// CRC-16, its frame encoder and its wire-order helpers.

#include "loggersim/Crc16.h"
#include "loggersim/FrameEncoder.h"
#include "loggersim/WireBytes.h"

#include "PeerTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace loggersim {
namespace {

// Holds checksum, framing and byte-order helpers to fixed bytes, so that a mistake shared by
// encoder and decoder cannot hide. The checksum vectors with code and sequence are the unstuffed
// bodies of two frames encoded further down, which ties the CRC to the encoder.
TEST(Crc16, IsCcittFalseAsThePacketFormatGivesIt)
{
    const std::string digits = "123456789";
    EXPECT_EQ(Crc16(Bytes(digits.begin(), digits.end())), 0x29B1) << "the published check value";
    EXPECT_EQ(Crc16(Bytes{0x00, 0x00, 0x01, 0x00}), 0xB7F1) << "code 0, sequence 1, little-endian";
    EXPECT_EQ(Crc16(Bytes{0x00, 0x20, 0x00, 0x10, 0x61, 0x62, 0x63, 0x00}), 0xDF86) << "code 0x20, sequence 0x10, big-endian";
    EXPECT_EQ(Crc16(Bytes{}), kCrc16Start);
    // Over a block in two pieces: the second continues from the first.
    const Bytes whole = {0x10, 0x14, 0x00, 0xFF, 0x80, 0x01, 0x13};
    // Both end cuts are included, so one piece is empty: an empty block must hand back the value
    // it was given, here the start value or the finished CRC.
    for (std::size_t cut = 0; cut <= whole.size(); ++cut) {
        const std::span<const std::uint8_t> all(whole);
        EXPECT_EQ(Crc16(all.subspan(cut), Crc16(all.first(cut))), Crc16(whole)) << cut;
    }
}

// The frame field is the exact wire output, stuffing and padding included.
struct EncodeCase {
    const char* name;
    std::uint16_t word;
    std::uint16_t sequence;
    Bytes payload;
    bool bigEndian;
    bool withCrc;
    Bytes frame;
};

TEST(FrameEncoder, EncodesTheFramesOfThePacketFormat)
{
    // A frame opens with 10 02 and ends with 10 03, or 10 13 when a CRC precedes the end. A 0x10
    // inside is followed by 0x14, and an odd payload gets a zero byte. The CRC covers the padded
    // but unstuffed bytes and follows the frame's byte order: 0xB7F1 goes out as F1 B7 in
    // little-endian.
    const std::vector<EncodeCase> cases = {
        {"empty LE", 0x0000, 0x0001, {}, false, false, {0x10, 0x02, 0x00, 0x00, 0x01, 0x00, 0x10, 0x03}},
        {"empty LE CRC", 0x0000, 0x0001, {}, false, true, {0x10, 0x02, 0x00, 0x00, 0x01, 0x00, 0xF1, 0xB7, 0x10, 0x13}},
        {"odd payload BE CRC", 0x0020, 0x0010, {0x61, 0x62, 0x63}, true, true,
         {0x10, 0x02, 0x00, 0x20, 0x00, 0x10, 0x14, 0x61, 0x62, 0x63, 0x00, 0xDF, 0x86, 0x10, 0x13}},
        {"odd payload BE", 0x0020, 0x0010, {0x61, 0x62, 0x63}, true, false,
         {0x10, 0x02, 0x00, 0x20, 0x00, 0x10, 0x14, 0x61, 0x62, 0x63, 0x00, 0x10, 0x03}},
        // An error reply keeps bit 0x1000; its 0x10 is stuffed like any other.
        {"error reply BE", 0x1011, 0x0002, {0x01, 0x00}, true, false,
         {0x10, 0x02, 0x10, 0x14, 0x11, 0x00, 0x02, 0x01, 0x00, 0x10, 0x03}},
    };
    for (const EncodeCase& c : cases)
        EXPECT_EQ(EncodeFrame(c.word, c.sequence, c.payload, c.bigEndian, c.withCrc), c.frame) << c.name;
}

TEST(FrameEncoder, AWrongCrcIsRefusedByTheReceiver)
{
    // The two frames differ only in the last argument, which spoils the CRC, so the refusal can
    // have no other cause.
    const Bytes good = EncodeFrame(0x0FE0, 7, Bytes{1, 2}, true, true);
    const Bytes bad = EncodeFrame(0x0FE0, 7, Bytes{1, 2}, true, true, 0x0101);
    EXPECT_TRUE(test::Decode(good, true).good);
    EXPECT_FALSE(test::Decode(bad, true).good);
}

TEST(WireBytes, WritesAndReadsInBothOrders)
{
    EXPECT_EQ(WireWriter(true).U16(0x1234).U32(0xA1B2C3D4).bytes(), (Bytes{0x12, 0x34, 0xA1, 0xB2, 0xC3, 0xD4}));
    EXPECT_EQ(WireWriter(false).U16(0x1234).U32(0xA1B2C3D4).bytes(), (Bytes{0x34, 0x12, 0xD4, 0xC3, 0xB2, 0xA1}));
    const Bytes b = {0x12, 0x34, 0x56};
    EXPECT_EQ(WireReader(b, true).U16(1), 0x3456);
    EXPECT_EQ(WireReader(b, false).U16(1), 0x5634);
    EXPECT_EQ(WireReader(b, true).U32(1), 0x34560000u) << "bytes past the end read as zero";
    // Text that fills its field has no terminating zero; shorter text is padded with zeros, and
    // reading stops at the first zero, so the 'c' after it is dropped.
    EXPECT_EQ(WireWriter(true).Text("abcdef", 4).bytes(), (Bytes{'a', 'b', 'c', 'd'}));
    EXPECT_EQ(WireWriter(true).Text("ab", 4).bytes(), (Bytes{'a', 'b', 0, 0}));
    EXPECT_EQ(WireReader(Bytes{'a', 'b', 0, 'c'}, true).Text(0, 4), "ab");
}

TEST(WireBytes, Crc32IsTheMsbFirstFormWithoutInversion)
{
    const std::string digits = "123456789";
    // The common reflected and inverted CRC-32 gives 0xCBF43926 for these digits, so this value
    // tells the two forms apart.
    EXPECT_EQ(Crc32(Bytes(digits.begin(), digits.end())), 0x0376E6E7u);
}

}  // namespace
}  // namespace loggersim
