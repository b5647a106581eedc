#include "WarmupIconDialog.h"

#include "DialogHelpers.h"
#include "IconDialogParts.h"
#include "ModalIconDialog.h"
#include "PeriodEntries.h"
#include "TimeUnits.h"
#include "UnitsText.h"
#include "WarmupIcon.h"

#include "plat/ui/DataExchange.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <array>

namespace {

constexpr std::array<const char*, 4> kWarmupDialogUnits{"milliseconds (5 ms resolution)", "Seconds", "Minutes", "Hours"};
// Output 1's units by unit; the record keeps the first 8 characters.
constexpr std::array<const char*, 4> kUnitsTexts{"5ms ticks", "sec", "min", "hr"};
constexpr const char* kWarmupName = "Warmup Time";

}  // namespace

CWarmupIconDialog::CWarmupIconDialog(CWarmupIcon& icon, QWidget* parent)
    : CIconDialog(&icon.GetRecord(), IDD, &icon, parent), m_Icon(icon)
{
    setWindowTitle(QStringLiteral("Warm-Up"));
    SetOptionalFields(false, false, false);

    m_UnitCombo = IdCombo(this, IDC_UNIT, kWarmupDialogUnits);
    connect(m_UnitCombo, &QComboBox::currentIndexChanged, this, [this] { OnUnitChanged(); });

    auto* function = new QGroupBox(QStringLiteral("Function"), this);
    auto* functionLayout = new QVBoxLayout(function);
    functionLayout->addWidget(
        new QLabel(QStringLiteral("Upon receipt of Trigger pulse, force Output HIGH immediately and"), function));
    functionLayout->addWidget(new QLabel(QStringLiteral("delay pass-through of Trigger Pulse by:"), function));
    auto* row = new QHBoxLayout;
    row->addWidget(IdDigitsEdit(this, IDC_TIME));
    row->addWidget(m_UnitCombo);
    functionLayout->addLayout(row);

    QVBoxLayout* layout = LayOutIconDialog(*this, NameEdit(), [] { return kDialogHelpContextBase + IDD; });
    layout->addWidget(function);
}

void CWarmupIconDialog::OnInitDialog()
{
    const ShownPeriod shown = m_Icon.GetShownTime();
    m_Value = shown.value;
    m_Unit = shown.unit;
    CIconDialog::OnInitDialog();
}

void CWarmupIconDialog::DoDataExchange(bool saveAndValidate)
{
    CIconDialog::DoDataExchange(saveAndValidate);
    plat::ui::DataExchange dx(this, saveAndValidate);
    const QSignalBlocker quiet(m_UnitCombo);
    // The time is read as far as its unit holds it in ticks.
    plat::ui::ddxCBIndex(dx, IDC_UNIT, m_Unit);
    WholeRefusal time = PeriodRefusal(kWarmupName, m_Unit);
    time.below = QStringLiteral("%1 must be greater than zero").arg(QLatin1String(kWarmupName));
    ddxWhole(dx, IDC_TIME, m_Value, 1, LongestInTimeUnit(m_Unit, 0), time);
    m_EntriesRead = dx.succeeded();
}

void CWarmupIconDialog::OnUnitChanged()
{
    ConfirmPeriodUnits(*this, m_Icon, std::span(&m_UnitCombo, 1), std::span(&m_Unit, 1));
}

bool CWarmupIconDialog::ValidateEntries()
{
    if (!m_EntriesRead)
        return false;
    return PeriodToTicks(m_Value, m_Unit, m_Ticks);
}

void CWarmupIconDialog::StoreEntries()
{
    const int unit = m_Unit >= 0 && m_Unit < static_cast<int>(kUnitsTexts.size()) ? m_Unit : kTimeUnitSeconds;
    SetUnitsText(m_Icon.GetOutputEntries()[1], kUnitsTexts[static_cast<std::size_t>(unit)]);
    m_Icon.SetTime(m_Ticks);
}

void RegisterWarmupIconDialog(IconPropertyDialogs& dialogs)
{
    RegisterModalIconDialog<CWarmupIconDialog, CWarmupIcon>(dialogs, CWarmupIcon::kPaletteTypeId);
}
