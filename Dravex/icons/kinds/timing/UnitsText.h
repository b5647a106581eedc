#pragma once
// An output's units text as the record holds it: at most 8 characters,
// zero-filled, cut where it is longer.

#include "IconRecord.h"

#include <algorithm>
#include <string_view>

inline void SetUnitsText(OutputEntry& entry, std::string_view units)
{
    entry.units.fill(0);
    std::copy_n(units.begin(), std::min(units.size(), entry.units.size()), entry.units.begin());
}
