/*
 * Lets the user edit the mail server, port and login through plain members that the caller sets
 * before exec and reads after OK. exec copies the members into the controls, and accept checks the
 * controls and copies them back. The members change only when every check has passed, so after
 * Cancel they still hold what the caller put in. The password member is wiped when it is replaced
 * and when the dialog is destroyed, so the caller has to take it while the dialog still exists.
 */
#include "SmtpSettingsDialog.h"

#include "DialogChores.h"
#include "ConfigFields.h"
#include "ConfigImage.h"
#include "DialogHelpers.h"
#include "LoggerTextEdit.h"
#include "NumberEdit.h"
#include "RangeChecks.h"
#include "SecretWipe.h"

#include "plat/ui/ControlId.h"
#include "plat/ui/DialogButtons.h"
#include "plat/ui/MessageBox.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using plat::ui::withControlId;

namespace {

const QString kSmtpSettingsDialogTitle = QStringLiteral("SMTP Settings");

}  // namespace

CSmtpSettingsDialog::CSmtpSettingsDialog(QWidget* parent) : QDialog(parent)
{
    plat::ui::InstallHelpKey(this, [this] { OnHelp(); });
    setWindowTitle(kSmtpSettingsDialogTitle);
    m_ServerEdit = withControlId(new QLineEdit(this), IDC_SERVER);
    LimitLoggerText(m_ServerEdit, static_cast<int>(ConfigTypedChars(kItemSmtpServer)));
    m_ServerEdit->setMinimumWidth(m_ServerEdit->fontMetrics().horizontalAdvance(QLatin1Char('W')) * 18);
    m_PortEdit = withControlId(new QLineEdit(this), IDC_PORT);
    GuardNumberEdit(m_PortEdit, NumberForm::Whole, 10);
    m_AuthenticationBox =
        withControlId(new QCheckBox(QStringLiteral("Use SMTP Authentication"), this), IDC_USE_AUTHENTICATION);
    // setChecked does not send clicked, so FillControls has to call the update itself.
    connect(m_AuthenticationBox, &QCheckBox::clicked, this, [this] { UpdateAuthenticationControls(); });
    m_UserNameLabel = withControlId(new QLabel(QStringLiteral("Username:"), this), IDC_USER_NAME_LABEL);
    m_UserNameEdit = withControlId(new QLineEdit(this), IDC_USER_NAME);
    LimitLoggerText(m_UserNameEdit, static_cast<int>(ConfigImage::kSmtpUserChars));
    m_PasswordLabel = withControlId(new QLabel(QStringLiteral("Password:"), this), IDC_PASSWORD_LABEL);
    m_PasswordEdit = withControlId(new QLineEdit(this), IDC_PASSWORD);
    LimitLoggerText(m_PasswordEdit, static_cast<int>(ConfigImage::kSmtpPasswordChars));
    m_PasswordEdit->setEchoMode(QLineEdit::Password);

    auto* fields = new QGridLayout;
    fields->addWidget(new QLabel(QStringLiteral("SMTP Server:"), this), 0, 0);
    fields->addWidget(m_ServerEdit, 0, 1);
    fields->addWidget(new QLabel(QStringLiteral("Port:"), this), 1, 0);
    auto* portRow = new QHBoxLayout;
    m_PortEdit->setFixedWidth(m_PortEdit->fontMetrics().horizontalAdvance(QStringLiteral("0000000")) + 8);
    portRow->addWidget(m_PortEdit);
    portRow->addStretch();
    fields->addLayout(portRow, 1, 1);
    fields->addWidget(m_AuthenticationBox, 2, 0, 1, 2);
    fields->addWidget(m_UserNameLabel, 3, 0);
    fields->addWidget(m_UserNameEdit, 3, 1);
    fields->addWidget(m_PasswordLabel, 4, 0);
    fields->addWidget(m_PasswordEdit, 4, 1);

    const DialogButtons made =
        MakeOkCancelButtons(this, IDC_OK, IDC_CANCEL, [this] { accept(); }, IDC_HELP, [this] { OnHelp(); });
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(made.ok);
    buttons->addWidget(made.cancel);
    buttons->addWidget(made.help);
    buttons->addStretch();

    auto* layout = new QHBoxLayout(this);
    layout->addLayout(fields);
    layout->addSpacing(8);
    layout->addLayout(buttons);
    FillControls();
}

