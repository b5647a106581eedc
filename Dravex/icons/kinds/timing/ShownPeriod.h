#pragma once
// A period of an icon record (5 ms ticks) as its dialog shows it: a value in
// the largest unit that holds it exactly. Clocks, delays and warm-up icons
// share it.

#include "TimeUnits.h"

#include <cstdint>

struct ShownPeriod {
    std::uint32_t value = 0;
    int unit = 0;  // kTimeUnitMilliseconds ... kTimeUnitDays

    friend bool operator==(const ShownPeriod&, const ShownPeriod&) = default;
};

// The largest unit in which ticks is a whole number, and the value in it; a
// count too large to show in milliseconds shows as refused (the clock shows
// 1, the delay and warm-up 0).
ShownPeriod ShowPeriod(std::uint32_t ticks, std::uint32_t refused = 1);

// The ticks of value in unit; false, and ticks unchanged, when they do not
// fit in 32 bits.
bool PeriodToTicks(std::uint32_t value, int unit, std::uint32_t& ticks);
