#pragma once
// What a gauge puts into its new instrument: the property values of its look
// in the order it puts them, an id twice where it is put twice.

#include "Instrument.h"

#include <utility>
#include <vector>

namespace tsc {

// For the gauge types 1, 20, 21, 27, 32 and 33; throws std::out_of_range
// for any other type.
std::vector<std::pair<int, InstrumentValue>> GaugeCreationPuts(int type);

}  // namespace tsc
