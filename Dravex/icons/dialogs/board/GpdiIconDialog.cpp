#include "GpdiIconDialog.h"

#include "DecimalText.h"
#include "DialogHelpers.h"
#include "GpdiIcon.h"
#include "IconDialogParts.h"
#include "LoggerString.h"
#include "LoggerTextEdit.h"
#include "ModalIconDialog.h"
#include "PictureBitmaps.h"

#include "plat/ui/ControlId.h"
#include "plat/ui/DataExchange.h"
#include "plat/ui/MessageBox.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>

#include <array>
#include <cstdio>

namespace {

constexpr std::array kModeRadios{static_cast<int>(CGpdiIconDialog::IDC_EVENT),
                                 static_cast<int>(CGpdiIconDialog::IDC_COUNTER),
                                 static_cast<int>(CGpdiIconDialog::IDC_FREQUENCY)};
constexpr std::array kEdgeRadios{static_cast<int>(CGpdiIconDialog::IDC_RISING),
                                 static_cast<int>(CGpdiIconDialog::IDC_FALLING)};
constexpr std::array kLogicRadios{static_cast<int>(CGpdiIconDialog::IDC_OUTPUT_HIGH),
                                  static_cast<int>(CGpdiIconDialog::IDC_OUTPUT_LOW)};
constexpr int kHelpTopics[] = {1581, 1591, 1601};
constexpr int kModePictures[] = {CGpdiIcon::kEventPicture, CGpdiIcon::kCounterPicture, CGpdiIcon::kFrequencyPicture};
constexpr std::uint16_t kModeBits[] = {CGpdiIcon::kEventMode, CGpdiIcon::kCounterMode, CGpdiIcon::kFrequencyMode};

template <typename T>
T* Control(QWidget* dialog, int id)
{
    return qobject_cast<T*>(plat::ui::findControl(dialog, id));
}

}  // namespace

