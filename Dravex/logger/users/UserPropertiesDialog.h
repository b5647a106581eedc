#pragma once
// "User Properties": one user's name, password and rights, sent to the
// logger as an added or an edited user. The caller (the Users dialog) sets
// the fields, shows it, and reads them back once it ends with OK. Adding the
// logger's first user also logs in as that user, which turns passwords on in
// the session.
//
// The password lives in the dialog only while it is open: it is overwritten
// when the dialog ends (after the caller has read it) and when it goes.

#include "CommsDialog.h"
#include "UserRights.h"

#include <QPixmap>

#include <array>
#include <cstdint>
#include <string>

class CLoggerSession;
class QLineEdit;
class QPushButton;
class QTreeWidget;

class CUserPropertiesDialog final : public CCommsDialog {
public:
    enum Mode { kModeAdd = 1, kModeEdit = 2 };
    enum ControlId {
        IDC_OK = 1,
        IDC_CANCEL = 2,
        IDC_USER_NAME = 1001,
        IDC_PASSWORD = 1002,
        IDC_RIGHTS_LIST = 1003,
        IDC_HELP = 57670,
    };
    enum Request { kRequestNone = -1, kRequestAdd = 1, kRequestEdit = 2 };
    static constexpr int kHelpTopic = 131549;

    CUserPropertiesDialog(Mode mode, int userIndex, CLoggerSession& session, QWidget* parent = nullptr);
    ~CUserPropertiesDialog() override;

    // Set before the dialog is shown.
    void SetUserName(const std::string& name) { m_UserName = name; }
    void SetPassword(const std::string& password) { m_Password = password; }
    void SetMasks(std::uint32_t maskA, std::uint32_t maskB);
    void SetOwnAccount(bool own) { m_OwnAccount = own ? 1 : 0; }
    void SetKeepAdministrator(bool keep) { m_KeepAdministrator = keep ? 1 : 0; }

    // Read once the dialog has ended with OK (the password only from within
    // the finished signal: the dialog forgets it right after).
    const std::string& GetUserName() const { return m_UserName; }
    const std::string& GetPassword() const { return m_Password; }
    std::uint32_t GetMaskA() const { return m_MaskA; }
    std::uint32_t GetMaskB() const { return m_MaskB; }

    int GetRequest() const { return m_Request; }
    bool IsLoginSent() const { return m_LoginSent != 0; }
    const UserRightsBoxes& Boxes() const { return m_Boxes; }

    // A click on a row's box, as the list reports it.
    void OnRightClicked(int row);
    void OnOK();

    void done(int result) override;

protected:
    void OnCommsReply(const CReplyMessage& reply) override;
    void OnCommsTimeout(std::uint16_t sequence, std::uint16_t code) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OnInitDialog() override;
    void OnUserReply(const CReplyMessage& reply);
    void OnLoginReply(const CReplyMessage& reply);
    void SendLogin();
    void SetRequest(int request);
    void RedrawRights();
    void Forget();

    const Mode m_Mode;
    const int m_UserIndex;
    CLoggerSession& m_Session;
    std::string m_UserName;
    std::string m_Password;
    std::uint32_t m_MaskA = 0;
    std::uint32_t m_MaskB = 0;
    std::uint8_t m_OwnAccount = 0;
    int m_KeepAdministrator = 0;
    // As they were when the dialog opened: an edit that changes none of them sends nothing.
    std::string m_InitialPassword;
    std::uint32_t m_InitialMaskA = 0;
    std::uint32_t m_InitialMaskB = 0;
    int m_Request = kRequestNone;
    std::uint8_t m_LoginSent = 0;
    // The password box was changed after the dialog filled it.
    bool m_PasswordChanged = false;

    UserRightsBoxes m_Boxes;
    std::array<QPixmap, 3> m_StatePictures;
    QLineEdit* m_NameBox;
    QLineEdit* m_PasswordBox;
    QTreeWidget* m_Rights;
    QPushButton* m_OkButton;
};
