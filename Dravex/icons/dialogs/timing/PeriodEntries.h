#pragma once
// What the clock, delay and warm-up dialogs share about their periods (a
// number and a unit each): a unit change to or from milliseconds asks the
// net for its note (the net's first period in milliseconds) or notice (its
// last one leaving them), which the user accepts or cancels; and a period's
// field reads no more than 32 bits of ticks hold in its unit.

#include "NumberEdit.h"

#include <QString>

#include <cstdint>
#include <span>

class CDravexIcon;
class CIconDialog;
class QComboBox;

// After a unit combo changed: for each period whose combo no longer shows
// units[i] (its unit before the change), the icon's net is asked for its
// notice; a non-empty one is shown over the dialog titled "Warning" with OK
// and Cancel, and Cancel puts that combo back. units gets the units the
// combos keep. The periods' fields are read by OK alone.
void ConfirmPeriodUnits(CIconDialog& dialog, CDravexIcon& icon, std::span<QComboBox* const> combos,
                        std::span<int> units);

// How a period's field in unit refuses a value past LongestInTimeUnit, in a
// box titled "Icon Configuration Error": "<name> must be less than 249
// days", "... 5966 hours", "... 21474837 seconds".
WholeRefusal PeriodRefusal(const char* name, int unit);
