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

namespace {

// Days and hours from these on would not fit 32 bits of ticks.
constexpr std::uint32_t kDaysLimit = 249;
constexpr std::uint32_t kHoursLimit = 5966;

}  // namespace

void ConfirmPeriodUnits(CIconDialog& dialog, CDravexIcon& icon, std::span<QComboBox* const> combos,
                        std::span<int> units)
{
    const std::vector<int> before(units.begin(), units.end());
    dialog.UpdateData(true);
    CNetDoc* net = icon.GetNet();
    for (std::size_t i = 0; i < combos.size() && i < before.size(); ++i) {
        const int after = combos[i]->currentIndex();
        std::string notice;
        if (net)
            net->GetClockResolutionNotice(before[i], after, notice, &icon);
        if (!notice.empty()
            && plat::ui::messageBox(QString::fromStdString(notice), QStringLiteral("Warning"),
                                    plat::ui::Buttons::OkCancel, plat::ui::Icon::None, &dialog)
                   != plat::ui::Answer::Ok) {
            const QSignalBlocker quiet(combos[i]);
            combos[i]->setCurrentIndex(before[i]);
            units[i] = before[i];
            continue;
        }
        units[i] = after;
    }
}

QString PeriodTooLong(const char* name, std::uint32_t value, int unit)
{
    if (unit == kTimeUnitDays && value >= kDaysLimit)
        return QStringLiteral("%1 must be less than %2 days").arg(QLatin1String(name)).arg(kDaysLimit);
    if (unit == kTimeUnitHours && value >= kHoursLimit)
        return QStringLiteral("%1 must be less than %2 hours").arg(QLatin1String(name)).arg(kHoursLimit);
    return {};
}
