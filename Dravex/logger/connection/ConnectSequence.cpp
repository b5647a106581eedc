/*
 * Drives a logger connection as a state machine fed by two window timers, replies and time-outs.
 * Connect picks a chain of set-up steps by connection type; the steps hand over to each other
 * through After and the chains meet in CheckInterfaceVersion, which leads through the link wait
 * (and dialling for a modem) to SendPing. From there the status timer sends the next request when
 * m_State says the last one is settled, while the reply handlers mostly just record the outcome in
 * m_State. A reply that does not match the waiting state is ignored, which is how a dropped
 * sequence is kept from disturbing a new one. Failures after the ping pass through Failing and
 * Failed to Disconnect, and a dialled modem is hung up before FinishDisconnect resets the session
 * and the buttons.
 */
#include "ConnectSequence.h"

#include "ConfigReplies.h"
#include "ConnectionView.h"
#include "LinkRetryTime.h"
#include "LoggerReply.h"
#include "LoggerSession.h"
#include "ReplyErrors.h"
#include "UsbPortFinder.h"

#include "AppSettings.h"
#include "MainWindowHandle.h"
#include "RegistryKey.h"
#include "StatusBar.h"

#include "Comweave.h"
#include "plat/Clock.h"
#include "plat/PrivateProfile.h"
#include "plat/Window.h"
#include "plat/ui/MessageBox.h"
#include "plat/ui/QtWindow.h"

#include <algorithm>
#include <span>
#include <string>

namespace {

// Wait between opening a serial or USB port and setting the retry values, after which the link is
// polled.
constexpr int kSerialSettleMs = 1500;
constexpr int kNetworkTimeoutSetMs = 500;
constexpr int kUsbStepMs = 750;
constexpr int kLinkPollMs = 10;
constexpr int kAfterDialMs = 1000;
constexpr int kHangUpPauseMs = 2000;
constexpr int kDefaultSocketTimeoutMs = 2000;
// Handed to LinkRetryTime for a modem link only; the other connection types use its one-argument
// form.
constexpr std::uint32_t kModemRetryFactor = 4;
// Comweave takes the connect time-out in 16-bit milliseconds.
constexpr int kMaxSocketTimeoutSeconds = 65;

// These codes are compared both with the low 12 bits of a reply's message word and with the code
// of a time-out.
constexpr std::uint16_t kCodePing = TSM_PING;
constexpr std::uint16_t kCodeState = TSM_STATEGET;
constexpr std::uint16_t kCodeConfigItem = TSM_CFGET;
constexpr std::uint16_t kCodePasswordStatus = TSM_PWSTATUS;
constexpr std::uint16_t kCodeOutOfBand = TSM_OOBS;
constexpr std::uint16_t kCodeStream = TSM_RTSTREAMREQ;

// SocketTimeout is read as milliseconds and created when missing; IgnoreVersion is only read.
constexpr const char* kSocketTimeoutValue = "SocketTimeout";
constexpr const char* kIgnoreVersionValue = "IgnoreVersion";

const QString kCommsError = QStringLiteral("Communications Error");
const QString kTimeoutTitle = QStringLiteral("Communication Timeout");

// Index 0 is the lowest byte and 3 the highest: Byte(0x01020304, 2) is 0x02. An index above 3
// would shift by the full width of the value, which C++ leaves undefined.
std::uint8_t Byte(std::uint32_t value, int index)
{
    return static_cast<std::uint8_t>(value >> (8 * index));
}


}  // namespace

// Host, session and finder are kept as references and must outlive the sequence. The view may be
// null, so each use of m_View is guarded.
CConnectSequence::CConnectSequence(IConnectHost& host, CLoggerSession& session, CUsbPortFinder& usbFinder,
                                   IConnectionView* view)
    : m_Host(host), m_Session(session), m_UsbFinder(usbFinder), m_View(view)
{
}

CConnectSequence::~CConnectSequence() = default;

plat::WindowHandle CConnectSequence::Window() const
{
    return m_Host.CommsWindow().handle();
}

void CConnectSequence::Box(const QString& text, const QString& title, bool error)
{
    plat::ui::messageBox(text, title, plat::ui::Buttons::Ok, error ? plat::ui::Icon::Error : plat::ui::Icon::Warning,
                         m_Host.DialogWidget());
}