CGpdiIconDialog::CGpdiIconDialog(CGpdiIcon& icon, QWidget* parent)
    : CIconDialog(&icon.GetRecord(), IDD, &icon, parent), m_Icon(icon)
{
    setWindowTitle(QStringLiteral("GPDI"));
    SetOptionalFields(false, false, true);
    const auto check = [this](const char* text, int id) {
        return plat::ui::withControlId(new QCheckBox(QString::fromLatin1(text), this), id);
    };

    // Radios exclude the others under their parent, group boxes' included:
    // the mode radios get a parent of their own.
    auto* modeBox = new QWidget(this);
    auto* modes = new QGridLayout(modeBox);
    modes->setContentsMargins(0, 0, 0, 0);
    const char* modeNames[] = {"Event", "Counter", "Frequency"};
    const int pictureIds[] = {IDC_EVENT_PICTURE, IDC_COUNTER_PICTURE, IDC_FREQUENCY_PICTURE};
    for (int mode = 0; mode < 3; ++mode) {
        auto* button = plat::ui::withControlId(new QToolButton(modeBox), pictureIds[mode]);
        button->setIconSize(QSize(32, 32));
        connect(button, &QToolButton::clicked, this, [this, mode] { SelectMode(mode); });
        modes->addWidget(button, 0, mode, Qt::AlignHCenter);
        auto* choice = plat::ui::withControlId(new QRadioButton(QString::fromLatin1(modeNames[mode]), modeBox),
                                               kModeRadios[static_cast<std::size_t>(mode)]);
        connect(choice, &QRadioButton::clicked, this, [this] { OnModeRadio(); });
        modes->addWidget(choice, 1, mode, Qt::AlignHCenter);
    }

    m_CounterGroup = plat::ui::withControlId(new QGroupBox(QStringLiteral("Counter Operation"), this),
                                             IDC_COUNTER_GROUP);
    auto* counterLayout = new QVBoxLayout(m_CounterGroup);
    for (auto [text, id] : {std::pair{"Increment Count on Rising edge", IDC_RISING},
                            {"Increment Count on Falling edge", IDC_FALLING}}) {
        auto* button = new QRadioButton(QString::fromLatin1(text), m_CounterGroup);
        counterLayout->addWidget(plat::ui::withControlId(button, id));
    }
    m_EventGroup = plat::ui::withControlId(new QGroupBox(QStringLiteral("Output Logic"), this), IDC_EVENT_GROUP);
    auto* eventLayout = new QVBoxLayout(m_EventGroup);
    for (auto [text, id] : {std::pair{"Output is HIGH when Input is HIGH", IDC_OUTPUT_HIGH},
                            {"Output is LOW when Input is HIGH", IDC_OUTPUT_LOW}}) {
        auto* button = new QRadioButton(QString::fromLatin1(text), m_EventGroup);
        eventLayout->addWidget(plat::ui::withControlId(button, id));
    }

    auto* options = new QVBoxLayout;
    options->addWidget(check("Enable Pull-up        (allows switch type input)", IDC_PULL_UP));
    options->addWidget(check("Enable Debounce filtering", IDC_DEBOUNCE));
    options->addWidget(check("Output Count upon DISABLE", IDC_OUTPUT_ON_DISABLE));
    options->addWidget(check("Clear  Count upon ENABLE", IDC_CLEAR_ON_ENABLE));
    options->addWidget(check("Clear Count after OUTPUT", IDC_CLEAR_AFTER_OUTPUT));

    m_Slider = plat::ui::withControlId(new QSlider(Qt::Horizontal, this), IDC_SLIDER);
    connect(m_Slider, &QSlider::valueChanged, this, [this](int position) { OnSliderMoved(position); });
    auto* frequency = new QGridLayout;
    frequency->addWidget(m_Slider, 0, 0, 1, 2);
    const auto readOnly = [this](int id) {
        auto* edit = plat::ui::withControlId(new QLineEdit(this), id);
        edit->setReadOnly(true);
        return edit;
    };
    frequency->addWidget(plat::ui::withControlId(new QLabel(QStringLiteral("Minimum Measurable Frequency"), this),
                                                 IDC_MIN_FREQUENCY_LABEL),
                         1, 0);
    frequency->addWidget(readOnly(IDC_MIN_FREQUENCY), 1, 1);
    frequency->addWidget(
        plat::ui::withControlId(new QLabel(QStringLiteral("Worst-Case Sampling Delay"), this), IDC_DELAY_LABEL), 2, 0);
    frequency->addWidget(readOnly(IDC_DELAY), 2, 1);

    auto* unitsRow = new QHBoxLayout;
    unitsRow->addWidget(plat::ui::withControlId(new QLabel(QStringLiteral("Output Units Label:"), this),
                                                IDC_UNITS_LABEL));
    unitsRow->addWidget(UnitsEdit(), 1);

    QVBoxLayout* layout = LayOutIconDialog(*this, NameEdit(), [this] { return HelpTopic(); });
    layout->addWidget(plat::ui::withControlId(new QLabel(QStringLiteral("General Purpose Digital Input"), this),
                                              IDC_TITLE));
    layout->addWidget(modeBox);
    // The counter and event groups take turns in one place.
    layout->addWidget(m_CounterGroup);
    layout->addWidget(m_EventGroup);
    layout->addLayout(options);
    layout->addLayout(frequency);
    // The modes show different controls: what a mode lacks leaves room at the foot.
    layout->addStretch();
    layout->addLayout(unitsRow);
}

int CGpdiIconDialog::HelpTopic() const
{
    return kHelpTopics[m_Mode];
}

CConnector* CGpdiIconDialog::FirstConsumer(int* inputIndex)
{
    std::size_t position = 0;
    return m_Icon.FindNextConsumer(&m_Icon.GetOutput(0), position, inputIndex);
}

