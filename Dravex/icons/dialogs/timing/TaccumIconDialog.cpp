#include "TaccumIconDialog.h"

#include "DialogHelpers.h"
#include "IconDialogParts.h"
#include "ModalIconDialog.h"
#include "TaccumIcon.h"
#include "UnitsText.h"

#include "plat/ui/ControlId.h"
#include "plat/ui/DataExchange.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <array>

namespace {

constexpr std::array<const char*, 3> kTaccumDialogUnits{"Seconds", "Minutes", "Hours"};
constexpr std::uint16_t kUnitBits[] = {CTaccumIcon::kSeconds, CTaccumIcon::kMinutes, CTaccumIcon::kHours};

}  // namespace

CTaccumIconDialog::CTaccumIconDialog(CTaccumIcon& icon, QWidget* parent)
    : CIconDialog(&icon.GetRecord(), IDD, &icon, parent), m_Icon(icon)
{
    setWindowTitle(QStringLiteral("Stop-Watch"));
    SetOptionalFields(true, false, false);

    auto* input = new QGroupBox(QStringLiteral("Input"), this);
    auto* inputLayout = new QVBoxLayout(input);
    inputLayout->addLayout(LabelledRow(input, QStringLiteral("Input Name:"), SourceEdit(1)));

    auto* function = new QGroupBox(QStringLiteral("Function"), this);
    auto* functionLayout = new QVBoxLayout(function);
    functionLayout->addWidget(IdLabel(
        function, IDC_FUNCTION_TEXT, QStringLiteral("Upon trigger, output the accumulated time that the input,")));
    functionLayout->addWidget(IdLabel(function, IDC_INPUT_TEXT, {}));
    functionLayout->addLayout(
        LabelledRow(function, QStringLiteral("Report time in units of:"), IdCombo(function, IDC_UNIT, kTaccumDialogUnits)));

    auto* special = new QGroupBox(QStringLiteral("Special"), this);
    auto* specialLayout = new QVBoxLayout(special);
    QCheckBox* negation = IdCheck(special, IDC_OUTPUT_ON_NEGATION, QStringLiteral("OUTPUT upon NEGATION of Input"));
    negation->hide();
    negation->setEnabled(false);
    specialLayout->addWidget(negation);
    specialLayout->addWidget(IdCheck(special, IDC_CLEAR_ON_OUTPUT, QStringLiteral("Clear Time Value upon OUTPUT")));
    specialLayout->addWidget(IdCheck(special, IDC_CLEAR_ON_ENABLE, QStringLiteral("Clear Time Value upon ENABLE")));
    specialLayout->addWidget(
        IdCheck(special, IDC_OUTPUT_ON_DISABLE, QStringLiteral("Output Time Value upon DISABLE")));

    QVBoxLayout* layout = LayOutIconDialog(*this, NameEdit(), [] { return kDialogHelpContextBase + IDD; });
    layout->addWidget(input);
    layout->addWidget(function);
    layout->addWidget(special);
}

void CTaccumIconDialog::OnInitDialog()
{
    setWindowTitle(QStringLiteral("Stop-Watch"));
    const std::uint16_t flags = m_Icon.GetFlags();
    m_Unit = (flags & CTaccumIcon::kUnitMask) == CTaccumIcon::kHours ? kHours
             : (flags & CTaccumIcon::kMinutes)                       ? kMinutes
                                                                     : kSeconds;
    m_ClearOnOutput = flags & CTaccumIcon::kClearOnOutput;
    m_ClearOnEnable = flags & CTaccumIcon::kClearOnEnable;
    m_OutputOnDisable = flags & CTaccumIcon::kOutputOnDisable;
    CIconDialog::OnInitDialog();
    qobject_cast<QLabel*>(plat::ui::findControl(this, IDC_INPUT_TEXT))
        ->setText(QStringLiteral("[%1] was HIGH.").arg(m_Source[0]));
}

void CTaccumIconDialog::DoDataExchange(bool saveAndValidate)
{
    CIconDialog::DoDataExchange(saveAndValidate);
    plat::ui::DataExchange dx(this, saveAndValidate);
    plat::ui::ddxCBIndex(dx, IDC_UNIT, m_Unit);
    const std::pair<int, bool*> checks[] = {{IDC_CLEAR_ON_OUTPUT, &m_ClearOnOutput},
                                            {IDC_CLEAR_ON_ENABLE, &m_ClearOnEnable},
                                            {IDC_OUTPUT_ON_DISABLE, &m_OutputOnDisable}};
    for (const auto& [id, value] : checks) {
        if (saveAndValidate)
            *value = IsChecked(this, id);
        else
            SetChecked(this, id, *value);
    }
}

void CTaccumIconDialog::StoreEntries()
{
    // The whole word is rebuilt; bit 0x04 is always set.
    std::uint16_t flags = kUnitBits[m_Unit >= kSeconds && m_Unit <= kHours ? m_Unit : kSeconds]
                          | CTaccumIcon::kAlwaysSet;
    if (m_OutputOnDisable)
        flags |= CTaccumIcon::kOutputOnDisable;
    if (m_ClearOnOutput)
        flags |= CTaccumIcon::kClearOnOutput;
    if (m_ClearOnEnable)
        flags |= CTaccumIcon::kClearOnEnable;
    m_Icon.SetFlags(flags);
    SetUnitsText(m_Icon.GetOutputEntries()[0], CTaccumIcon::UnitsText(flags));
}

void RegisterTaccumIconDialog(IconPropertyDialogs& dialogs)
{
    RegisterModalIconDialog<CTaccumIconDialog, CTaccumIcon>(dialogs, CTaccumIcon::kPaletteTypeId);
}
