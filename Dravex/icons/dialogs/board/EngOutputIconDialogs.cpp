#include "EngOutputIconDialogs.h"

#include "DialogHelpers.h"
#include "EngOutputIcons.h"
#include "IconDialogParts.h"
#include "ModalIconDialog.h"

#include "plat/ui/ControlId.h"
#include "plat/ui/DataExchange.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>
#include <array>

namespace {

using Switched = CEngSwitchedOutputIcon<CEntryIcon>;

constexpr std::array kStateRadios{static_cast<int>(CEngOutputIconDialog::IDC_RETAIN),
                                  static_cast<int>(CEngOutputIconDialog::IDC_FORCE_OFF),
                                  static_cast<int>(CEngOutputIconDialog::IDC_FORCE_ON)};
constexpr std::array kLitRadios{static_cast<int>(CEngOutputIconDialog::IDC_BLINK),
                                static_cast<int>(CEngOutputIconDialog::IDC_CONTINUOUS)};
constexpr std::array kDacRadios{static_cast<int>(CEngDACIconDialog::IDC_FLOAT),
                                static_cast<int>(CEngDACIconDialog::IDC_RETAIN_VOLTAGE),
                                static_cast<int>(CEngDACIconDialog::IDC_ZERO_VOLTS)};
constexpr const char* kLedCaption = "LED Output                       [CPU]               Chan: LED_%1";
constexpr const char* kDigitalCaption = "Digital Output                   [CPU]              Chan: DO_%1";
constexpr const char* kFiveVoltCaption = "+5 Vdc Output                        [CPU]";

// Byte 71's disabled state by radio.
constexpr std::uint8_t kStates[] = {Switched::kRetainState, Switched::kForceOff, Switched::kForceOn};

// What OK does with byte 71 of icon.
template <typename Icon>
std::function<void(std::uint8_t)> Storing(Icon& icon)
{
    return [&icon](std::uint8_t behaviour) { icon.SetBehaviour(behaviour); };
}

QString WithChannel(const char* caption, char letter)
{
    return QString::fromLatin1(caption).arg(QLatin1Char(letter));
}

// A window manager draws the title in a bold face beside the window's icon
// and its three buttons: the dialog is made wide enough for all of them, so
// that no caption is cut.
void WidenToTitle(QWidget& dialog)
{
    QFont bold = dialog.font();
    bold.setBold(true);
    const int bar = dialog.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &dialog);
    const int wanted = QFontMetrics(bold).horizontalAdvance(dialog.windowTitle()) + 4 * bar;
    dialog.setMinimumWidth(std::max(dialog.minimumWidth(), wanted));
}

// The name and the input's source above the output's own choices.
QVBoxLayout* NameAndSource(CIconDialog& dialog, QLineEdit* name, QLineEdit* source, std::function<int()> helpTopic)
{
    QVBoxLayout* layout = LayOutIconDialog(dialog, name, std::move(helpTopic));
    layout->addLayout(LabelledRow(&dialog, QStringLiteral("Input Name:"), source));
    return layout;
}

}  // namespace

// ---------------------------------------------------------------- relays, LEDs, digital outputs, +5 V

