#include "PowerManagementIconDialog.h"

#include "DialogHelpers.h"
#include "IconDialogParts.h"
#include "LoggerSession.h"
#include "ModalIconDialog.h"
#include "NetDoc.h"
#include "NumberEdit.h"
#include "PowerManagementIcon.h"

#include "plat/ui/ControlId.h"
#include "plat/ui/DataExchange.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

constexpr const char* kVeText =
    "Output goes HIGH automatically if an Email or FTP is being sent by the logger. The output Stays HIGH for the "
    "specified Delay time before the Email/FTP is sent. Once the transmission is complete, the output goes LOW.";
constexpr const char* kVuText =
    "Presence of the Power Management icon in the Program Net will cause TS to go into low-power sleep mode when the "
    "logger is enabled and the USB is disconnected.";
constexpr const char* kScheduledInputText =
    "Enable input connection terminal to allow scheduled power-up operation.Scheduled Operation (input-based)";
constexpr std::uint32_t kLargestDelay = 255;

}  // namespace

CPowerManagementIconDialog::CPowerManagementIconDialog(CPowerManagementIcon& icon, QWidget* parent)
    : CIconDialog(&icon.GetRecord(), IDD, &icon, parent), m_Icon(icon)
{
    setWindowTitle(QStringLiteral("Power Management"));
    auto* description = IdLabel(this, IDC_DESCRIPTION, QString::fromLatin1(kVeText));
    description->setWordWrap(true);
    description->setMinimumWidth(360);

    auto* fields = new QGridLayout;
    fields->addWidget(IdLabel(this, IDC_DELAY_LABEL, QStringLiteral("Delay:")), 0, 0);
    fields->addWidget(IdEdit(this, IDC_DELAY), 0, 1, Qt::AlignLeft);
    fields->addWidget(IdLabel(this, IDC_OPTIONAL_LABEL, QStringLiteral("Optional Use:")), 1, 0, Qt::AlignTop);
    fields->addWidget(IdCheck(this, IDC_SCHEDULED_INPUT, QString::fromLatin1(kScheduledInputText)), 1, 1);
    fields->setColumnStretch(1, 1);

    QVBoxLayout* layout = LayOutIconDialog(*this, NameEdit(), [] { return kDialogHelpContextBase + IDD; });
    layout->addWidget(description);
    layout->addLayout(fields);
    layout->addStretch();
}

void CPowerManagementIconDialog::OnInitDialog()
{
    m_Delay = m_Icon.GetWord() & CPowerManagementIcon::kDelayMask;
    m_ScheduledInput = m_Icon.GetWord() & CPowerManagementIcon::kScheduledInput;
    CIconDialog::OnInitDialog();
    const CNetDoc* net = m_Icon.GetNet();
    const CLoggerSession* session = net ? net->GetLoggerSession() : nullptr;
    // A VU-Vaze has no delay and no scheduled input: it simply sleeps.
    const bool vuVaze = session && session->GetLoggerType() != 0;
    qobject_cast<QLabel*>(plat::ui::findControl(this, IDC_DESCRIPTION))
        ->setText(QString::fromLatin1(vuVaze ? kVuText : kVeText));
    for (const int id : {IDC_DELAY_LABEL, IDC_DELAY, IDC_OPTIONAL_LABEL, IDC_SCHEDULED_INPUT})
        plat::ui::findControl(this, id)->setVisible(!vuVaze);
}

void CPowerManagementIconDialog::DoDataExchange(bool saveAndValidate)
{
    CIconDialog::DoDataExchange(saveAndValidate);
    plat::ui::DataExchange dx(this, saveAndValidate);
    WholeRefusal delay;
    delay.noNumberAsRange = true;
    // Hidden for a VU-Vaze: kept as stored, never refused.
    ddxGivenWhole(dx, IDC_DELAY, m_Delay, 0, kLargestDelay, delay);
    if (saveAndValidate)
        m_ScheduledInput = IsChecked(this, IDC_SCHEDULED_INPUT);
    else
        SetChecked(this, IDC_SCHEDULED_INPUT, m_ScheduledInput);
    if (!dx.succeeded())
        NoteExchangeFailed();
}

void CPowerManagementIconDialog::StoreEntries()
{
    const std::uint16_t input = m_ScheduledInput ? CPowerManagementIcon::kScheduledInput : 0;
    m_Icon.SetWord(static_cast<std::uint16_t>(m_Delay | input));
}

void RegisterPowerManagementIconDialog(IconPropertyDialogs& dialogs)
{
    RegisterModalIconDialog<CPowerManagementIconDialog, CPowerManagementIcon>(dialogs,
                                                                              CPowerManagementIcon::kHardwareTypeId);
}