void CConnectSequence::EnableButtons(bool connect, bool disconnect, bool close)
{
    m_Host.EnableButton(IConnectHost::Button::Connect, connect);
    m_Host.EnableButton(IConnectHost::Button::Disconnect, disconnect);
    m_Host.EnableButton(IConnectHost::Button::Close, close);
}

// Lists the states entered when a request has gone out and left by its reply or time-out. The
// out-of-band request sent with the ping has no state of its own and does not count here.
bool CConnectSequence::IsAwaitingReply() const
{
    switch (m_State) {
    case State::PingSent:
    case State::PasswordStatusSent:
    case State::StreamStopSent:
    case State::Item2Sent:
    case State::Item42Sent:
    case State::StateSent:
        return true;
    default:
        return false;
    }
}

bool CConnectSequence::IsBusy() const
{
    switch (m_State) {
    case State::SettingUp:
    case State::LoginShowing:
    case State::Failing:  // the disconnect is a tick or two away
    case State::Failed:
        return true;
    default:
        // m_PendingStep covers the timed waits, including the pause inside a hang-up; m_HangingUp
        // covers the hang-up as a whole, up to its callback.
        return m_HangingUp || m_PendingStep || IsAwaitingReply();
    }
}

// Schedules the next step of a set-up or hang-up. There is one timer and one m_PendingStep, so
// only one step can be waiting and a second call replaces the first. A wait of zero or less runs
// the step at once inside the caller, as happens in NetworkTimeoutSet when the connect time-out is
// 0 seconds.
void CConnectSequence::After(int milliseconds, Step step)
{
    if (milliseconds <= 0)
        return (this->*step)();
    m_PendingStep = step;
    m_Host.CommsWindow().setTimer(kStepTimer, static_cast<std::uint32_t>(milliseconds));
}

bool CConnectSequence::OnTimer(std::uintptr_t id)
{
    if (id == kStatusTimer) {
        StatusTick();
        return true;
    }
    if (id != kStepTimer)
        return false;
    // The timer is stopped before the step runs because the step may call After and start the same
    // timer id again; stopping it afterwards would cancel that new wait.
    m_Host.CommsWindow().killTimer(kStepTimer);
    // The pending step is cleared before it is called, for the same reason: PollLink, for one,
    // stores itself again, and clearing later would wipe that out.
    if (Step step = std::exchange(m_PendingStep, nullptr))
        (this->*step)();
    return true;
}

// ---- set-up

void CConnectSequence::Connect(const LoggerDirectoryEntry& entry)
{
    // A sequence still running (its Connect button came back after a
    // time-out) is dropped: its late replies find no step waiting for them.
    m_Host.CommsWindow().killTimer(kStepTimer);
    // Clearing the step and m_DialingShown detaches the old sequence: a timer message already
    // queued finds nothing to run, and the end of an old dialling dialog is ignored by
    // OnDialingEnded.
    m_PendingStep = nullptr;
    m_DialingShown = false;
    EnableButtons(false, false, false);
    m_Entry = entry;
    m_ConnectionType = entry.ConnectionType;
    m_UsbComPort = 0;
    // SettingUp matches no reply handler, so replies to the previous sequence's requests change
    // nothing from here on.
    m_State = State::SettingUp;

    plat::WritePrivateProfileString("Dravex2", "LastCommType", std::to_string(m_ConnectionType).c_str(),
                                    kDravexSettingsFile);
    if (m_View) {
        m_View->FinishLinkTeardown();
        m_View->SetConnectionType(m_ConnectionType);
    }
    SetStatusText(QStringLiteral("Initializing Communications..."));
    SetStatusProgressPos(true);

    switch (m_ConnectionType) {
    case kConnectionRs232: StartRs232(); break;
    case kConnectionNetwork: StartNetwork(); break;
    case kConnectionUsb: StartUsb(); break;
    case kConnectionModem: StartModem(); break;
    // A type outside the four known ones skips the port set-up and goes straight to the version
    // check and the link wait.
    default: CheckInterfaceVersion(); break;
    }
}

// Disconnecting first means the pending step and the state are already cleared when the box opens.
void CConnectSequence::SetUpFailed(const QString& text)
{
    Disconnect();
    Box(text, kCommsError, true);
}

