#pragma once
// What the clock, delay and warm-up dialogs share about their periods (a
// number and a unit each): a unit change to or from milliseconds asks the
// net for its note (the net's first period in milliseconds) or notice (its
// last one leaving them), which the user accepts or cancels; and periods
// too long for 32 bits of ticks are refused.

#include <QString>

#include <cstdint>
#include <span>

class CDravexIcon;
class CIconDialog;
class QComboBox;

// After a unit combo changed: the dialog's controls are read, then, for
// each period whose combo no longer shows units[i] (its unit before the
// change), the icon's net is asked for its notice; a non-empty one is
// shown titled "Warning" with OK and Cancel, and Cancel puts that combo
// back. units gets the units the combos keep.
void ConfirmPeriodUnits(CIconDialog& dialog, CDravexIcon& icon, std::span<QComboBox* const> combos,
                        std::span<int> units);

// "<name> must be less than 249 days" or "... 5966 hours" for a value the
// unit cannot hold in ticks; empty when it fits.
QString PeriodTooLong(const char* name, std::uint32_t value, int unit);
