// The gain and offset table: a range's constants worked out by hand from the
// readings, the item's 64 bytes and its four-line log form against vectors
// made by hand, and the tables a reply gives or does not.

#include "GainOffsetTable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace {

using Fault = RangeConstants::Fault;

// The gain is (fullScale - shorted) / meter, stored times 500, and the offset is the shorted
// reading in millivolts. Both lose their fraction toward zero, and a result that its 16-bit field
// can't hold, or a stored gain of 0, is reported as a fault.
TEST(GainOffsetTable, ARangesConstantsAreTheScaledGainAndOffsetTruncatedOrRefused)
{
    constexpr float kInf = std::numeric_limits<float>::infinity();
    constexpr float kNan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float shorted, fullScale, meter;
        Fault fault;
        std::uint16_t gain;
        std::int16_t offset;
        // Given in the scaled units of the field and before truncation: a full scale of 200 over a
        // meter of 1 is refused as 100000, and a shorted reading of -33 as -33000.
        double value;  // what was refused
    };
    // The limits apply after truncation: -32768.5 becomes -32768 and is kept, while -32769.5
    // becomes -32769 and is refused. The gain is judged before the offset, so the last row, where
    // the shorted reading is infinite and spoils both, expects a gain fault.
    const Case cases[] = {
        // (2.0625 - 0.0625) / 2 = 1 -> 500; 0.0625 V = 62.5 mV -> 62.
        {0.0625f, 2.0625f, 2.0f, Fault::None, 500, 62, 0},
        // 2.0025 / 2 = 1.00125 -> 500.625 -> 500; -2.5 mV -> -2 (toward zero).
        {-0.0025f, 2.0f, 2.0f, Fault::None, 500, -2, 0},
        // (0.5 - 0) / 0.25 = 2 -> 1000.
        {0.0f, 0.5f, 0.25f, Fault::None, 1000, 0, 0},
        // The fields' limits: gains 65535 and 1, offsets 32767 and -32768
        // (each half a unit above, truncated).
        {0.0f, 131.07f, 1.0f, Fault::None, 65535, 0, 0},
        {0.0f, 0.002f, 1.0f, Fault::None, 1, 0, 0},
        {32.7675f, 33.7685f, 1.0f, Fault::None, 500, 32767, 0},
        {-32.7685f, -31.7675f, 1.0f, Fault::None, 500, -32768, 0},
        // A meter of 0, as a failed reading gives: infinite.
        {0.0625f, 2.0625f, 0.0f, Fault::Gain, 0, 0, kInf},
        // Equal readings: a gain of 0.
        {0.5f, 0.5f, 2.0f, Fault::Gain, 0, 0, 0},
        // Less than 1 / 500 truncates to 0.
        {0.0f, 0.001f, 1.0f, Fault::Gain, 0, 0, 0.5},
        // Above 65535 and below 0.
        {0.0f, 200.0f, 1.0f, Fault::Gain, 0, 0, 100000},
        {2.0625f, 0.0625f, 2.0f, Fault::Gain, 0, 0, -500},
        // Nothing read at all.
        {0.0f, 0.0f, 0.0f, Fault::Gain, 0, 0, kNan},
        // An offset past 16 bits, and a shorted reading that is no number.
        {40.0f, 41.0f, 2.0f, Fault::Offset, 0, 0, 40000},
        {-33.0f, -32.0f, 2.0f, Fault::Offset, 0, 0, -33000},
        {-32.7695f, -31.7685f, 1.0f, Fault::Offset, 0, 0, -32769.5},
        {kInf, 1.0f, 2.0f, Fault::Gain, 0, 0, -kInf},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.shorted << " " << c.fullScale << " " << c.meter);
        const RangeConstants r = ComputeRangeConstants(c.shorted, c.fullScale, c.meter);
        EXPECT_EQ(r.fault, c.fault);
        // The entry is compared just for rows without a fault, and the refused value just for rows
        // with one, so the zeros in the other columns are fillers and not expectations.
        if (c.fault == Fault::None) {
            EXPECT_EQ(r.entry.gain, c.gain);
            EXPECT_EQ(r.entry.offset, c.offset);
        } else if (std::isnan(c.value)) {
            // NaN is unequal even to itself, so an equality check could not pass here.
            EXPECT_TRUE(std::isnan(r.value));
        } else if (std::isinf(c.value)) {
            // Infinity needs the exact comparison: the difference of two equal infinities is NaN,
            // which no tolerance accepts.
            EXPECT_EQ(r.value, c.value);
        } else {
            // The readings are floats, and one near 32.77 can be off by about 0.000002. Times 1000
            // that is 0.002, well inside the tolerance but too much for an exact match.
            EXPECT_NEAR(r.value, c.value, 0.01);
        }
    }
    // The unscaled gain is kept beside the stored one: (2.0625 - 0.0625) / 2 is 1.0, where the
    // entry holds 500.
    EXPECT_EQ(ComputeRangeConstants(0.0625f, 2.0625f, 2.0f).gain, 1.0);
}