void CConnectSequence::StartRs232()
{
    // The directory entry counts ports from zero: index 0 is COM1, index 2 is COM3.
    CxSetComPort(m_Entry.ComPortIndex + 1);
    // 38400 8N1 with no handshake of any kind: DTR and RTS held low, as a
    // logger's RS-232 port expects.
    CxDcb dcb{};
    dcb.DCBlength = sizeof dcb;
    dcb.fBinary = 1;
    dcb.BaudRate = 38400;
    dcb.ByteSize = 8;
    // Refused serial settings only give a warning and the set-up goes on; a failure of the two
    // calls below ends it.
    if (CxSetSerialDCB(&dcb) != TS_COMM_OK)
        Box(QStringLiteral("CxSetSerialDCB Failed"), QStringLiteral("Communication Error"), false);
    if (CxSetCommunicationType(0) != TS_COMM_OK)
        return SetUpFailed(QStringLiteral("CxSetCommunicationType Failed"));
    if (CxStartupComms() != TS_COMM_OK)
        return SetUpFailed(QStringLiteral("Error Opening Port"));
    After(kSerialSettleMs, &CConnectSequence::Rs232Started);
}

void CConnectSequence::Rs232Started()
{
    CxSetRetryTime(LinkRetryTime(m_Session.GetRetryTime()));
    CxSetMaxRetries(kMaxRetries);
    CheckInterfaceVersion();
}

void CConnectSequence::StartNetwork()
{
    // The resolver takes a host name as the system spells it, in UTF-8.
    if (CxSetNetworkServer(FixedStringText(m_Entry.Address).ToUtf8().c_str(), static_cast<std::uint16_t>(m_Entry.TcpPort)) !=
        TS_COMM_OK)
        return SetUpFailed(QStringLiteral("CxSetNetworkServer Failed"));
    if (CxSetCommunicationType(1) != TS_COMM_OK)
        return SetUpFailed(QStringLiteral("CxSetCommunicationType Failed"));

    CRegistryKey key(CRegistryKey::kCreate);
    // Without the key the default of 2 seconds is used, Comweave's own connect time-out is left
    // untouched, and the next step runs without the 500 ms wait.
    if (!key.Open(kDravexSettingsKey, HKEY_CURRENT_USER, KEY_QUERY_VALUE | KEY_SET_VALUE)) {
        m_ConnectTimeoutSeconds = kDefaultSocketTimeoutMs / 1000;
        return NetworkTimeoutSet();
    }
    CRegistryValue& timeout = key[kSocketTimeoutValue];
    if (!timeout.Exists())
        (void)timeout.SetString(std::to_string(kDefaultSocketTimeoutMs));  // the default is used either way
    // The value is cut to whole seconds and then limited: 2500 gives 2 s, 500 gives 0 s, and 70000
    // gives 65 s. 65 s is 65000 ms, which still fits the 16-bit argument below; 66 s would wrap.
    m_ConnectTimeoutSeconds = std::clamp(timeout.AsInt() / 1000, 0, kMaxSocketTimeoutSeconds);
    CxSetSocketConnectTimeout(static_cast<std::uint16_t>(m_ConnectTimeoutSeconds * 1000));
    key.Close();
    After(kNetworkTimeoutSetMs, &CConnectSequence::NetworkTimeoutSet);
}

void CConnectSequence::NetworkTimeoutSet()
{
    if (CxStartupComms() != TS_COMM_OK)
        return SetUpFailed(QStringLiteral("CxStartupComms Failed"));
    // The socket has the connect time-out to come up before the first request.
    After(m_ConnectTimeoutSeconds * 1000, &CConnectSequence::NetworkStarted);
}

void CConnectSequence::NetworkStarted()
{
    CxSetRetryTime(LinkRetryTime(m_Session.GetRetryTime()));
    CxSetMaxRetries(kMaxRetries);
    CheckInterfaceVersion();
}

// Port number, communication type and start-up are set in separate steps with 750 ms between them,
// then the port settles for 1500 ms: 3 seconds in all before the link is polled.
void CConnectSequence::StartUsb()
{
    // A logger plugged in since the list was drawn counts too.
    m_UsbFinder.FindDevices();
    // The entry is matched by the USB serial, not by a stored port number, so a logger that now
    // has another COM port is still found.
    const int device = m_UsbFinder.FindDevice(FixedStringText(m_Entry.UsbSerial).ToUtf8());
    if (device < 0)
        return SetUpFailed(QStringLiteral("The selected logger does not appear to be connected"));
    m_UsbComPort = static_cast<int>(m_UsbFinder.GetPortNumber(device));
    CxSetComPort(m_UsbComPort);
    After(kUsbStepMs, &CConnectSequence::UsbPortSet);
}

