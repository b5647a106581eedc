#include "DeltaIconDialog.h"

#include "DeltaIcon.h"
#include "DialogHelpers.h"
#include "IconDialogParts.h"
#include "LoggerString.h"
#include "ModalIconDialog.h"
#include "NumberEdit.h"
#include "RangeChecks.h"

#include "plat/ui/ControlId.h"
#include "plat/ui/DataExchange.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include <array>

namespace {

constexpr std::array kDisabledRadios{static_cast<int>(CDeltaIconDialog::IDC_QUIET_WHEN_DISABLED),
                                     static_cast<int>(CDeltaIconDialog::IDC_PASS_WHEN_DISABLED)};
constexpr std::uint32_t kMaxSamples = 65535;

}  // namespace

CDeltaIconDialog::CDeltaIconDialog(CDeltaIcon& icon, QWidget* parent)
    : CIconDialog(&icon.GetRecord(), IDD, &icon, parent), m_Icon(icon)
{
    setWindowTitle(QStringLiteral("Delta Output"));
    SetOptionalFields(true, true, false);

    auto* change = plat::ui::withControlId(new CUnsignedNumberEdit(this), IDC_CHANGE);
    auto* every = IdCheck(this, IDC_EVERY, QStringLiteral("Additionally, pass Data to Output every:"));
    connect(every, &QCheckBox::clicked, this, [this] { OnEvery(); });

    auto* function = new QGroupBox(QStringLiteral("Function"), this);
    auto* grid = new QGridLayout(function);
    grid->addWidget(new QLabel(QStringLiteral("Pass Data to Output if Input value changes by at least:"), function),
                    0, 0, 1, 3);
    grid->addWidget(change, 1, 0);
    grid->addWidget(new QLabel(QStringLiteral("since last data was passed."), function), 1, 1, 1, 2);
    grid->addWidget(every, 2, 0);
    grid->addWidget(IdDigitsEdit(this, IDC_SAMPLE_COUNT), 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("samples"), function), 2, 2);

    auto* special = new QGroupBox(QStringLiteral("Special"), this);
    auto* specialLayout = new QVBoxLayout(special);
    specialLayout->addWidget(
        IdRadio(special, IDC_QUIET_WHEN_DISABLED, QStringLiteral(" Icon does not output any values when disabled")));
    specialLayout->addWidget(IdRadio(
        special, IDC_PASS_WHEN_DISABLED,
        QStringLiteral("Icon outputs every input value when disabled, regardless of the amount changed.")));

    // The trigger's source stays hidden, as its label does.
    auto* triggerLabel = new QLabel(QStringLiteral("Trigger:"), this);
    triggerLabel->hide();

    QVBoxLayout* layout = LayOutIconDialog(*this, NameEdit(), [] { return kDialogHelpContextBase + IDD; });
    layout->addLayout(LabelledRow(this, QStringLiteral("Input Name:"), SourceEdit(1)));
    auto* triggerRow = LabelledRow(this, {}, SourceEdit(3));
    triggerRow->insertWidget(0, triggerLabel);
    layout->addLayout(triggerRow);
    layout->addWidget(function);
    layout->addWidget(special);
}

void CDeltaIconDialog::OnInitDialog()
{
    m_SampleCount = m_Icon.GetSampleCount();
    m_Every = m_SampleCount != 0;
    m_Disabled = (m_Icon.GetFlags() & CDeltaIcon::kPassWhileDisabled) ? 1 : 0;
    m_Change = m_Icon.GetChange();
    CIconDialog::OnInitDialog();

    QString trigger = QString::fromLatin1(kUnconnected);
    if (const std::uint16_t id = m_pRecord->trigger.sourceId)
        if (const CDravexIcon* source = m_Icon.FindIcon(0, id))
            trigger = FromLoggerText(source->GetName());
    SourceEdit(3)->setText(trigger);
    plat::ui::findControl(this, IDC_SAMPLE_COUNT)->setEnabled(m_Every);
}

void CDeltaIconDialog::DoDataExchange(bool saveAndValidate)
{
    CIconDialog::DoDataExchange(saveAndValidate);
    plat::ui::DataExchange dx(this, saveAndValidate);
    ddxNumber(dx, IDC_CHANGE, m_Change);
    if (saveAndValidate)
        m_Every = IsChecked(this, IDC_EVERY);
    else
        SetChecked(this, IDC_EVERY, m_Every);
    ddxWhole(dx, IDC_SAMPLE_COUNT, m_SampleCount, 0, kMaxSamples,
             ConfigurationRange(QStringLiteral("Number of Samples")));
    plat::ui::ddxRadio(dx, kDisabledRadios, m_Disabled);
    m_EntriesRead = dx.succeeded();
}

void CDeltaIconDialog::OnEvery()
{
    // Only the box and the count are read: a click checks no other field.
    m_Every = IsChecked(this, IDC_EVERY);
    auto* count = qobject_cast<QLineEdit*>(plat::ui::findControl(this, IDC_SAMPLE_COUNT));
    if (m_Every && ReadWholeText(count->text()) == 0)
        count->setText(QStringLiteral("1"));
    count->setEnabled(m_Every);
}

bool CDeltaIconDialog::ValidateEntries()
{
    if (!m_EntriesRead)
        return false;
    if (m_Every && m_SampleCount == 0) {
        RefuseWarning(this, QStringLiteral("Number of Samples Must be Between 1 and 65535"), QStringLiteral("Error"));
        return false;
    }
    return true;
}

void CDeltaIconDialog::StoreEntries()
{
    m_Icon.SetSampleCount(m_Every ? static_cast<std::uint16_t>(m_SampleCount) : 0);
    std::uint16_t flags = m_Icon.GetFlags() & ~CDeltaIcon::kPassWhileDisabled;
    if (m_Disabled == 1)
        flags |= CDeltaIcon::kPassWhileDisabled;
    m_Icon.SetFlags(flags);
    m_Icon.SetChange(m_Change);
}

void RegisterDeltaIconDialog(IconPropertyDialogs& dialogs)
{
    RegisterModalIconDialog<CDeltaIconDialog, CDeltaIcon>(dialogs, CDeltaIcon::kPaletteTypeId);
}
