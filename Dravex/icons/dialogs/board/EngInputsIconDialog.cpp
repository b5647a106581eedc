#include "EngInputsIconDialog.h"

#include "DecimalText.h"
#include "DialogHelpers.h"
#include "EngInputsIcon.h"
#include "IconDialogParts.h"
#include "LoggerString.h"
#include "LoggerTextEdit.h"
#include "ModalIconDialog.h"
#include "PictureBitmaps.h"

#include "plat/ui/ControlId.h"
#include "plat/ui/DataExchange.h"
#include "plat/ui/MessageBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <string>

namespace {

using Icon = CEngInputsIcon;
using Texts = std::array<const char*, 8>;

// Range and type texts by index; null: the radio is hidden.
constexpr Texts kVdcHighRanges{"-15 to +30 V", "-8  to +15 V", "-4  to +7.5 V", "-2  to +3 V"};
constexpr Texts kVdcLowRanges{"-1.2 to +2.0 V",  "-0.6 to +1.0 V", "-300 to +500 mV", "-120 to +200 mV",
                              "-60  to +100 mV", "-45  to +80 mV", "-35  to +60 mV",  "-10  to +20 mV"};
constexpr Texts kCurrentRanges{"-12  to +20 mA", "-6   to +10 mA", "-3   to +5 mA", "-1.2 to +2 mA",
                               "-600 to +1000 uA"};
// Thermocouples by [limited][celsius].
constexpr Texts kThermocouples[2][2] = {
    {{"J -328 to +1832 F", "K -454 to +2498 F", "E -454 to +1832 F", "T -454 to +752 F", "R -58  to +3214 F",
      "S -58  to +3214 F", "N -454 to +2372 F"},
     {"J -200 to +1000 C", "K -270 to +1370 C", "E -270 to +1000 C", "T -270 to +400 C", "R -50  to +1768 C",
      "S -50  to +1768 C", "N -270 to +1300 C"}},
    {{"J -454 to 797 F", "K -454 to 1027 F", "E -454 to 1580 F", "T   N/A ", "R   N/A ", "S   N/A ",
      "N -454 to 1198 F"},
     {"J -200 to 425 C", "K -270 to 553 C", "E -270 to 860 C", "T   N/A ", "R   N/A ", "S   N/A",
      "N -270 to 648 C"}},
};

constexpr std::array kTypeRadios{static_cast<int>(CEngInputsIconDialog::IDC_THERMOCOUPLE),
                                 static_cast<int>(CEngInputsIconDialog::IDC_VDC_LOW)};
constexpr std::array kNoiseRadios{static_cast<int>(CEngInputsIconDialog::IDC_NOISE_NONE),
                                  static_cast<int>(CEngInputsIconDialog::IDC_NOISE_50),
                                  static_cast<int>(CEngInputsIconDialog::IDC_NOISE_60)};
constexpr std::array kUnitsRadios{static_cast<int>(CEngInputsIconDialog::IDC_FAHRENHEIT),
                                  static_cast<int>(CEngInputsIconDialog::IDC_CELSIUS)};
constexpr std::array kLimitRadios{static_cast<int>(CEngInputsIconDialog::IDC_FULL_RANGE),
                                  static_cast<int>(CEngInputsIconDialog::IDC_LIMITED_RANGE)};

bool IsTcOnlyFullRange(int index)
{
    return index >= 3 && index <= 5;  // T, R, S
}

}  // namespace