void CConnectSequence::UsbPortSet()
{
    if (CxSetCommunicationType(0) != TS_COMM_OK)
        return SetUpFailed(QStringLiteral("CxSetCommunicationType Failed"));
    After(kUsbStepMs, &CConnectSequence::UsbTypeSet);
}

void CConnectSequence::UsbTypeSet()
{
    // The virtual port keeps Comweave's serial settings as they are.
    if (CxStartupComms() != TS_COMM_OK)
        return SetUpFailed(QStringLiteral("Error Opening Port"));
    After(kSerialSettleMs, &CConnectSequence::UsbStarted);
}

void CConnectSequence::UsbStarted()
{
    CxSetRetryTime(LinkRetryTime(m_Session.GetRetryTime()));
    CxSetMaxRetries(kMaxRetries);
    CheckInterfaceVersion();
}

void CConnectSequence::StartModem()
{
    CxSetComPort(m_Entry.ComPortIndex + 1);
    CxDcb dcb{};
    // The current settings are read first so that the fields not assigned below keep the values
    // Comweave has; StartRs232 starts from a zeroed block instead.
    if (CxGetSerialDCB(&dcb) != TS_COMM_OK)
        Box(QStringLiteral("CxGetSerialDCB Failed"), kCommsError, true);
    dcb.DCBlength = sizeof dcb;
    dcb.fBinary = 1;
    dcb.fParity = 0;
    dcb.fDsrSensitivity = 0;
    dcb.fRtsControl = 0;
    dcb.ByteSize = 8;
    dcb.StopBits = 0;
    const int index = m_Entry.BaudRateIndex;
    // An index outside the table gives a baud rate of 0 rather than a read past its end.
    dcb.BaudRate = index >= 0 && index < static_cast<int>(std::size(kModemBaudRates)) ? kModemBaudRates[index] : 0;
    dcb.fDtrControl = 1;  // the modem hangs up when DTR drops
    if (CxSetSerialDCB(&dcb) != TS_COMM_OK)
        Box(QStringLiteral("CxSetSerialDCB Failed"), kCommsError, true);
    if (CxSetCommunicationType(0) != TS_COMM_OK)
        return SetUpFailed(QStringLiteral("CxSetCommunicationType Failed"));
    // Replies come through the telephone line slowly; the dialog puts the
    // plain retry time back when it closes.
    CxSetRetryTime(LinkRetryTime(m_Session.GetRetryTime(), kModemRetryFactor));
    if (CxStartupComms() != TS_COMM_OK)
        return SetUpFailed(QStringLiteral("Error Opening Port"));
    CheckInterfaceVersion();
}

// The set-up chains of the connection types meet here. A library older than the program needs is
// reported, but connecting goes on.
void CConnectSequence::CheckInterfaceVersion()
{
    const std::uint32_t program = m_Session.GetProgramVersion();
    std::uint32_t library = 0x102;
    CxGetCommLibVersion(&library);
    // Only byte 2 of the two versions is compared. A program version of 0x01050000 against a
    // library with 4 in that byte shows the box asking for at least 1.5; byte 3 serves the text
    // alone.
    if (Byte(program, 2) > Byte(library, 2))
        Box(QString::asprintf("Comweave.dll should be updated to at least %d.%d", Byte(program, 3), Byte(program, 2)),
            QStringLiteral("Interface Version Conflict"), true);
    SetStatusText(QStringLiteral("Connecting..."));
    WaitForLink();
}

void CConnectSequence::WaitForLink()
{
    m_LinkDeadline = plat::clock().nowMs() + kLinkWaitMs;
    PollLink();
}

// Runs every 10 ms until bit 0 of the status clears or 5 seconds have passed. Both ways lead on to
// LinkReady, so a link that did not come up shows itself at dialling or at the ping, not here.
void CConnectSequence::PollLink()
{
    // Bit 1: not started, or the serial port did not open.
    if ((CxGetCommsStatus() & 1) == 0 || plat::clock().nowMs() >= m_LinkDeadline)
        return LinkReady();
    After(kLinkPollMs, &CConnectSequence::PollLink);
}

