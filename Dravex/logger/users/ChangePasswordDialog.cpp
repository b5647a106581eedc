#include "ChangePasswordDialog.h"

#include "LoggerSession.h"
#include "UserTextBox.h"

#include "DialogChores.h"
#include "ReplyErrors.h"
#include "MainWindowHandle.h"
#include "StatusBar.h"
#include "UserRecordField.h"

#include "plat/ui/ControlId.h"
#include "plat/ui/MessageBox.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMetaObject>
#include <QPushButton>

namespace {

const QString kTitle = QStringLiteral("Change Password");

void warn(QWidget* parent, const QString& text, const QString& title = kTitle)
{
    plat::ui::messageBox(text, title, plat::ui::Buttons::Ok, plat::ui::Icon::Warning, parent);
}

}  // namespace

CChangePasswordDialog::CChangePasswordDialog(CLoggerSession& session, QWidget* parent)
    : CCommsDialog(parent), m_Session(session)
{
    // Once the dialog runs: a refusal ends it.
    InitWhenRunning();
    setWindowTitle(kTitle);

    m_CurrentBox = plat::ui::withControlId(new QLineEdit(this), IDC_CURRENT_PASSWORD);
    m_NewBox = plat::ui::withControlId(new QLineEdit(this), IDC_NEW_PASSWORD);
    m_ConfirmBox = plat::ui::withControlId(new QLineEdit(this), IDC_CONFIRM_PASSWORD);
    const std::pair<QLineEdit*, QString> rows[] = {{m_CurrentBox, QStringLiteral("&Current Password:")},
                                                   {m_NewBox, QStringLiteral("&New Password:")},
                                                   {m_ConfirmBox, QStringLiteral("C&onfirm New Password:")}};
    auto* fields = new QGridLayout;
    int row = 0;
    for (const auto& [box, text] : rows) {
        SetUpUserTextBox(box, true);
        box->setMinimumWidth(box->fontMetrics().horizontalAdvance(QLatin1Char('W')) * 12);
        auto* label = new QLabel(text, this);
        label->setBuddy(box);
        fields->addWidget(label, row, 0);
        fields->addWidget(box, row, 1);
        ++row;
    }

    m_OkButton = LayOutWithOkCancel(this, fields, IDC_OK, IDC_CANCEL, [this] { OnOK(); }).ok;

    m_CurrentBox->setFocus();
}

CChangePasswordDialog::~CChangePasswordDialog()
{
    ForgetPasswords();
}

void CChangePasswordDialog::OnInitDialog()
{
    if (!m_Session.IsLoggedIn()) {
        warn(this, QStringLiteral("You must log in before changing passwords"));
        reject();
        return;
    }
    m_UserName = m_Session.GetUserName();
    m_Ready = true;
}

void CChangePasswordDialog::done(int result)
{
    SetChangeSent(false);
    ForgetPasswords();
    ClearBoxes();
    CCommsDialog::done(result);
}

void CChangePasswordDialog::ForgetPasswords()
{
    WipeSecret(m_CurrentPassword);
    WipeSecret(m_NewPassword);
    WipeSecret(m_ConfirmPassword);
}

void CChangePasswordDialog::ClearBoxes()
{
    for (QLineEdit* box : {m_CurrentBox, m_NewBox, m_ConfirmBox})
        ClearSecretBox(box);
}

void CChangePasswordDialog::SetChangeSent(bool sent)
{
    m_ChangeSent = sent ? 1 : 0;
    m_OkButton->setEnabled(!sent);
}