CEngOutputIconDialog::CEngOutputIconDialog(CDravexIcon& icon, std::uint8_t behaviour,
                                           std::function<void(std::uint8_t)> store, const QString& caption,
                                           int helpTopic, bool blink, bool link, QWidget* parent)
    : CIconDialog(&icon.GetRecord(), IDD, &icon, parent),
      m_Behaviour(behaviour),
      m_Store(std::move(store)),
      m_Caption(caption),
      m_HelpTopic(helpTopic),
      m_ShowsBlink(blink),
      m_ShowsLink(link)
{
    setWindowTitle(QStringLiteral("Engine Digital Output"));
    SetOptionalFields(true, false, false);

    auto* disabled = new QGroupBox(QStringLiteral("When Logger is DISABLED ..."), this);
    auto* disabledLayout = new QVBoxLayout(disabled);
    const char* stateNames[] = {"Retain last Output State", "Force OFF", "Force On"};
    for (std::size_t i = 0; i < kStateRadios.size(); ++i)
        disabledLayout->addWidget(IdRadio(disabled, kStateRadios[i], QString::fromLatin1(stateNames[i])));

    m_Special = new QGroupBox(QStringLiteral("Special"), this);
    auto* specialLayout = new QVBoxLayout(m_Special);
    auto* lit = plat::ui::withControlId(new QGroupBox(m_Special), IDC_BLINK_GROUP);
    auto* litLayout = new QVBoxLayout(lit);
    litLayout->addWidget(IdRadio(lit, IDC_BLINK, QStringLiteral("Blink while ON")));
    litLayout->addWidget(IdRadio(lit, IDC_CONTINUOUS, QStringLiteral("Continuous ON while ON")));
    specialLayout->addWidget(lit);
    specialLayout->addWidget(IdCheck(m_Special, IDC_LINK_TO_LED, QStringLiteral("Link to corresponding red LED")));
    specialLayout->addStretch();
    // Each output shows what it has of these once it starts.
    lit->hide();
    plat::ui::findControl(this, IDC_LINK_TO_LED)->hide();

    QVBoxLayout* layout = NameAndSource(*this, NameEdit(), SourceEdit(1), [this] { return m_HelpTopic; });
    auto* choices = new QHBoxLayout;
    choices->addWidget(disabled);
    choices->addWidget(m_Special);
    layout->addLayout(choices);
    layout->addStretch();
}

void CEngOutputIconDialog::OnInitDialog()
{
    // Blink and the link are bits beside the state; any other state retains.
    switch (m_Behaviour & ~(Switched::kBlink | Switched::kLinkToLed)) {
    case Switched::kForceOff: m_State = 1; break;
    case Switched::kForceOn: m_State = 2; break;
    default: m_State = 0; break;
    }
    m_Lit = m_Behaviour & Switched::kBlink ? 0 : 1;
    m_Linked = m_Behaviour & Switched::kLinkToLed;
    CIconDialog::OnInitDialog();
    setWindowTitle(m_Caption);
    WidenToTitle(*this);
    plat::ui::findControl(this, IDC_BLINK_GROUP)->setVisible(m_ShowsBlink);
    plat::ui::findControl(this, IDC_LINK_TO_LED)->setVisible(m_ShowsLink);
    m_Special->setVisible(m_ShowsBlink || m_ShowsLink);
}

void CEngOutputIconDialog::DoDataExchange(bool saveAndValidate)
{
    CIconDialog::DoDataExchange(saveAndValidate);
    plat::ui::DataExchange dx(this, saveAndValidate);
    plat::ui::ddxRadio(dx, kStateRadios, m_State);
    plat::ui::ddxRadio(dx, kLitRadios, m_Lit);
    if (saveAndValidate)
        m_Linked = IsChecked(this, IDC_LINK_TO_LED);
    else
        SetChecked(this, IDC_LINK_TO_LED, m_Linked);
}

void CEngOutputIconDialog::StoreEntries()
{
    std::uint8_t behaviour = kStates[m_State > 0 ? m_State : 0];
    if (m_ShowsBlink && m_Lit == 0)
        behaviour |= Switched::kBlink;
    if (m_ShowsLink && m_Linked)
        behaviour |= Switched::kLinkToLed;
    m_Store(behaviour);
}

CEngRelayIconDialog::CEngRelayIconDialog(CEngRelayIcon& icon, QWidget* parent)
    : CEngOutputIconDialog(icon, icon.GetBehaviour(), Storing(icon),
                           WithChannel("Relay Output [CPU] Chan: RO_%1", icon.GetChannelLetter()), 1631, false, false,
                           parent)
{
}

CEngLEDIconDialog::CEngLEDIconDialog(CEngLEDIcon& icon, QWidget* parent)
    : CEngOutputIconDialog(icon, icon.GetBehaviour(), Storing(icon), WithChannel(kLedCaption, icon.GetChannelLetter()),
                           1611, true, false, parent)
{
}

