/*
 * Builds and runs the property dialogs of one module's analog inputs, turning a packed
 * configuration word into controls and back. A shared base unpacks speed, excitation, scaling,
 * gain and offset into members, and its click handlers change those members and refresh the
 * dependent texts. A derived dialog decodes the range into m_Range before it calls the base
 * OnInitDialog, because the base selects the button from it. On storing, StoreSampling writes gain
 * and offset and returns the shared bits, to which the derived dialog adds its type and range. The
 * cold junction dialog stands apart and handles just the units.
 */
#include "Tsim7InputDialogs.h"

#include "DecimalText.h"
#include "DialogHelpers.h"
#include "IconDialogParts.h"
#include "LoggerString.h"
#include "LoggerTextEdit.h"
#include "ModalIconDialog.h"
#include "PictureBitmaps.h"
#include "Tsim7InputsIcon.h"

#include "plat/PrivateProfile.h"
#include "plat/ui/ControlId.h"
#include "plat/ui/MessageBox.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>

#include <cstdio>
#include <string>

namespace {

// The captions are printf formats that must take an int and then a character, in that order,
// because SetCaption passes the module address and the channel letter to whichever one it is
// given.
constexpr const char* kMaCaption = "mAdc Input, Isolated                     [TSIM-7]                   Chan: %d_%c";
constexpr const char* kVdcHighCaption = "Vdc Input - High Level Isolated          [TSIM-7]                   Chan: %d_%c";
constexpr const char* kThermocoupleCaption = "Thermocouple Input, Isolated            [TSIM-7]                    Chan: %d_%c";
constexpr const char* kVdcLowCaption = "Vdc Input - Low Level Isolated          [TSIM-7]                    Chan: %d_%c";

// The position in a range table is the button index held in m_Range. The current and voltage
// dialogs store 7 minus that index, while a thermocouple stores the index itself, so reordering a
// table changes what saved words mean.
constexpr std::array<const char*, 8> kMaRanges{"+/- 22 mAdc", "+/- 12 mAdc", "+/- 6 mAdc",   "+/- 3 mAdc",
                                               "+/- 1.5 mAdc", "+/- 780 uAdc", "+/- 390 uAdc", "+/- 190 uAdc"};
// The first three entries show only in diagnostic mode, and the last two are hidden by the
// dialog's OnInitDialog although they have texts.
constexpr std::array<const char*, 8> kTsim7InputDialogsVdcHighRanges{"+/-225 Vdc", "+/-120 Vdc", "+/-60 Vdc",  "+/-30 Vdc",
                                                    "+/-15 Vdc",  "+/-7.5 Vdc", "3.75 V",     "1.875 V"};
constexpr std::array<const char*, 8> kTsim7InputDialogsVdcLowRanges{"+/- 2.2 Vdc",  "+/- 1.2 Vdc", "+/- 600 mVdc", "+/- 300 mVdc",
                                                   "+/- 150 mVdc", "+/- 78 mVdc", "+/- 39 mVdc",  "+/- 19 mVdc"};
// Thermocouple types J, K, E, T, R, S, N by range (full, limited) and units (C, F).
constexpr std::array<const char*, 8> kTcFullC{"J -210 to 1034 C", "K -270 to 1370 C", "E -270 to 1000 C",
                                              "T -270 to 400 C",  "R -50 to 1768 C",  "S -50 to 1768 C",
                                              "N -270 to 1370 C", ""};
// The S entry keeps its place although it has no limited range, so that index 5 means S in all
// four tables; UpdateRangeTexts disables its button instead. The empty eighth text hides the
// button that has no thermocouple type.
constexpr std::array<const char*, 8> kTcLimitedC{"J -210 to 700 C", "K -270 to 950 C", "E -270 to 525 C",
                                                 "T -270 to 380 C", "R -50 to 1630 C", "S      N/A",
                                                 "N -240 to 950 C", ""};
constexpr std::array<const char*, 8> kTcFullF{"J -346 to 1893 F", "K -454 to 2502 F", "E -454 to 1832 F",
                                              "T -454 to 752 F",  "R -58 to 3214 F",  "S -58 to 3214 F",
                                              "N -454 to 2502 F", ""};
constexpr std::array<const char*, 8> kTcLimitedF{"J -346 to 1292 F", "K -454 to 1742 F", "E -454 to 977 F",
                                                 "T -454 to 716 F",  "R -58 to 2966 F",  "S     N/A",
                                                 "N -454 to 1472 F", ""};
// The configuration word holds the position in this list, not the milliseconds: "23" is stored as
// 2. The sixteen entries need four bits.
constexpr const char* kSettlingTimes[] = {"0",   "8",   "23",   "60",   "125",  "255",  "385",  "580",
                                          "775", "970", "1000", "1203", "1398", "1602", "1797", "1992"};
constexpr int kSRange = 5;  // the S thermocouple: none in limited range

constexpr const char* kHighVoltageWarning =
    "Special Diagnostic High Voltage Input Mode Enabled for Test Use ONLY.\n"
    "\n****  Note that voltages greater than Class II ( 32Vdc) can be lethal.\n"
    "User must understand high voltage safety considerations and/or\n"
    "contact factory for special considerations in use of this TEST mode **** ";

}  // namespace

