#pragma once
// "User Login": logs a user in to the connected logger and records the login
// and its rights in the session. OK sends the name and the password; the
// dialog stays open until the reply. A good reply stores the login and ends
// the dialog with OK, logged in when the user holds the "Dravex Access"
// right and logged out again when not; a refusal or a time-out keeps it
// open for another try. Callers read CLoggerSession::IsLoggedIn once it has
// ended, whether they ran it with exec() or open().
//
// The password box is emptied once the request is out; the dialog's own
// copy lives until the reply hands it to the session, or until the dialog
// ends.

#include "CommsDialog.h"

#include <cstdint>
#include <string>

class CLoggerSession;
class QLineEdit;
class QPushButton;

class CUserLoginDialog final : public CCommsDialog {
public:
    enum { IDD = 484 };
    enum ControlId {
        IDC_OK = 1,
        IDC_CANCEL = 2,
        IDC_USER_NAME = 1001,
        IDC_PASSWORD = 1002,
    };

    explicit CUserLoginDialog(CLoggerSession& session, QWidget* parent = nullptr);
    ~CUserLoginDialog() override;

    // Ending the dialog forgets what was typed; a reply after that is ignored.
    void done(int result) override;

    // A login request is out and its answer not yet in.
    bool IsLoginSent() const { return m_LoginSent != 0; }

protected:
    void OnCommsReply(const CReplyMessage& reply) override;
    void OnCommsTimeout(std::uint16_t sequence, std::uint16_t code) override;

private:
    void OnOK();
    void OnLoginReply(const CReplyMessage& reply);
    // Sets or clears the login-sent mark; OK is disabled while it is set.
    void SetLoginSent(bool sent);
    void ForgetPassword();

    CLoggerSession& m_Session;
    std::string m_UserName;  // the logger's text, as typed
    std::string m_Password;  // the logger's text, as typed; wiped once used
    std::uint8_t m_LoginSent = 0;

    QLineEdit* m_UserNameBox;
    QLineEdit* m_PasswordBox;
    QPushButton* m_OkButton;
};