void CGpdiIconDialog::OnInitDialog()
{
    const std::uint16_t flags = m_Icon.GetFlags();
    const std::uint16_t mode = flags & CGpdiIcon::kModeMask;
    // A consumer that cannot take the stored mode's output leaves the mode
    // undetermined: shown as event.
    bool undetermined = false;
    if (const CConnector* consumer = FirstConsumer()) {
        const bool onOff = (consumer->GetInputSignalType() & ~CConnector::kAdaptive) == CConnector::kTrigger;
        undetermined = onOff != (mode == CGpdiIcon::kEventMode);
    }
    m_Mode = undetermined                         ? kEvent
             : mode == CGpdiIcon::kCounterMode    ? kCounter
             : mode == CGpdiIcon::kFrequencyMode  ? kFrequency
                                                  : kEvent;
    CIconDialog::OnInitDialog();
    UpdateModeControls(m_Mode);

    m_Edge = flags & CGpdiIcon::kFallingEdge ? 1 : 0;
    m_Logic = flags & CGpdiIcon::kInvert ? 1 : 0;
    m_PullUp = flags & CGpdiIcon::kPullUp;
    m_Debounce = flags & CGpdiIcon::kDebounce;
    m_OutputOnDisable = flags & CGpdiIcon::kOutputOnDisable;
    m_ClearOnEnable = flags & CGpdiIcon::kClearOnEnable;
    m_ClearAfterOutput = flags & CGpdiIcon::kClearAfterOutput;

    const int pictureIds[] = {IDC_EVENT_PICTURE, IDC_COUNTER_PICTURE, IDC_FREQUENCY_PICTURE};
    for (int i = 0; i < 3; ++i)
        if (auto* button = Control<QToolButton>(this, pictureIds[i]))
            button->setIcon(PictureBitmapIcon(kModePictures[i]));

    m_Frequency = m_Icon.GetFrequency();
    {
        const QSignalBlocker quiet(m_Slider);
        m_Slider->setRange(1, 10000);
        m_Slider->setValue(FrequencyToSliderPosition(m_Frequency));
    }
    ShowFrequency(m_Frequency, 6);
    UpdateData(false);
}

void CGpdiIconDialog::DoDataExchange(bool saveAndValidate)
{
    CIconDialog::DoDataExchange(saveAndValidate);
    plat::ui::DataExchange dx(this, saveAndValidate);
    plat::ui::ddxRadio(dx, kModeRadios, m_Mode);
    plat::ui::ddxRadio(dx, kEdgeRadios, m_Edge);
    plat::ui::ddxRadio(dx, kLogicRadios, m_Logic);
    const std::pair<int, bool*> checks[] = {{IDC_PULL_UP, &m_PullUp},
                                            {IDC_DEBOUNCE, &m_Debounce},
                                            {IDC_OUTPUT_ON_DISABLE, &m_OutputOnDisable},
                                            {IDC_CLEAR_ON_ENABLE, &m_ClearOnEnable},
                                            {IDC_CLEAR_AFTER_OUTPUT, &m_ClearAfterOutput}};
    for (const auto& [id, value] : checks) {
        if (saveAndValidate)
            *value = IsChecked(this, id);
        else
            SetChecked(this, id, *value);
    }
    if (m_Mode < 0)
        m_Mode = kEvent;
}

void CGpdiIconDialog::UpdateModeControls(int previousMode)
{
    const bool counter = m_Mode == kCounter;
    for (int id : {IDC_OUTPUT_ON_DISABLE, IDC_CLEAR_ON_ENABLE, IDC_CLEAR_AFTER_OUTPUT})
        plat::ui::findControl(this, id)->setVisible(counter);
    UnitsEdit()->setEnabled(counter);

    const char* modeName = "Event";
    switch (m_Mode) {
    case kFrequency:
        m_Units = LoggerText::FromAscii("Hz");
        modeName = "Frequency";
        break;
    case kCounter:
        // Units the user gave the counter stay while it stays a counter.
        if (previousMode != kCounter)
            m_Units = LoggerText::FromAscii("Counts");
        modeName = "Counter";
        break;
    default: m_Units = LoggerText::FromAscii("Hi/Low"); break;
    }
    SetLoggerText(UnitsEdit(), m_Units);

    m_EventGroup->setVisible(m_Mode == kEvent);
    m_CounterGroup->setVisible(counter);
    for (int id : {IDC_SLIDER, IDC_MIN_FREQUENCY, IDC_MIN_FREQUENCY_LABEL, IDC_DELAY, IDC_DELAY_LABEL})
        plat::ui::findControl(this, id)->setVisible(m_Mode == kFrequency);

    char caption[96];
    std::snprintf(caption, sizeof caption, "GPDI; %s Mode        [CPU]         Chan: DI_%c", modeName,
                  'A' + m_Icon.GetChannel());
    setWindowTitle(QString::fromLatin1(caption));
}

