#include "UserLoginDialog.h"

#include "LoggerReply.h"
#include "LoggerSession.h"
#include "UserTextBox.h"

#include "DialogChores.h"
#include "ReplyErrors.h"
#include "MainWindowHandle.h"
#include "StatusBar.h"
#include "UserRecordField.h"
#include "UserReplies.h"

#include "plat/ui/ControlId.h"
#include "plat/ui/MessageBox.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

const QString kUserLoginDialogTitle = QStringLiteral("User Login");

// "Dravex Access": the right to connect to the logger from Dravex (mask A).
constexpr std::uint32_t kDravexAccessRight = 0x00010000u;

void userLoginDialogWarn(QWidget* parent, const QString& text, const QString& title = kUserLoginDialogTitle)
{
    plat::ui::messageBox(text, title, plat::ui::Buttons::Ok, plat::ui::Icon::Warning, parent);
}

}  // namespace

CUserLoginDialog::CUserLoginDialog(CLoggerSession& session, QWidget* parent)
    : CCommsDialog(parent), m_Session(session)
{
    setWindowTitle(kUserLoginDialogTitle);

    m_UserNameBox = plat::ui::withControlId(new QLineEdit(this), IDC_USER_NAME);
    SetUpUserTextBox(m_UserNameBox, false);
    m_PasswordBox = plat::ui::withControlId(new QLineEdit(this), IDC_PASSWORD);
    SetUpUserTextBox(m_PasswordBox, true);
    for (QLineEdit* box : {m_UserNameBox, m_PasswordBox})
        box->setMinimumWidth(box->fontMetrics().horizontalAdvance(QLatin1Char('W')) * 12);

    auto* fields = new QGridLayout;
    auto* nameLabel = new QLabel(QStringLiteral("&User Name:"), this);
    nameLabel->setBuddy(m_UserNameBox);
    auto* passwordLabel = new QLabel(QStringLiteral("&Password:"), this);
    passwordLabel->setBuddy(m_PasswordBox);
    fields->addWidget(nameLabel, 0, 0);
    fields->addWidget(m_UserNameBox, 0, 1);
    fields->addWidget(passwordLabel, 1, 0);
    fields->addWidget(m_PasswordBox, 1, 1);

    m_OkButton = LayOutWithOkCancel(this, fields, IDC_OK, IDC_CANCEL, [this] { OnOK(); }).ok;

    m_UserNameBox->setFocus();
}

CUserLoginDialog::~CUserLoginDialog()
{
    ForgetPassword();
}

void CUserLoginDialog::done(int result)
{
    SetLoginSent(false);
    ForgetPassword();
    ClearSecretBox(m_PasswordBox);
    CCommsDialog::done(result);
}

void CUserLoginDialog::ForgetPassword()
{
    WipeSecret(m_Password);
}

void CUserLoginDialog::SetLoginSent(bool sent)
{
    m_LoginSent = sent ? 1 : 0;
    m_OkButton->setEnabled(!sent);
}

void CUserLoginDialog::OnOK()
{
    // One request at a time: its reply stores what was typed for it.
    if (m_LoginSent)
        return;
    if (m_UserNameBox->text().isEmpty()) {
        userLoginDialogWarn(this, QStringLiteral("Please enter your User Name."));
        m_UserNameBox->setFocus();
        return;
    }
    if (m_PasswordBox->text().isEmpty()) {
        userLoginDialogWarn(this, QStringLiteral("Please enter your Password."));
        m_PasswordBox->setFocus();
        return;
    }

    if (!ReadUserText(m_UserNameBox, m_UserName) || !ReadUserText(m_PasswordBox, m_Password)) {
        ForgetPassword();
        return;
    }
    LoginScratchRecord record;
    const bool encoded = record.SetName(m_UserName) && record.SetPassword(m_Password);
    // The third field, a new password, stays empty for a login.
    if (!encoded || CxPassWd(GetCommsWindow(), record.Name(), record.Password(), "") != TS_COMM_OK) {
        ForgetPassword();
        userLoginDialogWarn(this, QStringLiteral("There was a communication error sending\nthe user login request"));
        return;
    }
    ClearSecretBox(m_PasswordBox);
    SetLoginSent(true);
}

void CUserLoginDialog::OnCommsReply(const CReplyMessage& reply)
{
    if (IsEnded() || reply.m_MessageCode != TSM_PASSWD)
        return;
    OnLoginReply(reply);
}

void CUserLoginDialog::OnLoginReply(const CReplyMessage& reply)
{
    if (reply.IsErrorReply()) {
        SetLoginSent(false);
        ForgetPassword();
        const ReplyError error = ReadReplyError(reply);
        if (error.code == kErrorNotAuthenticated)
            userLoginDialogWarn(this, QStringLiteral("Unable to authenticate user\n\nLogin Unsuccessful"));
        else
            userLoginDialogWarn(this, QString::asprintf("There was an error (%04X) while logging in\n\nError Text: '",
                                         unsigned{error.code}) +
                           error.text + QLatin1Char('\''));
        m_PasswordBox->setFocus();
        return;
    }
    const std::optional<LoginRights> rights = ReadLoginReply(ReplyPayload(reply));
    if (!rights) {
        SetLoginSent(false);
        ForgetPassword();
        return;
    }

    m_Session.SetUserName(m_UserName);
    m_Session.SetPassword(m_Password);
    m_Session.SetLoggedIn(true);
    m_Session.SetPermissionMaskA(rights->maskA);
    m_Session.SetPermissionMaskB(rights->maskB);
    ForgetPassword();
    SetLoginSent(false);

    if (m_Session.HasRights(kDravexAccessRight, 0)) {
        plat::ui::messageBox(QStringLiteral("Successfully Logged In"), kUserLoginDialogTitle, plat::ui::Buttons::Ok,
                             plat::ui::Icon::Information, this);
    } else {
        m_Session.SetLoggedIn(false);
        userLoginDialogWarn(this,
             QStringLiteral("Although you entered a valid Username and Password,\nyou do not have sufficient access "
                            "rights to connect\nto the selected Logger from Dravex.\n\nSee your Password "
                            "Administrator for details."),
             QStringLiteral("Connect To Logger"));
    }
    accept();
}

void CUserLoginDialog::OnCommsTimeout(std::uint16_t, std::uint16_t code)
{
    if (IsEnded())
        return;
    plat::postMessage(GetMainWindowHandle(), WM_SHOW_WORKSPACE, 0, kWorkspaceCommunications);
    SetStatus(QStringLiteral("Timeout"), 0);
    if (code == TSM_PASSWD) {
        // Nothing more will come for it: the user may send it again.
        SetLoginSent(false);
        ForgetPassword();
        plat::ui::messageBox(
            QStringLiteral("There was a communication timeout while\nrequesting the user login.\n\nPlease try again."),
            QStringLiteral("Communication Timeout"), plat::ui::Buttons::Ok, plat::ui::Icon::Error, this);
    } else {
        plat::ui::messageBox(QStringLiteral("** TIMEOUT **"), QStringLiteral("Communication Timeout"),
                             plat::ui::Buttons::Ok, plat::ui::Icon::Error, this);
    }
}
