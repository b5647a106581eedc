#include "DutyCycleDialog.h"

#include "DCintIcon.h"
#include "DialogHelpers.h"
#include "IconDialogParts.h"
#include "UnitsText.h"

#include "plat/ui/ControlId.h"
#include "plat/ui/DataExchange.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include <array>

namespace {

constexpr std::array kDutyCycleDialogStateRadios{static_cast<int>(CDutyCycleDialog::IDC_HIGH),
                                  static_cast<int>(CDutyCycleDialog::IDC_LOW)};
constexpr std::array kFormatRadios{static_cast<int>(CDutyCycleDialog::IDC_PERCENT),
                                   static_cast<int>(CDutyCycleDialog::IDC_DECIMAL)};

}  // namespace

CDutyCycleDialog::CDutyCycleDialog(CDCintIcon& icon, QWidget* parent)
    : CIconDialog(&icon.GetRecord(), IDD, &icon, parent), m_Icon(icon)
{
    setWindowTitle(QStringLiteral("Duty Cycle"));
    SetOptionalFields(true, false, false);
    // The percent radio has the id of the third input's name, which this dialog never shows.
    plat::ui::setControlId(SourceEdit(3), 0);

    auto* input = new QGroupBox(QStringLiteral("Input"), this);
    auto* inputLayout = new QVBoxLayout(input);
    inputLayout->addLayout(LabelledRow(input, QStringLiteral("Input Name:"), SourceEdit(1)));
    inputLayout->addWidget(IdLabel(input, IDC_MEASURE_LABEL, {}));
    auto* states = new QButtonGroup(this);
    auto* stateRow = new QHBoxLayout;
    for (const auto& [id, text] : {std::pair{IDC_HIGH, "HIGH"}, {IDC_LOW, "LOW"}}) {
        QRadioButton* radio = IdRadio(input, id, QString::fromLatin1(text));
        states->addButton(radio);
        stateRow->addWidget(radio);
        connect(radio, &QRadioButton::clicked, this, [this] {
            UpdateData(true);
            ShowState();
        });
    }
    stateRow->addStretch();
    inputLayout->addLayout(stateRow);

    auto* function = new QGroupBox(QStringLiteral("Function"), this);
    auto* functionLayout = new QHBoxLayout(function);
    functionLayout->addWidget(IdLabel(function, IDC_FUNCTION_LABEL, {}));
    functionLayout->addWidget(IdLabel(function, IDC_STATE_LABEL, {}));
    functionLayout->addStretch();

    auto* special = new QGroupBox(QStringLiteral("Special"), this);
    auto* specialLayout = new QVBoxLayout(special);
    specialLayout->addWidget(new QLabel(QStringLiteral("Output format: "), special));
    auto* formats = new QButtonGroup(this);
    for (const auto& [id, text] :
         {std::pair{IDC_PERCENT, "PERCENT (0% to 100%) of Period between Triggers"},
          {IDC_DECIMAL, "DECIMAL (0.0 to 1.0) of Period  between Triggers"}}) {
        QRadioButton* radio = IdRadio(special, id, QString::fromLatin1(text));
        formats->addButton(radio);
        specialLayout->addWidget(radio);
    }

    QVBoxLayout* layout = LayOutIconDialog(*this, NameEdit(), [] { return kDialogHelpContextBase + IDD; });
    layout->addWidget(input);
    layout->addWidget(function);
    layout->addWidget(special);
}

void CDutyCycleDialog::OnInitDialog()
{
    m_State = (m_Icon.GetFlags() & CDCintIcon::kMeasureLow) ? 1 : 0;
    m_Format = (m_Icon.GetFlags() & CDCintIcon::kPercent) ? 0 : 1;
    CIconDialog::OnInitDialog();
    qobject_cast<QLabel*>(plat::ui::findControl(this, IDC_MEASURE_LABEL))
        ->setText(QStringLiteral("Calculate Duty-Cycle (portion of Time) that [%1] is:").arg(m_Source[0]));
    qobject_cast<QLabel*>(plat::ui::findControl(this, IDC_FUNCTION_LABEL))
        ->setText(QStringLiteral("Upon Trigger, Output the portion of the Period that [%1] was ").arg(m_Source[0]));
    ShowState();
}

void CDutyCycleDialog::ShowState()
{
    qobject_cast<QLabel*>(plat::ui::findControl(this, IDC_STATE_LABEL))
        ->setText(m_State == 1 ? QStringLiteral("LOW") : QStringLiteral("HIGH"));
}

void CDutyCycleDialog::DoDataExchange(bool saveAndValidate)
{
    CIconDialog::DoDataExchange(saveAndValidate);
    plat::ui::DataExchange dx(this, saveAndValidate);
    plat::ui::ddxRadio(dx, kDutyCycleDialogStateRadios, m_State);
    plat::ui::ddxRadio(dx, kFormatRadios, m_Format);
}

void CDutyCycleDialog::StoreEntries()
{
    std::uint16_t flags = 0;
    if (m_State == 1)
        flags |= CDCintIcon::kMeasureLow;
    if (m_Format == 0)
        flags |= CDCintIcon::kPercent;
    m_Icon.SetFlags(flags);
    SetUnitsText(m_Icon.GetOutputEntries()[0], m_Format == 0 ? "%" : "");
}
