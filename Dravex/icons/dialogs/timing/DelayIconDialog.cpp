/*
 * Lets the user edit a delay icon's on-delay and off-delay as a number with a unit, and stores
 * them in the icon as ticks. OnInitDialog copies the icon's shown periods into m_Value and m_Unit,
 * DoDataExchange moves them to and from the controls, and OnUnitChanged passes a unit change on to
 * ConfirmPeriodUnits. ValidateEntries turns the entries into m_Ticks, and StoreEntries writes
 * those to the icon, so it needs a ValidateEntries that returned true before it.
 */
#include "DelayIconDialog.h"

#include "DelayIcon.h"
#include "DialogHelpers.h"
#include "IconDialogParts.h"
#include "ModalIconDialog.h"
#include "PeriodEntries.h"
#include "TimeUnits.h"

#include "plat/ui/ControlId.h"
#include "plat/ui/DataExchange.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <array>
#include <utility>

namespace {

// The combo index is itself the unit number kept in m_Unit, so the order must stay the one
// PeriodRefusal names its units in: milliseconds is 0 and days is 4.
constexpr std::array<const char*, 5> kUnits{"Milliseconds (5ms resolution)", "Seconds", "Minutes", "Hours", "Days"};
constexpr const char* kDelayNames[2] = {"On Delay", "Off Delay"};

}  // namespace

CDelayIconDialog::CDelayIconDialog(CDelayIcon& icon, QWidget* parent)
    : CIconDialog(&icon.GetRecord(), IDD, &icon, parent), m_Icon(icon)
{
    setWindowTitle(QStringLiteral("Delay"));
    SetOptionalFields(true, false, false);
    // The on-delay edit has the id of the third input's name, which this dialog never shows.
    plat::ui::setControlId(SourceEdit(3), 0);

    m_UnitCombos[0] = IdCombo(this, IDC_ON_UNIT, kUnits);
    m_UnitCombos[1] = IdCombo(this, IDC_OFF_UNIT, kUnits);
    for (QComboBox* combo : m_UnitCombos)
        connect(combo, &QComboBox::currentIndexChanged, this, [this] { OnUnitChanged(); });

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Icon Name:"), this), 0, 0);
    grid->addWidget(NameEdit(), 0, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Input Name:"), this), 1, 0);
    grid->addWidget(SourceEdit(1), 1, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Output goes HIGH:"), this), 2, 0);
    grid->addWidget(IdDigitsEdit(this, IDC_ON_DELAY), 2, 1);
    grid->addWidget(m_UnitCombos[0], 2, 2);
    grid->addWidget(IdLabel(this, IDC_HIGH_TEXT, {}), 3, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Output goes LOW:"), this), 4, 0);
    grid->addWidget(IdDigitsEdit(this, IDC_OFF_DELAY), 4, 1);
    grid->addWidget(m_UnitCombos[1], 4, 2);
    grid->addWidget(IdLabel(this, IDC_LOW_TEXT, {}), 5, 1, 1, 2);

    QVBoxLayout* layout = LayOutIconDialog(*this, nullptr, [] { return kDialogHelpContextBase + IDD; });
    layout->addLayout(grid);
}

void CDelayIconDialog::OnInitDialog()
{
    const ShownPeriod delays[2] = {m_Icon.GetShownOnDelay(), m_Icon.GetShownOffDelay()};
    for (int i = 0; i < 2; ++i) {
        m_Value[i] = delays[i].value;
        m_Unit[i] = delays[i].unit;
    }
    // Nothing after this call copies m_Value and m_Unit to the controls, so both are filled before
    // it.
    CIconDialog::OnInitDialog();
    qobject_cast<QLabel*>(plat::ui::findControl(this, IDC_HIGH_TEXT))
        ->setText(QStringLiteral("after [%1] goes HIGH").arg(m_Source[0]));
    qobject_cast<QLabel*>(plat::ui::findControl(this, IDC_LOW_TEXT))
        ->setText(QStringLiteral("after [%1] goes LOW").arg(m_Source[0]));
}

void CDelayIconDialog::DoDataExchange(bool saveAndValidate)
{
    CIconDialog::DoDataExchange(saveAndValidate);
    plat::ui::DataExchange dx(this, saveAndValidate);
    // Setting a combo from m_Unit would otherwise emit currentIndexChanged and run OnUnitChanged,
    // which could show a notice for a change the user did not make.
    const QSignalBlocker quietOn(m_UnitCombos[0]);
    const QSignalBlocker quietOff(m_UnitCombos[1]);
    // Each delay is read as far as its unit holds it in ticks.
    const std::pair<int, int> fields[2] = {{IDC_ON_DELAY, IDC_ON_UNIT}, {IDC_OFF_DELAY, IDC_OFF_UNIT}};
    for (int i = 0; i < 2; ++i) {
        // The unit is read before the number because the number's limit depends on it: 5965 is the
        // largest taken in hours, 248 in days.
        plat::ui::ddxCBIndex(dx, fields[i].second, m_Unit[i]);
        ddxWhole(dx, fields[i].first, m_Value[i], 0, LongestInTimeUnit(m_Unit[i], 0),
                 PeriodRefusal(kDelayNames[i], m_Unit[i]));
    }
    m_EntriesRead = dx.succeeded();
}

void CDelayIconDialog::OnUnitChanged()
{
    ConfirmPeriodUnits(*this, m_Icon, m_UnitCombos, m_Unit);
}

bool CDelayIconDialog::ValidateEntries()
{
    if (!m_EntriesRead)
        return false;
    // The second period is converted only when the first one fits. A false result leaves the icon
    // as it was, since StoreEntries alone writes to it.
    return PeriodToTicks(m_Value[0], m_Unit[0], m_Ticks[0]) && PeriodToTicks(m_Value[1], m_Unit[1], m_Ticks[1]);
}

void CDelayIconDialog::StoreEntries()
{
    m_Icon.SetOnDelay(m_Ticks[0]);
    m_Icon.SetOffDelay(m_Ticks[1]);
}

void RegisterDelayIconDialog(IconPropertyDialogs& dialogs)
{
    RegisterModalIconDialog<CDelayIconDialog, CDelayIcon>(dialogs, CDelayIcon::kPaletteTypeId);
}
