#include "Tsim2IconDialogs.h"

#include "DialogHelpers.h"
#include "IconDialogParts.h"
#include "LoggerTextEdit.h"
#include "ModalIconDialog.h"
#include "PictureBitmaps.h"
#include "Tsim2Icons.h"

#include "plat/ui/ControlId.h"
#include "plat/ui/DataExchange.h"
#include "plat/ui/MessageBox.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <array>
#include <cstdio>
#include <tuple>

namespace {

using Tsim2DialogsIcon = CTSIM_2Icon;

QWidget* Find(QWidget* dialog, int id)
{
    return plat::ui::findControl(dialog, id);
}

QToolButton* PictureButton(QWidget* parent, int id, int picture)
{
    auto* button = plat::ui::withControlId(new QToolButton(parent), id);
    button->setIcon(PictureBitmapIcon(picture));
    button->setIconSize(QSize(32, 32));
    return button;
}

// The output logic radios (bit 4) in a group of their own.
QGroupBox* LogicGroup(QWidget* parent, int groupId)
{
    auto* group = plat::ui::withControlId(new QGroupBox(QStringLiteral("Output Logic"), parent), groupId);
    auto* layout = new QVBoxLayout(group);
    layout->addWidget(IdRadio(group, CTSIM25VoltIconDialog::IDC_OUTPUT_HIGH,
                              QStringLiteral("Output is HIGH when Input is HIGH")));
    layout->addWidget(IdRadio(group, CTSIM25VoltIconDialog::IDC_OUTPUT_LOW,
                              QStringLiteral("Output is LOW when Input is HIGH")));
    return group;
}

constexpr std::array<int, 2> kTsim2DialogsLogicRadios{CTSIM25VoltIconDialog::IDC_OUTPUT_HIGH,
                                          CTSIM25VoltIconDialog::IDC_OUTPUT_LOW};

std::uint16_t WithBit(std::uint16_t word, std::uint16_t bit, bool on)
{
    return static_cast<std::uint16_t>(on ? word | bit : word & ~bit);
}

}  // namespace

void RefuseTsim2TypeMismatch(QWidget* dialog)
{
    plat::ui::messageBox(QStringLiteral("This output type does not match what you are connected to."),
                         QStringLiteral("Warning"), plat::ui::Buttons::Ok, plat::ui::Icon::None, dialog);
}

// --- the excitation output

CTSIM25VoltIconDialog::CTSIM25VoltIconDialog(CTSIM25VoltIcon& icon, QWidget* parent)
    : CIconDialog(&icon.GetRecord(), IDD, &icon, parent), m_Icon(icon)
{
    setWindowTitle(QStringLiteral("TSIM-2!!!!!!"));
    QVBoxLayout* layout = LayOutIconDialog(*this, NameEdit(), [] { return static_cast<int>(kHelpTopic); });
    layout->addWidget(LogicGroup(this, IDC_LOGIC_GROUP));
    layout->addStretch();
}

void CTSIM25VoltIconDialog::OnInitDialog()
{
    CIconDialog::OnInitDialog();
    setWindowTitle(QStringLiteral("TSIM-2;  [Address %1] 5 VDC Excitation Output").arg(m_Icon.GetModuleAddress()));
    SetChecked(this, m_Icon.GetConfigWord() & Tsim2DialogsIcon::kInvert ? IDC_OUTPUT_LOW : IDC_OUTPUT_HIGH, true);
}

void CTSIM25VoltIconDialog::StoreEntries()
{
    m_Icon.ApplyMode(Tsim2DialogsIcon::kFiveVoltOut);
    m_Icon.SetConfigWord(WithBit(m_Icon.GetConfigWord(), Tsim2DialogsIcon::kInvert, IsChecked(this, IDC_OUTPUT_LOW)));
}

// --- event and counter inputs, discrete outputs

