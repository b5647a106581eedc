/*
 * Compares each combo's unit with the one remembered for it, asks the net for a notice, and then
 * either remembers the new unit or restores the old one. An icon without a net gets no notice, so
 * its new units are simply taken over.
 */
#include "PeriodUnitNotice.h"

#include "DravexIcon.h"
#include "NetDoc.h"

#include "plat/ui/MessageBox.h"

#include <QComboBox>
#include <QSignalBlocker>

#include <string>

void ConfirmPeriodUnits(QWidget* dialog, CDravexIcon& icon, std::span<QComboBox* const> combos,
                        std::span<int> shownUnits)
{
    CNetDoc* net = icon.GetNet();
    for (std::size_t i = 0; i < combos.size() && i < shownUnits.size(); ++i) {
        const int before = shownUnits[i];
        const int after = combos[i]->currentIndex();
        std::string notice;
        if (net)
            net->GetClockResolutionNotice(before, after, notice, &icon);
        if (!notice.empty()
            && plat::ui::messageBox(QString::fromStdString(notice), QStringLiteral("Warning"),
                                    plat::ui::Buttons::OkCancel, plat::ui::Icon::None, dialog)
                   != plat::ui::Answer::Ok) {
            // Without the blocker, restoring the index would signal another unit change.
            const QSignalBlocker quiet(combos[i]);
            combos[i]->setCurrentIndex(before);
            continue;
        }
        shownUnits[i] = after;
    }
}
