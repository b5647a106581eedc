#include "ParoIconDialog.h"

#include "DialogHelpers.h"
#include "IconDialogParts.h"
#include "ModalIconDialog.h"
#include "ParoIcon.h"

#include "plat/ui/ControlId.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>
#include <array>

namespace {

constexpr std::array<const char*, 8> kUnits{"psi",   "h Pa (m bar)", "bar",          "k Pa",
                                            "M Pa",  "in Hg",        "mm Hg (torr)", "m H2O"};
constexpr std::array<const char*, 4> kBitRates{"1200", "9600", "19200", "38400"};

}  // namespace

CParoIconDialog::CParoIconDialog(CParoIcon& icon, QWidget* parent)
    : CIconDialog(&icon.GetRecord(), IDD, &icon, parent), m_Icon(icon)
{
    setWindowTitle(QStringLiteral("Paroscientific"));
    auto* type = new QGroupBox(QStringLiteral("Pressure Sensor Type"), this);
    auto* types = new QVBoxLayout(type);
    const std::pair<int, const char*> radios[] = {
        {IDC_FIRMWARE_R, "Paroscientific - Firmware Version R (DB-15 equipped)"},
        {IDC_FIRMWARE_S, "Paroscientific - Firmware Version S ( DB-9 equipped)"},
        {IDC_DRUCK, "Druck DGH"}};
    for (const auto& [id, text] : radios) {
        auto* radio = IdRadio(type, id, QString::fromLatin1(text));
        connect(radio, &QRadioButton::clicked, this, [this] { ApplySensorType(); });
        types->addWidget(radio);
    }

    auto* settings = new QGroupBox(QStringLiteral("Sensor Settings"), this);
    auto* grid = new QGridLayout(settings);
    m_Resolution = IdCombo(settings, IDC_RESOLUTION, kParoResolutions);
    m_UnitsList = IdCombo(settings, IDC_UNITS_LIST, kUnits);
    m_BitRate = IdCombo(settings, IDC_BIT_RATE, kBitRates);
    connect(m_Resolution, &QComboBox::currentIndexChanged, this, [this] { ShowIntegrationTime(); });
    grid->addWidget(IdLabel(settings, IDC_RESOLUTION_LABEL, QStringLiteral("Pressure Resolution (ppm)")), 0, 0);
    grid->addWidget(m_Resolution, 0, 1);
    grid->addWidget(IdLabel(settings, IDC_INTEGRATION_LABEL, QStringLiteral("Integration time for a single sample (mS)")),
                    1, 0);
    grid->addWidget(IdLabel(settings, IDC_INTEGRATION_TIME, QString()), 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Pressure Units"), settings), 2, 0);
    grid->addWidget(m_UnitsList, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("Bitrate"), settings), 3, 0);
    grid->addWidget(m_BitRate, 3, 1);
    grid->addWidget(new QLabel(QStringLiteral("(Selected rate must match transducer settings)"), settings), 4, 0, 1, 2);

    QVBoxLayout* layout = LayOutIconDialog(*this, NameEdit(), [] { return kDialogHelpContextBase + IDD; });
    layout->addWidget(type);
    layout->addWidget(settings);
    layout->addStretch();
}

void CParoIconDialog::OnInitDialog()
{
    CIconDialog::OnInitDialog();
    const std::uint16_t word = m_Icon.GetSettings();
    // A resolution index without a list entry shows none.
    const int resolution = word & CParoIcon::kResolutionMask;
    m_Resolution->setCurrentIndex(resolution < static_cast<int>(kParoResolutions.size()) ? resolution : -1);
    m_UnitsList->setCurrentIndex((word & CParoIcon::kUnitsMask) >> CParoIcon::kUnitsShift);
    m_BitRate->setCurrentIndex((word & CParoIcon::kBitRateMask) >> CParoIcon::kBitRateShift);
    const int type = word & CParoIcon::kDruck ? IDC_DRUCK : word & CParoIcon::kFirmwareR ? IDC_FIRMWARE_R : IDC_FIRMWARE_S;
    SetChecked(this, type, true);
    ApplySensorType();
}

void CParoIconDialog::ApplySensorType()
{
    const bool druck = IsChecked(this, IDC_DRUCK);
    for (int id : {IDC_RESOLUTION, IDC_RESOLUTION_LABEL, IDC_INTEGRATION_TIME, IDC_INTEGRATION_LABEL})
        plat::ui::findControl(this, id)->setVisible(!druck);
    if (!druck)
        ShowIntegrationTime();
}

void CParoIconDialog::ShowIntegrationTime()
{
    const int time = ParoIntegrationTime(m_Resolution->currentIndex(), IsChecked(this, IDC_FIRMWARE_S));
    static_cast<QLabel*>(plat::ui::findControl(this, IDC_INTEGRATION_TIME))
        ->setText(time < 0 ? QString() : QString::number(time));
}

void CParoIconDialog::StoreEntries()
{
    const auto index = [](const QComboBox* list) { return std::max(list->currentIndex(), 0); };
    int word = index(m_Resolution) + index(m_UnitsList) * 16 + index(m_BitRate) * 128;
    if (IsChecked(this, IDC_DRUCK))
        word += CParoIcon::kDruck;
    else if (IsChecked(this, IDC_FIRMWARE_R))
        word += CParoIcon::kFirmwareR;
    m_Icon.SetSettings(static_cast<std::uint16_t>(word));
}

void RegisterParoIconDialog(IconPropertyDialogs& dialogs)
{
    RegisterModalIconDialog<CParoIconDialog, CParoIcon>(dialogs, CParoIcon::kHardwareTypeId);
}