void CConnectSequence::LinkReady()
{
    if (m_ConnectionType != kConnectionModem)
        return SendPing();
    // Both flags are set before the dialog is opened: OnDialingEnded drops a result that comes
    // while m_DialingShown is false, and Disconnect hangs up only while m_ModemDialled is true.
    m_DialingShown = true;
    m_ModemDialled = true;
    m_Host.RunDialing(m_Entry);
}

void CConnectSequence::OnDialingEnded(bool connected)
{
    // Taking the flag down here lets one result through for each dialling; a second one, or one
    // after Disconnect or a new Connect, is ignored.
    if (!std::exchange(m_DialingShown, false))
        return;
    if (!connected) {
        // The hang-up is started right here, so the flag is cleared to keep a later Disconnect
        // from hanging up a second time.
        m_ModemDialled = false;
        HangUpModem([this](bool hungUp) {
            if (!hungUp)
                Box(QStringLiteral("Error Hanging Up"), kCommsError, true);
            EnableButtons(true, false, true);
            // A hang-up that failed part-way may have left modem mode on, so it is switched off
            // here whatever the result was.
            if (CxSetModemMode(Window(), 0) != TS_COMM_OK)
                Box(QStringLiteral("CxSetModemMode Failed"), kCommsError, true);
            FinishDisconnect();
        });
        return;
    }
    EnableButtons(false, true, true);
    if (CxSendModemString("Dravex\r\n") != TS_COMM_OK)
        Box(QStringLiteral("Error Sending Raw Data"), kCommsError, true);
    // Two pauses of one second follow a successful dial, one on each side of leaving modem mode,
    // before the ping goes out.
    After(kAfterDialMs, &CConnectSequence::DialingPaused);
}

void CConnectSequence::DialingPaused()
{
    SetStatusText(QStringLiteral("Logging In to Logger..."));
    if (CxSetModemMode(Window(), 0) != TS_COMM_OK)
        Box(QStringLiteral("CxSetModemMode Failed"), kCommsError, true);
    After(kAfterDialMs, &CConnectSequence::ModemLineModeOff);
}

void CConnectSequence::ModemLineModeOff()
{
    SendPing();
}

void CConnectSequence::SendPing()
{
    SetStatusText(QStringLiteral("Pinging..."));
    const int result = CxPing(Window(), "Connect Ping");
    if (result != TS_COMM_OK) {
        ShowConnectionFailed();
        if (result == TS_COMM_ERROR)
            Box(QStringLiteral("CxPing function returned TS_COMM_ERROR"), kCommsError, true);
        else if (result == TS_COMM_UNINITIALIZED)
            Box(QStringLiteral("CxPing function returned TS_COMM_UNINITIALIZED"), kCommsError, true);
    }
    m_State = State::PingSent;
    // The status timer is started once and keeps ticking through later connections; StatusTick
    // does nothing in states that wait for a reply or are idle.
    if (!m_StatusTimerRunning) {
        m_Host.CommsWindow().setTimer(kStatusTimer, kStatusTickMs);
        m_StatusTimerRunning = true;
    }
    // A time-out of this request leaves the state alone; OnCommsTimeout only changes the status
    // text for it.
    CxOobS(Window(), 1);
}

// ---- the steps on the status timer

void CConnectSequence::Send(int result, State sent)
{
    m_State = result == TS_COMM_OK ? sent : State::Failing;
}

// Moves the sequence on by at most one transition per 100 ms tick. A refused request goes to
// Failing, the next tick makes it Failed and the one after disconnects, so the connection ends two
// ticks later.
void CConnectSequence::StatusTick()
{
    switch (m_State) {
    case State::PingAnswered: Send(CxPwStatus(Window()), State::PasswordStatusSent); break;
    case State::PasswordStatusReceived: DecidePasswords(); break;
    case State::StreamStopped:
    // A stream that could not be stopped is no reason to give up: both outcomes go on to item 2.
    case State::StreamStopFailed: Send(CxCfGet(Window(), 2), State::Item2Sent); break;
    case State::Item2Received: Send(CxCfGet(Window(), 42), State::Item42Sent); break;
    case State::Item42Received: Send(CxStateGet(Window()), State::StateSent); break;
    case State::Connected: m_State = State::Done; break;
    case State::Failing: m_State = State::Failed; break;
    case State::Failed:
        m_State = State::Idle;
        Disconnect();
        break;
    case State::Done: m_State = State::Idle; break;
    default: break;
    }
}

