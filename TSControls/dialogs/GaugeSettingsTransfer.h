#pragma once
// The transfer between a gauge's instrument and the gauge dialog's record:
// what the dialog reads when it opens and what it writes back on OK, per
// gauge kind. Plain C++.

#include "GaugeSettings.h"

namespace tsc {

class CInstrument;

// Takes the kind from the instrument (the record is left as it is for an
// instrument that is no gauge), the probe point, and every field the kind
// transfers. An auto-scaled linear or angular gauge has its range widened
// at once to take in its markers and its value; the record keeps the range
// as it was read.
void ReadGaugeSettings(CInstrument& instrument, int probePoint, GaugeSettings& settings);

// Writes the record into the instrument in the kind's order between its
// begin- and end-update methods. A put that fails (throws) ends the
// sequence; end-update is called all the same. False when a put failed.
bool WriteGaugeSettings(CInstrument& instrument, const GaugeSettings& settings);

}  // namespace tsc
