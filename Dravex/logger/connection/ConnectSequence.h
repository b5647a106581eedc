#pragma once
// Connecting to a logger and disconnecting from it, for the Logger Connection
// dialog: Comweave is set up for a directory entry (serial port, USB virtual
// port, network or telephone modem), the link is started, a modem dials, the
// logger is pinged, and then, one step per 100 ms tick, the password status
// is read (with a login when the logger asks for one), the value stream is
// stopped, configuration items 2 and 42 and the logger state are read. The
// state reply completes the connection and the communications window is told.
//
// Every wait is a timer on the dialog's window: nothing blocks the GUI
// thread, and the sequence is stepped exactly on a manual clock in tests.
// The requests carry the dialog's window handle, so their replies and
// time-outs come back through the dialog to OnCommsReply and OnCommsTimeout.

#include "LoggerDirectory.h"
#include "LoggerState.h"
#include "UserReplies.h"

#include "plat/Message.h"

#include <QString>

#include <cstdint>
#include <functional>

class CLoggerSession;
class CReplyMessage;
class CUsbPortFinder;
class IConnectionView;
class QWidget;

namespace plat::ui {
class QtWindow;
}

// What the sequence needs of the dialog that runs it.
class IConnectHost {
public:
    // The window of the requests, replies and timers.
    virtual plat::ui::QtWindow& CommsWindow() = 0;
    // The owner of the message boxes and of the dialogs run below.
    virtual QWidget* DialogWidget() = 0;
    enum class Button { Connect, Disconnect, Close };
    virtual void EnableButton(Button button, bool enable) = 0;
    // Opens the dialling dialog for the entry; its end comes back as
    // CConnectSequence::OnDialingEnded.
    virtual void RunDialing(const LoggerDirectoryEntry& entry) = 0;
    // Opens the user login dialog; its end comes back as OnLoginEnded.
    virtual void RunLogin() = 0;
    // The connection is made: the directory is written, remembering it.
    virtual void OnConnectionStored() = 0;

protected:
    ~IConnectHost() = default;
};

class CConnectSequence {
public:
    enum class State {
        Idle,
        SettingUp,  // the link is being set up and started, a modem dialled
        PingSent,
        PingAnswered,
        PasswordStatusSent,
        PasswordStatusReceived,
        LoginShowing,
        StreamStopSent,
        StreamStopped,
        StreamStopFailed,
        Item2Sent,
        Item2Received,
        Item42Sent,
        Item42Received,
        StateSent,
        Connected,
        Failing,
        Failed,
        Done,
    };

    // The timers of the dialog's window.
    static constexpr std::uintptr_t kStatusTimer = 21;
    static constexpr std::uint32_t kStatusTickMs = 100;
    static constexpr std::uintptr_t kStepTimer = 22;  // one wait of the set-up or the hang-up

    static constexpr std::uint16_t kMaxRetries = 3;
    static constexpr int kLinkWaitMs = 5000;
    // The error code of a password-status refusal from a logger that has no
    // passwords, as the logger sends it.
    static constexpr std::uint16_t kNoPasswordCapability = 0x0001;

    CConnectSequence(IConnectHost& host, CLoggerSession& session, CUsbPortFinder& usbFinder,
                     IConnectionView* view);
    ~CConnectSequence();
    CConnectSequence(const CConnectSequence&) = delete;
    CConnectSequence& operator=(const CConnectSequence&) = delete;

    // Connect to entry (the dialog has checked that one is selected).
    void Connect(const LoggerDirectoryEntry& entry);
    // The Disconnect button, and every failure that ends the connection.
    void Disconnect();
    // A dialog opened while a logger is connected disconnects the link that
    // was made, of the given type (a modem is hung up).
    void TakeOverConnection(int type);

    void OnCommsReply(const CReplyMessage& reply);
    void OnCommsTimeout(std::uint16_t code);
    void OnModemLine(const char* line);
    // A timer of the dialog's window; false for one that is not the sequence's.
    bool OnTimer(std::uintptr_t id);
    void OnDialingEnded(bool connected);
    void OnLoginEnded();

    State GetState() const { return m_State; }
    // The link is being set up, dialled or hung up, or a request of the
    // sequence is outstanding: the dialog must not be closed under it.
    bool IsBusy() const;
    // A request of the sequence is outstanding.
    bool IsAwaitingReply() const;
    bool IsHangingUp() const { return m_HangingUp; }
    int GetConnectionType() const { return m_ConnectionType; }
    // The COM port found for a USB entry; 0 for other types.
    int GetUsbComPort() const { return m_UsbComPort; }

private:
    using Step = void (CConnectSequence::*)();

    void After(int milliseconds, Step step);
    void StartRs232();
    void Rs232Started();
    void StartNetwork();
    void NetworkTimeoutSet();
    void NetworkStarted();
    void StartUsb();
    void UsbPortSet();
    void UsbTypeSet();
    void UsbStarted();
    void StartModem();
    void CheckInterfaceVersion();
    void WaitForLink();
    void PollLink();
    void LinkReady();
    void DialingPaused();
    void ModemLineModeOff();
    void SendPing();

    void StatusTick();
    void DecidePasswords();
    void StopValueStream();
    void Send(int result, State sent);
    void OnPasswordStatusReply(const CReplyMessage& reply);
    void OnConfigItemReply(const CReplyMessage& reply);
    void OnStateReply(const CReplyMessage& reply);
    void CheckConnection(const LoggerState& state);
    void OnConnected(const LoggerState& state);

    // Ends a set-up that failed: the connection is undone and the box shown.
    void SetUpFailed(const QString& text);
    void ShowConnectionFailed();
    void FinishDisconnect();
    // "+++", a 2 s pause and "ATH0"; then(true) when every step succeeded.
    void HangUpModem(std::function<void(bool)> then);
    void HangUpPaused();
    void EndHangUp(bool succeeded);

    void EnableButtons(bool connect, bool disconnect, bool close);
    void Box(const QString& text, const QString& title, bool error);
    plat::WindowHandle Window() const;

    IConnectHost& m_Host;
    CLoggerSession& m_Session;
    CUsbPortFinder& m_UsbFinder;
    IConnectionView* m_View;

    LoggerDirectoryEntry m_Entry{};
    State m_State = State::Idle;
    int m_ConnectionType = 0;
    int m_UsbComPort = 0;
    PasswordStatus m_PasswordStatus;
    bool m_StatusTimerRunning = false;
    int m_ConnectTimeoutSeconds = 2;
    std::int64_t m_LinkDeadline = 0;
    Step m_PendingStep = nullptr;
    std::function<void(bool)> m_AfterHangUp;
    bool m_HangingUp = false;
    bool m_DialingShown = false;
    bool m_ModemDialled = false;  // a modem was told to dial: it is hung up on disconnecting
};