// --- the shared part

CTsim7ChannelDialog::CTsim7ChannelDialog(CTSM_7inputsIcon& icon, int templateId, QWidget* parent)
    : CIconDialog(&icon.GetRecord(), templateId, &icon, parent), m_Icon(icon)
{
    m_RangeGroup = new QGroupBox(QStringLiteral("Input Range"), this);
    auto* ranges = new QGridLayout(m_RangeGroup);
    auto* exclusive = new QButtonGroup(this);
    // The grid fills by column, four buttons in each: index 5 lands in row 1, column 1. The button
    // group makes the eight exclusive.
    for (int i = 0; i < 8; ++i) {
        auto* button = IdRadio(m_RangeGroup, kRangeIds[static_cast<std::size_t>(i)], QString());
        exclusive->addButton(button, i);
        m_RangeButtons[static_cast<std::size_t>(i)] = button;
        ranges->addWidget(button, i % 4, i / 4);
        // The range is taken first because OnRangeChosen may replace it, and UpdateSampling must
        // then work out the resolution from the final choice. Qt emits clicked for user clicks but
        // not for setChecked, so SelectRange does not come back through here.
        connect(button, &QRadioButton::clicked, this, [this, i] {
            m_Range = i;
            OnRangeChosen();
            UpdateSampling();
        });
    }

    auto* noise = IdCheck(this, IDC_NOISE_REJECT, QStringLiteral("Enable 50/60 Hz AC Noise Reject"));
    connect(noise, &QCheckBox::clicked, this, [this] { OnNoiseReject(); });

    m_SamplingGroup = new QGroupBox(QStringLiteral("Sampling Setup (select range first)"), this);
    auto* sampling = new QGridLayout(m_SamplingGroup);
    m_Slider = plat::ui::withControlId(new QSlider(Qt::Horizontal, m_SamplingGroup), IDC_SLIDER);
    // The range is set before valueChanged is connected. Raising the minimum to 1 moves the slider
    // off its initial 0, and a connected handler would then overwrite m_Speed and look for labels
    // that do not exist yet.
    m_Slider->setRange(1, 5);
    m_Slider->setTickPosition(QSlider::TicksBelow);
    connect(m_Slider, &QSlider::valueChanged, this, [this](int position) {
        m_Speed = position;
        UpdateSampling();
    });
    sampling->addWidget(new QLabel(QStringLiteral("Speed"), m_SamplingGroup), 0, 0);
    sampling->addWidget(m_Slider, 0, 1, 1, 2);
    sampling->addWidget(new QLabel(QStringLiteral("Precision"), m_SamplingGroup), 0, 3);
    sampling->addWidget(new QLabel(QStringLiteral("Resulting Resolution:"), m_SamplingGroup), 1, 0, 1, 2);
    sampling->addWidget(IdLabel(m_SamplingGroup, IDC_RESOLUTION, QString()), 1, 2);
    sampling->addWidget(new QLabel(QStringLiteral("bits"), m_SamplingGroup), 1, 3);
    sampling->addWidget(new QLabel(QStringLiteral("Resulting Speed:"), m_SamplingGroup), 2, 0, 1, 2);
    sampling->addWidget(IdLabel(m_SamplingGroup, IDC_SPEED, QString()), 2, 2);
    sampling->addWidget(new QLabel(QStringLiteral("Samples/sec"), m_SamplingGroup), 2, 3);

    auto* scalingRow = new QHBoxLayout;
    auto* scaling = IdCheck(this, IDC_SCALING, QString());
    // Unticking leaves m_Gain and m_Offset alone, so ticking again in the same session brings the
    // edited equation back. StoreSampling is what replaces them with 1 and 0 when scaling is off.
    connect(scaling, &QCheckBox::clicked, this, [this](bool on) {
        m_Scaling = on;
        UpdateScalingText();
    });
    auto* edit = plat::ui::withControlId(new QPushButton(QStringLiteral("Edit"), this), IDC_EDIT_SCALING);
    // Push buttons in a QDialog are auto-default unless told otherwise, so Enter could open the
    // scaling editor.
    edit->setAutoDefault(false);
    connect(edit, &QPushButton::clicked, this, [this] { OnEditScaling(); });
    scalingRow->addWidget(scaling, 1);
    scalingRow->addWidget(edit);

    // This widget heads the layout, above the range group. It stays empty unless a derived dialog
    // gives it a layout, as the low-level one does.
    m_ExtraRow = new QWidget(this);

    // The layout has no parent yet and takes effect only once LayOutChannelDialog hands it to the
    // dialog's layout, so a derived constructor has to end with that call. Rows added after this
    // constructor come below its final stretch, at the bottom.
    m_Body = new QVBoxLayout;
    QVBoxLayout* layout = m_Body;
    layout->addWidget(m_ExtraRow);
    layout->addWidget(m_RangeGroup);
    layout->addWidget(noise);
    layout->addWidget(m_SamplingGroup);
    layout->addWidget(IdCheck(this, IDC_EXCITATION, QStringLiteral("Enable Excitation During Reading")));
    layout->addLayout(scalingRow);
    layout->addStretch();
}

