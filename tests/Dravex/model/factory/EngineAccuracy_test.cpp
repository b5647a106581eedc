// The engine accuracy test's evaluation worked out by hand: the error in
// percent of full scale with its clamps, pass or fail at 0.3 %, the adjusted
// value from the gain and offset table, and the tables the steps use (names,
// full scales, test signals, the operator's negative voltages).

#include "EngineAccuracy.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

TEST(EngineAccuracy, TheErrorIsInPercentOfFullScaleClampedAndPassesBelowThreeTenths)
{
    constexpr double kNan = std::numeric_limits<double>::quiet_NaN();
    constexpr double kInf = std::numeric_limits<double>::infinity();
    struct Case {
        double adjusted, meter, fullScale;
        double error;
        bool passes;
    };
    const Case cases[] = {
        // Range 7 (0.03 V): 9.6 mV off is 32 %, 0.9 mV 3 %, 0.08 mV 0.2667 %.
        {0.0196, 0.01, 0.03, 32.0, false},
        {0.0004, 0.01, 0.03, -32.0, false},
        {0.0109, 0.01, 0.03, 3.0, false},
        {0.01008, 0.01, 0.03, 0.266667, true},
        {0.00992, 0.01, 0.03, -0.266667, true},
        // 250 % either way is logged as 100 %.
        {0.085, 0.01, 0.03, 100.0, false},
        {-0.065, 0.01, 0.03, 100.0, false},
        // 100 % itself stays, on either side; just beyond it is 100.
        {1.0, 0.0, 1.0, 100.0, false},
        {-1.0, 0.0, 1.0, -100.0, false},
        {-1.5, 0.0, 1.0, 100.0, false},
        // 0.0000005 % of 3.2 V (16 nV) is none at all.
        {1.000000016, 1.0, 3.2, 0.0, true},
        {0.999999984, 1.0, 3.2, 0.0, true},
        // 0.00001 % is kept.
        {1.00000032, 1.0, 3.2, 0.00001, true},
        // Exact: 0.
        {0.5, 0.5, 0.8, 0.0, true},
        // A gain of 0: infinite, or no number at all when the reading
        // equals the offset. Both count as 100 % and fail.
        {kInf, 1.0, 0.8, 100.0, false},
        {-kInf, 1.0, 0.8, 100.0, false},
        {kNan, 1.0, 0.8, 100.0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.adjusted << " " << c.meter << " " << c.fullScale);
        const double error = AccuracyErrorPercent(c.adjusted, c.meter, c.fullScale);
        EXPECT_NEAR(error, c.error, 1e-6);
        EXPECT_EQ(AccuracyPasses(error), c.passes);
    }

    // The limit itself fails, on either side.
    EXPECT_FALSE(AccuracyPasses(0.3));
    EXPECT_FALSE(AccuracyPasses(-0.3));
    EXPECT_TRUE(AccuracyPasses(0.2999));
    EXPECT_TRUE(AccuracyPasses(-0.2999));
    EXPECT_FALSE(AccuracyPasses(kNan));
}

