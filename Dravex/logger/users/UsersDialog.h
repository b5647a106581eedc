#pragma once
// "Users": the user accounts of the connected logger. Opening it reads the
// list user by user; the buttons add, edit, copy and delete users (through
// "User Properties") and turn passwords off. Deleting the last user turns
// passwords off too and ends the connection.
//
// The names and passwords read from the logger live in the dialog only while
// it is open; ending it overwrites them.

#include "CommsDialog.h"
#include "UserRights.h"

#include <cstdint>
#include <functional>
#include <vector>

class CLoggerSession;
class CUserPropertiesDialog;
class QPushButton;
class QTreeWidget;

class CUsersDialog final : public CCommsDialog {
public:
    enum ControlId {
        IDC_OK = 1,
        IDC_CANCEL = 2,
        IDC_USER_LIST = 1001,
        IDC_ADD = 1002,
        IDC_EDIT = 1003,
        IDC_COPY = 1004,
        IDC_DELETE = 1005,
        IDC_DISABLE_PASSWORDS = 1006,
        IDC_HELP = 57670,
    };
    enum State { kStateIdle = 0, kStateReading = 1, kStateDeleting = 2, kStatePasswordsOff = 3 };
    // The last index read: at most 102 users.
    static constexpr int kLastIndex = 101;
    static constexpr int kMaxUsers = 100;

    explicit CUsersDialog(CLoggerSession& session, QWidget* parent = nullptr);
    ~CUsersDialog() override;

    int GetState() const { return m_State; }
    const std::vector<UserEntry>& GetEntries() const { return m_Entries; }
    // The User Properties dialog open over this one, if any.
    CUserPropertiesDialog* GetPropertiesDialog() const { return m_Properties; }

    void OnAdd();
    void OnEdit();
    void OnCopy();
    void OnDelete();
    void OnDisablePasswords();

    // True for the entry when it is the only one, or the only administrator.
    bool IsLastAdministrator(std::size_t entry) const;

    void done(int result) override;

protected:
    void OnCommsReply(const CReplyMessage& reply) override;
    void OnCommsTimeout(std::uint16_t sequence, std::uint16_t code) override;

private:
    void OnInitDialog() override;
    void RequestUser(int index);
    void OnUserRecord(const ReadUserRecord& record);
    void EndListing();
    void OnUserReply(const CReplyMessage& reply);
    void OnDeleted();
    void OnPasswordsReply(const CReplyMessage& reply);
    void AppendEntry(const UserEntry& entry, int row);
    // The focused row when exactly one row is selected, else -1.
    int SelectedEntry() const;
    // Opens User Properties; onOk runs when it ends with OK.
    void OpenProperties(CUserPropertiesDialog* dialog, std::function<void(CUserPropertiesDialog&)> onOk);
    void ForgetEntries();

    CLoggerSession& m_Session;
    std::vector<UserEntry> m_Entries;
    int m_NextIndex = 0;
    int m_DeleteRow = -1;
    int m_State = kStateIdle;
    CUserPropertiesDialog* m_Properties = nullptr;

    QTreeWidget* m_List;
    QPushButton* m_DisablePasswords;
};