void CTsim7ChannelDialog::LayOutChannelDialog(std::function<int()> helpTopic)
{
    LayOutIconDialog(*this, NameEdit(), std::move(helpTopic))->addLayout(m_Body);
}

// Callers use the result without a null check, so an id passed here must belong to a control that
// a constructor has already built.
QWidget* CTsim7ChannelDialog::Control(int id) const
{
    return plat::ui::findControl(const_cast<CTsim7ChannelDialog*>(this), id);
}

// Loads the members from the icon first, then the controls from the members. m_Range must already
// be set by the derived class.
void CTsim7ChannelDialog::OnInitDialog()
{
    const std::uint16_t word = m_Icon.GetConfigWord();
    m_Speed = Tsim7OpeningSpeed(word);
    // Noise rejection has no bit of its own in the word: it is one particular value of the speed
    // field, and the check box is derived from it.
    m_NoiseReject = m_Speed == kTsim7NoiseRejectSpeed;
    m_Excitation = word & CTSM_7inputsIcon::kExcitation;
    m_Scaling = word & CTSM_7inputsIcon::kScaling;
    // Gain and offset are read only when the scaling bit is set; otherwise the dialog starts from
    // the identity, 1 and 0.
    m_Gain = m_Scaling ? m_Icon.GetGain() : 1.0f;
    m_Offset = m_Scaling ? m_Icon.GetOffset() : 0.0f;
    CIconDialog::OnInitDialog();
    SelectRange(m_Range);
    UpdateData(false);
    UpdateSampling();
    UpdateScalingText();
}

void CTsim7ChannelDialog::DoDataExchange(bool saveAndValidate)
{
    CIconDialog::DoDataExchange(saveAndValidate);
    // Only the three check boxes are exchanged here. Range and speed are kept current by their
    // click and slider handlers, so they need no transfer.
    const std::pair<int, bool*> checks[] = {
        {IDC_NOISE_REJECT, &m_NoiseReject}, {IDC_EXCITATION, &m_Excitation}, {IDC_SCALING, &m_Scaling}};
    for (const auto& [id, value] : checks) {
        if (saveAndValidate)
            *value = IsChecked(this, id);
        else
            SetChecked(this, id, *value);
    }
}

// This sets the visibility of all eight buttons, so a dialog that hides some for another reason
// must do it after this call. The high-level dialog does so in OnInitDialog, its texts having been
// set in the constructor.
void CTsim7ChannelDialog::SetRangeTexts(const std::array<const char*, 8>& texts)
{
    for (std::size_t i = 0; i < texts.size(); ++i) {
        m_RangeButtons[i]->setText(QString::fromLatin1(texts[i]));
        m_RangeButtons[i]->setVisible(texts[i][0] != 0);
    }
}

// Sets member and button together without raising a click, so no warning or other OnRangeChosen
// work follows. An index outside 0 to 7 is kept in m_Range but checks no button.
void CTsim7ChannelDialog::SelectRange(int index)
{
    m_Range = index;
    if (index >= 0 && index < 8)
        m_RangeButtons[static_cast<std::size_t>(index)]->setChecked(true);
}

