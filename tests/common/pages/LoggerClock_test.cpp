#include "LoggerClock.h"

#include "ScopedTimeZone.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace {

struct Zone {
    const char* tz;
    // Local time minus UTC, in seconds, in January and in July.
    std::int64_t winterOffset;
    std::int64_t summerOffset;
};

// UTC, and New York's rules (five hours west, summer time from the second
// Sunday of March to the first Sunday of November) written out so that the
// test needs no zone database.
const Zone kZones[] = {
    {"UTC0", 0, 0},
    {"EST5EDT,M3.2.0,M11.1.0", -5 * 3600, -4 * 3600},
};

class LoggerClockInZone : public testing::TestWithParam<Zone> {
protected:
    void SetUp() override
    {
        m_Zone.emplace(GetParam().tz);
    }
    void TearDown() override
    {
        m_Zone.reset();
    }

    struct Fields {
        int year, month, day, hour, minute, second;
        bool operator==(const Fields&) const = default;
    };
    static Fields LocalFields(std::int64_t t)
    {
        const std::time_t time = t;
        std::tm tm{};
        localtime_r(&time, &tm);
        return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
    }
    static Fields UtcFields(std::int64_t t)
    {
        const std::time_t time = t;
        std::tm tm{};
        gmtime_r(&time, &tm);
        return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
    }

private:
    std::optional<ScopedTimeZone> m_Zone;
};

// 2024-07-15 12:00:00 and 2024-01-15 12:00:00 counted as UTC.
constexpr std::uint32_t kSummerNoon = 1721044800u;
constexpr std::uint32_t kWinterNoon = 1705320000u;

TEST_P(LoggerClockInZone, WallTimeIsSentAsTheSameFieldsCountedAsUtc)
{
    // Whatever the zone, 12:00:00 on a date is that date at 12:00:00 as UTC.
    EXPECT_EQ(WallTimeToLoggerClock(2024, 7, 15, 12, 0, 0), kSummerNoon);
    EXPECT_EQ(WallTimeToLoggerClock(2024, 1, 15, 12, 0, 0), kWinterNoon);
    EXPECT_EQ(WallTimeToLoggerClock(1970, 1, 1, 0, 0, 0), 0u);
    EXPECT_EQ(WallTimeToLoggerClock(2024, 2, 29, 23, 59, 59), 1709251199u);
    // In the hour that summer time skips in New York: no shift to another hour.
    EXPECT_EQ(WallTimeToLoggerClock(2024, 3, 10, 2, 30, 0), 1710037800u);
}

TEST_P(LoggerClockInZone, LoggerTimeBecomesThePcTimeWithTheSameWallFields)
{
    const Zone zone = GetParam();
    const struct {
        std::uint32_t logger;
        std::int64_t offset;
    } cases[] = {{kSummerNoon, zone.summerOffset}, {kWinterNoon, zone.winterOffset}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.logger);
        const std::int64_t local = LoggerClockToLocalTime(c.logger);
        EXPECT_EQ(local, std::int64_t{c.logger} - c.offset);
        EXPECT_EQ(LocalFields(local), UtcFields(c.logger));
        EXPECT_EQ(LocalTimeToLoggerClock(local), c.logger);
    }
}

TEST_P(LoggerClockInZone, LoggerZeroIsMidnightOfTheFirstOfJanuary1970)
{
    const std::int64_t local = LoggerClockToLocalTime(0);
    EXPECT_EQ(local, -GetParam().winterOffset);
    EXPECT_EQ(LocalFields(local), (Fields{1970, 1, 1, 0, 0, 0}));
    EXPECT_EQ(LocalTimeToLoggerClock(local), 0u);
    // A second earlier is before the logger's clock begins.
    EXPECT_EQ(LocalTimeToLoggerClock(local - 1), std::nullopt);
}

TEST_P(LoggerClockInZone, TheClockEndsIn2106)
{
    EXPECT_EQ(WallTimeToLoggerClock(2106, 2, 7, 6, 28, 15), 0xFFFFFFFFu);
    EXPECT_EQ(WallTimeToLoggerClock(2106, 2, 7, 6, 28, 16), std::nullopt);
    EXPECT_EQ(WallTimeToLoggerClock(2106, 12, 31, 0, 0, 0), std::nullopt);
    EXPECT_EQ(WallTimeToLoggerClock(2107, 1, 1, 0, 0, 0), std::nullopt);
    EXPECT_EQ(WallTimeToLoggerClock(1969, 12, 31, 23, 59, 59), std::nullopt);

    const std::int64_t last = LoggerClockToLocalTime(0xFFFFFFFFu);
    EXPECT_EQ(LocalFields(last), (Fields{2106, 2, 7, 6, 28, 15}));
    EXPECT_EQ(LocalTimeToLoggerClock(last), 0xFFFFFFFFu);
    EXPECT_EQ(LocalTimeToLoggerClock(last + 1), std::nullopt);
    EXPECT_EQ(LocalTimeToLoggerClock(std::int64_t{1} << 40), std::nullopt);
}