void CGpdiIconDialog::OnModeRadio()
{
    const int previous = m_Mode;
    UpdateData(true);
    UpdateModeControls(previous);
    UpdateData(false);
}

void CGpdiIconDialog::SelectMode(int mode)
{
    const int previous = m_Mode;
    UpdateData(true);
    m_Mode = mode;
    UpdateModeControls(previous);
    UpdateData(false);
}

void CGpdiIconDialog::OnSliderMoved(int position)
{
    m_SliderMoved = true;
    m_Frequency = static_cast<float>(SliderPositionToFrequency(position));
    ShowFrequency(SliderPositionToFrequency(position), 4);
}

// The fields are read back with a point, whatever the user's locale.
void CGpdiIconDialog::ShowFrequency(double hz, int decimals)
{
    Control<QLineEdit>(this, IDC_MIN_FREQUENCY)->setText(QString::fromStdString(decimal::FormatFixed(hz, decimals)));
    Control<QLineEdit>(this, IDC_DELAY)->setText(QString::fromStdString(decimal::FormatFixed(1.0 / hz, decimals)));
}

bool CGpdiIconDialog::ValidateEntries()
{
    const CConnector* consumer = FirstConsumer();
    if (!consumer)
        return true;
    const std::uint32_t type = consumer->GetInputSignalType();
    if (!(type & CConnector::kAdaptive) && type != WantedSignalType()) {
        plat::ui::messageBox(QStringLiteral("This output type does not match what you are connected to."),
                             QStringLiteral("Warning"), plat::ui::Buttons::Ok, plat::ui::Icon::None, this);
        return false;
    }
    return true;
}

void CGpdiIconDialog::StoreEntries()
{
    const std::uint32_t wanted = WantedSignalType();
    int inputIndex = CDravexIcon::kNoIndex;
    if (CConnector* consumer = FirstConsumer(&inputIndex);
        consumer && (consumer->GetInputSignalType() & CConnector::kAdaptive)) {
        consumer->SetInputSignalType(wanted | CConnector::kAdaptive);
        if (CDravexIcon* owner = consumer->GetOwner())
            if (InputEntry* entry = owner->EntryAt(inputIndex))
                entry->linkKind = wanted == CConnector::kTrigger ? kTriggerLink : kDataLink;
    }

    const std::uint16_t mode = kModeBits[m_Mode];
    std::uint16_t flags = m_Icon.GetFlags() & CGpdiIcon::kChannelMask;
    flags |= mode | CGpdiIcon::kAlwaysSet;
    const std::pair<bool, std::uint16_t> bits[] = {{m_Debounce, CGpdiIcon::kDebounce},
                                                   {m_Edge == 1, CGpdiIcon::kFallingEdge},
                                                   {m_Logic == 1, CGpdiIcon::kInvert},
                                                   {m_OutputOnDisable, CGpdiIcon::kOutputOnDisable},
                                                   {m_ClearOnEnable, CGpdiIcon::kClearOnEnable},
                                                   {m_ClearAfterOutput, CGpdiIcon::kClearAfterOutput},
                                                   {m_PullUp, CGpdiIcon::kPullUp}};
    for (const auto& [on, bit] : bits)
        if (on)
            flags |= bit;
    m_Icon.SetFlags(flags);
    m_Icon.SetOutputMode(mode);
    m_Icon.SetVariantFlags(mode);
    if (m_SliderMoved)
        m_Icon.SetFrequency(m_Frequency);
}

void RegisterGpdiIconDialog(IconPropertyDialogs& dialogs)
{
    RegisterModalIconDialog<CGpdiIconDialog, CGpdiIcon>(dialogs, CGpdiIcon::kHardwareTypeId);
}
