#pragma once
// The running net's probe points and their latest values, as the probe
// values dialog shows them: a row's texts. The list and value parts are
// read in common/pages.

#include "ProbeValueParts.h"

#include <ctime>
#include <string>

// The row's time and value texts for a record: "No Reading Yet" and "---"
// before the first reading; else the logger's time and "HI"/"LOW", "%d" or
// "%f" by the probe's type.
void SetProbeValue(ProbeValueEntry& entry, const ProbeValueRecord& record);

// "Sat Jul 13, 2024  09:05:07": when the values were last polled, in the
// computer's local time. The names are English whatever the locale, as the
// logger's own times are.
std::string LastPolledText(std::time_t now);
