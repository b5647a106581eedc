/*
 * Lets the user pick Fahrenheit or Celsius for the cold-junction icon with two radios. The choice
 * passes from the icon into m_Units in OnInitDialog, between m_Units and the radios in
 * DoDataExchange, and back to the icon in StoreEntries alone.
 */
#include "TempBaseIconDialog.h"

#include "DialogHelpers.h"
#include "IconDialogParts.h"
#include "ModalIconDialog.h"
#include "TempBaseIcon.h"

#include "plat/ui/ControlId.h"
#include "plat/ui/DataExchange.h"

#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>

#include <array>

namespace {

// A radio's position in this array is the value m_Units takes for it, so the order must agree with
// the two indices below.
constexpr std::array kUnitRadios{static_cast<int>(CTempBaseIconDialog::IDC_FAHRENHEIT),
                                 static_cast<int>(CTempBaseIconDialog::IDC_CELSIUS)};
constexpr int kFahrenheitRadio = 0;
constexpr int kCelsiusRadio = 1;

}  // namespace

CTempBaseIconDialog::CTempBaseIconDialog(CTempBaseIcon& icon, QWidget* parent)
    : CIconDialog(&icon.GetRecord(), IDD, &icon, parent), m_Icon(icon)
{
    setWindowTitle(QStringLiteral("Cold Junction Compensation         [ CPU ]"));
    auto* units = plat::ui::withControlId(new QGroupBox(QStringLiteral("Units"), this), IDC_UNITS_GROUP);
    auto* unitsLayout = new QVBoxLayout(units);
    unitsLayout->addWidget(IdRadio(units, IDC_FAHRENHEIT, QStringLiteral("Fahrenheit")));
    unitsLayout->addWidget(IdRadio(units, IDC_CELSIUS, QStringLiteral("Celsius")));

    QVBoxLayout* layout = LayOutIconDialog(*this, NameEdit(), [] { return kDialogHelpContextBase + IDD; });
    layout->addWidget(units);
    layout->addStretch();
}

void CTempBaseIconDialog::OnInitDialog()
{
    // A unit other than kCelsius selects Fahrenheit. m_Units is set ahead of the base call because
    // nothing later in this method carries it to the radios.
    m_Units = m_Icon.GetUnits() == CTempBaseIcon::kCelsius ? kCelsiusRadio : kFahrenheitRadio;
    CIconDialog::OnInitDialog();
}

void CTempBaseIconDialog::DoDataExchange(bool saveAndValidate)
{
    CIconDialog::DoDataExchange(saveAndValidate);
    plat::ui::DataExchange dx(this, saveAndValidate);
    plat::ui::ddxRadio(dx, kUnitRadios, m_Units);
}

void CTempBaseIconDialog::StoreEntries()
{
    // Index 0 stores kFahrenheit and any other index stores kCelsius.
    m_Icon.SetUnits(m_Units == kFahrenheitRadio ? CTempBaseIcon::kFahrenheit : CTempBaseIcon::kCelsius);
}

void RegisterTempBaseIconDialog(IconPropertyDialogs& dialogs)
{
    RegisterModalIconDialog<CTempBaseIconDialog, CTempBaseIcon>(dialogs, CTempBaseIcon::kHardwareTypeId);
}