// The hand-made table: group 0 gains 500 to 507 and offsets 62, -2, 0, ...;
// group 1 gains 65535, 1, 0, ... and offsets -32768, 32767, ...
GainOffsetTable HandTable()
{
    GainOffsetTable t;
    const std::int16_t offsets0[8] = {62, -2, 0, 1, -1, 100, -100, 7};
    // Range 2 has no gain, which the test of missing gains relies on. 65535 and 40000 lie above
    // the signed 16-bit range and would come out negative if gains were handled as signed.
    const std::uint16_t gains1[8] = {65535, 1, 0, 500, 500, 500, 500, 40000};
    const std::int16_t offsets1[8] = {-32768, 32767, 0, 0, 0, 0, 0, -7};
    for (int r = 0; r < 8; ++r) {
        // The cast is needed because 500 + r is an int, and a braced list does not allow it to be
        // narrowed silently.
        t.SetEntry(0, r, {static_cast<std::uint16_t>(500 + r), offsets0[r]});
        t.SetEntry(1, r, {gains1[r], offsets1[r]});
    }
    return t;
}

// Copying the words whole keeps the byte order of the machine the test runs on, so the expected
// bytes hold on little-endian and big-endian hosts alike.
std::vector<std::uint8_t> HostU16s(const std::vector<std::uint16_t>& words)
{
    std::vector<std::uint8_t> bytes(words.size() * 2);
    std::memcpy(bytes.data(), words.data(), bytes.size());
    return bytes;
}

TEST(GainOffsetTable, TheItemIsGroupZeroThenGroupOneEachRangeAGainThenAnOffsetInHostOrder)
{
    // Negative offsets appear as their 16-bit two's complement: -2 is 0xFFFE, -100 is 0xFF9C and
    // -32768 is 0x8000. Two groups of eight ranges with two words each make 32 words, or 64 bytes.
    const std::vector<std::uint8_t> hand = HostU16s({
        500, 62, 501, 0xFFFE, 502, 0, 503, 1, 504, 0xFFFF, 505, 100, 506, 0xFF9C, 507, 7,
        65535, 0x8000, 1, 0x7FFF, 0, 0, 500, 0, 500, 0, 500, 0, 500, 0, 40000, 0xFFF9,
    });
    const auto bytes = HandTable().Bytes();
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), hand);
    // The table is read back from the hand-made bytes and not from the output of Bytes(), so a
    // mistake made alike in writing and reading would still show.
    EXPECT_EQ(GainOffsetTable::FromBytes(std::span<const std::uint8_t, 64>(hand.data(), 64)), HandTable());
}

TEST(GainOffsetTable, TheLogFormIsFourLinesGainsUnsignedAndOffsetsSigned)
{
    // Three spaces follow each number, the last of a line included. An empty line parts the two
    // groups, and the text ends without a line break.
    EXPECT_EQ(HandTable().LogText(),
              "0 gain: 500   501   502   503   504   505   506   507   \r\n"
              "0 offset: 62   -2   0   1   -1   100   -100   7   \r\n\r\n"
              "1 gain: 65535   1   0   500   500   500   500   40000   \r\n"
              "1 offset: -32768   32767   0   0   0   0   0   -7   ");
    EXPECT_EQ(GainOffsetTable().LogText(),
              "0 gain: 0   0   0   0   0   0   0   0   \r\n"
              "0 offset: 0   0   0   0   0   0   0   0   \r\n\r\n"
              "1 gain: 0   0   0   0   0   0   0   0   \r\n"
              "1 offset: 0   0   0   0   0   0   0   0   ");
}

TEST(GainOffsetTable, AReplyGivesATableOnlyWithAllItsBytes)
{
    // Two leading bytes and the 64 of the item make a complete reply of 66.
    const auto item = HandTable().Bytes();
    std::vector<std::uint8_t> reply{0x00, 37};
    reply.insert(reply.end(), item.begin(), item.end());
    ASSERT_TRUE(GainOffsetTable::FromItemReply(reply));
    EXPECT_EQ(*GainOffsetTable::FromItemReply(reply), HandTable());

    std::vector<std::uint8_t> longer = reply;
    // A byte past the item is ignored and the table stays the same.
    longer.push_back(0xAA);
    EXPECT_EQ(GainOffsetTable::FromItemReply(longer), HandTable());

    // With 65 bytes just the last offset is incomplete, yet the whole table is refused and not
    // handed over partly filled.
    const std::vector<std::uint8_t> shorter(reply.begin(), reply.end() - 1);
    EXPECT_FALSE(GainOffsetTable::FromItemReply(shorter));
    EXPECT_FALSE(GainOffsetTable::FromItemReply(std::vector<std::uint8_t>{0x00, 37}));
    EXPECT_FALSE(GainOffsetTable::FromItemReply({}));
}

TEST(GainOffsetTable, RangesWithoutAGainAreNamedByGroup)
{
    // A new table has a gain of 0 in every range, so all eight are named. In group 1 of the
    // hand-made table a gain of 1 still counts as a gain, which leaves range 2 alone.
    EXPECT_EQ(GainOffsetTable().RangesWithoutGain(0), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
    EXPECT_TRUE(HandTable().RangesWithoutGain(0).empty());
    EXPECT_EQ(HandTable().RangesWithoutGain(1), std::vector<int>{2});
}

}  // namespace
