#include "TimeUnits.h"

#include "ScopedTimeZone.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace {

constexpr std::uint32_t kUntouched = 0xA5A5A5A5u;

struct ConversionCase {
    bool toTicks;
    std::uint32_t value;
    int unit;
    int unitOffset;
    bool ok;
    std::uint32_t out;  // when ok
};

const ConversionCase kConversions[] = {
    // Zero is zero in every unit and direction.
    {true, 0, kTimeUnitMilliseconds, 0, true, 0},
    {true, 0, kTimeUnitDays, 0, true, 0},
    {false, 0, kTimeUnitMilliseconds, 0, true, 0},
    {false, 0, kTimeUnitHours, 0, true, 0},

    // Milliseconds to ticks: nearest tick, at least one.
    {true, 2, kTimeUnitMilliseconds, 0, true, 1},
    {true, 3, kTimeUnitMilliseconds, 0, true, 1},
    {true, 7, kTimeUnitMilliseconds, 0, true, 1},
    {true, 8, kTimeUnitMilliseconds, 0, true, 2},
    {true, 5, kTimeUnitMilliseconds, 0, true, 1},
    {true, 0xFFFFFFFFu, kTimeUnitMilliseconds, 0, true, 858993459},
    {true, 0xFFFFFFFEu, kTimeUnitMilliseconds, 0, true, 858993459},
    {true, 0xFFFFFFFDu, kTimeUnitMilliseconds, 0, true, 858993459},

    // Seconds, minutes, hours and days to ticks, at the 32-bit limit.
    {true, 1, kTimeUnitSeconds, 0, true, 200},
    {true, 21474836, kTimeUnitSeconds, 0, true, 4294967200u},
    {true, 21474837, kTimeUnitSeconds, 0, false, 0},
    {true, 0xFFFFFFFFu, kTimeUnitSeconds, 0, false, 0},
    {true, 1, kTimeUnitMinutes, 0, true, 12000},
    {true, 357913, kTimeUnitMinutes, 0, true, 4294956000u},
    {true, 357914, kTimeUnitMinutes, 0, false, 0},
    {true, 1, kTimeUnitHours, 0, true, 720000},
    {true, 5965, kTimeUnitHours, 0, true, 4294800000u},
    {true, 5966, kTimeUnitHours, 0, false, 0},
    {true, 1, kTimeUnitDays, 0, true, 17280000},
    {true, 248, kTimeUnitDays, 0, true, 4285440000u},
    {true, 249, kTimeUnitDays, 0, false, 0},

    // Ticks to milliseconds.
    {false, 1, kTimeUnitMilliseconds, 0, true, 5},
    {false, 858993459, kTimeUnitMilliseconds, 0, true, 4294967295u},
    {false, 858993460, kTimeUnitMilliseconds, 0, false, 0},

    // Ticks to larger units: nearest, halves up, never 0.
    {false, 250, kTimeUnitSeconds, 0, true, 1},
    {false, 300, kTimeUnitSeconds, 0, true, 2},
    {false, 99, kTimeUnitSeconds, 0, true, 1},
    {false, 0xFFFFFFFFu, kTimeUnitSeconds, 0, true, 21474836},
    {false, 17800, kTimeUnitMinutes, 0, true, 1},
    {false, 18000, kTimeUnitMinutes, 0, true, 2},
    {false, 1, kTimeUnitHours, 0, true, 1},
    {false, 720000, kTimeUnitHours, 0, true, 1},
    {false, 1080000, kTimeUnitHours, 0, true, 2},
    {false, 1, kTimeUnitDays, 0, true, 1},
    {false, 0xFFFFFFFFu, kTimeUnitDays, 0, true, 249},

    // The unit offset shifts a list index onto the unit numbers.
    {true, 3, 0, 1, true, 600},
    {true, 2, 3, 1, true, 34560000},
    {false, 12000, 1, 1, true, 1},

    // Unit numbers outside milliseconds..days are refused.
    {true, 5, 5, 0, false, 0},
    {true, 5, -1, 0, false, 0},
    {false, 5, 4, 1, false, 0},
    {true, 0, 0, -1, false, 0},
};