TEST(EngineAccuracy, TheReadingIsAdjustedWithItsGroupsGainAndOffsetOrTakenAsItIsAt3V)
{
    GainOffsetTable table;
    table.SetEntry(0, 3, {1000, -250});  // gain 2, offset -0.25 V
    table.SetEntry(1, 3, {510, 10});     // gain 1.02, offset 0.01 V
    table.SetEntry(1, 7, {500, 0});
    table.SetEntry(0, 5, {0, 500});      // never calibrated: a gain of 0

    // (0.21 - 0.01) / 1.02 = 0.196078 at range 3 (0.32 V) on channel B.
    for (int input : {2, 3, 4, 5, 6}) {
        SCOPED_TRACE(input);
        const auto b = EvaluateAccuracy(table, 3, input, 0.21f, 0.196078f);
        ASSERT_TRUE(b.has_value());
        EXPECT_DOUBLE_EQ(b->gain, 1.02);
        EXPECT_DOUBLE_EQ(b->offset, 0.01);
        EXPECT_NEAR(b->adjusted, 0.196078, 1e-6);
        EXPECT_NEAR(b->errorPercent, 0.0, 1e-3);
        EXPECT_TRUE(b->passed);
    }
    // Channel A: (0.75 + 0.25) / 2 = 0.5, against a meter of 0.5 exactly.
    for (int input : {0, 1}) {
        const auto a = EvaluateAccuracy(table, 3, input, 0.75f, 0.5f);
        ASSERT_TRUE(a.has_value());
        EXPECT_EQ(a->adjusted, 0.5);
        EXPECT_EQ(a->errorPercent, 0.0);
        EXPECT_TRUE(a->passed);
    }

    // Range 7, gain 1: 9.6 mV off fails at 32 %.
    const auto off = EvaluateAccuracy(table, 7, 2, 0.0196f, 0.01f);
    ASSERT_TRUE(off.has_value());
    EXPECT_NEAR(off->errorPercent, 32.0, 1e-4);
    EXPECT_FALSE(off->passed);

    // A gain of 0: a reading equal to the offset gives 0 / 0, no number;
    // any other reading an infinite value. Both fail at 100 %.
    for (float reading : {0.5f, 0.6f}) {
        SCOPED_TRACE(reading);
        const auto zero = EvaluateAccuracy(table, 5, 0, reading, 0.5f);
        ASSERT_TRUE(zero.has_value());
        EXPECT_EQ(zero->gain, 0.0);
        EXPECT_FALSE(std::isfinite(zero->adjusted));
        EXPECT_EQ(zero->errorPercent, 100.0);
        EXPECT_FALSE(zero->passed);
    }

    // The 3.2 V range has no entry: gain 1, offset 0, the reading itself;
    // 0.0096 V off is 0.3 % of 3.2 V.
    const auto c = EvaluateAccuracy(table, kAccuracyRange3V, 4, 2.5f, 2.5f);
    ASSERT_TRUE(c.has_value());
    EXPECT_EQ(c->gain, 1.0);
    EXPECT_EQ(c->offset, 0.0);
    EXPECT_EQ(c->adjusted, 2.5);
    EXPECT_TRUE(c->passed);
    const auto c2 = EvaluateAccuracy(table, kAccuracyRange3V, 5, 0.5096f, 0.5f);
    ASSERT_TRUE(c2.has_value());
    EXPECT_NEAR(c2->errorPercent, 0.3, 1e-4);

    // Done (8) and ranges that do not exist are not evaluated.
    for (int range : {kAccuracyRangeDone, -1, 10})
        EXPECT_FALSE(EvaluateAccuracy(table, range, 0, 1.0f, 1.0f).has_value()) << range;
    for (int range = 0; range <= 9; ++range)
        EXPECT_EQ(IsAccuracyRangeMeasured(range), range != 8) << range;
}

