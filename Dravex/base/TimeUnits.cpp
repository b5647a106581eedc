#include "TimeUnits.h"

#include <cstdint>

namespace {

// Largest counts that still fit in 32 bits after the next multiplication.
constexpr std::uint32_t kMaxSecondsForTicks = 0xFFFFFFFFu / kTicksPerSecond;  // 21474836
constexpr std::uint32_t kMaxBeforeTimes60 = 0xFFFFFFFFu / 60;                   // 71582788
constexpr std::uint32_t kMaxBeforeTimes24 = 0xFFFFFFFFu / 24;                   // 178956970
constexpr std::uint32_t kMaxTicksForMilliseconds = 0xFFFFFFFFu / 5;             // 858993459

// Rounds a / b to the nearest, halves upwards, without the overflow that
// (a + b / 2) / b has near the top of the range.
constexpr std::uint32_t divideRounded(std::uint32_t a, std::uint32_t b)
{
    return static_cast<std::uint32_t>((std::uint64_t{a} + b / 2) / b);
}

}  // namespace

bool ConvertTimeUnits(std::uint32_t& out, bool toTicks, std::uint32_t value, int unit, int unitOffset)
{
    const long long u = static_cast<long long>(unit) + unitOffset;
    if (u < kTimeUnitMilliseconds || u > kTimeUnitDays)
        return false;
    if (value == 0) {
        out = 0;
        return true;
    }

    std::uint32_t v;
    if (toTicks) {
        if (u == kTimeUnitMilliseconds) {
            v = divideRounded(value, 5);
        } else {
            if (value > kMaxSecondsForTicks)
                return false;
            v = value * kTicksPerSecond;
        }
        if (v < 1)
            v = 1;
        if (u >= kTimeUnitMinutes) {
            if (v > kMaxBeforeTimes60)
                return false;
            v *= 60;
        }
        if (u >= kTimeUnitHours) {
            if (v > kMaxBeforeTimes60)
                return false;
            v *= 60;
        }
        if (u >= kTimeUnitDays) {
            if (v > kMaxBeforeTimes24)
                return false;
            v *= 24;
        }
    } else {
        if (u == kTimeUnitMilliseconds) {
            if (value > kMaxTicksForMilliseconds)
                return false;
            v = value * 5;
        } else {
            v = divideRounded(value, kTicksPerSecond);
            if (u >= kTimeUnitMinutes)
                v = divideRounded(v, 60);
            if (u >= kTimeUnitHours)
                v = divideRounded(v, 60);
            if (u >= kTimeUnitDays)
                v = divideRounded(v, 24);
        }
        if (v < 1)
            v = 1;
    }
    out = v;
    return true;
}

std::uint32_t LongestInTimeUnit(int unit, int unitOffset)
{
    const long long u = static_cast<long long>(unit) + unitOffset;
    if (u < kTimeUnitMilliseconds || u > kTimeUnitDays)
        return 0;
    // Every count of milliseconds fits, a fifth of it in ticks.
    if (u == kTimeUnitMilliseconds)
        return 0xFFFFFFFFu;
    static constexpr std::uint32_t kFactors[] = {kTicksPerSecond, 60, 60, 24};
    std::uint32_t ticksPerUnit = 1;
    for (long long i = kTimeUnitMilliseconds; i < u; ++i)
        ticksPerUnit *= kFactors[i];
    return 0xFFFFFFFFu / ticksPerUnit;
}

int FindLargestTimeUnit(std::uint32_t ticks, int unitOffset)
{
    if (ticks == 0)
        return kTimeUnitSeconds - unitOffset;
    // Ticks per second, minute, hour and day in turn. A whole number of weeks
    // still answers days, the largest unit there is.
    static constexpr std::uint32_t kFactors[] = {kTicksPerSecond, 60, 60, 24};
    int unit = kTimeUnitMilliseconds;
    std::uint32_t divisor = 1;
    for (const std::uint32_t factor : kFactors) {
        divisor *= factor;
        if (ticks % divisor != 0)
            break;
        ++unit;
    }
    return unit - unitOffset;
}