CTSIM2EventCountTTLIconDialog::CTSIM2EventCountTTLIconDialog(CTSIM2EventCountTTLIcon& icon, QWidget* parent)
    : CIconDialog(&icon.GetRecord(), IDD, &icon, parent), m_Icon(icon)
{
    setWindowTitle(QStringLiteral("TSIM-2!!!!!!"));
    SetOptionalFields(false, false, true);

    // The mode radios exclude each other under a parent of their own.
    auto* modeBox = new QWidget(this);
    auto* modes = new QGridLayout(modeBox);
    modes->setContentsMargins(0, 0, 0, 0);
    const std::array<std::tuple<int, int, int, const char*>, 3> entries{
        std::tuple{IDC_EVENT_PICTURE, Tsim2DialogsIcon::kEventPicture, IDC_EVENT, "Event"},
        std::tuple{IDC_COUNTER_PICTURE, Tsim2DialogsIcon::kCounterPicture, IDC_COUNTER, "Counter"},
        std::tuple{IDC_OUTPUT_PICTURE, Tsim2DialogsIcon::kOutputPicture, IDC_DISCRETE_OUT, "Open Collector Discrete Output"}};
    for (int mode = 0; mode < 3; ++mode) {
        const auto& [pictureId, picture, radioId, text] = entries[static_cast<std::size_t>(mode)];
        auto* button = PictureButton(modeBox, pictureId, picture);
        connect(button, &QToolButton::clicked, this, [this, mode] { ChooseMode(mode); });
        auto* radio = IdRadio(modeBox, radioId, QString::fromLatin1(text));
        connect(radio, &QRadioButton::clicked, this, [this, mode] { ChooseMode(mode); });
        modes->addWidget(button, 0, mode, Qt::AlignHCenter);
        modes->addWidget(radio, 1, mode, Qt::AlignHCenter);
    }

    auto* special = plat::ui::withControlId(new QGroupBox(QStringLiteral("Special"), this), IDC_SPECIAL);
    auto* options = new QVBoxLayout(special);
    options->addWidget(IdCheck(special, IDC_DEBOUNCE, QStringLiteral("Enable Debounce filtering")));
    options->addWidget(IdCheck(special, IDC_OUTPUT_ON_DISABLE, QStringLiteral("Output Count upon DISABLE")));
    options->addWidget(IdCheck(special, IDC_CLEAR_ON_ENABLE, QStringLiteral("Clear  Count upon ENABLE")));
    options->addWidget(IdCheck(special, IDC_CLEAR_AFTER_OUTPUT, QStringLiteral("Clear Count after OUTPUT")));

    auto* unitsRow = new QHBoxLayout;
    unitsRow->addWidget(IdLabel(this, IDC_UNITS_LABEL, QStringLiteral("Output Units Label:")));
    unitsRow->addWidget(UnitsEdit(), 1);

    QVBoxLayout* layout = LayOutIconDialog(*this, NameEdit(), [this] { return HelpTopic(); });
    layout->addWidget(modeBox);
    layout->addWidget(LogicGroup(this, IDC_LOGIC_GROUP));
    layout->addWidget(special);
    layout->addStretch();
    layout->addLayout(unitsRow);
}

int CTSIM2EventCountTTLIconDialog::HelpTopic() const
{
    static constexpr int kLow[] = {12315, 12325, 0};
    static constexpr int kHigh[] = {12375, 12385, 12395};
    return m_Icon.GetChannel() < 8 ? kLow[m_Mode] : kHigh[m_Mode];
}

void CTSIM2EventCountTTLIconDialog::OnInitDialog()
{
    const std::uint16_t word = m_Icon.GetConfigWord();
    const std::uint16_t mode = m_Icon.GetMode();
    m_Mode = mode == Tsim2DialogsIcon::kCounterIn ? kCounter : mode == Tsim2DialogsIcon::kDiscreteOut ? kDiscreteOut : kEvent;
    m_OpeningMode = m_Mode;
    m_Debounce = word & Tsim2DialogsIcon::kDebounce;
    m_Logic = word & Tsim2DialogsIcon::kInvert ? 1 : 0;
    m_OutputOnDisable = word & Tsim2DialogsIcon::kOutputOnDisable;
    m_ClearOnEnable = word & Tsim2DialogsIcon::kClearOnEnable;
    m_ClearAfterOutput = word & Tsim2DialogsIcon::kClearAfterOutput;
    CIconDialog::OnInitDialog();
    // Channels A to H are inputs only.
    const bool outputs = m_Icon.GetChannel() >= 16;
    Find(this, IDC_DISCRETE_OUT)->setVisible(outputs);
    Find(this, IDC_OUTPUT_PICTURE)->setVisible(outputs);
    UpdateData(false);
    ShowMode(m_Mode);
}

void CTSIM2EventCountTTLIconDialog::DoDataExchange(bool saveAndValidate)
{
    CIconDialog::DoDataExchange(saveAndValidate);
    plat::ui::DataExchange dx(this, saveAndValidate);
    plat::ui::ddxRadio(dx, kTsim2DialogsLogicRadios, m_Logic);
    const std::pair<int, bool*> checks[] = {{IDC_DEBOUNCE, &m_Debounce},
                                            {IDC_OUTPUT_ON_DISABLE, &m_OutputOnDisable},
                                            {IDC_CLEAR_ON_ENABLE, &m_ClearOnEnable},
                                            {IDC_CLEAR_AFTER_OUTPUT, &m_ClearAfterOutput}};
    for (const auto& [id, value] : checks) {
        if (saveAndValidate)
            *value = IsChecked(this, id);
        else
            SetChecked(this, id, *value);
    }
    if (m_Logic < 0)
        m_Logic = 0;
}