void CChangePasswordDialog::OnOK()
{
    // Not before the login check, and one request at a time.
    if (!m_Ready || m_ChangeSent)
        return;
    const std::pair<QLineEdit*, QString> required[] = {
        {m_CurrentBox, QStringLiteral("Please enter your current password.")},
        {m_NewBox, QStringLiteral("Please enter your new password.")},
        {m_ConfirmBox, QStringLiteral("Please confirm your new password.")},
    };
    for (const auto& [box, text] : required) {
        if (box->text().isEmpty()) {
            warn(this, text);
            box->setFocus();
            return;
        }
    }

    if (!ReadUserText(m_NewBox, m_NewPassword) || !ReadUserText(m_ConfirmBox, m_ConfirmPassword) ||
        !ReadUserText(m_CurrentBox, m_CurrentPassword)) {
        WipeSecret(m_NewPassword);
        WipeSecret(m_ConfirmPassword);
        WipeSecret(m_CurrentPassword);
        return;
    }
    const bool match = m_NewPassword == m_ConfirmPassword;
    WipeSecret(m_ConfirmPassword);
    if (!match) {
        WipeSecret(m_NewPassword);
        WipeSecret(m_CurrentPassword);
        warn(this,
             QStringLiteral("The new password and confirmation password\ndo not match.\n\nPlease correct this before "
                            "retrying."),
             QStringLiteral("Password Mismatch"));
        m_NewBox->setFocus();
        return;
    }

    LoginScratchRecord first;
    LoginScratchRecord second;
    const bool encoded =
        first.SetName(m_UserName) && first.SetPassword(m_CurrentPassword) && second.SetPassword(m_NewPassword);
    WipeSecret(m_CurrentPassword);
    if (!encoded || CxPassWd(GetCommsWindow(), first.Name(), first.Password(), second.Password()) != TS_COMM_OK) {
        WipeSecret(m_NewPassword);
        warn(this, QStringLiteral("There was a communication error sending\nthe change password request"),
             QStringLiteral("Change password"));
        return;
    }
    ClearBoxes();
    SetChangeSent(true);
}

void CChangePasswordDialog::OnCommsReply(const CReplyMessage& reply)
{
    if (IsEnded() || reply.m_MessageCode != TSM_PASSWD)
        return;
    OnChangeReply(reply);
}

void CChangePasswordDialog::OnChangeReply(const CReplyMessage& reply)
{
    if (reply.IsErrorReply()) {
        SetChangeSent(false);
        WipeSecret(m_NewPassword);
        const ReplyError error = ReadReplyError(reply);
        if (error.code == kErrorNotAuthenticated)
            warn(this, QStringLiteral("Unable to validate user\n\nReenter Current Password and try again.\n\n"
                                      "Password Change Unsuccessful"));
        else
            warn(this, QString::asprintf("There was an error (%04X) while changing the password\n\nError Text: '",
                                         unsigned{error.code}) +
                           error.text + QLatin1Char('\''));
        m_CurrentBox->setFocus();
        return;
    }
    if (!m_ChangeSent)
        return;
    SetChangeSent(false);
    // The logger now knows the new password only: a later login from the
    // session (after a reconnection) must use it.
    m_Session.SetPassword(m_NewPassword);
    WipeSecret(m_NewPassword);
    warn(this, QStringLiteral("Password Change Successful"));
    accept();
}

void CChangePasswordDialog::OnCommsTimeout(std::uint16_t, std::uint16_t code)
{
    if (IsEnded())
        return;
    plat::postMessage(GetMainWindowHandle(), WM_SHOW_WORKSPACE, 0, kWorkspaceCommunications);
    SetStatus(QStringLiteral("Timeout"), 0);
    if (code == TSM_PASSWD) {
        // Nothing more will come for it: the user may send it again.
        SetChangeSent(false);
        WipeSecret(m_NewPassword);
        plat::ui::messageBox(QStringLiteral("There was a communication timeout while\nrequesting the password "
                                            "change.\n\nPlease try again."),
                             QStringLiteral("Communication Timeout"), plat::ui::Buttons::Ok, plat::ui::Icon::Error,
                             this);
    } else {
        plat::ui::messageBox(QStringLiteral("** TIMEOUT **"), QStringLiteral("Communication Timeout"),
                             plat::ui::Buttons::Ok, plat::ui::Icon::Error, this);
    }
}
