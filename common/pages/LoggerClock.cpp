/*
 * Converts between 32-bit seconds that count local wall time as if it were UTC and real 64-bit
 * times, by breaking one side into calendar fields and reading them back under the other side's
 * rule. Both ways into the 32-bit form end in one range check, which gives nothing rather than
 * wrapping. The converter class puts a remembered zone offset in front of the full conversion.
 */
#include "LoggerClock.h"

#include <ctime>

static_assert(sizeof(std::time_t) >= 8, "logger times need a 64-bit time_t");

namespace {

constexpr std::int64_t kLoggerClockMax = 0xFFFFFFFF;

std::optional<std::uint32_t> ToLoggerClock(std::int64_t seconds)
{
    if (seconds < 0 || seconds > kLoggerClockMax)
        return std::nullopt;
    return static_cast<std::uint32_t>(seconds);
}

bool IsLeapYear(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysInMonth(int year, int month)
{
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

}  // namespace

std::int64_t LoggerClockToLocalTime(std::uint32_t loggerSeconds)
{
    const std::time_t wall = loggerSeconds;
    std::tm fields{};
    gmtime_r(&wall, &fields);
    // The C library decides whether summer time applies to those fields.
    fields.tm_isdst = -1;
    return mktime(&fields);
}

std::int64_t LoggerClockConverter::ToLocalTime(std::uint32_t loggerSeconds)
{
    std::tm fields{};
    if (m_Offset) {
        // With an offset of 3600, logger time 7200 gives the guess 3600, which stands only if the
        // zone's offset at that moment is 3600 too.
        const std::time_t guess = static_cast<std::time_t>(loggerSeconds) - *m_Offset;
        if (localtime_r(&guess, &fields) && fields.tm_gmtoff == *m_Offset)
            return guess;
    }
    const std::time_t time = LoggerClockToLocalTime(loggerSeconds);
    // Kept only for a wall time the zone has (not one summer time skips).
    if (localtime_r(&time, &fields) && time + fields.tm_gmtoff == static_cast<std::time_t>(loggerSeconds))
        m_Offset = fields.tm_gmtoff;
    else
        m_Offset.reset();
    return time;
}

std::optional<std::uint32_t> LocalTimeToLoggerClock(std::int64_t t)
{
    const std::time_t time = t;
    std::tm fields{};
    if (!localtime_r(&time, &fields))
        return std::nullopt;
    return ToLoggerClock(t + fields.tm_gmtoff);
}

std::optional<std::uint32_t> WallTimeToLoggerClock(int year, int month, int day, int hour, int minute, int second)
{
    // Years outside these cannot give a clock value; checked first so that
    // no field arithmetic overflows.
    if (year < 1970 || year > 2106 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month) ||
        hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59)
        return std::nullopt;
    std::tm fields{};
    fields.tm_year = year - 1900;
    fields.tm_mon = month - 1;
    fields.tm_mday = day;
    fields.tm_hour = hour;
    fields.tm_min = minute;
    fields.tm_sec = second;
    // timegm reads the fields as UTC, so the PC's zone plays no part. 2106-02-07 06:28:16 passes
    // the checks above and is refused here, one second past the range.
    return ToLoggerClock(timegm(&fields));
}