void CTSIM2EventCountTTLIconDialog::ShowMode(int previousMode)
{
    const char* modeText = "Event Input";
    switch (m_Mode) {
    case kDiscreteOut:
        UnitsEdit()->clear();
        modeText = "Discrete Output";
        break;
    case kCounter:
        // Units the user gave the counter stay while it stays a counter.
        if (previousMode != kCounter)
            SetLoggerText(UnitsEdit(), LoggerText::FromAscii("Counts"));
        modeText = "Counter Input";
        break;
    default: SetLoggerText(UnitsEdit(), LoggerText::FromAscii("Hi/Low")); break;
    }
    SetChecked(this, IDC_EVENT, m_Mode == kEvent);
    SetChecked(this, IDC_COUNTER, m_Mode == kCounter);
    SetChecked(this, IDC_DISCRETE_OUT, m_Mode == kDiscreteOut);
    UnitsEdit()->setEnabled(m_Mode == kCounter);
    Find(this, IDC_LOGIC_GROUP)->setVisible(m_Mode == kEvent);
    Find(this, IDC_SPECIAL)->setVisible(m_Mode != kDiscreteOut);
    Find(this, IDC_DEBOUNCE)->setVisible(m_Mode != kDiscreteOut);
    for (int id : {IDC_OUTPUT_ON_DISABLE, IDC_CLEAR_ON_ENABLE, IDC_CLEAR_AFTER_OUTPUT})
        Find(this, id)->setVisible(m_Mode == kCounter);

    const int channel = m_Icon.GetChannel();
    char caption[96];
    std::snprintf(caption, sizeof caption, "TSIM-2; %s   [Address %d]  Chan: DI_%c", modeText,
                  m_Icon.GetModuleAddress(), channel <= 8 ? 'A' + channel : channel + 57);
    setWindowTitle(QString::fromLatin1(caption));
}

void CTSIM2EventCountTTLIconDialog::ChooseMode(int mode)
{
    const int previous = m_Mode;
    m_Mode = mode;
    ShowMode(previous);
}

bool CTSIM2EventCountTTLIconDialog::ValidateEntries()
{
    // A discrete output has no output: nothing it feeds is asked.
    if (m_Mode == kDiscreteOut)
        return true;
    std::size_t position = 0;
    const CConnector* consumer = m_Icon.FindNextConsumer(&m_Icon.GetOutput(0), position);
    const std::uint32_t type = consumer ? consumer->GetInputSignalType() : 0;
    const std::uint32_t wanted = m_Mode == kEvent ? CConnector::kTrigger : 1;
    if (type != 0 && !(type & CConnector::kAdaptive) && type != wanted) {
        RefuseTsim2TypeMismatch(this);
        return false;
    }
    return true;
}

void CTSIM2EventCountTTLIconDialog::StoreEntries()
{
    const std::uint32_t wanted = m_Mode == kEvent ? CConnector::kTrigger : 1;
    if (m_Mode != kDiscreteOut) {
        std::size_t position = 0;
        int inputIndex = CDravexIcon::kNoIndex;
        if (CConnector* consumer = m_Icon.FindNextConsumer(&m_Icon.GetOutput(0), position, &inputIndex);
            consumer && (consumer->GetInputSignalType() & CConnector::kAdaptive)) {
            consumer->SetInputSignalType(wanted | CConnector::kAdaptive);
            if (CDravexIcon* owner = consumer->GetOwner())
                if (InputEntry* entry = owner->EntryAt(inputIndex))
                    entry->linkKind = wanted == CConnector::kTrigger ? kTriggerLink : kDataLink;
        }
    }
    if (m_OpeningMode != kDiscreteOut && m_Mode == kDiscreteOut) {
        m_Icon.RelinkOutput(0);
        m_Icon.ClearLink(CDravexIcon::kTriggerIndex);
        m_Icon.GetTriggerInput().SetLinkPoint({});
    } else if (m_OpeningMode == kDiscreteOut && m_Mode != kDiscreteOut) {
        m_Icon.ClearLink(0);
        m_Icon.GetDataInput(0).SetLinkPoint({});
    }
    static constexpr std::uint16_t kModes[] = {Tsim2DialogsIcon::kEventIn, Tsim2DialogsIcon::kCounterIn, Tsim2DialogsIcon::kDiscreteOut};
    const std::uint16_t mode = kModes[m_Mode];
    m_Icon.ApplyMode(mode);
    std::uint16_t word = m_Icon.GetConfigWord();
    word = WithBit(word, Tsim2DialogsIcon::kDebounce, m_Debounce);
    word = WithBit(word, Tsim2DialogsIcon::kInvert, m_Logic == 1);
    word = WithBit(word, Tsim2DialogsIcon::kOutputOnDisable, m_OutputOnDisable);
    word = WithBit(word, Tsim2DialogsIcon::kClearOnEnable, m_ClearOnEnable);
    word = WithBit(word, Tsim2DialogsIcon::kClearAfterOutput, m_ClearAfterOutput);
    m_Icon.SetConfigWord(word);
    m_Icon.SetVariantFlags(mode);
}

