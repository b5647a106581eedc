#include "FilterIconDialogs.h"

#include "DialogHelpers.h"
#include "FilterIcons.h"
#include "IconDialogParts.h"
#include "ModalIconDialog.h"
#include "NumberEdit.h"
#include "RangeChecks.h"

#include "plat/ui/ControlId.h"
#include "plat/ui/DataExchange.h"
#include "plat/ui/MessageBox.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <array>
#include <functional>

namespace {

constexpr std::array kModeRadios{static_cast<int>(CFilterIconDialog::IDC_SLIDING_AVERAGE),
                                 static_cast<int>(CFilterIconDialog::IDC_LOW_PASS)};
constexpr std::uint32_t kMaxFactor = 99;

}  // namespace

CFilterIconDialog::CFilterIconDialog(CFilterIcon& icon, QWidget* parent)
    : CIconDialog(&icon.GetRecord(), IDD, &icon, parent), m_Icon(icon)
{
    setWindowTitle(QStringLiteral("Smoothing Filter"));
    SetOptionalFields(true, true, false);

    auto* names = new QGridLayout;
    names->addWidget(new QLabel(QStringLiteral("Icon Name:"), this), 0, 0);
    names->addWidget(NameEdit(), 0, 1);
    names->addWidget(new QLabel(QStringLiteral("Input Name:"), this), 1, 0);
    names->addWidget(SourceEdit(1), 1, 1);

    auto* modes = new QHBoxLayout;
    const char* modeNames[] = {"Sliding Avg", "Low Pass Filter"};
    for (std::size_t i = 0; i < kModeRadios.size(); ++i) {
        auto* radio = plat::ui::withControlId(new QRadioButton(QString::fromLatin1(modeNames[i]), this), kModeRadios[i]);
        connect(radio, &QRadioButton::clicked, this, [this] {
            // Only the mode is read: a click checks no field.
            plat::ui::DataExchange dx(this, true);
            plat::ui::ddxRadio(dx, kModeRadios, m_Mode);
            ShowModeTexts();
        });
        modes->addWidget(radio);
    }
    modes->addStretch();

    auto* valueLabel = plat::ui::withControlId(new QLineEdit(this), IDC_VALUE_LABEL);
    valueLabel->setReadOnly(true);
    valueLabel->setFrame(false);
    valueLabel->setMinimumWidth(valueLabel->fontMetrics().horizontalAdvance(
                                    QStringLiteral("Number of Samples over which to Average:")) +
                                16);
    // The guard refuses a paste past three digits whole, where a maximum of
    // the edit's own would cut it to its first digits unsaid.
    QLineEdit* value = IdDigitsEdit(this, IDC_VALUE, 3);
    auto* valueRow = new QHBoxLayout;
    valueRow->addWidget(valueLabel, 1);
    valueRow->addWidget(value);

    QVBoxLayout* layout = LayOutIconDialog(*this, nullptr, [] { return kDialogHelpContextBase + IDD; });
    layout->addLayout(names);
    layout->addLayout(modes);
    layout->addLayout(valueRow);
    layout->addWidget(plat::ui::withControlId(new QLabel(this), IDC_HINT));
}

void CFilterIconDialog::OnInitDialog()
{
    m_Mode = (m_Icon.GetMode() & CFilterIcon::kLowPass) ? 1 : 0;
    m_Value = m_Icon.GetValue();
    if (m_Mode == 1 && m_Value > kMaxFactor) {
        m_Value = kMaxFactor;
        QApplication::beep();
    }
    CIconDialog::OnInitDialog();
    ShowModeTexts();
}

void CFilterIconDialog::ShowModeTexts()
{
    const bool lowPass = m_Mode == 1;
    qobject_cast<QLineEdit*>(plat::ui::findControl(this, IDC_VALUE_LABEL))
        ->setText(lowPass ? QStringLiteral("Smoothing Filter Factor:")
                          : QStringLiteral("Number of Samples over which to Average:"));
    qobject_cast<QLabel*>(plat::ui::findControl(this, IDC_HINT))
        ->setText(lowPass ? QStringLiteral("(Input 0 to 99;  0  = No filtering,  99 = Maximum Filtering)")
                          : QStringLiteral("(1 to 255 samples)"));
}

void CFilterIconDialog::DoDataExchange(bool saveAndValidate)
{
    CIconDialog::DoDataExchange(saveAndValidate);
    plat::ui::DataExchange dx(this, saveAndValidate);
    plat::ui::ddxRadio(dx, kModeRadios, m_Mode);
    if (m_Mode == 1)
        ddxWhole(dx, IDC_VALUE, m_Value, 0, kMaxFactor, ConfigurationRange(QStringLiteral("Smoothing Filter Factor")));
    else
        ddxWhole(dx, IDC_VALUE, m_Value, 1, 255, ConfigurationRange(QStringLiteral("Number of Samples")));
    // A refused field stops OK, as the base's do.
    if (!dx.succeeded())
        NoteExchangeFailed();
}