CEngInputsIconDialog::CEngInputsIconDialog(CEngInputsIcon& icon, QWidget* parent)
    : CIconDialog(&icon.GetRecord(), IDD, &icon, parent), m_Icon(icon), m_WorkingId(icon.GetDisplayTypeId())
{
    setWindowTitle(QStringLiteral("CPU Board Analog Input"));
    SetOptionalFields(false, false, true);
    // The range radios take the ids 1060 to 1065, which the base's source
    // fields (never shown here) give up.
    for (int input = 1; input <= 4; ++input)
        plat::ui::setControlId(SourceEdit(input), 0);

    const auto radio = [](const QString& text, int id, QWidget* parent) {
        return plat::ui::withControlId(new QRadioButton(text, parent), id);
    };

    m_InputTypeGroup =
        plat::ui::withControlId(new QGroupBox(QStringLiteral("Input Type"), this), IDC_INPUT_TYPE_GROUP);
    auto* typeLayout = new QGridLayout(m_InputTypeGroup);
    const int pictures[] = {IDC_TC_PICTURE, IDC_VDC_PICTURE};
    const char* typeNames[] = {"Thermocouple", "Vdc (low)"};
    for (int type = 0; type < 2; ++type) {
        auto* button = plat::ui::withControlId(new QToolButton(m_InputTypeGroup), pictures[type]);
        button->setIconSize(QSize(32, 32));
        connect(button, &QToolButton::clicked, this, [this, type] { SetInputType(type); });
        typeLayout->addWidget(button, 0, type, Qt::AlignHCenter);
        QRadioButton* choice = radio(QString::fromLatin1(typeNames[type]), kTypeRadios[static_cast<std::size_t>(type)],
                                     m_InputTypeGroup);
        connect(choice, &QRadioButton::clicked, this, [this] { SetInputType(-1); });
        typeLayout->addWidget(choice, 1, type, Qt::AlignHCenter);
    }
    typeLayout->addWidget(plat::ui::withControlId(new QLabel(QStringLiteral("Fixed at 0.0 to +3.2 Vdc"),
                                                             m_InputTypeGroup),
                                                  IDC_FIXED_TEXT),
                          2, 0, 1, 2);

    m_TypeGroup = plat::ui::withControlId(new QGroupBox(QStringLiteral("Type"), this), IDC_TYPE_GROUP);
    auto* rangeLayout = new QVBoxLayout(m_TypeGroup);
    for (std::size_t i = 0; i < kRangeIds.size(); ++i) {
        QRadioButton* choice = radio(QString(), kRangeIds[i], m_TypeGroup);
        connect(choice, &QRadioButton::clicked, this, [this] { OnRangeRadio(); });
        m_RangeRadios[i] = choice;
        rangeLayout->addWidget(choice);
    }

    // Radios exclude the others under their parent, group boxes' included:
    // the units pair gets a parent of its own.
    auto* unitsBox = new QWidget(this);
    auto* unitsChoice = new QHBoxLayout(unitsBox);
    unitsChoice->setContentsMargins(0, 0, 0, 0);
    for (std::size_t i = 0; i < kUnitsRadios.size(); ++i) {
        QRadioButton* choice = radio(i == 0 ? QStringLiteral("Fahrenheit") : QStringLiteral("Celsius"),
                                     kUnitsRadios[i], unitsBox);
        connect(choice, &QRadioButton::clicked, this, [this] { OnUnitsChoice(); });
        unitsChoice->addWidget(choice);
    }

    m_RangeGroup =
        plat::ui::withControlId(new QGroupBox(QStringLiteral("Thermocouple Range"), this), IDC_TC_RANGE_GROUP);
    auto* limitLayout = new QVBoxLayout(m_RangeGroup);
    for (std::size_t i = 0; i < kLimitRadios.size(); ++i) {
        QRadioButton* choice = radio(i == 0 ? QStringLiteral("Full Range")
                                            : QStringLiteral("Limited Range (Types J,K,E and  N Only)"),
                                     kLimitRadios[i], m_RangeGroup);
        connect(choice, &QRadioButton::clicked, this, [this] { OnThermocoupleRange(); });
        limitLayout->addWidget(choice);
    }

    auto* filter =
        plat::ui::withControlId(new QGroupBox(QStringLiteral("Input Filtering"), this), IDC_FILTER_GROUP);
    auto* filterLayout = new QHBoxLayout(filter);
    const char* noiseNames[] = {"none", "50 Hz", "60 Hz"};
    for (std::size_t i = 0; i < kNoiseRadios.size(); ++i)
        filterLayout->addWidget(radio(QString::fromLatin1(noiseNames[i]), kNoiseRadios[i], filter));

    auto* settling = plat::ui::withControlId(new QComboBox(this), IDC_SETTLING);
    for (int percent = 100; percent <= 400; percent += 20)
        settling->addItem(QStringLiteral("%1 %").arg(percent));
    auto* settlingRow = new QHBoxLayout;
    settlingRow->addWidget(new QLabel(QStringLiteral("Settling Time:"), this));
    settlingRow->addWidget(settling);
    settlingRow->addWidget(
        plat::ui::withControlId(new QLabel(QStringLiteral(" (Normal use set to 100%)"), this), IDC_SETTLING_NOTE));
    settlingRow->addStretch();

    auto* scaling = plat::ui::withControlId(
        new QCheckBox(QStringLiteral("Enable scaling:   Output = (1.000 * input) + 0.000"), this), IDC_SCALING);
    connect(scaling, &QCheckBox::clicked, this, [this] { OnScaling(); });
    auto* edit = plat::ui::withControlId(new QPushButton(QStringLiteral("Edit"), this), IDC_EDIT_SCALING);
    edit->setAutoDefault(false);
    connect(edit, &QPushButton::clicked, this, [this] { OnEditScaling(); });
    auto* scalingRow = new QHBoxLayout;
    scalingRow->addWidget(scaling, 1);
    scalingRow->addWidget(edit);

    auto* unitsRow = new QHBoxLayout;
    unitsRow->addWidget(
        plat::ui::withControlId(new QLabel(QStringLiteral("Output Units Label:"), this), IDC_UNITS_LABEL));
    unitsRow->addWidget(UnitsEdit(), 1);

    auto* left = new QVBoxLayout;
    left->addWidget(m_InputTypeGroup);
    left->addWidget(m_TypeGroup);
    left->addStretch();
    auto* right = new QVBoxLayout;
    right->addWidget(unitsBox);
    right->addWidget(m_RangeGroup);
    right->addWidget(filter);
    right->addLayout(settlingRow);
    right->addLayout(scalingRow);
    right->addLayout(unitsRow);
    right->addStretch();
    auto* columns = new QHBoxLayout;
    columns->addLayout(left);
    columns->addLayout(right, 1);

    QVBoxLayout* layout = LayOutIconDialog(*this, NameEdit(), [this] { return HelpTopic(); });
    layout->addLayout(columns);
}

