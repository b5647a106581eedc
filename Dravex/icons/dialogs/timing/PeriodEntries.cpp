/*
 * Settles a unit change in a period dialog by the net's notice and the user's answer, and words
 * the refusal of a number too large for its unit.
 */
#include "PeriodEntries.h"

#include "DravexIcon.h"
#include "IconDialog.h"
#include "NetDoc.h"
#include "TimeUnits.h"

#include "plat/ui/MessageBox.h"

#include <QComboBox>
#include <QSignalBlocker>

#include <string>
#include <vector>

void ConfirmPeriodUnits(CIconDialog& dialog, CDravexIcon& icon, std::span<QComboBox* const> combos,
                        std::span<int> units)
{
    // units is overwritten as the loop goes; the copy keeps the units that Cancel goes back to.
    const std::vector<int> before(units.begin(), units.end());
    CNetDoc* net = icon.GetNet();
    for (std::size_t i = 0; i < combos.size() && i < before.size(); ++i) {
        const int after = combos[i]->currentIndex();
        std::string notice;
        // Without a net the notice stays empty and the new unit is taken unasked.
        if (net)
            net->GetClockResolutionNotice(before[i], after, notice, &icon);
        if (!notice.empty()
            && plat::ui::messageBox(QString::fromStdString(notice), QStringLiteral("Warning"),
                                    plat::ui::Buttons::OkCancel, plat::ui::Icon::None, &dialog)
                   != plat::ui::Answer::Ok) {
            // Putting the combo back would emit currentIndexChanged and could start this check
            // again from within itself.
            const QSignalBlocker quiet(combos[i]);
            combos[i]->setCurrentIndex(before[i]);
            units[i] = before[i];
            continue;
        }
        units[i] = after;
    }
}

WholeRefusal PeriodRefusal(const char* name, int unit)
{
    static constexpr const char* kUnitNames[] = {"milliseconds", "seconds", "minutes", "hours", "days"};
    WholeRefusal refusal;
    refusal.title = QStringLiteral("Icon Configuration Error");
    // The test also guards the index into kUnitNames, as a combo with no choice gives -1. Widening
    // to 64 bits before adding 1 keeps a limit of 4294967295 from wrapping to 0.
    if (unit >= kTimeUnitMilliseconds && unit <= kTimeUnitDays)
        refusal.above = QStringLiteral("%1 must be less than %2 %3")
                            .arg(QLatin1String(name))
                            .arg(std::uint64_t{LongestInTimeUnit(unit, 0)} + 1)
                            .arg(QLatin1String(kUnitNames[unit]));
    return refusal;
}
