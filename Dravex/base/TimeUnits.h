#pragma once
// Durations as the logger stores them (5 ms ticks) and as dialogs show them
// (milliseconds, seconds, minutes, hours or days).

#include <cstdint>

// Unit numbers; a dialog whose unit list starts at a later unit passes the
// list index as unit and the number of its first entry as unitOffset.
constexpr int kTimeUnitMilliseconds = 0;
constexpr int kTimeUnitSeconds = 1;
constexpr int kTimeUnitMinutes = 2;
constexpr int kTimeUnitHours = 3;
constexpr int kTimeUnitDays = 4;

constexpr std::uint32_t kTicksPerSecond = 200;

// Converts value between ticks and the unit unit + unitOffset: toTicks true
// turns a shown value into ticks, false turns ticks into the unit, each
// rounded to the nearest and never 0 for a non-zero value. Writes out and
// answers true, or answers false and leaves out unchanged when the result
// does not fit in 32 bits or the unit is not one of the five.
bool ConvertTimeUnits(std::uint32_t& out, bool toTicks, std::uint32_t value, int unit, int unitOffset);

// The largest value in the unit unit + unitOffset that converts to ticks
// (ConvertTimeUnits); 0 for a unit that is not one of the five.
std::uint32_t LongestInTimeUnit(int unit, int unitOffset);

// The largest unit (milliseconds up to days) in which ticks is a whole
// number, minus unitOffset; 0 ticks answers seconds.
int FindLargestTimeUnit(std::uint32_t ticks, int unitOffset);