bool CEngInputsIconDialog::FixedRange() const
{
    return m_Icon.IsFixedRange();
}

int CEngInputsIconDialog::HelpTopic() const
{
    const bool vu = m_Icon.GetLoggerType() != 0;
    switch (m_WorkingId) {
    case Icon::kVdcHighId: return vu ? 12507 : 0;
    case Icon::kVdcLowId: return vu ? 12506 : 1661;
    case Icon::kMilliampId: return vu ? 12508 : 1621;
    case Icon::kThermocoupleId: return vu ? 12505 : 1651;
    default: return 0;
    }
}

void CEngInputsIconDialog::Show(int id, bool visible)
{
    if (QWidget* control = plat::ui::findControl(this, id))
        control->setVisible(visible);
}

void CEngInputsIconDialog::Enable(int id, bool enabled)
{
    if (QWidget* control = plat::ui::findControl(this, id))
        control->setEnabled(enabled);
}

void CEngInputsIconDialog::OnInitDialog()
{
    m_Gain = m_Icon.GetGain();
    m_Offset = m_Icon.GetOffset();
    const std::uint16_t flags = m_Icon.GetFlags();
    if (m_Icon.GetLoggerType() == 0)
        m_Icon.SetFixedRange(m_Icon.GetChannel() == 2);
    m_Scaling = m_WorkingId != Icon::kThermocoupleId && (flags & Icon::kScaling);

    switch (flags & Icon::kKindMask) {
    case Icon::kCelsius:
    case Icon::kFahrenheit:
        m_WorkingId = Icon::kThermocoupleId;
        m_InputType = 0;
        break;
    case Icon::kCurrent: m_WorkingId = Icon::kMilliampId; break;
    default:
        m_WorkingId = flags & Icon::kHighLevel ? Icon::kVdcHighId : Icon::kVdcLowId;
        m_InputType = 1;
        break;
    }
    ShowTitle();
    if (m_WorkingId == Icon::kThermocoupleId)
        m_Celsius = (flags & Icon::kKindMask) == Icon::kFahrenheit ? 0 : 1;

    m_Range = flags & Icon::kRangeMask;
    // A current or Fahrenheit record has no eighth range.
    if ((flags & Icon::kCurrent) && m_Range == 7)
        m_Range = 0;
    m_Noise = flags & Icon::kReject50Hz ? 1 : flags & Icon::kReject60Hz ? 2 : 0;
    m_Settling = (flags & Icon::kSettlingMask) >> Icon::kSettlingShift;
    m_Limited = flags & Icon::kLimitedRange ? 1 : 0;

    CIconDialog::OnInitDialog();
    UpdateControls();
    UpdateUnits();
    m_RangeGroup->setVisible(m_InputType == 0);
    UpdateData(false);
}

