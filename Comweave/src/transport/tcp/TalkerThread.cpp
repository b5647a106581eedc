#include "transport/tcp/TalkerThread.h"

#include "transport/LinkMessages.h"

#include "plat/MessageQueue.h"

#include <cstring>
#include <utility>

#include <poll.h>

namespace comweave {
namespace {

// Raised by the talker's own queue while its socket is ready (wParam the
// socket, lParam the poll events); nobody posts it.
constexpr std::uint32_t WM_TALKER_SOCKETEVENT = 0x660;

constexpr std::uintptr_t kRetryTimer = 1;
constexpr std::uintptr_t kConnectTimer = 2;

}  // namespace

CTalkerThread::CTalkerThread(plat::ThreadId reportThread, std::uint32_t connectTimeoutMs, EventLog log)
    : m_ReportThreadId(reportThread), m_Log(std::move(log)), m_ConnectTimeout(connectTimeoutMs)
{
}

CTalkerThread::~CTalkerThread()
{
    stop();
    DropConnection();
}

int CTalkerThread::exitInstance()
{
    DropConnection();
    return plat::MessageThread::exitInstance();
}

void CTalkerThread::onMessage(plat::Message& m)
{
    switch (m.message) {
    case WM_TALKER_SOCKETEVENT:
        if (m_pSocket && static_cast<int>(m.wParam) == m_pSocket->Handle())
            OnSocketEvent(static_cast<short>(m.lParam));
        break;
    case WM_TALKER_CONNECT:
        OnConnect(static_cast<int>(m.wParam), reinterpret_cast<const char*>(m.lParam));
        break;
    case WM_TALKER_QUERYSTATE:
        OnQueryState();
        break;
    case WM_TALKER_DISCONNECT:
        OnDisconnect();
        break;
    case WM_TALKER_SEND:
        OnSend(reinterpret_cast<const std::uint8_t*>(m.lParam), m.lParam ? m.wParam : 0);
        break;
    case WM_TALKER_SETTIMEOUT:
        OnSetTimeout(static_cast<std::uint32_t>(m.lParam));
        break;
    default:
        break;
    }
}

void CTalkerThread::onTimer(std::uintptr_t id)
{
    OnTimer(id);
}

void CTalkerThread::OnConnect(int port, const char* serverName)
{
    // The name is ours from here on; the sender's text may go with the message.
    m_ServerName = serverName ? serverName : "";
    m_Port = port;
    m_ConnectWanted = true;
    DropConnection();
    Log("Opening network connection to '" + m_ServerName + "' on port " + std::to_string(port));
    BeginAttempt(false);
}

void CTalkerThread::OnDisconnect()
{
    DropConnection();
    m_ConnectWanted = false;
}

void CTalkerThread::OnSend(const std::uint8_t* bytes, std::size_t length)
{
    // With no connection and none being made, the bytes are dropped; the
    // request they carry times out. While an attempt is under way they wait for it.
    if (!m_pSocket || length == 0)
        return;
    if (m_OutputHead > 0 && m_OutputHead >= m_Output.size() / 2) {
        m_Output.erase(m_Output.begin(), m_Output.begin() + static_cast<std::ptrdiff_t>(m_OutputHead));
        m_OutputHead = 0;
    }
    m_Output.insert(m_Output.end(), bytes, bytes + length);
    if (m_Connected)
        FlushOutput();
}

void CTalkerThread::OnQueryState()
{
    if (m_ReportThreadId)
        plat::postThreadMessage(m_ReportThreadId, WM_TALKER_STATE, 0, m_Connected ? 1 : 0);
}

void CTalkerThread::TellState()
{
    if (m_ReportThreadId)
        plat::postThreadMessage(m_ReportThreadId, WM_TALKER_STATE, kToldUnasked, m_Connected ? 1 : 0);
}

void CTalkerThread::OnSetTimeout(std::uint32_t ms)
{
    // An attempt under way keeps the wait it started with.
    m_ConnectTimeout = ms;
}

void CTalkerThread::OnTimer(std::uintptr_t timerId)
{
    if (timerId == kConnectTimer) {
        if (m_Connecting)
            AttemptFailed();
        else
            killTimer(kConnectTimer);
    } else if (timerId == kRetryTimer) {
        killTimer(kRetryTimer);
        if (m_ConnectWanted && !m_Connected && !m_Connecting)
            BeginAttempt(true);
    }
}

void CTalkerThread::OnSocketEvent(short events)
{
    if (m_Connecting) {
        if (m_pSocket->CompleteConnect())
            AttemptSucceeded();
        else
            AttemptFailed();
        return;
    }
    if (!m_Connected)
        return;
    // What arrived goes first, so that data sent just before a close is
    // delivered before the loss is reported.
    if (events & (POLLIN | POLLERR | POLLHUP | POLLNVAL))
        ReceiveBlock();
    if (m_Connected && (events & POLLOUT))
        FlushOutput();
}

void CTalkerThread::BeginAttempt(bool retry)
{
    m_RetryAttempt = retry;
    m_pSocket = std::make_unique<CSocketClient>();
    if (!m_pSocket->Create()) {
        AttemptFailed();
        return;
    }
    switch (m_pSocket->Connect(m_ServerName.c_str(), m_Port)) {
    case CSocketClient::ConnectResult::Connected:
        if (WatchSocket(POLLIN))
            AttemptSucceeded();
        else
            AttemptFailed();
        break;
    case CSocketClient::ConnectResult::Pending:
        if (!WatchSocket(POLLOUT)) {
            AttemptFailed();
            break;
        }
        m_Connecting = true;
        setTimer(kConnectTimer, m_ConnectTimeout);
        break;
    case CSocketClient::ConnectResult::Failed:
        AttemptFailed();
        break;
    }
}

void CTalkerThread::AttemptSucceeded()
{
    m_Connecting = false;
    killTimer(kConnectTimer);
    m_Connected = true;
    Log(m_RetryAttempt ? "Reconnected to server" : "Connected to server");
    TellState();
    FlushOutput();  // what was posted while the attempt was under way; watches for input
}

void CTalkerThread::AttemptFailed()
{
    if (!m_RetryAttempt)
        Log("Connection to server failed");
    DropConnection();
    ScheduleRetry();
}

void CTalkerThread::ConnectionLost()
{
    Log("Network connection lost");
    DropConnection();
    // Told at once: the requests' time-outs are for a logger that is
    // connected but silent, not for a connection the socket reports gone.
    TellState();
    ScheduleRetry();
}

// One attempt per period at most, and none while one is under way: the
// timer is set again when an attempt fails or a connection is lost.
void CTalkerThread::ScheduleRetry()
{
    if (m_ConnectWanted)
        setTimer(kRetryTimer, kReconnectPeriodMs);
}

void CTalkerThread::ReceiveBlock()
{
    std::uint8_t buffer[kReceiveBlock];
    const std::ptrdiff_t n = m_pSocket->Receive(buffer, sizeof buffer);
    if (n < 0) {
        ConnectionLost();
        return;
    }
    if (n == 0 || !m_ReportThreadId)
        return;
    const auto length = static_cast<std::size_t>(n);
    auto* block = new std::uint8_t[length + 1];
    std::memcpy(block, buffer, length);
    block[length] = 0;
    // The message owns the block from here; a failed post frees it.
    plat::postThreadMessage(m_ReportThreadId, WM_TALKER_RECEIVED, length, reinterpret_cast<plat::LPARAM>(block),
                            &plat::deleteArray<std::uint8_t>);
}

void CTalkerThread::FlushOutput()
{
    while (m_OutputHead < m_Output.size()) {
        const std::ptrdiff_t n = m_pSocket->Send(m_Output.data() + m_OutputHead, m_Output.size() - m_OutputHead);
        if (n < 0) {
            // Not logged: the loss is told as a state, and the next attempt
            // reconnects.
            DropConnection();
            TellState();
            ScheduleRetry();
            return;
        }
        if (n == 0)
            break;
        m_OutputHead += static_cast<std::size_t>(n);
    }
    if (m_OutputHead == m_Output.size()) {
        m_Output.clear();
        m_OutputHead = 0;
        WatchSocket(POLLIN);
    } else {
        WatchSocket(POLLIN | POLLOUT);  // the socket's buffer is full: wait until it drains
    }
}

void CTalkerThread::DropConnection()
{
    if (m_pSocket) {
        queue()->unwatchFd(m_pSocket->Handle());
        m_pSocket.reset();
    }
    m_WatchedEvents = 0;
    m_Connected = false;
    m_Connecting = false;
    killTimer(kConnectTimer);
    killTimer(kRetryTimer);
    m_Output.clear();
    m_OutputHead = 0;
}

bool CTalkerThread::WatchSocket(short events)
{
    if (events == m_WatchedEvents)
        return true;
    if (!queue()->watchFd(m_pSocket->Handle(), events, WM_TALKER_SOCKETEVENT))
        return false;
    m_WatchedEvents = events;
    return true;
}

void CTalkerThread::Log(const std::string& text) const
{
    if (m_Log)
        m_Log(text.c_str());
}

}  // namespace comweave
