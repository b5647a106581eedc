/*
 * Lets the user choose which conditions force a warning icon's output high, with a percentage for
 * the memory condition. The table kConditions drives the check boxes, their loading and the mask
 * collected from them. The percentage travels separately through DoDataExchange into m_Percentage,
 * under a range that depends on the memory box. ValidateEntries insists on at least one condition,
 * and StoreEntries writes mask and percentage to the icon.
 */
#include "WarningIconDialog.h"

#include "DialogHelpers.h"
#include "IconDialogParts.h"
#include "ModalIconDialog.h"
#include "NumberEdit.h"
#include "RangeChecks.h"
#include "WarningIcon.h"

#include "plat/ui/ControlId.h"
#include "plat/ui/DataExchange.h"
#include "plat/ui/MessageBox.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr const char* kTitle = "Warning Icon";

// Ties a check box to its bit in the icon's condition mask. The constructor, OnInitDialog and
// CheckedConditions all walk the same table, so a new row is shown, loaded and stored without
// further code.
struct Condition {
    int id;
    std::uint16_t bit;
    const char* text;
};

// From the top of the dialog.
constexpr Condition kConditions[] = {
    {CWarningIconDialog::IDC_MEMORY_FULL, CWarningIcon::kMemoryFull, "Memory becomes"},
    {CWarningIconDialog::IDC_FALLING_BEHIND, CWarningIcon::kFallingBehind, "Program Net execution falling behind"},
    {CWarningIconDialog::IDC_BATTERY_LOW, CWarningIcon::kBatteryLow, "Lithium Battery for onboard RAM is low"},
    {CWarningIconDialog::IDC_POWER_FAILURE, CWarningIcon::kPowerFailure, "Power failure cycle has occurred"},
    {CWarningIconDialog::IDC_SYSTEM_RESET, CWarningIcon::kSystemReset, "System Reset has occurred"},
    {CWarningIconDialog::IDC_RUNTIME_ERROR, CWarningIcon::kRuntimeError, "Runtime Error has occurred"},
    {CWarningIconDialog::IDC_TBUS_ERROR, CWarningIcon::kTbusError, "Tbus Communication error occurred"},
};

void Warn(QWidget* parent, const char* text)
{
    plat::ui::messageBox(QString::fromLatin1(text), QString::fromLatin1(kTitle), plat::ui::Buttons::Ok,
                         plat::ui::Icon::Warning, parent);
}

}  // namespace

CWarningIconDialog::CWarningIconDialog(CWarningIcon& icon, QWidget* parent)
    : CIconDialog(&icon.GetRecord(), IDD, &icon, parent), m_Icon(icon)
{
    setWindowTitle(QStringLiteral("Warning"));

    auto* function = new QGroupBox(QStringLiteral("Function"), this);
    auto* rows = new QVBoxLayout(function);
    rows->addWidget(new QLabel(QStringLiteral("Output forced HIGH when the following are detected:"), function));
    for (const Condition& c : kConditions) {
        auto* box = plat::ui::withControlId(new QCheckBox(QString::fromLatin1(c.text), function), c.id);
        // Only the memory condition has a value beside it; the others are a plain row.
        if (c.id != IDC_MEMORY_FULL) {
            rows->addWidget(box);
            continue;
        }
        connect(box, &QCheckBox::clicked, this, [this] { EnablePercentage(); });
        // Reuses an edit the base class supplies instead of creating one, so it has to be moved
        // into this group and made writable.
        QLineEdit* percentage = SourceEdit(3);
        percentage->setParent(function);
        percentage->setReadOnly(false);
        // The guard refuses a paste past three digits whole, where a
        // maximum of the edit's own would cut it to its first digits unsaid.
        GuardNumberEdit(percentage, NumberForm::Whole, 3);
        percentage->setMaximumWidth(50);
        // Qt hides a widget when its parent changes, so the edit must be shown again explicitly.
        percentage->show();
        auto* memory = new QHBoxLayout;
        memory->addWidget(box);
        memory->addWidget(percentage);
        memory->addWidget(new QLabel(QStringLiteral("% full"), function));
        memory->addStretch();
        rows->addLayout(memory);
    }
    // The icon keeps one output: the choice of an inverted one is never offered.
    auto* inverted = plat::ui::withControlId(new QCheckBox(QStringLiteral("Inverted Output Also"), this),
                                             IDC_INVERTED_OUTPUT);
    inverted->hide();

    QVBoxLayout* layout = LayOutIconDialog(*this, NameEdit(), [] { return kDialogHelpContextBase + IDD; });
    layout->addWidget(function);
    layout->addStretch();
}

