// The engine's calibration constants, worked out by hand from their
// formulas: the values sent as items 18, 21, 15 and 38 with their range
// checks (the typed texts' reading is the number fields', tested with the
// page), the hand-set DAC level, the cold-junction offset and the trace
// lines it is measured from.

#include "CalibrationConstants.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

namespace {

using U16 = std::optional<std::uint16_t>;
using I16 = std::optional<std::int16_t>;

// Shunt values are scaled by 100, DAC ratios and reference volts by 10000, and the fraction is
// dropped: 0.019 gives 1.9 and is sent as 1. A scaled value above 65535 has to come back empty,
// because narrowing it to 16 bits would send an unrelated number: 655.36 scales to 65536, whose
// low 16 bits are 0.
TEST(CalibrationConstants, ScaledValuesAreTruncatedAndRefusedOutsideTheirFields)
{
    struct Case {
        const char* what;
        U16 value;
        U16 expected;
    };
    // The functions run while this table is built, so a case holds a finished result and its
    // label, not the inputs. A test point of -0 compares equal to 0 and is refused as a divisor,
    // whereas -0 V is a valid reference of 0.
    const Case cases[] = {
        {"R1 10.5", ShuntValue(10.5), 1050},
        {"R 0.019 ohm truncated", ShuntValue(0.019), 1},
        {"R 655.35", ShuntValue(655.35), 65535},
        {"R 655.36", ShuntValue(655.36), std::nullopt},
        {"R negative", ShuntValue(-1), std::nullopt},
        {"DAC 4.99 / 5.0", DacRatioValue(4.99, 5.0), 9980},
        {"DAC equal", DacRatioValue(5.0, 5.0), 10000},
        {"DAC test point 0", DacRatioValue(4.99, 0), std::nullopt},
        {"DAC both 0", DacRatioValue(0, 0), std::nullopt},
        {"DAC ratio 6.5535", DacRatioValue(6.5535, 1), 65535},
        {"DAC ratio 6.5536", DacRatioValue(6.5536, 1), std::nullopt},
        {"DAC negative", DacRatioValue(-1, 5), std::nullopt},
        {"DAC test point -0", DacRatioValue(4.99, -0.0), std::nullopt},
        {"2.5 V", ReferenceValue(2.5), 25000},
        {"6.5535 V", ReferenceValue(6.5535), 65535},
        {"6.5536 V", ReferenceValue(6.5536), std::nullopt},
        {"0 V", ReferenceValue(0), 0},
        {"-0 V", ReferenceValue(-0.0), 0},
        {"1e300 V", ReferenceValue(1e300), std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.value, c.expected) << c.what;
}

// Hundredths are cut towards zero on both sides, so -0.019 gives -1 where rounding down would give
// -2. The signed field is lopsided: -327.68 just fits as -32768, but 327.68 would need 32768 and
// is refused. A text without a usable number gives no value rather than an offset of 0.
TEST(CalibrationConstants, TheCjcOffsetIsInHundredthsOfADegreeWithinI16)
{
    struct Case {
        const char* text;
        I16 expected;
    };
    const Case cases[] = {
        {"-5.000000", -500}, {"327.67", 32767},  {"-327.68", -32768}, {"327.68", std::nullopt},
        {"-327.69", std::nullopt}, {"0.019", 1}, {"-0.019", -1},       {"nan", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CjcOffsetValue(c.text), c.expected) << c.text;
}

// The DAC spans 0 to 10 V: a voltage within is its level, one past either
// end none, never a level of its low bits.
TEST(CalibrationConstants, TheManualDacLevelIsRefusedPastTheDacsSpan)
{
    struct Case {
        double volts;
        std::optional<std::uint8_t> level;
    };
    // The level is volts × 25.5, truncated: 5.0 gives 127.5 and so 127, 0.04 gives 1.02 and so 1.
    // The nextafter cases need the range tested on the volts, since their products would still
    // truncate to 255 and 0. At 12 V the product is 306, whose low byte would pass for level 50.
    // NaN fails every ordered comparison, so a test for "below 0 or above 10" alone would let it
    // through.
    const Case cases[] = {
        {5.0, 127},
        {10.0, 255},
        {0, 0},
        {-0.0, 0},
        {0.03, 0},
        {0.04, 1},
        {9.99, 254},
        {std::nextafter(10.0, 20.0), std::nullopt},
        {10.04, std::nullopt},
        {12, std::nullopt},
        {20.0, std::nullopt},
        {std::nextafter(0.0, -1.0), std::nullopt},
        {-1, std::nullopt},
        {1e300, std::nullopt},
        {-1e300, std::nullopt},
        {std::numeric_limits<double>::infinity(), std::nullopt},
        {std::numeric_limits<double>::quiet_NaN(), std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ManualDacLevel(c.volts), c.level) << c.volts;
    // 127 is 0x7F, added to a command word of 0x0F00. A level fits in the low byte, so the sum
    // leaves the high byte of the command alone.
    EXPECT_EQ(kDacLevelTest + *ManualDacLevel(5.0), 0x0F7F);
}

TEST(CalibrationConstants, TheColdJunctionOffsetFromTheLoggersReadings)
{
    // 2.5 / 1.25 × 0.4 = 0.8 V: (0.8 - 0.5) / 0.01 = 30 degrees, 5 more than
    // the 25 measured beside it.
    const auto c = ComputeColdJunction(2.5, 1.25, 0.4, 25.0);
    ASSERT_TRUE(c);
    EXPECT_NEAR(c->volts, 0.8, 1e-9);
    EXPECT_NEAR(c->loggerTemperature, 30.0, 1e-6);
    // The offset is the measured temperature minus the logger's, 25 - 30, so it is negative when
    // the logger reads high.
    EXPECT_NEAR(c->offset, -5.0, 1e-6);
    EXPECT_EQ(CjcOffsetValue("-5.000000"), I16(-500));

    // The reference reading is the divisor: 2.5 / 0 is infinite, and infinity times a Cjc reading
    // of 0 is no number. Both must end in an empty result, not in an offset.
    EXPECT_FALSE(ComputeColdJunction(2.5, 0.0, 0.4, 25.0)) << "a reference reading of 0";
    EXPECT_FALSE(ComputeColdJunction(2.5, 0.0, 0.0, 25.0)) << "0 / 0";
}

TEST(CalibrationConstants, TraceLinesOfTheOffsetMeasurement)
{
    using Kind = OffsetTraceLine::Kind;
    struct Case {
        const char* line;
        Kind kind;
        const char* value;
    };
    // The marker decides the kind and must match exactly, including case and the space in "2.5 V".
    // With both markers on a line Reference wins, yet the value is still the first bracketed text,
    // here 0.4. A marked line without brackets keeps its kind and has an empty value.
    const Case cases[] = {
        {"2.5 V [1.25]", Kind::Reference, "1.25"},
        {"Cjc [0.4]", Kind::Cjc, "0.4"},
        {"Cjc [0.4] 2.5 V [1.25]", Kind::Reference, "0.4"},
        {"2.5V [1.25]", Kind::Other, ""},
        {"cjc [0.4]", Kind::Other, ""},
        {"Cjc 0.4", Kind::Cjc, ""},
        {"", Kind::Other, ""},
    };
    for (const Case& c : cases) {
        const OffsetTraceLine read = ReadOffsetTraceLine(c.line);
        EXPECT_EQ(read.kind, c.kind) << c.line;
        EXPECT_EQ(read.value, c.value) << c.line;
    }
}

}  // namespace