// The password stays in the member after the dialog closes, so that the caller can read it; this
// is where that copy ends.
CSmtpSettingsDialog::~CSmtpSettingsDialog()
{
    WipeSecret(m_Password);
}

// The constructor fills the controls before the caller has set the members, so they are filled
// again here. Without this the dialog would open with the default port 25 instead of the caller's
// values.
int CSmtpSettingsDialog::exec()
{
    FillControls();
    return QDialog::exec();
}

void CSmtpSettingsDialog::FillControls()
{
    SetLoggerText(m_ServerEdit, m_Server);
    SetNumberField(m_PortEdit, m_Port);
    m_AuthenticationBox->setChecked(m_Authentication);
    SetLoggerText(m_UserNameEdit, m_UserName);
    SetLoggerText(m_PasswordEdit, m_Password);
    UpdateAuthenticationControls();
}

void CSmtpSettingsDialog::UpdateAuthenticationControls()
{
    const bool on = m_AuthenticationBox->isChecked();
    // The casts are needed because a braced list of QLabel and QLineEdit pointers has no single
    // element type for the loop to deduce.
    for (QWidget* w : {static_cast<QWidget*>(m_UserNameLabel), static_cast<QWidget*>(m_UserNameEdit),
                       static_cast<QWidget*>(m_PasswordLabel), static_cast<QWidget*>(m_PasswordEdit)})
        w->setEnabled(on);
}

// Each refusal returns without calling QDialog::accept, which keeps the dialog open for a
// correction. The texts are converted into locals first, so a refused password cannot leave a new
// server name behind in the members.
void CSmtpSettingsDialog::accept()
{
    const bool authentication = m_AuthenticationBox->isChecked();
    // Applies only with authentication on; with it off, the user name and password may be empty
    // and are still taken over as they stand. The test is for empty text, so a single space counts
    // as filled.
    if (authentication && (m_UserNameEdit->text().isEmpty() || m_PasswordEdit->text().isEmpty())) {
        plat::ui::messageBox(QStringLiteral("Both Username and Password must be specified if\nAuthentication is "
                                            "selected.\n\nPlease correct this before continuing."),
                             QStringLiteral("Invalid selection"), plat::ui::Buttons::Ok, plat::ui::Icon::Warning,
                             this);
        return;
    }
    const std::optional<std::int64_t> port = ReadWholeField(
        m_PortEdit->text(), 2, 65535, ConfigurationRange(QStringLiteral("SMTP Port"), NoNumberWords::Range), this);
    if (!port) {
        m_PortEdit->setFocus();
        m_PortEdit->selectAll();
        return;
    }
    const std::optional<LoggerText> server = TypedLoggerText(m_ServerEdit->text(), m_ServerEdit);
    if (!server)
        return;
    const std::optional<LoggerText> userName = TypedLoggerText(m_UserNameEdit->text(), m_UserNameEdit);
    if (!userName)
        return;
    std::optional<LoggerText> password = TypedLoggerText(m_PasswordEdit->text(), m_PasswordEdit);
    if (!password)
        return;
    m_Server = *server;
    m_Port = static_cast<std::uint32_t>(*port);
    m_Authentication = authentication;
    m_UserName = *userName;
    // The old password is wiped before it is replaced, and the local copy only after it has been
    // copied; swapping the last two steps would hand the caller a wiped password.
    WipeSecret(m_Password);
    m_Password = *password;
    WipeSecret(*password);
    QDialog::accept();
}

void CSmtpSettingsDialog::OnHelp()
{
    OpenHelpFile(this, kDialogHelpContextBase + kTemplateId, kSmtpSettingsDialogTitle);
}
