#pragma once
// "Change Password": changes the logged-in user's own password on the
// logger. Opening it without a login shows why and ends it at once. OK
// checks the three boxes (the new password and its confirmation must match
// exactly, letter case included) and sends the user name, the current and
// the new password; a good reply ends the dialog with OK and the session
// keeps the new password, so that a later login with it works. A refusal or
// a time-out keeps the dialog open.
//
// The boxes are emptied once the request is out; the dialog keeps the new
// password only until the reply hands it to the session, or until it ends.

#include "CommsDialog.h"

#include <cstdint>
#include <string>

class CLoggerSession;
class QLineEdit;
class QPushButton;

class CChangePasswordDialog final : public CCommsDialog {
public:
    enum ControlId {
        IDC_OK = 1,
        IDC_CANCEL = 2,
        IDC_CURRENT_PASSWORD = 1011,
        IDC_NEW_PASSWORD = 1012,
        IDC_CONFIRM_PASSWORD = 1013,
    };

    explicit CChangePasswordDialog(CLoggerSession& session, QWidget* parent = nullptr);
    ~CChangePasswordDialog() override;

    // Ending the dialog forgets what was typed; a reply after that is ignored.
    void done(int result) override;

    bool IsChangeSent() const { return m_ChangeSent != 0; }

protected:
    void OnCommsReply(const CReplyMessage& reply) override;
    void OnCommsTimeout(std::uint16_t sequence, std::uint16_t code) override;

private:
    // Runs once the dialog is up: without a login the dialog ends there.
    void OnInitDialog() override;
    void OnOK();
    void OnChangeReply(const CReplyMessage& reply);
    // Sets or clears the change-sent mark; OK is disabled while it is set.
    void SetChangeSent(bool sent);
    void ForgetPasswords();
    void ClearBoxes();

    CLoggerSession& m_Session;
    std::string m_UserName;  // from the session, when the dialog opened
    // The logger's text, as typed; the current one and the confirmation go
    // once the request is out, the new one once the reply is in.
    std::string m_CurrentPassword;
    std::string m_NewPassword;
    std::string m_ConfirmPassword;
    std::uint8_t m_ChangeSent = 0;
    bool m_Ready = false;  // opened with a login

    QLineEdit* m_CurrentBox;
    QLineEdit* m_NewBox;
    QLineEdit* m_ConfirmBox;
    QPushButton* m_OkButton;
};