// --- frequency inputs

CTSIM2FreqInIconDialog::CTSIM2FreqInIconDialog(CTSIM2FreqInIcon& icon, QWidget* parent)
    : CIconDialog(&icon.GetRecord(), IDD, &icon, parent), m_Icon(icon)
{
    setWindowTitle(QStringLiteral("TSIM-2!!!!!!"));
    SetOptionalFields(false, false, true);
    UnitsEdit()->setReadOnly(true);
    auto* special = plat::ui::withControlId(new QGroupBox(QStringLiteral("Special"), this), IDC_SPECIAL);
    (new QVBoxLayout(special))->addWidget(IdCheck(special, IDC_DEBOUNCE, QStringLiteral("Enable Debounce filtering")));
    QVBoxLayout* layout = LayOutIconDialog(*this, NameEdit(), [] { return static_cast<int>(kHelpTopic); });
    layout->addWidget(special);
    layout->addStretch();
    layout->addLayout(LabelledRow(this, QStringLiteral("Output Units Label:"), UnitsEdit()));
}

void CTSIM2FreqInIconDialog::OnInitDialog()
{
    CIconDialog::OnInitDialog();
    char caption[96];
    std::snprintf(caption, sizeof caption, "TSIM-2; %s Frequency Input  [Address %d]  Chan: DI_%c", "",
                  m_Icon.GetModuleAddress(), m_Icon.GetChannel() + 57);
    setWindowTitle(QString::fromLatin1(caption));
    SetChecked(this, IDC_DEBOUNCE, m_Icon.GetConfigWord() & Tsim2DialogsIcon::kDebounce);
}

void CTSIM2FreqInIconDialog::StoreEntries()
{
    m_Icon.ApplyMode(Tsim2DialogsIcon::kFrequencyIn);
    std::uint16_t word = WithBit(m_Icon.GetConfigWord(), Tsim2DialogsIcon::kDebounce, IsChecked(this, IDC_DEBOUNCE));
    m_Icon.SetConfigWord(static_cast<std::uint16_t>(word | Tsim2DialogsIcon::kAlwaysSet));
}

// --- frequency and discrete outputs

CTSIM2FreqOutIconDialog::CTSIM2FreqOutIconDialog(CTSIM2FreqOutIcon& icon, QWidget* parent)
    : CIconDialog(&icon.GetRecord(), IDD, &icon, parent), m_Icon(icon)
{
    setWindowTitle(QStringLiteral("TSIM-2!!!!!!"));
    auto* modeBox = new QWidget(this);
    auto* modes = new QGridLayout(modeBox);
    modes->setContentsMargins(0, 0, 0, 0);
    const std::array<std::tuple<int, int, int, const char*>, 2> entries{
        std::tuple{IDC_DISCRETE_PICTURE, Tsim2DialogsIcon::kOutputPicture, IDC_DISCRETE, "Open Collector Discrete Output"},
        std::tuple{IDC_FREQUENCY_PICTURE, Tsim2DialogsIcon::kFrequencyOutPicture, IDC_FREQUENCY, "Frequency Output"}};
    for (int mode = 0; mode < 2; ++mode) {
        const auto& [pictureId, picture, radioId, text] = entries[static_cast<std::size_t>(mode)];
        auto* button = PictureButton(modeBox, pictureId, picture);
        connect(button, &QToolButton::clicked, this, [this, mode] { ChooseMode(mode); });
        auto* radio = IdRadio(modeBox, radioId, QString::fromLatin1(text));
        connect(radio, &QRadioButton::clicked, this, [this, mode] { ChooseMode(mode); });
        modes->addWidget(button, 0, mode, Qt::AlignHCenter);
        modes->addWidget(radio, 1, mode, Qt::AlignHCenter);
    }
    auto* note = IdLabel(this, IDC_NOTE,
                         QStringLiteral("NOTE:  Do NOT assume Hz (cycles per second) when programming output "
                                        "frequencies!  The values for frequency output are defined as 'Cycles per "
                                        "Minute' (not cycles per second)."));
    note->setWordWrap(true);
    auto* pullUp = IdCheck(this, IDC_PULL_UP, QStringLiteral("Use Pullup"));
    pullUp->setVisible(false);

    QVBoxLayout* layout = LayOutIconDialog(*this, NameEdit(), [this] { return HelpTopic(); });
    layout->addWidget(modeBox);
    layout->addWidget(note);
    layout->addWidget(pullUp);
    layout->addStretch();
}

