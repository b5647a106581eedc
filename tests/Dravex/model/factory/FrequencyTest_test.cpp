// The frequency test's arithmetic and the lithium bit, against values
// worked out by hand.

#include "FrequencyTest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace {

TEST(FrequencyTest, EachChannelReadsTheNumberBetweenItsTagAndTheNext)
{
    struct Case {
        const char* line;
        int channel;
        std::optional<float> frequency;
    };
    const Case cases[] = {
        {"f1:10000 f2:9990 f3:10010 f4:10005", 0, 10000.0f},
        {"f1:10000 f2:9990 f3:10010 f4:10005", 1, 9990.0f},
        {"f1:10000 f2:9990 f3:10010 f4:10005", 2, 10010.0f},
        {"f1:10000 f2:9990 f3:10010 f4:10005", 3, 10005.0f},
        // The last channel runs to the line's end.
        {"f1:1 f2:2 f3:3 f4:10005.25 Hz", 3, 10005.25f},
        // Decimals, spaces and a sign within the value's text.
        {"f1: 9999.5 f2:-12 f3:1e4 f4:0", 0, 9999.5f},
        {"f1: 9999.5 f2:-12 f3:1e4 f4:0", 1, -12.0f},
        {"f1: 9999.5 f2:-12 f3:1e4 f4:0", 2, 10000.0f},
        // The next tag missing: the text is empty, the frequency 0.
        {"f1:10000 f2:9990 f4:10005", 1, 0.0f},
        {"f1:10000", 0, 0.0f},
        // The channel's own tag missing, or no number where it should be.
        {"f1:10000 f2:9990 f4:10005", 2, 0.0f},
        {"f1:abc f2:9990 f3:1 f4:2", 0, 0.0f},
        {"f1:inf f2:nan f3:1e99 f4:-", 0, 0.0f},
        {"f1:inf f2:nan f3:1e99 f4:-", 1, 0.0f},
        {"f1:inf f2:nan f3:1e99 f4:-", 2, 0.0f},
        {"f1:inf f2:nan f3:1e99 f4:-", 3, 0.0f},
        // The separating character is not part of the value: with none,
        // the value loses its last character.
        {"f1:10000f2:9990 f3:1 f4:2", 0, 1000.0f},
        // Not a frequency line.
        {"x f1:10000 f2:9990 f3:10010 f4:10005", 0, std::nullopt},
        {" f1:10000 f2:9990 f3:10010 f4:10005", 1, std::nullopt},
        {"F1:10000 f2:9990 f3:10010 f4:10005", 0, std::nullopt},
        {"", 0, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReadChannelFrequency(c.line, c.channel), c.frequency) << c.line << " channel " << c.channel;
}

TEST(FrequencyTest, TheErrorIsInPercentOfTheMeterWithItsClampsAndThreshold)
{
    struct Case {
        double logger;
        double meter;
        double error;
        bool passes;
    };
    const Case cases[] = {
        // -20 / 10020 and -40 / 10040, by hand.
        {10000, 10020, -0.199600798, true},
        {10000, 10040, -0.398406375, false},
        {10031, 10000, 0.31, false},
        {9969, 10000, -0.31, false},
        {10029, 10000, 0.29, true},
        {10000, 10000, 0.0, true},
        // Within a millionth of a percent: 0.
        {10000.00000005, 10000, 0.0, true},
        // Beyond ±100 %: 100.
        {30000, 10000, 100.0, false},
        {-1, 10000, 100.0, false},
        {0, 10000, -100.0, false},  // -100 itself stays
        // A meter that could not be read, with or without a logger value:
        // 100 %, never "nan".
        {10000, 0, 100.0, false},
        {0, 0, 100.0, false},
    };
    for (const Case& c : cases) {
        const double error = FrequencyErrorPercent(c.logger, c.meter);
        EXPECT_FALSE(std::isnan(error));
        EXPECT_NEAR(error, c.error, 1e-6) << c.logger << " against " << c.meter;
        EXPECT_EQ(FrequencyErrorPasses(error), c.passes) << c.logger << " against " << c.meter;
    }
}

std::vector<std::uint8_t> StateRecordWithStatus(std::uint32_t status, std::size_t length)
{
    std::vector<std::uint8_t> record(length, 0xFF);
    if (length >= 52)
        std::memcpy(record.data() + 48, &status, sizeof status);
    return record;
}

TEST(FrequencyTest, TheLithiumBitOfTheStatusWord)
{
    EXPECT_EQ(ReadLithiumLow(StateRecordWithStatus(0x1FFF, 120)), false);
    EXPECT_EQ(ReadLithiumLow(StateRecordWithStatus(0x2000, 120)), true);
    EXPECT_EQ(ReadLithiumLow(StateRecordWithStatus(0xFFFFDFFF, 124)), false);
    EXPECT_EQ(ReadLithiumLow(StateRecordWithStatus(0x2000, 119)), std::nullopt);
    EXPECT_EQ(ReadLithiumLow({}), std::nullopt);
}

}  // namespace
