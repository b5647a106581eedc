#pragma once
// "Logger Connection": the directory of known loggers ("dir.bin"), kept with
// Add, Edit and Delete, and the Connect and Disconnect commands, whose
// sequence runs in CConnectSequence with this dialog's window as requester.
// The communications window opens it modally, saying whether a logger is
// connected now.

#include "CommsDialog.h"
#include "ConnectSequence.h"
#include "LoggerDirectory.h"

#include <QString>

#include <string>

class CLoggerSession;
class CUsbPortFinder;
class IConnectionView;
class QPushButton;
class QTreeWidget;

// What the dialog works on: the session, the program's list of USB loggers,
// the communications window to tell, and the directory file.
struct ConnectionContext {
    CLoggerSession& session;
    CUsbPortFinder& usbFinder;
    IConnectionView* view = nullptr;
    std::string directoryPath;  // the start folder's "dir.bin"
};

class CConnectionDialog : public CCommsDialog, private IConnectHost {
public:
    static constexpr int IDD = 378;
    static constexpr int IDC_LIST = 1262;
    static constexpr int IDC_ADD = 1257;
    static constexpr int IDC_EDIT = 1256;
    static constexpr int IDC_DELETE = 1258;
    static constexpr int IDC_CONNECT = 1278;
    static constexpr int IDC_DISCONNECT = 1279;
    static constexpr int IDC_CLOSE = 1;  // IDOK
    static constexpr int IDC_HELP = 57670;

    CConnectionDialog(bool connected, ConnectionContext context, QWidget* parent = nullptr);
    ~CConnectionDialog() override;

    // Rebuilds the list from the directory.
    void RefreshList();
    // The first entry of that name (compared case-sensitively); false when none.
    bool FindEntry(const LoggerText& name, LoggerDirectoryEntry& entry) const;
    void RemoveEntry(const LoggerText& name);
    bool EntryExists(const LoggerDirectoryEntry& entry) const;

    bool ReadDirectory();
    bool WriteDirectory();

    void OnAdd();
    void OnEdit();
    void OnDelete();
    void OnOK();
    void OnConnect();
    void OnDisconnect();

    CConnectSequence& GetSequence() { return m_Sequence; }
    // The name of the selected list item; empty when none is selected.
    LoggerText SelectedName() const;

    // Escape and the close box do nothing while the link is being set up or
    // a request of the sequence is outstanding.
    void reject() override;

protected:
    void OnCommsReply(const CReplyMessage& reply) override;
    void OnCommsTimeout(std::uint16_t sequence, std::uint16_t code) override;
    void OnWindowMessage(plat::Message& m) override;

private:
    // The Connection Settings dialog on entry; true when it ended with OK.
    bool EditEntry(LoggerDirectoryEntry& entry);
    void SelectItem(const LoggerText& name);

    // IConnectHost
    plat::ui::QtWindow& CommsWindow() override { return CCommsDialog::CommsWindow(); }
    QWidget* DialogWidget() override { return this; }
    void EnableButton(Button button, bool enable) override;
    void RunDialing(const LoggerDirectoryEntry& entry) override;
    void RunLogin() override;
    void OnConnectionStored() override { WriteDirectory(); }

    ConnectionContext m_Context;
    LoggerDirectory m_Directory;
    CConnectSequence m_Sequence;

    QTreeWidget* m_List = nullptr;
    QPushButton* m_Add = nullptr;
    QPushButton* m_Edit = nullptr;
    QPushButton* m_Delete = nullptr;
    QPushButton* m_Connect = nullptr;
    QPushButton* m_Disconnect = nullptr;
    QPushButton* m_Close = nullptr;
};