class TimeUnitsInZone : public testing::TestWithParam<const char*> {
protected:
    void SetUp() override
    {
        m_Zone.emplace(GetParam());
    }
    void TearDown() override
    {
        m_Zone.reset();
    }

private:
    std::optional<ScopedTimeZone> m_Zone;
};

// Durations do not depend on the zone the program runs in.
TEST_P(TimeUnitsInZone, ConvertTimeUnitsTable)
{
    for (const ConversionCase& c : kConversions) {
        SCOPED_TRACE(testing::Message() << (c.toTicks ? "to ticks " : "from ticks ") << c.value << " unit "
                                        << c.unit << " offset " << c.unitOffset);
        std::uint32_t out = kUntouched;
        EXPECT_EQ(ConvertTimeUnits(out, c.toTicks, c.value, c.unit, c.unitOffset), c.ok);
        EXPECT_EQ(out, c.ok ? c.out : kUntouched);
    }
}

TEST_P(TimeUnitsInZone, FindLargestTimeUnitTable)
{
    struct Case {
        std::uint32_t ticks;
        int unit;  // with offset 0
    };
    const Case cases[] = {
        {0, kTimeUnitSeconds},     {7, kTimeUnitMilliseconds},   {200, kTimeUnitSeconds},
        {12000, kTimeUnitMinutes}, {720000, kTimeUnitHours},     {17280000, kTimeUnitDays},
        {120960000, kTimeUnitDays}, {34560000, kTimeUnitDays},   {12200, kTimeUnitSeconds},
        {1, kTimeUnitMilliseconds}, {0xFFFFFFFFu, kTimeUnitMilliseconds}, {4285440000u, kTimeUnitDays},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ticks);
        EXPECT_EQ(FindLargestTimeUnit(c.ticks, 0), c.unit);
        EXPECT_EQ(FindLargestTimeUnit(c.ticks, 1), c.unit - 1);
    }
}

// The longest value of each unit converts to ticks and one more does not;
// every count of milliseconds converts.
TEST_P(TimeUnitsInZone, TheLongestValueOfAUnitIsTheLastThatConverts)
{
    struct Case {
        int unit;
        std::uint32_t longest;
    };
    const Case cases[] = {{kTimeUnitMilliseconds, 0xFFFFFFFFu}, {kTimeUnitSeconds, 21474836},
                          {kTimeUnitMinutes, 357913},           {kTimeUnitHours, 5965},
                          {kTimeUnitDays, 248}};
    for (const Case& c : cases) {
        for (const int offset : {0, 1}) {
            SCOPED_TRACE(testing::Message() << "unit " << c.unit << " offset " << offset);
            EXPECT_EQ(LongestInTimeUnit(c.unit - offset, offset), c.longest);
            std::uint32_t ticks = 0;
            EXPECT_TRUE(ConvertTimeUnits(ticks, true, c.longest, c.unit - offset, offset));
            if (c.longest < 0xFFFFFFFFu) {
                EXPECT_FALSE(ConvertTimeUnits(ticks, true, c.longest + 1, c.unit - offset, offset));
            }
        }
    }
    EXPECT_EQ(LongestInTimeUnit(kTimeUnitDays + 1, 0), 0u);
    EXPECT_EQ(LongestInTimeUnit(-1, 0), 0u);
}

// A stored duration shown in its largest unit converts back to the same ticks.
TEST_P(TimeUnitsInZone, LargestUnitRoundTrips)
{
    for (const std::uint32_t ticks : {1u, 7u, 200u, 12000u, 720000u, 17280000u, 120960000u, 4285440000u}) {
        const int unit = FindLargestTimeUnit(ticks, 0);
        std::uint32_t shown = 0;
        std::uint32_t back = 0;
        ASSERT_TRUE(ConvertTimeUnits(shown, false, ticks, unit, 0)) << ticks;
        ASSERT_TRUE(ConvertTimeUnits(back, true, shown, unit, 0)) << ticks;
        EXPECT_EQ(back, ticks);
    }
}

// UTC, and Central European time with its summer time rules written out so
// that the test needs no zone database.
INSTANTIATE_TEST_SUITE_P(Zones, TimeUnitsInZone, testing::Values("UTC0", "CET-1CEST,M3.5.0,M10.5.0/3"));

}  // namespace