void CEngInputsIconDialog::DoDataExchange(bool saveAndValidate)
{
    CIconDialog::DoDataExchange(saveAndValidate);
    plat::ui::DataExchange dx(this, saveAndValidate);
    plat::ui::ddxRadio(dx, kTypeRadios, m_InputType);
    plat::ui::ddxRadio(dx, kNoiseRadios, m_Noise);
    plat::ui::ddxCBIndex(dx, IDC_SETTLING, m_Settling);
    plat::ui::ddxRadio(dx, kUnitsRadios, m_Celsius);
    plat::ui::ddxRadio(dx, kLimitRadios, m_Limited);
    plat::ui::ddxRadio(dx, kRangeIds, m_Range);
    auto* scaling = qobject_cast<QAbstractButton*>(plat::ui::findControl(this, IDC_SCALING));
    if (saveAndValidate)
        m_Scaling = scaling->isChecked();
    else
        scaling->setChecked(m_Scaling);
    // A group left without a choice reads as its first.
    for (int* value : {&m_Noise, &m_Settling, &m_Celsius, &m_Limited, &m_Range})
        if (*value < 0)
            *value = 0;
}

void CEngInputsIconDialog::ShowTitle()
{
    setWindowTitle(QString::fromStdString(m_Icon.BuildDialogTitle(m_WorkingId)));
}

void CEngInputsIconDialog::UpdateControls()
{
    if (auto* button = qobject_cast<QToolButton*>(plat::ui::findControl(this, IDC_TC_PICTURE)))
        button->setIcon(PictureBitmapIcon(Icon::kThermocoupleId));
    if (auto* button = qobject_cast<QToolButton*>(plat::ui::findControl(this, IDC_VDC_PICTURE)))
        button->setIcon(PictureBitmapIcon(Icon::kVdcLowId));

    const bool thermocouple = m_WorkingId == Icon::kThermocoupleId;
    const bool fixed = FixedRange();
    Show(IDC_FAHRENHEIT, thermocouple && !fixed);
    Show(IDC_CELSIUS, thermocouple && !fixed);
    Show(IDC_UNITS_LABEL, !thermocouple);
    UnitsEdit()->setVisible(!thermocouple);
    m_InputTypeGroup->setTitle(fixed ? QStringLiteral("Input Range") : QStringLiteral("Input Type"));
    m_TypeGroup->setTitle(thermocouple ? QStringLiteral("Type") : QStringLiteral("Range"));

    const auto setTexts = [this](const Texts& texts) {
        for (std::size_t i = 0; i < texts.size(); ++i) {
            m_RangeRadios[i]->setVisible(texts[i] != nullptr);
            if (texts[i])
                m_RangeRadios[i]->setText(QString::fromLatin1(texts[i]));
        }
    };
    if (fixed) {
        Show(IDC_FIXED_TEXT, true);
        m_TypeGroup->hide();
        for (int id : {IDC_THERMOCOUPLE, IDC_VDC_LOW, IDC_TC_PICTURE, IDC_VDC_PICTURE})
            Show(id, false);
        if (auto* text = qobject_cast<QLabel*>(plat::ui::findControl(this, IDC_FIXED_TEXT)))
            text->setText(m_WorkingId == Icon::kVdcLowId ? QStringLiteral("Fixed at 0.0 to +3.2 Vdc")
                                                         : QStringLiteral("Fixed at 0 to +32 mAdc"));
    } else {
        Show(IDC_FIXED_TEXT, false);
        m_TypeGroup->show();
        for (std::size_t i = 0; i < m_RangeRadios.size(); ++i)
            m_RangeRadios[i]->setVisible(i < 7 || !thermocouple);
        m_InputTypeGroup->show();
        switch (m_WorkingId) {
        case Icon::kVdcHighId:
            setTexts(kVdcHighRanges);
            m_InputTypeGroup->hide();
            break;
        case Icon::kVdcLowId:
            if (m_Name.empty() || m_Name == LoggerText::FromAscii("Thrmocpl"))
                m_Name = LoggerText::FromAscii("VDC low");
            setTexts(kVdcLowRanges);
            break;
        case Icon::kMilliampId:
            setTexts(kCurrentRanges);
            m_InputTypeGroup->hide();
            break;
        case Icon::kThermocoupleId:
            if (m_Name.empty() || m_Name == LoggerText::FromAscii("VDC low"))
                m_Name = LoggerText::FromAscii("TC");
            UpdateThermocoupleLabels();
            break;
        default: break;
        }
        const bool typeChoice = m_WorkingId == Icon::kVdcLowId || thermocouple;
        for (int id : {IDC_THERMOCOUPLE, IDC_VDC_LOW, IDC_TC_PICTURE, IDC_VDC_PICTURE})
            Show(id, typeChoice);
    }
    ShowTitle();
    UpdateThermocoupleLabels();
    UpdateScalingText();
    UpdateUnits();
}