void CConnectSequence::DecidePasswords()
{
    m_Session.SetOpenAccess(m_PasswordStatus.openAccess != 0);
    if (m_PasswordStatus.PasswordsOff()) {
        m_Session.SetPasswordsEnabled(false);
        return StopValueStream();
    }
    m_Session.SetPasswordsEnabled(true);
    // The state is set before the dialog opens because OnLoginEnded ignores a result in any other
    // state.
    m_State = State::LoginShowing;
    m_Host.RunLogin();
}

void CConnectSequence::OnLoginEnded()
{
    if (m_State != State::LoginShowing)
        return;
    if (!m_Session.IsLoggedIn()) {
        // Going straight to Failed, past Failing, makes the next tick disconnect.
        m_State = State::Failed;
        return;
    }
    StopValueStream();
}

// Unlike the requests made through Send, a refusal here does not fail the connection;
// StreamStopFailed lets the next tick carry on with item 2.
void CConnectSequence::StopValueStream()
{
    m_State = CxRtStreamReq(Window(), 0) == TS_COMM_OK ? State::StreamStopSent : State::StreamStopFailed;
}

// ---- replies and time-outs

// Each handler checks the length it reads: an empty reply fails the step
// that needs data rather than leaving the sequence waiting for ever.
void CConnectSequence::OnCommsReply(const CReplyMessage& reply)
{
    if (!reply.m_pData)
        return;
    switch (reply.m_MessageWord & 0x0FFF) {
    case kCodePing:
        // An error reply counts as an answer too, since the ping only has to show that the logger
        // responds; the stream stop below is treated the same way.
        if (m_State == State::PingSent)
            m_State = State::PingAnswered;
        break;
    case kCodePasswordStatus: OnPasswordStatusReply(reply); break;
    case kCodeConfigItem: OnConfigItemReply(reply); break;
    case kCodeState: OnStateReply(reply); break;
    case kCodeStream:
        if (m_State == State::StreamStopSent)
            m_State = State::StreamStopped;
        break;
    default: break;
    }
}

void CConnectSequence::OnPasswordStatusReply(const CReplyMessage& reply)
{
    if (m_State != State::PasswordStatusSent)
        return;
    const std::span<const std::uint8_t> payload = ReplyPayload(reply);
    if (reply.m_MessageWord & kReplyErrorFlag) {
        // A logger without passwords answers with this error code. It is a normal case: passwords
        // are switched off and the stream is stopped at once, without a box or a wait for the next
        // tick.
        if (ReadReplyError(payload).code == kNoPasswordCapability) {
            m_Session.SetNoPasswordCapability(true);
            m_Session.SetPasswordsEnabled(false);
            return StopValueStream();
        }
        ShowReplyError(m_Host.DialogWidget(), reply);
        m_State = State::Failing;
        return;
    }
    const std::optional<PasswordStatus> status = ReadPasswordStatusReply(payload);
    if (!status) {
        m_State = State::Failing;
        return;
    }
    m_PasswordStatus = *status;
    m_State = State::PasswordStatusReceived;
}

// Serves both item requests, told apart by the waiting state. An error or unreadable reply still
// moves the sequence on; the session then simply gets no new value, because these items are not
// needed to connect.
void CConnectSequence::OnConfigItemReply(const CReplyMessage& reply)
{
    const bool error = (reply.m_MessageWord & kReplyErrorFlag) != 0;
    const std::span<const std::uint8_t> payload = ReplyPayload(reply);
    const std::optional<ConfigItemReply> item = error ? std::nullopt : ReadConfigItemReply(payload);
    if (m_State == State::Item2Sent) {
        if (const std::optional<std::uint16_t> option = item ? item->Word() : std::nullopt)
            m_Session.SetHardwareOption(*option);
        m_State = State::Item2Received;
    } else if (m_State == State::Item42Sent) {
        if (item)
            m_Session.SetHardwareWord(ReadHardwareWord(item->value));
        m_State = State::Item42Received;
    }
}

