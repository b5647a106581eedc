#pragma once
// "Logger Configuration": reads the connected logger's configuration item
// by item into the sheet's image, lets the user edit it on the sheet's
// pages, saves it to or reads it from the settings file, and sends it back
// item by item. Each step runs on the reply to the one before (a state
// machine on posted messages); nothing waits on the link.
//
// A transfer that cannot go on (an error reply, a request the library
// refuses, a time-out) shows why and gives the controls back.
//
// The program deletes the dialog once it closes. Each handler of the dialog
// may wait in a nested event loop (a message box, the secret store's answer
// while the settings file is read or saved), in which the user's Cancel, Esc
// or close would delete what the handler still uses: while a handler runs
// they are refused (the settings file's waits turn Close off and name the
// store they wait for), and an end the dialog asks for itself comes once the
// handler is done.

#include "CommsDialog.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

class CConfigSheet;
class CFolderSettings;
class CLoggerSession;
class ISecretStore;
namespace plat::ui {
class ClockTimer;
}
class QLabel;
class QProgressBar;
class QPushButton;

constexpr std::uint32_t WM_CONFIG_REREAD_BITFIELD = 0x80A0;

class CLoggerConfigDialog final : public CCommsDialog {
public:
    enum ControlId {
        IDC_SEND_TO_LOGGER = 6,
        IDC_SAVE_TO_FILE = 7,
        IDC_CLOSE = 2,
        IDC_HELP = 9,
        IDC_NOT_CONNECTED = 1189,
        IDC_SHEET_PLACE = 1212,
        IDC_READ_FROM_LOGGER = 1226,
        IDC_READ_FROM_FILE = 1227,
        IDC_PROGRESS = 1350,
        IDC_PLEASE_WAIT = 1412,
        IDC_PICTURE = 1414,
    };
    enum Mode { kModeIdle = 0, kModeOffline = 1, kModeReading = 2 };
    static constexpr int IDD = 355;

    // secrets: the store for the configuration's passwords (null: the
    // settings file keeps them); folders: those the diagnostic log's files
    // dialog uses (null: the current folder).
    CLoggerConfigDialog(CLoggerSession& session, ISecretStore* secrets = nullptr, std::string settingsFile = "BKW.ini",
                        QWidget* parent = nullptr, CFolderSettings* folders = nullptr);
    ~CLoggerConfigDialog() override;

    CConfigSheet& Sheet() { return *m_Sheet; }
    CFolderSettings* GetFolderSettings() const { return m_Folders; }
    int Mode() const { return m_Mode; }
    int CurrentItem() const { return m_CurrentItem; }
    bool IsLoaded() const { return m_Loaded != 0; }
    // The last item of a send was acknowledged.
    bool IsSendComplete() const { return m_SendComplete; }

    void OnReadFromLogger();
    void OnReadFromFile();
    void OnSaveToFile();
    void OnSendToLogger();
    // Help and F1: the help file at the dialog's topic.
    void OnHelp();

    // Refused while a handler runs (Cancel, Esc and the close button come here).
    void reject() override;
    // Put off until no handler runs.
    void done(int result) override;

protected:
    void OnCommsReply(const CReplyMessage& reply) override;
    void OnCommsTimeout(std::uint16_t sequence, std::uint16_t code) override;
    void OnWindowMessage(plat::Message& m) override;
    void paintEvent(QPaintEvent* event) override;

private:
    enum class Step { Sent, NoMoreItems, Failed };
    // A handler of the dialog runs while it lives.
    class Handling {
    public:
        explicit Handling(CLoggerConfigDialog& dialog);
        ~Handling();
        Handling(const Handling&) = delete;
        Handling& operator=(const Handling&) = delete;

    private:
        CLoggerConfigDialog& m_Dialog;
    };

    void OnInitDialog() override;
    void EnableControls(bool enable);
    int NextItem(int sending);
    Step TransferNextItem(int sending, const std::uint8_t* data = nullptr, int length = 0);
    Step RequestItem(int item);
    void OnEnumReply(const CReplyMessage& reply);
    void OnGetReply(const CReplyMessage& reply);
    void OnSetReply();
    void EndRead();
    // A request the library refused inside a transfer: nothing will answer it.
    void OnRequestRefused();
    int OnRestartRead();
    void FinishSend();
    void StartProgressPeriod();
    // The first read, at the first drawing or a moment after the first show.
    void StartReadOnce();
    void SetProgress(int pos);
    void ShowProgress();
    void ShowNote(bool show);
    // Runs work, which reads or writes the settings file and the secret
    // store, with Close off and the wait's reason ("Reading", "Saving to")
    // on show: the file, and the store in a session that has one.
    void WithSettingsFileWait(const QString& doing, const std::function<void()>& work);

    CLoggerSession& m_Session;
    CFolderSettings* m_Folders;
    CConfigSheet* m_Sheet;

    int m_CurrentItem = 63;
    int m_ExpectedLength = 0;
    int m_Mode = kModeIdle;
    int m_Continue = 1;
    std::array<std::uint8_t, 64> m_Present{};
    int m_Loaded = 0;
    std::uint16_t m_FlagWord = 0;
    std::uint32_t m_ZeroAddress = 0;
    std::uint8_t m_BitFieldReread = 0;
    bool m_SendComplete = false;
    bool m_ReadWhenDrawn = false;
    // Handlers running, one inside another's nested wait.
    int m_Handling = 0;
    // The end asked for while they ran.
    std::optional<int> m_EndWhenHandled;

    QPushButton* m_ReadFromLogger;
    QPushButton* m_ReadFromFile;
    QPushButton* m_SendToLogger;
    QPushButton* m_SaveToFile;
    QPushButton* m_Close;
    QLabel* m_PleaseWait;
    QProgressBar* m_Progress;
    plat::ui::ClockTimer* m_ProgressTimer;
    int m_ProgressTarget = 0;
    std::int64_t m_ProgressShownAt = -1;
    QLabel* m_Picture;
    QLabel* m_NotConnected;
};
