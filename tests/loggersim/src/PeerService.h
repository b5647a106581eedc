#pragma once
// The working part of LoggerPeer: the service thread, the links, the reply
// rules, the recordings and the faults. Everything here is shared by the
// service thread and the callers under one recursive mutex (reply handlers
// run with it held and may call the peer); LoggerPeer reads and sets the
// public members under it. Descriptors are opened and closed on the service
// thread only, so the ones it polls stay valid while it waits unlocked.

#include "loggersim/LoggerPeer.h"

#include "loggersim/DefaultReplies.h"

#include "PeerLink.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace loggersim {

class PeerService final : public PeerLinkEvents {
public:
    using Duration = std::chrono::milliseconds;
    using Clock = std::chrono::steady_clock;

    explicit PeerService(PeerOptions options);
    ~PeerService();
    PeerService(const PeerService&) = delete;
    PeerService& operator=(const PeerService&) = delete;

    using Lock = std::unique_lock<std::recursive_mutex>;

    // Runs `task` on the service thread. Another thread waits for it; on the
    // service thread itself (a reply handler) it runs once the handler is
    // done, since it may close the link being served.
    void Exec(std::function<void()> task);
    template <class Pred>
    bool WaitUntil(Duration timeout, Pred pred)
    {
        Lock lock(m_Mutex);
        return m_Changed.wait_for(lock, timeout, pred);
    }
    void Wake();
    // Every byte that came on a link taken, a connection waiting to be
    // accepted taken too, every reply and task due done and written out (a
    // reply held back by a delay is still due); the value stream does not
    // count. Under m_Mutex.
    bool IdleLocked() const;
    void HoldReplies(bool hold);

    bool Listen(std::uint16_t port);
    void CloseListener();
    // Refuses connections until `until`, the port held (see StopListening);
    // a refusal under way is only given its new end.
    void RefuseUntil(Clock::time_point until);
    // Ends a refusal: listens again on the same socket. A peer that cannot
    // would leave the test's link refused, or reaching whoever took the
    // port: it ends the test program, naming the port.
    void EndRefusal();
    bool OpenPty();
    void CloseLink(std::unique_ptr<PeerLink>& link);
    PeerLink* OutgoingLink() { return m_Tcp ? m_Tcp.get() : m_Pty.get(); }
    void ForEachLink(const std::function<void(PeerLink&)>& f);

    void Transmit(PeerLink& link, std::uint16_t word, std::uint16_t sequence, const Bytes& payload);
    bool SendFromCaller(std::uint16_t word, const Bytes& payload, std::optional<std::uint16_t> sequence);
    bool SendRawFromCaller(std::span<const std::uint8_t> bytes);

    // PeerLinkEvents
    void OnLinkRequest(PeerLink& link, ReceivedRequest request) override;
    void OnLinkReceiveError(FrameError error) override { m_ReceiveErrors.push_back(error); }
    void OnLinkModemLine(PeerLink& link, const std::string& line) override;
    void OnLinkModemEscape(PeerLink& link) override;

    mutable std::recursive_mutex m_Mutex;
    std::condition_variable_any m_Changed;
    PeerOptions m_Options;

    // Replies
    std::map<std::uint16_t, ReplyHandler> m_Defaults = DefaultReplyTable();
    std::map<std::uint16_t, ReplyHandler> m_Handlers;
    std::map<std::uint16_t, std::deque<Reply>> m_Queued;
    std::map<std::uint16_t, int> m_AnswerOnAttempt;
    std::map<std::uint16_t, std::pair<std::uint16_t, int>> m_Attempts;  // code -> sequence, transmissions
    Reply m_UnknownReply;
    Duration m_ReplyDelay{0};
    bool m_HoldReplies = false;
    LoggerModel m_Model;

    // Recordings
    std::vector<ReceivedRequest> m_Requests;
    std::vector<SentFrame> m_Sent;
    Bytes m_Received;
    std::vector<FrameError> m_ReceiveErrors;
    std::vector<std::string> m_ModemLines;
    std::function<void(const ReceivedRequest&)> m_Observer;

    // Faults
    int m_DropIncoming = 0;
    int m_DropOutgoing = 0;
    bool m_CorruptCrc = false;
    std::optional<std::pair<std::size_t, std::uint8_t>> m_CorruptByte;
    std::optional<std::size_t> m_CutPayloadBytes;
    // A splice: the frame after the cut one goes from this byte of its
    // payload on; armed once the cut one has gone.
    std::optional<std::size_t> m_SpliceResume;
    std::optional<std::size_t> m_HeadlessFrom;

    // Modem
    bool m_ModemMode = false;
    ModemSettings m_Modem;

    // Links
    int m_ListenFd = -1;
    std::uint16_t m_Port = 0;
    // While set, the listener does not listen (its port held) until then.
    std::optional<Clock::time_point> m_RefuseUntil;
    std::unique_ptr<PeerLink> m_Tcp;
    std::unique_ptr<PeerLink> m_Pty;
    std::string m_PtyPath;
    int m_Connections = 0;
    int m_ClosedConnections = 0;
    int m_Ptys = 0;
    std::uint16_t m_NextSequence = 0;

private:
    // Something the service thread sends or does for a link when it is due.
    struct Pending {
        enum class Kind { Frame, Raw, Connect, Cut };
        Clock::time_point due;
        std::uint64_t order = 0;
        std::uint64_t link = 0;
        Kind kind = Kind::Frame;
        std::uint16_t word = 0;
        std::uint16_t sequence = 0;
        Bytes bytes;
    };

    void Run();
    void RunTasks();
    void Accept();
    void ServiceLink(std::unique_ptr<PeerLink>& link, short revents);
    Reply ChooseReply(const ReceivedRequest& request);
    void Schedule(PeerLink& link, Pending pending, Duration delay);
    void SendDue(Clock::time_point now);
    // The next scan of the value stream, when one is due.
    void SendStream(Clock::time_point now);
    int PollTimeout(Clock::time_point now) const;
    bool Listening() const { return m_ListenFd >= 0 && !m_RefuseUntil; }
    [[noreturn]] void FailListener(const char* what) const;
    std::unique_ptr<PeerLink>* FindLink(std::uint64_t serial);

    std::thread m_Thread;
    std::thread::id m_ThreadId;
    bool m_Stop = false;
    int m_WakeFd = -1;
    std::deque<std::function<void()>> m_Tasks;
    std::vector<Pending> m_Pending;
    // When the value stream's next scan is due, while it runs on its own.
    std::optional<Clock::time_point> m_NextScan;
    std::uint32_t m_ScanMs = 0;
    std::uint64_t m_NextOrder = 0;
    std::uint64_t m_NextSerial = 1;
};

}  // namespace loggersim