// The state reply, unlike the two items before it, is essential: an error or a payload that cannot
// be read ends the connection.
void CConnectSequence::OnStateReply(const CReplyMessage& reply)
{
    if (m_State != State::StateSent)
        return;
    if (reply.m_MessageWord & kReplyErrorFlag) {
        ShowReplyError(m_Host.DialogWidget(), reply);
        m_State = State::Failing;
        return;
    }
    const auto state = LoggerState::FromPayload(ReplyPayload(reply));
    if (!state) {
        m_State = State::Failing;
        return;
    }
    CheckConnection(*state);
}

void CConnectSequence::CheckConnection(const LoggerState& state)
{
    m_Session.SetLoggerType(state.Family() == 2 ? 1 : 0);
    // Port 0 tells the finder that no USB port is in use, and replaces the port of an earlier USB
    // connection.
    m_UsbFinder.SetConnectedPort(m_ConnectionType == kConnectionUsb ? m_UsbComPort : 0);

    bool ignoreVersion = false;
    CRegistryKey key(CRegistryKey::kCreate);
    if (key.Open(kDravexSettingsKey, HKEY_CURRENT_USER, KEY_QUERY_VALUE | KEY_SET_VALUE)) {
        CRegistryValue& value = key[kIgnoreVersionValue];
        // The check is skipped only for a DWORD equal to 1; the text "1" or a DWORD of 2 leaves it
        // on.
        ignoreVersion = value.Exists() && value.IsDword() && value.GetDword() == 1;
        key.Close();
    }
    const std::uint32_t firmware = state.Version();
    // Byte 2 of firmware and program must be equal; the lower bytes appear only in the text.
    // Firmware 0x00050203 is shown as 05.02.03 and is accepted when byte 2 of the program version
    // is 5. A mismatch warns but still connects.
    if (!ignoreVersion && Byte(firmware, 2) != Byte(m_Session.GetProgramVersion(), 2))
        Box(QString::asprintf("The version of firmware installed on the Tallisor you are connecting\n"
                              "to (%02d.%02d.%02d) does not match the currently running Dravex version.\n\n"
                              "Certain functions may not perform correctly.\n\n"
                              "Refer to the users manual on updating the firmware to ensure compatibility...",
                              Byte(firmware, 2), Byte(firmware, 1), Byte(firmware, 0)),
            QStringLiteral("Incompatible Firmware Version"), false);
    m_State = State::Connected;
    OnConnected(state);
}

// The view gets the logger state directly, while the main window's message is only posted and so
// handled later, from the message loop.
void CConnectSequence::OnConnected(const LoggerState& state)
{
    if (m_View)
        m_View->OnLoggerConnected(state);
    plat::postMessage(GetMainWindowHandle(), WM_CONNECTION_DIALOG_CLOSED, 0, 0);
    m_Session.SetLoggerName(FixedStringText(m_Entry.Name));
    EnableButtons(false, true, true);
    m_Host.OnConnectionStored();
}

void CConnectSequence::OnCommsTimeout(std::uint16_t code)
{
    // Once the sequence has ended, a late time-out (of the out-of-band
    // request sent with the ping) is the keep-alive's business, not a failed connect.
    if (m_State == State::Idle || m_State == State::Connected || m_State == State::Done)
        return;
    if (code == kCodeOutOfBand || code == kCodeStream) {
        // The sequence goes on without the stream stopped.
        SetStatusText(QStringLiteral("Communications Timeout"));
        // Only a stop request still being waited for is given up; in other states the sequence
        // stays where it is and just the status text changes.
        if (m_State == State::StreamStopSent)
            m_State = State::StreamStopFailed;
        return;
    }
    // The Connect button comes back here before the failing sequence has wound down, which is why
    // Connect clears whatever is left of the old one.
    ShowConnectionFailed();
    plat::postMessage(GetMainWindowHandle(), WM_SHOW_WORKSPACE, 0, kWorkspaceCommunications);
    SetStatusText(QStringLiteral("Communications Timeout"));
    switch (code) {
    case kCodePing:
    case kCodePasswordStatus:
    case kCodeState:
        SetStatus(QStringLiteral("Timeout"), 0);
        Box(QStringLiteral("** TIMEOUT **"), kTimeoutTitle, true);
        // Two status ticks later this ends in Disconnect, just as a refused request does.
        m_State = State::Failing;
        break;
    case kCodeConfigItem:
        Box(QStringLiteral("** TIMEOUT **"), kTimeoutTitle, true);
        m_State = State::Failing;
        break;
    default:
        SetStatus(QStringLiteral("Timeout"), 0);
        Box(QStringLiteral("** TIMEOUT **"), kCommsError, true);
        break;
    }
}