void CEngInputsIconDialog::UpdateThermocoupleLabels()
{
    for (int i = 3; i <= 5; ++i)
        m_RangeRadios[static_cast<std::size_t>(i)]->setEnabled(true);
    if (m_WorkingId != Icon::kThermocoupleId)
        return;
    const Texts& texts = kThermocouples[m_Limited == 1 ? 1 : 0][Celsius() ? 1 : 0];
    for (std::size_t i = 0; i < texts.size(); ++i)
        m_RangeRadios[i]->setText(texts[i] ? QString::fromLatin1(texts[i]) : QString());
    for (int i = 3; i <= 5; ++i)
        m_RangeRadios[static_cast<std::size_t>(i)]->setEnabled(m_Limited != 1);
    UpdateUnits();
}

void CEngInputsIconDialog::UpdateScalingText()
{
    if (m_WorkingId == Icon::kThermocoupleId) {
        Show(IDC_SCALING, false);
        Show(IDC_EDIT_SCALING, false);
        return;
    }
    Show(IDC_SCALING, true);
    Show(IDC_EDIT_SCALING, true);
    Enable(IDC_EDIT_SCALING, m_Scaling);
    Enable(IDC_UNITS_LABEL, m_Scaling);
    UnitsEdit()->setEnabled(m_Scaling);
    std::string text = "Enable scaling:\nOutput = (1.0 * input) + 0.0";
    if (m_Scaling)
        text = "Enable scaling:\nOutput = (" + decimal::FormatGeneral(m_Gain, 6) + " * input) + " +
               decimal::FormatGeneral(m_Offset, 6);
    if (auto* box = qobject_cast<QAbstractButton*>(plat::ui::findControl(this, IDC_SCALING)))
        box->setText(QString::fromStdString(text));
}

void CEngInputsIconDialog::UpdateUnits()
{
    if (m_WorkingId == Icon::kThermocoupleId)
        m_Units = LoggerText::FromLoggersOwnBytes(Celsius() ? "'C" : "'F");
    else if (!m_Scaling || m_Units == LoggerText::FromAscii("'C") || m_Units == LoggerText::FromAscii("'F"))
        // A text the user typed under scaling stays.
        m_Units = LoggerText::FromLoggersOwnBytes(m_WorkingId == Icon::kMilliampId ? "mA" : "VDC");
    SetLoggerText(UnitsEdit(), m_Units);
}

