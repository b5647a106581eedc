// The small logger's calibration items, the scaling of the values typed for
// them (read by the dialog as every number field reads them) and the
// checked reading of the decimals the logger writes in its trace lines.

#include "MiniCalItems.h"
#include "ScaledDecimal.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <optional>
#include <vector>

namespace {

TEST(ScaledDecimal, OnlyAWholeFiniteNumberIsRead)
{
    struct Case {
        const char* text;
        std::optional<double> value;
    };
    // Apart from spaces around it, the whole text must be the number: "2.5V" is refused, where a
    // meter's response would give its leading part. A decimal comma is no separator here, and
    // 1e999 is refused because it overflows a double.
    const Case cases[] = {
        {"2.5", 2.5},   {" 2.5 ", 2.5}, {"+1", 1.0},   {"-0.5", -0.5}, {".25", 0.25},
        {"1e-3", 1e-3}, {"7.", 7.0},    {"", std::nullopt},   {"  ", std::nullopt},
        {"abc", std::nullopt},  {"2.5V", std::nullopt}, {"2,5", std::nullopt}, {"--1", std::nullopt},
        {"inf", std::nullopt},  {"nan", std::nullopt},  {"1e999", std::nullopt}, {"-", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseFiniteDecimal(c.text), c.value) << '"' << c.text << '"';
}

TEST(ScaledDecimal, TheReferenceIsScaledTruncatedAndMustFitSixteenBits)
{
    struct Case {
        double volts;
        std::optional<std::uint16_t> value;
    };
    // The scale is 10000 per volt: 2.50019 gives 25001.9, stored as 25001, and 6.5536 gives 65536,
    // one too many. The sign is judged before truncation, since -0.00001 would otherwise become
    // -0.1 and pass as 0. Negative zero is accepted.
    const Case cases[] = {
        {2.5, 25000},    {0, 0},          {-0.0, 0},      {6.5535, 65535}, {2.50019, 25001},
        {0.00009, 0},    {6.5536, std::nullopt}, {7, std::nullopt},  {-0.0001, std::nullopt}, {-0.00001, std::nullopt},
        {-2.5, std::nullopt}, {1e300, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MiniReferenceValue(c.volts), c.value) << c.volts;
    EXPECT_EQ(ScaleToU16(65.535, 1000.0), 65535);
    EXPECT_EQ(ScaleToU16(65.536, 1000.0), std::nullopt);
    // NaN compares false with both limits, so it has to be refused explicitly or by a check
    // written to fail on it. Converting it to an integer would be undefined.
    EXPECT_EQ(ScaleToU16(std::numeric_limits<double>::quiet_NaN(), 1.0), std::nullopt);
    EXPECT_EQ(ScaleToU16(std::numeric_limits<double>::infinity(), 1.0), std::nullopt);
}

// Joins the floats in the host's byte order, as a second expectation beside the fixed IEEE words.
std::vector<std::uint8_t> HostBytesOf(std::initializer_list<float> values)
{
    std::vector<std::uint8_t> bytes;
    for (float v : values) {
        std::uint8_t b[sizeof v];
        std::memcpy(b, &v, sizeof v);
        bytes.insert(bytes.end(), b, b + sizeof v);
    }
    return bytes;
}

TEST(MiniCalItems, TheReferenceCalibrationIsThreeFloatsInHostOrder)
{
    const auto bytes = MiniReferenceCalBytes(2.5f, 1.0f, 0.5f);
    // 2.5, 1.0 and 0.5 as IEEE 754 single: 0x40200000, 0x3F800000, 0x3F000000.
    const std::uint32_t words[] = {0x40200000u, 0x3F800000u, 0x3F000000u};
    std::vector<std::uint8_t> expected(12);
    // Integers and floats share one byte order on the usual hosts, so copying the words gives the
    // bytes that the three floats have in memory.
    std::memcpy(expected.data(), words, sizeof words);
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), expected);
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), HostBytesOf({2.5f, 1.0f, 0.5f}));

    const auto values = ReadMiniReferenceCal(bytes);
    ASSERT_TRUE(values);
    EXPECT_EQ(*values, (std::array<float, 3>{2.5f, 1.0f, 0.5f}));
    std::vector<std::uint8_t> longer(bytes.begin(), bytes.end());
    // A thirteenth byte is ignored, but 11 bytes cut into the third float and no values are
    // returned.
    longer.push_back(0xEE);
    EXPECT_TRUE(ReadMiniReferenceCal(longer));
    longer.resize(11);
    EXPECT_FALSE(ReadMiniReferenceCal(longer));
}

TEST(MiniCalItems, TheReferenceReadBackIsTheU16InVolts)
{
    std::vector<std::uint8_t> value(2);
    // 25000 / 10000 is 2.5, the reverse of the scaling in MiniReferenceValue.
    const std::uint16_t reference = 25000;
    std::memcpy(value.data(), &reference, sizeof reference);
    EXPECT_EQ(ReadMiniReference(value), 2.5);
    // Bytes past the first two don't change the result, while fewer than two give no reading.
    value.push_back(0);
    EXPECT_EQ(ReadMiniReference(value), 2.5);
    const std::vector<std::uint8_t> oneByte{0xA8};
    EXPECT_EQ(ReadMiniReference(oneByte), std::nullopt);
    EXPECT_EQ(ReadMiniReference({}), std::nullopt);
}

}  // namespace
