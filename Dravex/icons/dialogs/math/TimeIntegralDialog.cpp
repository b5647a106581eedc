#include "TimeIntegralDialog.h"

#include "DCintIcon.h"
#include "DialogHelpers.h"
#include "IconDialogParts.h"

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

constexpr std::array kRateRadios{static_cast<int>(CTimeIntegralDialog::IDC_PER_SECOND),
                                 static_cast<int>(CTimeIntegralDialog::IDC_PER_MINUTE),
                                 static_cast<int>(CTimeIntegralDialog::IDC_PER_HOUR),
                                 static_cast<int>(CTimeIntegralDialog::IDC_PER_DAY)};

}  // namespace

CTimeIntegralDialog::CTimeIntegralDialog(CDCintIcon& icon, QWidget* parent)
    : CIconDialog(&icon.GetRecord(), IDD, &icon, parent), m_Icon(icon)
{
    setWindowTitle(QStringLiteral("Time Integral"));
    SetOptionalFields(true, false, true);

    auto* input = new QGroupBox(QStringLiteral("Input"), this);
    auto* inputLayout = new QVBoxLayout(input);
    inputLayout->addLayout(LabelledRow(input, QStringLiteral("Input Name:"), SourceEdit(1)));
    inputLayout->addWidget(IdLabel(input, IDC_RATE_LABEL, {}));
    auto* rates = new QHBoxLayout;
    const char* names[] = {"per Second", "per Minute", "per Hour", "per Day"};
    for (std::size_t i = 0; i < kRateRadios.size(); ++i)
        rates->addWidget(IdRadio(input, kRateRadios[i], QString::fromLatin1(names[i])));
    inputLayout->addLayout(rates);
    inputLayout->addWidget(new QLabel(QStringLiteral("(e.g. Gallons per second)"), input));

    auto* function = new QGroupBox(QStringLiteral("Function"), this);
    auto* functionLayout = new QVBoxLayout(function);
    functionLayout->addWidget(IdLabel(function, IDC_FUNCTION_LABEL, {}));

    auto* output = new QGroupBox(QStringLiteral("Output"), this);
    auto* outputLayout = new QVBoxLayout(output);
    outputLayout->addLayout(LabelledRow(output, QStringLiteral("Units:"), UnitsEdit()));

    QVBoxLayout* layout = LayOutIconDialog(*this, NameEdit(), [] { return kDialogHelpContextBase + IDD; });
    layout->addWidget(input);
    layout->addWidget(function);
    layout->addWidget(output);
}

void CTimeIntegralDialog::OnInitDialog()
{
    setWindowTitle(QStringLiteral("Time Integral"));
    m_Rate = (m_Icon.GetFlags() & CDCintIcon::kRateMask) >> CDCintIcon::kRateShift;
    CIconDialog::OnInitDialog();
    qobject_cast<QLabel*>(plat::ui::findControl(this, IDC_RATE_LABEL))
        ->setText(QStringLiteral("[%1] Rate is in units:").arg(m_Source[0]));
    qobject_cast<QLabel*>(plat::ui::findControl(this, IDC_FUNCTION_LABEL))
        ->setText(QStringLiteral("Upon Trigger, Output the Time Integration of [%1] since the last Trigger.")
                      .arg(m_Source[0]));
}

void CTimeIntegralDialog::DoDataExchange(bool saveAndValidate)
{
    CIconDialog::DoDataExchange(saveAndValidate);
    plat::ui::DataExchange dx(this, saveAndValidate);
    plat::ui::ddxRadio(dx, kRateRadios, m_Rate);
}

void CTimeIntegralDialog::StoreEntries()
{
    const int rate = m_Rate < 0 ? 0 : m_Rate;
    m_Icon.SetFlags(static_cast<std::uint16_t>(CDCintIcon::kIntegral | (rate << CDCintIcon::kRateShift)));
}