void CWarningIconDialog::OnInitDialog()
{
    CIconDialog::OnInitDialog();
    const std::uint16_t conditions = m_Icon.GetConditions();
    // The boxes are set before the exchange below, because DoDataExchange reads the memory box to
    // choose the percentage's range.
    for (const Condition& c : kConditions)
        if (auto* box = qobject_cast<QCheckBox*>(plat::ui::findControl(this, c.id)))
            box->setChecked((conditions & c.bit) != 0);
    m_Percentage = m_Icon.GetPercentage();
    UpdateData(false);
    // Setting a box from code does not send clicked, so the initial state of the edit has to be
    // set here.
    EnablePercentage();
}

void CWarningIconDialog::EnablePercentage()
{
    const auto* box = qobject_cast<QCheckBox*>(plat::ui::findControl(this, IDC_MEMORY_FULL));
    // A missing memory box counts as unchecked and leaves the edit disabled.
    SourceEdit(3)->setEnabled(box && box->isChecked());
}

void CWarningIconDialog::DoDataExchange(bool saveAndValidate)
{
    CIconDialog::DoDataExchange(saveAndValidate);
    plat::ui::DataExchange dx(this, saveAndValidate);
    // The memory condition takes 1 to 100 percent; unchecked, the field is
    // taken as it holds, and kept within range when stored.
    const bool memoryFull = IsChecked(this, IDC_MEMORY_FULL);
    const QString name = QStringLiteral("Memory Percentage");
    WholeRefusal percentage = ConfigurationRange(name);
    percentage.above = NamedRangeMessage(name, 1, 100);
    // Checked, 1 to 100 is accepted; unchecked, anything from 0 to the 32-bit maximum, so that a
    // field the user cannot reach does not hold up OK with an out-of-range number.
    if (ddxWhole(dx, IDC_PERCENTAGE, m_Percentage, memoryFull ? 1 : 0, memoryFull ? 100 : 0xFFFFFFFF, percentage))
        return;
    NoteExchangeFailed();
    const QString text = qobject_cast<QLineEdit*>(plat::ui::findControl(this, IDC_PERCENTAGE))->text();
    // Only a number outside the range gets this warning, such as 0 or 150 with the box checked.
    // Text that holds no number does not.
    if (memoryFull && PlaceWholeText(text, 1, 100) != WholeTextPlace::NoNumber)
        Warn(this, "Memory Percentage not valid");
}

// Builds the mask from the boxes as they stand. ValidateEntries and StoreEntries both use it, so
// the test for an empty choice and the stored value follow the same rule.
std::uint16_t CWarningIconDialog::CheckedConditions() const
{
    std::uint16_t conditions = 0;
    for (const Condition& c : kConditions)
        if (const auto* box = qobject_cast<QCheckBox*>(plat::ui::findControl(this, c.id)); box && box->isChecked())
            conditions |= c.bit;
    return conditions;
}

bool CWarningIconDialog::ValidateEntries()
{
    if (CheckedConditions() == 0) {
        Warn(this, "No warning selected");
        return false;
    }
    return true;
}

void CWarningIconDialog::StoreEntries()
{
    m_Icon.SetConditions(CheckedConditions());
    // Unchecked, the memory condition's percentage is kept within range.
    m_Icon.SetPercentage(static_cast<std::uint8_t>(m_Percentage > 100 ? 100 : m_Percentage));
}

void RegisterWarningIconDialog(IconPropertyDialogs& dialogs)
{
    RegisterModalIconDialog<CWarningIconDialog, CWarningIcon>(dialogs, CWarningIcon::kPaletteTypeId);
}