CEngDigitalIconDialog::CEngDigitalIconDialog(CEngDigitalIcon& icon, QWidget* parent)
    : CEngOutputIconDialog(icon, icon.GetBehaviour(), Storing(icon),
                           WithChannel(kDigitalCaption, icon.GetChannelLetter()), 131407, false,
                           icon.GetLoggerType() != 0, parent)
{
}

CEng5VoltIconDialog::CEng5VoltIconDialog(CEng5VoltIcon& icon, QWidget* parent)
    : CEngOutputIconDialog(icon, icon.GetBehaviour(), Storing(icon), QString::fromLatin1(kFiveVoltCaption), 1531,
                           false, false, parent)
{
}

// ---------------------------------------------------------------- analog outputs

CEngDACIconDialog::CEngDACIconDialog(CEngDACIcon& icon, QWidget* parent)
    : CIconDialog(&icon.GetRecord(), IDD, &icon, parent), m_Icon(icon)
{
    setWindowTitle(QStringLiteral("VDC ANALOG OUTPUT [ CPU ] CHAN: AO_A (DAC)"));
    SetOptionalFields(true, false, false);

    auto* disabled = new QGroupBox(QStringLiteral("When Logger is DISABLED ..."), this);
    auto* disabledLayout = new QVBoxLayout(disabled);
    const char* names[] = {"Turn output drive current OFF (float the output)", "Retain last Output Voltage",
                           "Set Output Voltage to 0 Vdc"};
    for (std::size_t i = 0; i < kDacRadios.size(); ++i)
        disabledLayout->addWidget(IdRadio(disabled, kDacRadios[i], QString::fromLatin1(names[i])));
    QVBoxLayout* layout = NameAndSource(*this, NameEdit(), SourceEdit(1), [] { return kDialogHelpContextBase + IDD; });
    layout->addWidget(disabled);
    layout->addStretch();
}

void CEngDACIconDialog::OnInitDialog()
{
    const int disabled = m_Icon.GetFlags() & CEngDACIcon::kDisabledMask;
    m_Disabled = disabled < static_cast<int>(kDacRadios.size()) ? disabled : -1;
    CIconDialog::OnInitDialog();
    setWindowTitle(WithChannel("Vdc Analog Output [CPU] Chan: AO_%1", m_Icon.GetChannelLetter()));
    WidenToTitle(*this);
}

void CEngDACIconDialog::DoDataExchange(bool saveAndValidate)
{
    CIconDialog::DoDataExchange(saveAndValidate);
    plat::ui::DataExchange dx(this, saveAndValidate);
    plat::ui::ddxRadio(dx, kDacRadios, m_Disabled);
}

void CEngDACIconDialog::StoreEntries()
{
    // A stored 3 that no radio showed and none replaced stays.
    if (m_Disabled < 0)
        return;
    m_Icon.SetFlags(static_cast<std::uint16_t>((m_Icon.GetFlags() & ~CEngDACIcon::kDisabledMask) | m_Disabled));
}

void RegisterEngOutputIconDialogs(IconPropertyDialogs& dialogs)
{
    RegisterModalIconDialog<CEngRelayIconDialog, CEngRelayIcon>(dialogs, CEngRelayIcon::kHardwareTypeId);
    RegisterModalIconDialog<CEngLEDIconDialog, CEngLEDIcon>(dialogs, CEngLEDIcon::kHardwareTypeId);
    RegisterModalIconDialog<CEngDigitalIconDialog, CEngDigitalIcon>(dialogs, CEngDigitalIcon::kHardwareTypeId);
    RegisterModalIconDialog<CEng5VoltIconDialog, CEng5VoltIcon>(dialogs, CEng5VoltIcon::kHardwareTypeId);
    RegisterModalIconDialog<CEngDACIconDialog, CEngDACIcon>(dialogs, CEngDACIcon::kHardwareTypeId);
}
