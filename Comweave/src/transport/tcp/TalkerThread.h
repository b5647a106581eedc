#pragma once
// The TCP talker: the thread that owns the link's one TCP connection in
// network mode. It connects on request, hands what arrives to the report
// thread (the control thread) in blocks, sends what the link manager posts,
// answers state queries and, while a connection is wanted, reconnects by
// itself after a failure or a loss until it is told to disconnect.
//
// Thread messages (numbers in transport/LinkMessages.h):
//   WM_TALKER_CONNECT     wParam port, lParam zero-terminated server name; the
//                         name is copied at once, so the sender may post a heap
//                         copy with a deleter (freed after the handler).
//   WM_TALKER_DISCONNECT  drop the connection and stop reconnecting.
//   WM_TALKER_SEND        wParam length, lParam the bytes (freed after the handler).
//   WM_TALKER_QUERYSTATE  answered with WM_TALKER_STATE, lParam 1 connected, 0 not.
//   WM_TALKER_SETTIMEOUT  lParam connect time-out in ms, for the next attempt.
// To the report thread: WM_TALKER_STATE (also unasked, wParam kToldUnasked,
// as soon as a connection is made or the socket reports it lost), and WM_TALKER_RECEIVED with wParam
// the length and lParam a heap block of length + 1 bytes (the data and a
// zero), to be freed with plat::deleteArray<std::uint8_t>.
//
// The thread sleeps on its queue and its socket together, so an idle link
// costs nothing and a posted send or quit is handled at once. Received data
// goes out as soon as it arrives, in blocks of up to kReceiveBlock bytes.
// Sends queue behind a full socket buffer instead of failing. While a wanted
// connection is down, an attempt is made every kReconnectPeriodMs; each
// attempt waits at most the connect time-out.

#include "transport/tcp/SocketClient.h"

#include "plat/MessageThread.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace comweave {

class CTalkerThread final : public plat::MessageThread {
public:
    // Writes one line to the communication log as an event of the comms category.
    using EventLog = std::function<void(const char* text)>;

    static constexpr std::uint32_t kReconnectPeriodMs = 100;
    static constexpr std::size_t kReceiveBlock = 1024;
    static constexpr std::uint32_t kDefaultConnectTimeoutMs = 2000;
    // wParam of a state the talker tells without being asked (an answer has 0).
    static constexpr std::uintptr_t kToldUnasked = 1;

    // reportThread receives data and state (0: nobody); log may be empty.
    CTalkerThread(plat::ThreadId reportThread, std::uint32_t connectTimeoutMs, EventLog log);
    ~CTalkerThread() override;

protected:
    int exitInstance() override;
    void onMessage(plat::Message& m) override;
    void onTimer(std::uintptr_t id) override;

private:
    void OnConnect(int port, const char* serverName);
    void OnDisconnect();
    void OnSend(const std::uint8_t* bytes, std::size_t length);
    void OnQueryState();
    void TellState();
    void OnSetTimeout(std::uint32_t ms);
    void OnTimer(std::uintptr_t timerId);
    void OnSocketEvent(short events);

    void BeginAttempt(bool retry);
    void AttemptSucceeded();
    void AttemptFailed();
    void ConnectionLost();
    void ReceiveBlock();
    void FlushOutput();
    void DropConnection();
    void ScheduleRetry();
    bool WatchSocket(short events);
    void Log(const std::string& text) const;

    const plat::ThreadId m_ReportThreadId;
    const EventLog m_Log;
    std::uint32_t m_ConnectTimeout;

    bool m_ConnectWanted = false;
    bool m_Connected = false;
    bool m_Connecting = false;     // an attempt waits for the socket to turn writable
    bool m_RetryAttempt = false;   // the attempt under way is a silent reconnection
    int m_Port = 0;
    std::string m_ServerName;
    std::unique_ptr<CSocketClient> m_pSocket;
    short m_WatchedEvents = 0;

    // Bytes accepted for sending that the socket has not taken yet; the
    // front m_OutputHead of them are already gone.
    std::vector<std::uint8_t> m_Output;
    std::size_t m_OutputHead = 0;
};

}  // namespace comweave