void CFilterIconDialog::StoreEntries()
{
    m_Icon.SetMode(m_Mode == 1 ? CFilterIcon::kLowPass : 0);
    m_Icon.SetValue(static_cast<std::uint8_t>(m_Value));
}

CSpikeBlockerIconDialog::CSpikeBlockerIconDialog(CSpikeBlockerIcon& icon, QWidget* parent)
    : CIconDialog(&icon.GetRecord(), IDD, &icon, parent), m_Icon(icon)
{
    setWindowTitle(QStringLiteral("Transient Reject Filter"));
    SetOptionalFields(true, true, false);

    auto* names = new QGridLayout;
    names->addWidget(new QLabel(QStringLiteral("Icon Name:"), this), 0, 0);
    names->addWidget(NameEdit(), 0, 1);
    names->addWidget(new QLabel(QStringLiteral("Input Name:"), this), 1, 0);
    names->addWidget(SourceEdit(1), 1, 1);

    auto* group = new QGroupBox(QStringLiteral("Transient Waveform Definition"), this);
    auto* waveform = new QGridLayout(group);
    const auto text = [group](const char* t) {
        auto* label = new QLabel(QString::fromLatin1(t), group);
        label->setWordWrap(true);
        return label;
    };
    waveform->addWidget(text("Transient Magnitude:"), 0, 0, 1, 3);
    waveform->addWidget(text("Reject input values that change by more than +/-"), 1, 0);
    waveform->addWidget(plat::ui::withControlId(new CSignedNumberEdit(group), IDC_MAGNITUDE), 1, 1);
    waveform->addWidget(text("from the prior input (the 'baseline') and output the prior reading instead."), 2, 0, 1, 3);
    waveform->addWidget(text("Step Change Duration definition:"), 3, 0, 1, 3);
    waveform->addWidget(text("If"), 4, 0, Qt::AlignRight);
    QLineEdit* duration = SourceEdit(3);
    duration->setReadOnly(false);
    GuardNumberEdit(duration, NumberForm::Whole, 3);
    waveform->addWidget(duration, 4, 1);
    waveform->addWidget(text("sequential input values have been rejected,"), 4, 2);
    waveform->addWidget(text(" assume a step input change has occurred and change the 'baseline' for above Transient "
                             "Magnitude to the next input value."),
                        5, 0, 1, 3);

    QVBoxLayout* layout = LayOutIconDialog(*this, nullptr, [] { return kHelpContext; });
    layout->addLayout(names);
    layout->addWidget(group);
}

void CSpikeBlockerIconDialog::OnInitDialog()
{
    m_Magnitude = m_Icon.GetMagnitude();
    m_Duration = m_Icon.GetDuration();
    CIconDialog::OnInitDialog();
    // The duration is an entry of this form, in the field of the third input.
    SourceEdit(3)->show();
    SourceEdit(3)->setReadOnly(false);
    UpdateData(false);
}

void CSpikeBlockerIconDialog::DoDataExchange(bool saveAndValidate)
{
    CIconDialog::DoDataExchange(saveAndValidate);
    plat::ui::DataExchange dx(this, saveAndValidate);
    ddxNumber(dx, IDC_MAGNITUDE, m_Magnitude);
    // The record keeps 16 bits of the duration.
    WholeRefusal duration;
    duration.name = QStringLiteral("Duration Value");
    duration.title = QStringLiteral("Error");
    duration.below = QStringLiteral("Duration Value Must be greater than 1");
    ddxWhole(dx, IDC_DURATION, m_Duration, 2, 65535, duration);
    // A refused field stops OK, as the base's do.
    if (!dx.succeeded())
        NoteExchangeFailed();
}

void CSpikeBlockerIconDialog::StoreEntries()
{
    m_Icon.SetDuration(static_cast<std::uint16_t>(m_Duration));
    m_Icon.SetMagnitude(m_Magnitude);
}

void RegisterFilterIconDialogs(IconPropertyDialogs& dialogs)
{
    RegisterModalIconDialog<CFilterIconDialog, CFilterIcon>(dialogs, CFilterIcon::kPaletteTypeId);
    RegisterModalIconDialog<CSpikeBlockerIconDialog, CSpikeBlockerIcon>(dialogs, CSpikeBlockerIcon::kPaletteTypeId);
}
