/*
 * Converts a period both ways between a record's tick count and a value with a unit, leaving the
 * arithmetic to ConvertTimeUnits.
 */
#include "ShownPeriod.h"

#include "TimeUnits.h"

ShownPeriod ShowPeriod(std::uint32_t ticks, std::uint32_t refused)
{
    ShownPeriod shown;
    shown.unit = FindLargestTimeUnit(ticks, 0);
    if (!ConvertTimeUnits(shown.value, false, ticks, shown.unit, 0))
        shown.value = refused;
    return shown;
}

bool PeriodToTicks(std::uint32_t value, int unit, std::uint32_t& ticks)
{
    return ConvertTimeUnits(ticks, true, value, unit, 0);
}
