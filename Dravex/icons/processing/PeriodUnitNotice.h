#pragma once
// A unit change of a period in the clock, delay and warm-up dialogs: the
// net tells whether it means a note (the first period in milliseconds of
// the net) or a notice (the last one leaving milliseconds), which the user
// accepts or cancels.

#include <span>

class CDravexIcon;
class QComboBox;
class QWidget;

// For each period whose unit combo no longer shows shownUnits[i], the
// icon's net is asked for its notice (unit before, unit now); a non-empty
// one is shown titled "Warning" with OK and Cancel, and Cancel puts that
// combo back. shownUnits gets the units the combos keep.
void ConfirmPeriodUnits(QWidget* dialog, CDravexIcon& icon, std::span<QComboBox* const> combos,
                        std::span<int> shownUnits);