// Brings the slider, the result texts and the enabled states in line with m_Range, m_Speed and
// m_NoiseReject. Call it after changing any of them, since resolution depends on range as well as
// speed.
void CTsim7ChannelDialog::UpdateSampling()
{
    const bool enabled = m_Speed != kTsim7NoiseRejectSpeed && !m_NoiseReject;
    // A slider that holds the focus keeps its state; the group box stays on
    // while it holds a slider that is on.
    const bool sliderHadFocus = focusWidget() == m_Slider;
    // WA_ForceDisabled tells whether the slider itself was switched off. isEnabled would also
    // answer false when merely its group box is off.
    const bool sliderEnabled = sliderHadFocus ? !m_Slider->testAttribute(Qt::WA_ForceDisabled) : enabled;
    m_SamplingGroup->setEnabled(enabled || sliderEnabled);
    // Each child gets its own state because the group may have to stay on for the slider alone.
    // With enabled false and a focused slider that is on, the labels go grey while the slider
    // remains usable.
    for (QWidget* child : m_SamplingGroup->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        child->setEnabled(child == m_Slider ? sliderEnabled : enabled);
    if (enabled) {
        // Without the blocker, setValue would emit valueChanged, whose handler calls this method
        // again.
        const QSignalBlocker quiet(m_Slider);
        m_Slider->setValue(m_Speed);
    } else {
        // While sampling is off the slider rests in the middle, at 3. The blocker matters here:
        // the handler would otherwise write 3 over the noise-reject value in m_Speed.
        const QSignalBlocker quiet(m_Slider);
        m_Slider->setValue(3);
    }
    m_ShownSamples = enabled ? Tsim7SamplesPerSecond(m_Speed) : 0;
    const auto show = [this, enabled](int id, int value) {
        static_cast<QLabel*>(Control(id))->setText(enabled ? QString::number(value) : QString());
    };
    // The resolution is worked out even while sampling is off, so Tsim7Resolution must accept the
    // noise-reject speed; the result is then dropped and the label left blank.
    show(IDC_RESOLUTION, Tsim7Resolution(m_Range, m_Speed));
    show(IDC_SPEED, m_ShownSamples);
    // Every update asks for the focus to move to the excitation box. In thermocouple mode
    // ApplyInputType has disabled that box, and Qt ignores setFocus on a disabled widget, so the
    // focus then stays where it was.
    Control(IDC_EXCITATION)->setFocus();
}

void CTsim7ChannelDialog::UpdateScalingText()
{
    // With scaling off the text shows the identity equation, whatever m_Gain and m_Offset hold,
    // because that is what would be stored.
    std::string text = "Enable scaling:\nOutput = (1.0 * input) + 0.0";
    if (m_Scaling)
        text = "Enable scaling:\nOutput = (" + decimal::FormatGeneral(m_Gain, 6) + " * input) + " +
               decimal::FormatGeneral(m_Offset, 6);
    static_cast<QCheckBox*>(Control(IDC_SCALING))->setText(QString::fromStdString(text));
    Control(IDC_EDIT_SCALING)->setEnabled(m_Scaling);
}

void CTsim7ChannelDialog::SetCaption(const char* format)
{
    char caption[128];
    // Channels count from 0, so address 5 and channel 2 give "Chan: 5_C". snprintf cuts a longer
    // caption at 127 characters and still ends it with a null.
    std::snprintf(caption, sizeof caption, format, m_Icon.GetModuleAddress(), 'A' + m_Icon.GetChannel());
    setWindowTitle(QString::fromLatin1(caption));
}

void CTsim7ChannelDialog::OnNoiseReject()
{
    m_NoiseReject = IsChecked(this, IDC_NOISE_REJECT);
    // Ticking makes UpdateSampling set m_ShownSamples to 0, so unticking converts 0 samples back
    // into a speed; the speed chosen before the tick is not remembered. The converted speed must
    // differ from the noise-reject value for the slider to come back on.
    m_Speed = m_NoiseReject ? kTsim7NoiseRejectSpeed : Tsim7SpeedFromSamples(m_ShownSamples);
    UpdateSampling();
}

void CTsim7ChannelDialog::OnEditScaling()
{
    // The editor starts from the working values, and its result goes back into them and not into
    // the icon. Cancel leaves both values and the text untouched.
    CScalingEquationDialog generator(m_Gain, m_Offset, this);
    if (generator.exec() != QDialog::Accepted)
        return;
    m_Gain = generator.GetGain();
    m_Offset = generator.GetOffset();
    UpdateScalingText();
}

std::uint16_t CTsim7ChannelDialog::StoreSampling()
{
    // The check box wins over m_Speed, so a ticked box stores the noise-reject speed whatever the
    // member holds.
    const int speed = m_NoiseReject ? kTsim7NoiseRejectSpeed : m_Speed;
    m_Icon.SetGain(m_Scaling ? m_Gain : 1.0f);
    m_Icon.SetOffset(m_Scaling ? m_Offset : 0.0f);
    // The shift binds tighter than the bitwise or, so only the speed is moved. Type, range and
    // settling bits are absent; the caller must add them and store the word, since this method has
    // changed only gain and offset in the icon.
    return static_cast<std::uint16_t>((m_Scaling ? CTSM_7inputsIcon::kScaling : 0) |
                                      (m_Excitation ? CTSM_7inputsIcon::kExcitation : 0) |
                                      speed << CTSM_7inputsIcon::kSpeedShift);
}

// --- current

CModuleMaInputDialog::CModuleMaInputDialog(CTSM_7inputsIcon& icon, QWidget* parent)
    : CTsim7ChannelDialog(icon, IDD, parent)
{
    // This title lasts until OnInitDialog replaces it with the caption that names the address and
    // channel.
    setWindowTitle(QStringLiteral("Isolated ADC"));
    SetOptionalFields(false, false, true);
    SetRangeTexts(kMaRanges);
    m_Body->addLayout(LabelledRow(this, QStringLiteral("Output Units Label:"), UnitsEdit()));
    LayOutChannelDialog([] { return kDialogHelpContextBase + IDD; });
}

void CModuleMaInputDialog::OnInitDialog()
{
    SetCaption(kMaCaption);
    // The stored field runs opposite to the buttons. A stored 5 becomes index 2, "+/- 6 mAdc", and
    // StoreEntries turns index 2 back into 7 - 2 = 5.
    m_Range = 7 - (m_Icon.GetConfigWord() & CTSM_7inputsIcon::kRangeMask);
    CTsim7ChannelDialog::OnInitDialog();
}

void CModuleMaInputDialog::StoreEntries()
{
    // The word is built afresh rather than merged with the old one, so bits not set here are
    // cleared.
    m_Icon.SetConfigWord(static_cast<std::uint16_t>(CTSM_7inputsIcon::kCurrent | (7 - m_Range) | StoreSampling()));
}

// --- high-level voltage

CModuleVdcHighDialog::CModuleVdcHighDialog(CTSM_7inputsIcon& icon, QWidget* parent)
    : CTsim7ChannelDialog(icon, IDD, parent)
{
    setWindowTitle(QStringLiteral("Isolated High VDC"));
    SetOptionalFields(false, false, true);
    SetRangeTexts(kTsim7InputDialogsVdcHighRanges);
    m_Body->addLayout(LabelledRow(this, QStringLiteral("Output Units Label:"), UnitsEdit()));
    LayOutChannelDialog([] { return kDialogHelpContextBase + IDD; });
}

void CModuleVdcHighDialog::OnInitDialog()
{
    SetCaption(kVdcHighCaption);
    // Just the exact text "T" turns the mode on: "t" or "TRUE" leaves it off, and so does a
    // missing entry, for which the default is "F".
    m_Diagnostic = plat::getProfileText("Hidden", "Over40V", "F", "BKW.ini").substr(0, 45) == "T";
    for (int i : {0, 1, 2})
        RangeButton(i)->setVisible(m_Diagnostic);
    for (int i : {6, 7}) {
        RangeButton(i)->setVisible(false);
        RangeButton(i)->setEnabled(false);
    }
    m_Range = 7 - (m_Icon.GetConfigWord() & CTSM_7inputsIcon::kRangeMask);
    // Outside diagnostic mode the three highest ranges have no visible button, so the selection
    // moves to +/-30 Vdc. A stored 6 decodes to index 1, becomes 3 here, and OK then stores 7 - 3
    // = 4.
    if (!m_Diagnostic && m_Range < 3)
        m_Range = 3;
    CTsim7ChannelDialog::OnInitDialog();
}

void CModuleVdcHighDialog::OnRangeChosen()
{
    // The click handler has already put the new index into m_Range, so this tests the range just
    // chosen. Indexes 0 to 2 are the ones that need the warning.
    if (!m_Diagnostic || m_Range > 2)
        return;
    const plat::ui::Answer answer =
        plat::ui::messageBox(QString::fromLatin1(kHighVoltageWarning), QStringLiteral("Warning"),
                             plat::ui::Buttons::OkCancel, plat::ui::Icon::Warning, this);
    // Cancel falls back to +/-30 Vdc, not to the range selected before the click. SelectRange
    // resets member and button together so that they cannot disagree.
    if (answer == plat::ui::Answer::Cancel)
        SelectRange(3);
}

void CModuleVdcHighDialog::StoreEntries()
{
    m_Icon.SetConfigWord(static_cast<std::uint16_t>(CTSM_7inputsIcon::kVdcHigh | (7 - m_Range) | StoreSampling()));
}

// --- low-level voltage and thermocouple

CModuleVdcLowDialog::CModuleVdcLowDialog(CTSM_7inputsIcon& icon, QWidget* parent)
    : CTsim7ChannelDialog(icon, IDD, parent)
{
    SetOptionalFields(false, false, true);

    auto* type = new QGridLayout(m_ExtraRow);
    type->setContentsMargins(0, 0, 0, 0);
    auto* tcPicture = plat::ui::withControlId(new QToolButton(m_ExtraRow), IDC_TC_PICTURE);
    auto* vdcPicture = plat::ui::withControlId(new QToolButton(m_ExtraRow), IDC_VDC_PICTURE);
    tcPicture->setIcon(PictureBitmapIcon(407));
    vdcPicture->setIcon(PictureBitmapIcon(405));
    for (QToolButton* picture : {tcPicture, vdcPicture})
        picture->setIconSize(QSize(32, 32));
    // A picture and its radio button lead to the same method. ApplyInputType then checks the right
    // radio, so clicking a picture keeps the two in step.
    connect(tcPicture, &QToolButton::clicked, this, [this] { ChooseInputType(kThermocouple); });
    connect(vdcPicture, &QToolButton::clicked, this, [this] { ChooseInputType(kVdcLow); });
    auto* tc = IdRadio(m_ExtraRow, IDC_THERMOCOUPLE, QStringLiteral("Thermocouple"));
    auto* vdc = IdRadio(m_ExtraRow, IDC_VDC_LOW, QStringLiteral("Vdc (low)"));
    connect(tc, &QRadioButton::clicked, this, [this] { ChooseInputType(kThermocouple); });
    connect(vdc, &QRadioButton::clicked, this, [this] { ChooseInputType(kVdcLow); });
    type->addWidget(tcPicture, 0, 0);
    type->addWidget(tc, 0, 1);
    type->addWidget(vdcPicture, 0, 2);
    type->addWidget(vdc, 0, 3);

    // The units and the thermocouple range share their own exclusive groups.
    auto* tcGroup = plat::ui::withControlId(new QGroupBox(QStringLiteral("TC Type / Range"), m_ExtraRow), IDC_TC_GROUP);
    auto* tcLayout = new QGridLayout(tcGroup);
    auto* units = new QButtonGroup(this);
    auto* fahrenheit = IdRadio(tcGroup, IDC_FAHRENHEIT, QStringLiteral("Fahrenheit"));
    auto* celsius = IdRadio(tcGroup, IDC_CELSIUS, QStringLiteral("Celsius"));
    units->addButton(fahrenheit);
    units->addButton(celsius);
    auto* extent = new QButtonGroup(this);
    auto* full = IdRadio(tcGroup, IDC_FULL_RANGE, QStringLiteral("Full Range"));
    auto* limited = IdRadio(tcGroup, IDC_LIMITED_RANGE, QStringLiteral("Limited Range"));
    extent->addButton(full);
    extent->addButton(limited);
    tcLayout->addWidget(IdLabel(tcGroup, IDC_USE, QStringLiteral("Use:")), 0, 0);
    tcLayout->addWidget(full, 0, 1);
    tcLayout->addWidget(limited, 0, 2);
    tcLayout->addWidget(fahrenheit, 1, 1);
    tcLayout->addWidget(celsius, 1, 2);
    // Any of the four buttons rereads both pairs. Clicked arrives after the exclusive group has
    // settled, so the states read here are the new ones.
    for (QRadioButton* button : {fahrenheit, celsius, full, limited})
        connect(button, &QRadioButton::clicked, this, [this] {
            m_Celsius = IsChecked(this, IDC_CELSIUS);
            m_Limited = IsChecked(this, IDC_LIMITED_RANGE);
            UpdateRangeTexts();
        });
    type->addWidget(tcGroup, 1, 0, 1, 4);

    auto* settling = IdCombo(this, IDC_SETTLING, kSettlingTimes);
    auto* settlingRow = new QHBoxLayout;
    settlingRow->addWidget(
        new QLabel(QStringLiteral("Extended Settling/Excitation Time \n(Set to zero under normal circumstances)"), this));
    settlingRow->addWidget(settling);
    settlingRow->addWidget(new QLabel(QStringLiteral("mS"), this));

    QVBoxLayout* layout = m_Body;
    layout->addLayout(settlingRow);
    auto* unitsRow = new QHBoxLayout;
    unitsRow->addWidget(IdLabel(this, IDC_UNITS_LABEL, QStringLiteral("Output Units Label:")));
    unitsRow->addWidget(UnitsEdit(), 1);
    layout->addLayout(unitsRow);
    LayOutChannelDialog([this] { return HelpTopic(); });
}

void CModuleVdcLowDialog::OnInitDialog()
{
    const std::uint16_t word = m_Icon.GetConfigWord();
    // The thermocouple bit decides how the range field is read. A stored 2 is index 2, type E, for
    // a thermocouple, but 7 - 2 = 5, "+/- 78 mVdc", for a voltage.
    if (word & CTSM_7inputsIcon::kThermocouple) {
        m_InputType = kThermocouple;
        m_Limited = word & CTSM_7inputsIcon::kLimitedRange;
        m_Celsius = !(word & CTSM_7inputsIcon::kFahrenheit);
        m_Range = word & CTSM_7inputsIcon::kRangeMask;
    } else {
        m_InputType = kVdcLow;
        m_Range = 7 - (word & CTSM_7inputsIcon::kRangeMask);
    }
    // The settling index fills the top of the 16-bit word, so the shift alone isolates it and no
    // mask is needed.
    m_Settling = word >> CTSM_7inputsIcon::kSettlingShift;
    CTsim7ChannelDialog::OnInitDialog();
    // Passing the current type as the previous one refreshes the controls without touching the
    // name.
    ApplyInputType(m_InputType);
}

void CModuleVdcLowDialog::DoDataExchange(bool saveAndValidate)
{
    CTsim7ChannelDialog::DoDataExchange(saveAndValidate);
    auto* settling = static_cast<QComboBox*>(Control(IDC_SETTLING));
    if (saveAndValidate) {
        m_Settling = settling->currentIndex();
        m_Celsius = IsChecked(this, IDC_CELSIUS);
        m_Limited = IsChecked(this, IDC_LIMITED_RANGE);
    } else {
        settling->setCurrentIndex(m_Settling);
        // Both buttons of a pair are written because Qt refuses to uncheck the checked button of
        // an exclusive group; it is checking its partner that clears it.
        SetChecked(this, IDC_CELSIUS, m_Celsius);
        SetChecked(this, IDC_FAHRENHEIT, !m_Celsius);
        SetChecked(this, IDC_LIMITED_RANGE, m_Limited);
        SetChecked(this, IDC_FULL_RANGE, !m_Limited);
    }
}

void CModuleVdcLowDialog::ChooseInputType(int type)
{
    const int previous = m_InputType;
    // The type changes before anything else because the range texts, the default name and
    // GetWorkingTypeId all depend on it. Choosing voltage also resets the units to "Vdc", even if
    // voltage was already selected.
    m_InputType = type;
    if (type == kVdcLow)
        SetLoggerText(UnitsEdit(), LoggerText::FromAscii("Vdc"));
    // An index means something different for the other type, so a switch starts again at the first
    // range.
    if (type != previous)
        m_Range = 0;
    // This matters when thermocouple is chosen again without a switch: index 7 names no type, and
    // S does not exist in the limited range, so both fall back to J.
    if (type == kThermocouple && (m_Range == 7 || (m_Limited && m_Range == kSRange)))
        m_Range = 0;
    ApplyInputType(previous);
}

// Makes the controls fit m_InputType, which the caller has already set. previousType serves only
// to tell whether the default name may have to change.
void CModuleVdcLowDialog::ApplyInputType(int previousType)
{
    const bool tc = m_InputType == kThermocouple;
    SetChecked(this, IDC_THERMOCOUPLE, tc);
    SetChecked(this, IDC_VDC_LOW, !tc);
    Control(IDC_TC_GROUP)->setVisible(tc);
    // A thermocouple takes its units from the Celsius or Fahrenheit choice, so the free units text
    // and the scaling controls are hidden for it.
    for (int id : {int{IDC_UNITS_LABEL}, int{CIconDialog::IDC_UNITS}, int{IDC_SCALING}, int{IDC_EDIT_SCALING}})
        Control(id)->setVisible(!tc);
    Control(IDC_EXCITATION)->setEnabled(!tc);
    SetCaption(tc ? kThermocoupleCaption : kVdcLowCaption);

    // A name that still is the other kind's default follows the kind.
    if (previousType != m_InputType) {
        const int address = m_Icon.GetModuleAddress();
        const int channel = m_Icon.GetChannel();
        const std::optional<LoggerText> name = ToLoggerText(NameEdit()->text());
        const int other = tc ? CTSM_7inputsIcon::kVdcLowId : CTSM_7inputsIcon::kTcInputId;
        const LoggerText otherDefault =
            LoggerText::FromUtf8(CTSM_7inputsIcon::DefaultName(other, address, channel)).value_or(LoggerText());
        // An empty name, or one equal to the other type's default for this address and channel,
        // becomes the new type's default. A name the user typed stays, and so does text that
        // cannot be converted.
        if (name && (name->empty() || *name == otherDefault))
            SetLoggerText(NameEdit(),
                          LoggerText::FromUtf8(CTSM_7inputsIcon::DefaultName(GetWorkingTypeId(), address, channel))
                              .value_or(LoggerText()));
    }
    // The order counts: the texts set which buttons are visible, the selection then sets m_Range,
    // and the thermocouple controls and the resolution are worked out from it.
    UpdateRangeTexts();
    SelectRange(m_Range);
    UpdateThermocoupleControls();
    UpdateSampling();
    UpdateScalingText();
}

void CModuleVdcLowDialog::UpdateRangeTexts()
{
    if (m_InputType == kVdcLow) {
        SetRangeTexts(kTsim7InputDialogsVdcLowRanges);
        // Index 5 is an ordinary voltage range here, so the button must come back on in case the
        // limited thermocouple range had disabled it.
        RangeButton(kSRange)->setEnabled(true);
        return;
    }
    SetRangeTexts(m_Celsius ? (m_Limited ? kTcLimitedC : kTcFullC) : (m_Limited ? kTcLimitedF : kTcFullF));
    RangeButton(kSRange)->setEnabled(!m_Limited);
    // The units edit is hidden for a thermocouple but kept in step, so it already matches the
    // chosen temperature scale.
    SetLoggerText(UnitsEdit(), m_Celsius ? LoggerText::FromAscii("'C") : LoggerText::FromAscii("'F"));
}

void CModuleVdcLowDialog::UpdateThermocoupleControls()
{
    // Hiding the full and limited choice while S is selected prevents a switch to the limited
    // range, which S lacks. Together with the disabled S button in limited range, this blocks the
    // pair from either side.
    const bool shown = m_InputType == kThermocouple && m_Range != kSRange;
    for (int id : {IDC_FULL_RANGE, IDC_LIMITED_RANGE, IDC_USE})
        Control(id)->setVisible(shown);
}

void CModuleVdcLowDialog::OnRangeChosen()
{
    UpdateThermocoupleControls();
}

void CModuleVdcLowDialog::StoreEntries()
{
    std::uint16_t word = StoreSampling();
    word = static_cast<std::uint16_t>(word | m_Settling << CTSM_7inputsIcon::kSettlingShift);
    if (m_InputType == kThermocouple) {
        word = static_cast<std::uint16_t>(word | CTSM_7inputsIcon::kThermocouple |
                                          (m_Limited ? CTSM_7inputsIcon::kLimitedRange : 0) |
                                          (m_Celsius ? 0 : CTSM_7inputsIcon::kFahrenheit) | (m_Range & 7));
        // The units are set from the temperature choice, replacing whatever the hidden edit
        // supplied.
        m_Units = m_Celsius ? LoggerText::FromAscii("'C") : LoggerText::FromAscii("'F");
    } else {
        // No type bit is added for a voltage; the missing thermocouple bit is what OnInitDialog
        // recognises it by.
        word = static_cast<std::uint16_t>(word | (7 - m_Range));
    }
    m_Icon.SetConfigWord(word);
    // The picture follows the chosen type, 411 for a thermocouple and 409 for a voltage, so that
    // it agrees with the word just stored.
    m_Icon.SetDisplayTypeId(GetWorkingTypeId());
}

// --- cold junction

CModuleCjcDialog::CModuleCjcDialog(CTSM_7inputsIcon& icon, QWidget* parent)
    : CIconDialog(&icon.GetRecord(), IDD, &icon, parent), m_Icon(icon)
{
    setWindowTitle(QStringLiteral("CJC for TSM-7 "));
    auto* units = new QGroupBox(QStringLiteral("Units"), this);
    auto* unitsLayout = new QVBoxLayout(units);
    unitsLayout->addWidget(IdRadio(units, IDC_FAHRENHEIT, QStringLiteral("Fahrenheit")));
    unitsLayout->addWidget(IdRadio(units, IDC_CELSIUS, QStringLiteral("Celsius")));
    QVBoxLayout* layout = LayOutIconDialog(*this, NameEdit(), [] { return kDialogHelpContextBase + IDD; });
    layout->addWidget(IdLabel(this, IDC_ADDRESS, QStringLiteral("Port, Channel")));
    layout->addWidget(units);
    layout->addStretch();
}

void CModuleCjcDialog::OnInitDialog()
{
    CIconDialog::OnInitDialog();
    static_cast<QLabel*>(plat::ui::findControl(this, IDC_ADDRESS))
        ->setText(QStringLiteral("TSIM-7 Address: %1").arg(m_Icon.GetModuleAddress()));
    const bool fahrenheit = m_Icon.GetConfigWord() & CTSM_7inputsIcon::kCjcFahrenheit;
    // Checking one button is enough, as the two share a parent and exclude each other. A word
    // without the Fahrenheit bit opens as Celsius.
    SetChecked(this, fahrenheit ? IDC_FAHRENHEIT : IDC_CELSIUS, true);
}

void CModuleCjcDialog::StoreEntries()
{
    const bool fahrenheit = IsChecked(this, IDC_FAHRENHEIT);
    // The whole word is replaced by the cold junction type and one unit flag, and the output units
    // text is set from the same choice so that both agree.
    m_Icon.SetConfigWord(static_cast<std::uint16_t>(
        CTSM_7inputsIcon::kColdJunction |
        (fahrenheit ? CTSM_7inputsIcon::kCjcFahrenheit : CTSM_7inputsIcon::kCjcCelsius)));
    m_Icon.SetOutputUnits(fahrenheit ? LoggerText::FromAscii("'F") : LoggerText::FromAscii("'C"));
}

void RegisterTsim7InputDialogs(IconPropertyDialogs& dialogs)
{
    using Icon = CTSM_7inputsIcon;
    RegisterModalIconDialog<CModuleCjcDialog, Icon>(dialogs, Icon::kCjcId);
    RegisterModalIconDialog<CModuleMaInputDialog, Icon>(dialogs, Icon::kMaInputId);
    // Both pictures open the same dialog, because it can switch a channel from one type to the
    // other and has to be reachable again afterwards.
    RegisterModalIconDialog<CModuleVdcLowDialog, Icon>(dialogs, Icon::kVdcLowId);
    RegisterModalIconDialog<CModuleVdcLowDialog, Icon>(dialogs, Icon::kTcInputId);
    RegisterModalIconDialog<CModuleVdcHighDialog, Icon>(dialogs, Icon::kVdcHighId);
}