void CTSIM2FreqOutIconDialog::OnInitDialog()
{
    m_Mode = m_Icon.GetMode() == Tsim2DialogsIcon::kFrequencyOut ? kFrequency : kDiscrete;
    m_PullUp = m_Icon.GetConfigWord() & Tsim2DialogsIcon::kPullUp;
    CIconDialog::OnInitDialog();
    UpdateData(false);
    ShowMode();
}

void CTSIM2FreqOutIconDialog::DoDataExchange(bool saveAndValidate)
{
    CIconDialog::DoDataExchange(saveAndValidate);
    if (saveAndValidate)
        m_PullUp = IsChecked(this, IDC_PULL_UP);
    else
        SetChecked(this, IDC_PULL_UP, m_PullUp);
}

void CTSIM2FreqOutIconDialog::ShowMode()
{
    const bool frequency = m_Mode == kFrequency;
    SetChecked(this, IDC_DISCRETE, !frequency);
    SetChecked(this, IDC_FREQUENCY, frequency);
    Find(this, IDC_NOTE)->setVisible(frequency);
    char caption[96];
    std::snprintf(caption, sizeof caption, "TSIM-2; %s [Address %d]  Chan: DO_%c",
                  frequency ? "Frequency Output" : "Discrete Output", m_Icon.GetModuleAddress(),
                  m_Icon.GetChannel() + 57);
    setWindowTitle(QString::fromLatin1(caption));
}

void CTSIM2FreqOutIconDialog::ChooseMode(int mode)
{
    m_Mode = mode;
    ShowMode();
}

bool CTSIM2FreqOutIconDialog::ValidateEntries()
{
    // The wire into the input must carry what the new mode takes.
    const InputEntry& entry = m_Icon.GetInputEntries()[0];
    if (entry.sourceId == 0)
        return true;
    const CDravexIcon* source = m_Icon.FindIcon(0, entry.sourceId);
    if (!source)
        return true;
    const std::uint8_t wanted = m_Mode == kFrequency ? kDataLink : kTriggerLink;
    const OutputEntry* outputs = const_cast<CDravexIcon*>(source)->GetOutputEntries();
    if (outputs && entry.sourceOutput < IconRecord::kMaxOutputs && outputs[entry.sourceOutput].kind != wanted) {
        RefuseTsim2TypeMismatch(this);
        return false;
    }
    return true;
}

void CTSIM2FreqOutIconDialog::StoreEntries()
{
    const std::uint16_t mode = m_Mode == kFrequency ? Tsim2DialogsIcon::kFrequencyOut : Tsim2DialogsIcon::kOpenCollectorOut;
    m_Icon.ApplyMode(mode);
    m_Icon.SetConfigWord(WithBit(m_Icon.GetConfigWord(), Tsim2DialogsIcon::kPullUp, m_PullUp));
    m_Icon.SetVariantFlags(mode);
}

void RegisterTsim2IconDialogs(IconPropertyDialogs& dialogs)
{
    RegisterModalIconDialog<CTSIM2EventCountTTLIconDialog, CTSIM2EventCountTTLIcon>(
        dialogs, CTSIM2EventCountTTLIcon::kHardwareTypeId);
    RegisterModalIconDialog<CTSIM2FreqInIconDialog, CTSIM2FreqInIcon>(dialogs, CTSIM2FreqInIcon::kHardwareTypeId);
    RegisterModalIconDialog<CTSIM2FreqOutIconDialog, CTSIM2FreqOutIcon>(dialogs, CTSIM2FreqOutIcon::kHardwareTypeId);
    RegisterModalIconDialog<CTSIM25VoltIconDialog, CTSIM25VoltIcon>(dialogs, CTSIM25VoltIcon::kHardwareTypeId);
}