void CConnectSequence::OnModemLine(const char* line)
{
    if (!line)
        return;
    // The search finds the word anywhere in the line and is case-sensitive. It only updates the
    // status text; the end of the dialling is reported through OnDialingEnded.
    if (std::strstr(line, "BUSY"))
        SetStatusText(QStringLiteral("BUSY"));
}

// ---- disconnecting

void CConnectSequence::ShowConnectionFailed()
{
    SetStatusProgressPos(false);
    ShowStatusProgress(0);
    m_Host.EnableButton(IConnectHost::Button::Close, true);
    m_Host.EnableButton(IConnectHost::Button::Connect, true);
    SetStatusText(QStringLiteral("Connection Failed"));
}

void CConnectSequence::Disconnect()
{
    // Whatever step was running is over: its replies find nothing waiting.
    m_State = State::Idle;
    // The hang-up below waits on this same timer, so a leftover set-up step has to be cleared
    // before it starts.
    m_Host.CommsWindow().killTimer(kStepTimer);
    m_PendingStep = nullptr;
    m_DialingShown = false;
    // A modem is hung up once per dialling, as the flag is cleared on reading. The buttons stay
    // disabled through the pause of 2 seconds, and FinishDisconnect runs whether or not the
    // hang-up worked.
    if (m_ConnectionType == kConnectionModem && std::exchange(m_ModemDialled, false)) {
        EnableButtons(false, false, false);
        HangUpModem([this](bool) { FinishDisconnect(); });
        return;
    }
    FinishDisconnect();
}

// Only records what Disconnect looks at; the state stays as it was and nothing is sent.
void CConnectSequence::TakeOverConnection(int type)
{
    m_ConnectionType = type;
    m_ModemDialled = type == kConnectionModem;
}

void CConnectSequence::FinishDisconnect()
{
    // The failed-dial path arrives here without passing through Disconnect, so the state may still
    // be SettingUp.
    m_State = State::Idle;
    EnableButtons(true, false, true);
    SetStatusProgressPos(false);
    ShowStatusProgress(0);
    m_Session.SetConnected(false);
    if (m_View)
        m_View->OnLoggerDisconnected();
    SetConnectionStatusText(QStringLiteral("Disconnected"));
    plat::postMessage(GetMainWindowHandle(), WM_CONNECTION_DIALOG_CLOSED, 0, 0);
}

void CConnectSequence::HangUpModem(std::function<void(bool)> then)
{
    m_HangingUp = true;
    // The callback is kept in a member because the hang-up continues from a timer after this
    // method has returned. Each exit goes through EndHangUp, which calls it.
    m_AfterHangUp = std::move(then);
    if (CxSetModemMode(Window(), 1) != TS_COMM_OK) {
        Box(QStringLiteral("CxSetModemMode Failed"), QStringLiteral("Communication Error"), false);
        return EndHangUp(false);
    }
    if (CxSendModemString("+++") != TS_COMM_OK) {
        Box(QStringLiteral("CxSendModemString Failed"), QStringLiteral("Modem Error"), true);
        return EndHangUp(false);
    }
    // The modem takes "+++" as its escape only after a quiet pause.
    After(kHangUpPauseMs, &CConnectSequence::HangUpPaused);
}

void CConnectSequence::HangUpPaused()
{
    // After the escape the modem is in command mode, where ATH0 drops the line.
    if (CxSendModemString("ATH0\r\n") != TS_COMM_OK) {
        Box(QStringLiteral("CxSendModemString Failed"), QStringLiteral("Modem Error"), true);
        return EndHangUp(false);
    }
    if (CxSetModemMode(Window(), 0) != TS_COMM_OK) {
        Box(QStringLiteral("CxSetModemMode Failed"), QStringLiteral("Communication Error"), false);
        return EndHangUp(false);
    }
    EndHangUp(true);
}

void CConnectSequence::EndHangUp(bool succeeded)
{
    m_HangingUp = false;
    // The stored callback is emptied before it is called, so it runs once and could itself start
    // another hang-up without having its new callback erased.
    if (auto then = std::exchange(m_AfterHangUp, nullptr))
        then(succeeded);
}