TEST(EngineAccuracy, TheStepsTablesByRangeInputAndKind)
{
    const char* const ranges[] = {"-1.2V to 2V",    "-600mV to 1V", "-300mV to 500mV", "-120mV to 200mV",
                                  "-60mV to 100mV", "-45 to 80mV",  "-35 mV to 60mV",  "-10mV to 20mV",
                                  "DONE",           "3V"};
    const double fullScales[] = {3.2, 1.6, 0.8, 0.32, 0.16, 0.125, 0.095, 0.03, 0, 3.2};
    for (int r = 0; r <= 9; ++r) {
        EXPECT_STREQ(AccuracyRangeName(r), ranges[r]) << r;
        EXPECT_EQ(AccuracyFullScale(r), fullScales[r]) << r;
    }
    const char* const inputs[] = {"Ch A Hi", "Ch A Lo", "Ch B Hi", "Ch B Lo", "Ch C Hi", "Ch C Lo", "None"};
    for (int i = 0; i <= 6; ++i)
        EXPECT_STREQ(AccuracyInputName(i), inputs[i]) << i;
    EXPECT_STREQ(AccuracyKindName(0), "AB Pos");
    EXPECT_STREQ(AccuracyKindName(1), "AB Neg");
    EXPECT_STREQ(AccuracyKindName(2), "C Pos");
    for (int outside : {-1, 10, 7, 3}) {
        EXPECT_STREQ(AccuracyKindName(outside), "") << outside;
    }
    EXPECT_STREQ(AccuracyRangeName(10), "");
    EXPECT_STREQ(AccuracyRangeName(-1), "");
    EXPECT_STREQ(AccuracyInputName(7), "");

    // The positive signals: the high inputs get the range's level.
    const std::uint16_t high[] = {0x0F5F, 0x0F2D, 0x0F17, 0x0F09, 0x0F04, 0x0F03, 0x0F0D, 0x0F04};
    const std::uint16_t low[] = {0x0F00, 0x0F00, 0x0F00, 0x0F00, 0x0F00, 0x0F00, 0x0F01, 0x0F01};
    for (int r = 0; r < 8; ++r) {
        SCOPED_TRACE(r);
        EXPECT_EQ(AccuracyTestCommand(0, r, 0), high[r]);
        EXPECT_EQ(AccuracyTestCommand(0, r, 2), high[r]);
        for (int i : {1, 3, 4, 5, 6})
            EXPECT_EQ(AccuracyTestCommand(0, r, i), low[r]) << i;
        EXPECT_FALSE(AccuracyTestCommand(1, r, 0).has_value());
        EXPECT_FALSE(AccuracyTestCommand(3, r, 0).has_value());
    }
    EXPECT_FALSE(AccuracyTestCommand(0, 8, 0).has_value());
    EXPECT_FALSE(AccuracyTestCommand(0, 9, 0).has_value());
    EXPECT_EQ(AccuracyTestCommand(2, 9, 4), 0x0F4F);
    EXPECT_EQ(AccuracyTestCommand(2, 9, 5), 0x0F03);
    EXPECT_EQ(AccuracyTestCommand(2, 9, 0), 0x0F03);

    // The negative voltages: 2 mV on the low inputs (with Retry), else the
    // range's; nothing at 8 and 9.
    const char* const volts[] = {"1.2VDC", "600mV", "300mV", "120mV", "60mV", "45mV", "35mV", "10mV"};
    for (int r = 0; r < 8; ++r) {
        SCOPED_TRACE(r);
        for (int i : {0, 2, 4, 5, 6}) {
            const auto p = AccuracyNegativeVoltagePrompt(r, i);
            ASSERT_TRUE(p.has_value());
            EXPECT_EQ(std::string(p->message), std::string("Set Negative input voltage to ") + volts[r] +
                                                   " and click ok");
            EXPECT_FALSE(p->retry);
        }
        for (int i : {1, 3}) {
            const auto p = AccuracyNegativeVoltagePrompt(r, i);
            ASSERT_TRUE(p.has_value());
            EXPECT_STREQ(p->message, "Set Negative input voltage to 2mV and click ok");
            EXPECT_TRUE(p->retry);
        }
    }
    EXPECT_FALSE(AccuracyNegativeVoltagePrompt(8, 0).has_value());
    EXPECT_FALSE(AccuracyNegativeVoltagePrompt(9, 4).has_value());

    // Channel and table group: A for inputs 0 and 1, else B; C at 3.2 V.
    for (int i = 0; i <= 6; ++i) {
        EXPECT_EQ(AccuracyReadingChannel(3, i), i < 2 ? 0 : 1) << i;
        EXPECT_EQ(AccuracyTableGroup(i), i < 2 ? 0 : 1) << i;
        EXPECT_EQ(AccuracyReadingChannel(9, i), 2) << i;
    }
}

}  // namespace
