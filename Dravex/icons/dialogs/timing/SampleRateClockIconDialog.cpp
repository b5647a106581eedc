/*
 * Edits two clock periods, a sample and an alternate one, each kept as a number, a unit index and
 * a tick count at the same position of parallel arrays. OnInitDialog takes both periods from the
 * icon and disables the alternate controls while the first input has no source. The exchange reads
 * the entries, ValidateEntries turns them into ticks, and StoreEntries hands those ticks to the
 * icon, so storing relies on a validation that returned true.
 */
#include "SampleRateClockIconDialog.h"

#include "DialogHelpers.h"
#include "IconDialogParts.h"
#include "ModalIconDialog.h"
#include "PeriodEntries.h"
#include "SampleRateClockIcon.h"
#include "TimeUnits.h"

#include "plat/ui/ControlId.h"
#include "plat/ui/DataExchange.h"

#include <QComboBox>
#include <QSignalBlocker>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <array>
#include <utility>

namespace {

// The position in this list is the unit number used for limits and tick conversion, so it must
// keep the same order as the alternate list.
constexpr std::array<const char*, 5> kSampleUnits{"Milliseconds (5ms resolution)", "Seconds", "Minutes", "Hours",
                                                  "Days"};
constexpr std::array<const char*, 5> kAlternateUnits{"Milliseconds", "Seconds", "Minutes", "Hours", "Days"};
constexpr const char* kRateNames[2] = {"Sample Rate", "Alternate Sample Rate"};

}  // namespace

CSampleRateClockIconDialog::CSampleRateClockIconDialog(CSampleRateClockIcon& icon, QWidget* parent)
    : CIconDialog(&icon.GetRecord(), IDD, &icon, parent), m_Icon(icon)
{
    setWindowTitle(QStringLiteral("Sample Rate Clock"));
    SetOptionalFields(true, false, false);

    m_UnitCombos[0] = IdCombo(this, IDC_SAMPLE_UNIT, kSampleUnits);
    m_UnitCombos[1] = IdCombo(this, IDC_ALTERNATE_UNIT, kAlternateUnits);
    // Connected only after the combos are filled, so filling them does not count as a unit change
    // by the user.
    for (QComboBox* combo : m_UnitCombos)
        connect(combo, &QComboBox::currentIndexChanged, this, [this] { OnUnitChanged(); });

    auto* function = new QGroupBox(QStringLiteral("Function"), this);
    auto* grid = new QGridLayout(function);
    grid->addWidget(new QLabel(QStringLiteral("Output Trigger Pulse every :"), function), 0, 0);
    // Four digits held by the guard, which refuses a longer paste whole
    // where the edit's own maximum would cut it to its first digits.
    grid->addWidget(IdDigitsEdit(this, IDC_SAMPLE, 4), 0, 1);
    grid->addWidget(m_UnitCombos[0], 0, 2);
    grid->addWidget(IdLabel(this, IDC_WHEN_LABEL, QStringLiteral("Use Alternate Trigger Rate when:")), 1, 0);
    grid->addWidget(SourceEdit(1), 1, 1);
    grid->addWidget(IdLabel(this, IDC_HIGH_LABEL, QStringLiteral("input is HIGH")), 1, 2);
    grid->addWidget(IdLabel(this, IDC_ALTERNATE_LABEL, QStringLiteral("Alternate Trigger Rate:")), 2, 0);
    grid->addWidget(IdDigitsEdit(this, IDC_ALTERNATE, 4), 2, 1);
    grid->addWidget(m_UnitCombos[1], 2, 2);
    grid->setColumnMinimumWidth(1, 120);

    QVBoxLayout* layout = LayOutIconDialog(*this, NameEdit(), [] { return kDialogHelpContextBase + IDD; });
    layout->addWidget(function);
}

void CSampleRateClockIconDialog::OnInitDialog()
{
    // The members are loaded before the base call, so an exchange that it runs shows the icon's
    // periods and not zeros.
    const ShownPeriod periods[2] = {m_Icon.GetShownSamplePeriod(), m_Icon.GetShownAlternatePeriod()};
    for (int i = 0; i < 2; ++i) {
        m_Value[i] = periods[i].value;
        m_Unit[i] = periods[i].unit;
    }
    CIconDialog::OnInitDialog();
    // A record without an input array counts as unwired, the same as a source id of 0.
    const bool wired = m_pRecord->inputs && m_pRecord->inputs[0].sourceId != 0;
    for (const int id : {int{IDC_SOURCE_1}, int{IDC_WHEN_LABEL}, int{IDC_HIGH_LABEL}, int{IDC_ALTERNATE_LABEL},
                         int{IDC_ALTERNATE}, int{IDC_ALTERNATE_UNIT}})
        plat::ui::findControl(this, id)->setEnabled(wired);
}

void CSampleRateClockIconDialog::DoDataExchange(bool saveAndValidate)
{
    CIconDialog::DoDataExchange(saveAndValidate);
    plat::ui::DataExchange dx(this, saveAndValidate);
    // Showing the units may change a combo's index. Without the blockers that would run
    // OnUnitChanged as if the user had picked another unit.
    const QSignalBlocker quietSample(m_UnitCombos[0]);
    const QSignalBlocker quietAlternate(m_UnitCombos[1]);
    // Each rate is read as far as its unit holds it in ticks; OK tells a
    // rate of zero once both are read.
    const std::pair<int, int> fields[2] = {{IDC_SAMPLE, IDC_SAMPLE_UNIT}, {IDC_ALTERNATE, IDC_ALTERNATE_UNIT}};
    for (int i = 0; i < 2; ++i) {
        // The unit must be read before its number, because the number's upper limit and the
        // refusal text both depend on the unit just read.
        plat::ui::ddxCBIndex(dx, fields[i].second, m_Unit[i]);
        ddxWhole(dx, fields[i].first, m_Value[i], 0, LongestInTimeUnit(m_Unit[i], 0),
                 PeriodRefusal(kRateNames[i], m_Unit[i]));
    }
    m_EntriesRead = dx.succeeded();
}

void CSampleRateClockIconDialog::OnUnitChanged()
{
    ConfirmPeriodUnits(*this, m_Icon, m_UnitCombos, m_Unit);
}

bool CSampleRateClockIconDialog::ValidateEntries()
{
    if (!m_EntriesRead)
        return false;
    // The alternate rate is checked first, so when both are zero the user sees only its message.
    for (const int i : {1, 0})
        if (m_Value[i] == 0) {
            RefuseWarning(this, QStringLiteral("%1 must be greater than zero").arg(QLatin1String(kRateNames[i])),
                          QStringLiteral("Icon Configuration Error"));
            return false;
        }
    // Fills m_Ticks, the only values StoreEntries uses. The second conversion is skipped when the
    // first fails, and either failure keeps OK from storing.
    return PeriodToTicks(m_Value[0], m_Unit[0], m_Ticks[0]) && PeriodToTicks(m_Value[1], m_Unit[1], m_Ticks[1]);
}

void CSampleRateClockIconDialog::StoreEntries()
{
    m_Icon.SetSamplePeriod(m_Ticks[0]);
    m_Icon.SetAlternatePeriod(m_Ticks[1]);
}

void RegisterSampleRateClockIconDialog(IconPropertyDialogs& dialogs)
{
    RegisterModalIconDialog<CSampleRateClockIconDialog, CSampleRateClockIcon>(dialogs,
                                                                              CSampleRateClockIcon::kPaletteTypeId);
}