void CEngInputsIconDialog::SetInputType(int type)
{
    const int previous = m_InputType;
    UpdateData(true);
    if (type >= 0)
        m_InputType = type;
    m_WorkingId = m_InputType == 0 ? Icon::kThermocoupleId : Icon::kVdcLowId;
    if (m_InputType == 0) {
        m_RangeGroup->show();
        m_Scaling = false;
        UpdateThermocoupleLabels();
    } else {
        m_RangeGroup->hide();
        m_Scaling = m_Gain != 1.0f || m_Offset != 0.0f;
    }
    UpdateUnits();
    if (m_InputType != previous)
        m_Range = 0;
    UpdateControls();
    ShowTitle();
    UpdateData(false);
}

void CEngInputsIconDialog::OnScaling()
{
    UpdateData(true);
    UpdateScalingText();
    UpdateData(false);
}

void CEngInputsIconDialog::OnEditScaling()
{
    UpdateData(true);
    CScalingEquationDialog equation(m_Gain, m_Offset, this);
    if (equation.exec() == QDialog::Accepted) {
        m_Gain = equation.GetGain();
        m_Offset = equation.GetOffset();
    }
    UpdateScalingText();
    UpdateUnits();
    UpdateData(false);
}

void CEngInputsIconDialog::OnUnitsChoice()
{
    UpdateData(true);
    UpdateThermocoupleLabels();
    UpdateData(false);
}

void CEngInputsIconDialog::OnRangeRadio()
{
    UpdateData(true);
    m_RangeGroup->setEnabled(!(m_WorkingId == Icon::kThermocoupleId && IsTcOnlyFullRange(m_Range)));
}

void CEngInputsIconDialog::OnThermocoupleRange()
{
    const int before = m_Limited;
    UpdateData(true);
    if (IsTcOnlyFullRange(m_Range)) {
        plat::ui::messageBox(QStringLiteral("Limited Range not supported for this TC type"), QString(),
                             plat::ui::Buttons::Ok, plat::ui::Icon::None, this);
        // The type has no limited range: the choice goes back.
        m_Limited = before;
        UpdateData(false);
        return;
    }
    UpdateThermocoupleLabels();
    UpdateData(false);
}

bool CEngInputsIconDialog::ValidateEntries()
{
    // No scaling to speak of: the tick goes, and the units follow.
    if (m_Gain == 1.0f && m_Offset == 0.0f)
        m_Scaling = false;
    UpdateUnits();
    UpdateData(false);
    return true;
}

void CEngInputsIconDialog::StoreEntries()
{
    m_Icon.SetDisplayTypeId(m_WorkingId);
    std::uint16_t flags = m_Icon.GetFlags() & Icon::kChannelMask;
    if (m_Scaling)
        flags |= Icon::kScaling;
    m_Icon.SetGain(m_Gain);
    m_Icon.SetOffset(m_Offset);
    flags |= static_cast<std::uint16_t>((m_Settling << Icon::kSettlingShift) & Icon::kSettlingMask);
    if (m_Noise == 1)
        flags |= Icon::kReject50Hz;
    else if (m_Noise == 2)
        flags |= Icon::kReject60Hz;
    if (m_WorkingId == Icon::kMilliampId)
        flags |= Icon::kCurrent;
    else if (m_WorkingId == Icon::kThermocoupleId)
        flags |= Celsius() ? Icon::kCelsius : Icon::kFahrenheit;
    else if (m_WorkingId == Icon::kVdcHighId)
        flags |= Icon::kHighLevel;
    flags |= static_cast<std::uint16_t>(m_Range & Icon::kRangeMask);
    if (m_Limited == 1)
        flags |= Icon::kLimitedRange;
    m_Icon.SetFlags(flags);
}

void RegisterEngInputsIconDialog(IconPropertyDialogs& dialogs)
{
    for (int id : {Icon::kVdcHighId, Icon::kVdcLowId, Icon::kMilliampId, Icon::kThermocoupleId})
        RegisterModalIconDialog<CEngInputsIconDialog, CEngInputsIcon>(dialogs, id);
}