TEST_P(LoggerClockInZone, FieldsThatNameNoMomentAreRefused)
{
    const struct {
        int year, month, day, hour, minute, second;
    } invalid[] = {
        {2023, 2, 29, 12, 0, 0}, {2100, 2, 29, 12, 0, 0}, {2024, 4, 31, 12, 0, 0}, {2024, 1, 0, 12, 0, 0},
        {2024, 0, 10, 12, 0, 0}, {2024, 13, 1, 12, 0, 0}, {2024, 1, 1, 24, 0, 0},  {2024, 1, 1, -1, 0, 0},
        {2024, 1, 1, 12, 60, 0}, {2024, 1, 1, 12, 0, 60}, {2024, 1, 1, 12, 0, -1}, {-2147483647 - 1, 1, 1, 0, 0, 0},
        {2147483647, 12, 31, 23, 59, 59},
    };
    for (const auto& f : invalid)
        EXPECT_EQ(WallTimeToLoggerClock(f.year, f.month, f.day, f.hour, f.minute, f.second), std::nullopt)
            << f.year << '-' << f.month << '-' << f.day << ' ' << f.hour << ':' << f.minute << ':' << f.second;
    EXPECT_EQ(WallTimeToLoggerClock(2000, 2, 29, 12, 0, 0), 951825600u);
}

// Every hour of a year: the PC time of a logger time shows the same fields,
// and turns back into the same logger time, except in the hour that summer
// time skips, which the PC cannot show.
TEST_P(LoggerClockInZone, EveryHourOfAYearRoundTrips)
{
    const std::uint32_t start = 1704067200u;  // 2024-01-01 00:00:00
    int skipped = 0;
    for (std::uint32_t logger = start; logger < start + 366u * 86400u; logger += 3600u) {
        const std::int64_t local = LoggerClockToLocalTime(logger);
        if (LocalFields(local) != UtcFields(logger)) {
            ++skipped;
            EXPECT_EQ(UtcFields(logger).month, 3) << logger;
            EXPECT_EQ(UtcFields(logger).hour, 2) << logger;
            continue;
        }
        EXPECT_EQ(LocalTimeToLoggerClock(local), logger) << logger;
        const Fields f = UtcFields(logger);
        EXPECT_EQ(WallTimeToLoggerClock(f.year, f.month, f.day, f.hour, f.minute, f.second), logger);
    }
    EXPECT_EQ(skipped, GetParam().summerOffset != GetParam().winterOffset ? 1 : 0);
}

// In the hour that comes twice when summer time ends, either PC time of the
// same wall time is the same logger time.
TEST_P(LoggerClockInZone, RepeatedHourGivesTheSameLoggerTime)
{
    const std::uint32_t oneThirty = 1730597400u;  // 2024-11-03 01:30:00
    const std::int64_t first = oneThirty - GetParam().summerOffset;   // 01:30 summer time
    const std::int64_t second = oneThirty - GetParam().winterOffset;  // 01:30 standard time
    EXPECT_EQ(LocalTimeToLoggerClock(first), oneThirty);
    EXPECT_EQ(LocalTimeToLoggerClock(second), oneThirty);
    const std::int64_t local = LoggerClockToLocalTime(oneThirty);
    EXPECT_TRUE(local == first || local == second) << local;
}

// A year in quarter hours through one converter: the PC time of the full
// conversion, or in the repeated hour a PC time of the same wall time.
TEST_P(LoggerClockInZone, TheConverterOfNearbyTimesAgreesWithTheFullConversion)
{
    LoggerClockConverter converter;
    const std::uint32_t start = 1704067200u;  // 2024-01-01 00:00:00
    for (std::uint32_t logger = start; logger < start + 366u * 86400u; logger += 900u) {
        const std::int64_t full = LoggerClockToLocalTime(logger);
        const std::int64_t near = converter.ToLocalTime(logger);
        const Fields f = UtcFields(logger);
        if (f.month == 11 && f.day == 3 && f.hour == 1)
            EXPECT_EQ(LocalFields(near), f) << logger;
        else
            EXPECT_EQ(near, full) << logger;
    }
    // Backwards and far apart.
    EXPECT_EQ(converter.ToLocalTime(kWinterNoon), LoggerClockToLocalTime(kWinterNoon));
    EXPECT_EQ(converter.ToLocalTime(0), LoggerClockToLocalTime(0));
    EXPECT_EQ(converter.ToLocalTime(0xFFFFFFFFu), LoggerClockToLocalTime(0xFFFFFFFFu));
}

INSTANTIATE_TEST_SUITE_P(Zones, LoggerClockInZone, testing::ValuesIn(kZones),
                         [](const testing::TestParamInfo<Zone>& info) {
                             return info.param.winterOffset == 0 ? std::string("Utc") : std::string("NewYork");
                         });

}  // namespace
