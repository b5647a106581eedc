#pragma once
// The logger's clock counts seconds since 1970 of its own local wall time,
// written as if that wall time were UTC. These turn it into the PC's time
// and back: the same wall-clock fields on both sides, whatever the PC's time
// zone and summer time. 64-bit times; the logger's side is unsigned 32-bit,
// 1970-01-01 00:00:00 to 2106-02-07 06:28:15.

#include <cstdint>
#include <optional>

// Logger seconds -> the PC time whose local wall time has the same fields.
std::int64_t LoggerClockToLocalTime(std::uint32_t loggerSeconds);

// LoggerClockToLocalTime for a stream of times close to each other: the zone
// offset of the last answer is tried first, which spares the full
// conversion (it rereads the zone each time) until the offset changes. In
// the hour that comes twice when summer time ends, it may answer the other
// of the two PC times.
class LoggerClockConverter {
public:
    std::int64_t ToLocalTime(std::uint32_t loggerSeconds);

private:
    std::optional<long> m_Offset;  // local time minus UTC, in seconds
};

// A PC time -> logger seconds: its local wall time counted as UTC; nothing
// when that does not fit the logger's clock.
std::optional<std::uint32_t> LocalTimeToLoggerClock(std::int64_t t);

// Wall-clock fields (month 1-12) -> logger seconds; nothing for fields that
// name no real moment (31 April, 24:00:00...) or one the clock cannot hold.
std::optional<std::uint32_t> WallTimeToLoggerClock(int year, int month, int day, int hour, int minute, int second);
