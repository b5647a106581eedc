#include "loggersim/LoggerPeer.h"

#include "loggersim/DefaultReplies.h"
#include "loggersim/FrameEncoder.h"
#include "loggersim/LoggerMessages.h"

#include "ModemResponder.h"
#include "PeerLink.h"

#include "messages/MessageCodes.h"
#include "protocol/PacketFormat.h"

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

namespace loggersim {

using Clock = std::chrono::steady_clock;

namespace {

constexpr std::size_t kReadChunk = 4096;

// A loopback listener on `port` (0: any); the port bound goes to `bound`.
int OpenListener(std::uint16_t port, std::uint16_t& bound)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    const int on = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(port);
    socklen_t length = sizeof a;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(fd, 4) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &length) != 0) {
        ::close(fd);
        return -1;
    }
    bound = ntohs(a.sin_port);
    return fd;
}

}  // namespace

// Everything the service thread and the callers share, under one recursive
// mutex (handlers run with it held and may call the peer). Descriptors are
// opened and closed on the service thread only, so the ones it polls stay
// valid while it waits unlocked.
class LoggerPeer::Impl final : public PeerLinkEvents {
public:
    explicit Impl(PeerOptions options);
    ~Impl();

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

    bool Listen(std::uint16_t port);
    void CloseListener();
    bool OpenPty();
    void CloseLink(std::unique_ptr<PeerLink>& link);
    PeerLink* OutgoingLink() { return m_Tcp ? m_Tcp.get() : m_Pty.get(); }
    void ForEachLink(const std::function<void(PeerLink&)>& f);

    void Transmit(PeerLink& link, std::uint16_t word, std::uint16_t sequence, const Bytes& payload);
    bool SendFromCaller(std::uint16_t word, const Bytes& payload, std::optional<std::uint16_t> sequence);
    bool SendRawFromCaller(std::span<const std::uint8_t> bytes);

    // PeerLinkEvents
    void OnLinkRequest(PeerLink& link, ReceivedRequest request) override;
    void OnLinkReceiveError() override { ++m_ReceiveErrors; }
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
    LoggerModel m_Model;

    // Recordings
    std::vector<ReceivedRequest> m_Requests;
    std::vector<SentFrame> m_Sent;
    Bytes m_Received;
    int m_ReceiveErrors = 0;
    std::vector<std::string> m_ModemLines;
    std::function<void(const ReceivedRequest&)> m_Observer;

    // Faults
    int m_DropIncoming = 0;
    int m_DropOutgoing = 0;
    bool m_CorruptCrc = false;
    std::optional<std::pair<std::size_t, std::uint8_t>> m_CorruptByte;

    // Modem
    bool m_ModemMode = false;
    ModemSettings m_Modem;

    // Links
    int m_ListenFd = -1;
    std::uint16_t m_Port = 0;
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
    int PollTimeout(Clock::time_point now) const;
    std::unique_ptr<PeerLink>* FindLink(std::uint64_t serial);

    std::thread m_Thread;
    std::thread::id m_ThreadId;
    bool m_Stop = false;
    int m_WakeFd = -1;
    std::deque<std::function<void()>> m_Tasks;
    std::vector<Pending> m_Pending;
    std::uint64_t m_NextOrder = 0;
    std::uint64_t m_NextSerial = 1;
};

LoggerPeer::Impl::Impl(PeerOptions options) : m_Options(options)
{
    m_WakeFd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    Lock lock(m_Mutex);
    m_Thread = std::thread([this] { Run(); });
    m_ThreadId = m_Thread.get_id();
}

LoggerPeer::Impl::~Impl()
{
    {
        Lock lock(m_Mutex);
        m_Stop = true;
        Wake();
    }
    m_Thread.join();
    m_Tcp.reset();
    m_Pty.reset();
    CloseListener();
    ::close(m_WakeFd);
}

void LoggerPeer::Impl::Wake()
{
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t n = ::write(m_WakeFd, &one, sizeof one);
}

void LoggerPeer::Impl::Exec(std::function<void()> task)
{
    if (std::this_thread::get_id() == m_ThreadId) {
        m_Tasks.push_back(std::move(task));
        return;
    }
    Lock lock(m_Mutex);
    bool done = false;
    m_Tasks.emplace_back([&] {
        task();
        done = true;
    });
    Wake();
    m_Changed.wait(lock, [&] { return done; });
}

void LoggerPeer::Impl::RunTasks()
{
    while (!m_Tasks.empty()) {
        const std::function<void()> task = std::move(m_Tasks.front());
        m_Tasks.pop_front();
        task();
    }
}

void LoggerPeer::Impl::Run()
{
    Lock lock(m_Mutex);
    while (!m_Stop) {
        RunTasks();
        const Clock::time_point now = Clock::now();
        if (m_RefuseUntil && now >= *m_RefuseUntil) {
            m_RefuseUntil.reset();
            Listen(m_Port);
        }
        SendDue(now);
        if (m_Tcp && !m_Tcp->Flush())
            CloseLink(m_Tcp);
        if (m_Pty && !m_Pty->Flush())
            CloseLink(m_Pty);
        m_Changed.notify_all();

        std::vector<pollfd> fds{{m_WakeFd, POLLIN, 0}};
        std::size_t listenAt = 0, tcpAt = 0, ptyAt = 0;
        if (m_ListenFd >= 0 && !m_Tcp) {  // one connection at a time
            listenAt = fds.size();
            fds.push_back({m_ListenFd, POLLIN, 0});
        }
        for (auto [link, at] : {std::pair{m_Tcp.get(), &tcpAt}, std::pair{m_Pty.get(), &ptyAt}}) {
            if (link) {
                *at = fds.size();
                fds.push_back({link->Fd(), static_cast<short>(POLLIN | (link->HasOutput() ? POLLOUT : 0)), 0});
            }
        }
        const int timeout = PollTimeout(now);

        lock.unlock();
        const int ready = ::poll(fds.data(), fds.size(), timeout);
        lock.lock();
        if (ready <= 0)
            continue;

        if (fds[0].revents) {
            std::uint64_t count;
            [[maybe_unused]] const ssize_t n = ::read(m_WakeFd, &count, sizeof count);
        }
        if (listenAt && fds[listenAt].revents)
            Accept();
        if (tcpAt && fds[tcpAt].revents)
            ServiceLink(m_Tcp, fds[tcpAt].revents);
        if (ptyAt && fds[ptyAt].revents)
            ServiceLink(m_Pty, fds[ptyAt].revents);
    }
}

int LoggerPeer::Impl::PollTimeout(Clock::time_point now) const
{
    std::optional<Clock::time_point> next = m_RefuseUntil;
    for (const Pending& p : m_Pending) {
        if (!next || p.due < *next)
            next = p.due;
    }
    if (!next)
        return -1;
    const auto ms = std::chrono::ceil<std::chrono::milliseconds>(*next - now).count();
    return static_cast<int>(std::clamp<long long>(ms, 0, 60000));
}

void LoggerPeer::Impl::Accept()
{
    const int fd = ::accept4(m_ListenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0)
        return;
    const int on = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    m_Tcp = std::make_unique<PeerLink>(fd, -1, Channel::Tcp, ++m_Connections, m_NextSerial++, m_Options.bigEndian,
                                       *this);
    if (m_ModemMode)
        m_Tcp->SetModemState(PeerLink::ModemState::Command);
}

void LoggerPeer::Impl::ServiceLink(std::unique_ptr<PeerLink>& link, short revents)
{
    if (revents & (POLLIN | POLLHUP | POLLERR)) {
        std::uint8_t buffer[kReadChunk];
        const ssize_t n = ::read(link->Fd(), buffer, sizeof buffer);
        if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) {
            CloseLink(link);
            return;
        }
        if (n > 0) {
            m_Received.insert(m_Received.end(), buffer, buffer + n);
            link->Receive(std::span(buffer, static_cast<std::size_t>(n)));
        }
    }
    if ((revents & POLLOUT) && !link->Flush())
        CloseLink(link);
}

bool LoggerPeer::Impl::Listen(std::uint16_t port)
{
    CloseListener();
    std::uint16_t bound = 0;
    m_ListenFd = OpenListener(port, bound);
    if (m_ListenFd < 0)
        return false;
    m_Port = bound;
    return true;
}

void LoggerPeer::Impl::CloseListener()
{
    if (m_ListenFd >= 0)
        ::close(m_ListenFd);
    m_ListenFd = -1;
}

bool LoggerPeer::Impl::OpenPty()
{
    CloseLink(m_Pty);
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master < 0)
        return false;
    char path[128];
    int slave = -1;
    if (::grantpt(master) == 0 && ::unlockpt(master) == 0 && ::ptsname_r(master, path, sizeof path) == 0)
        slave = ::open(path, O_RDWR | O_NOCTTY | O_CLOEXEC);
    termios raw{};
    if (slave < 0 || ::tcgetattr(slave, &raw) != 0) {
        if (slave >= 0)
            ::close(slave);
        ::close(master);
        return false;
    }
    ::cfmakeraw(&raw);
    ::tcsetattr(slave, TCSANOW, &raw);
    ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
    m_Pty = std::make_unique<PeerLink>(master, slave, Channel::Pty, ++m_Ptys, m_NextSerial++, m_Options.bigEndian,
                                       *this);
    m_PtyPath = path;
    if (m_ModemMode)
        m_Pty->SetModemState(PeerLink::ModemState::Command);
    return true;
}

void LoggerPeer::Impl::CloseLink(std::unique_ptr<PeerLink>& link)
{
    if (!link)
        return;
    if (link->GetChannel() == Channel::Tcp)
        ++m_ClosedConnections;
    else
        m_PtyPath.clear();
    link.reset();
}

void LoggerPeer::Impl::ForEachLink(const std::function<void(PeerLink&)>& f)
{
    if (m_Tcp)
        f(*m_Tcp);
    if (m_Pty)
        f(*m_Pty);
}

std::unique_ptr<PeerLink>* LoggerPeer::Impl::FindLink(std::uint64_t serial)
{
    if (m_Tcp && m_Tcp->Serial() == serial)
        return &m_Tcp;
    if (m_Pty && m_Pty->Serial() == serial)
        return &m_Pty;
    return nullptr;
}

void LoggerPeer::Impl::OnLinkRequest(PeerLink& link, ReceivedRequest request)
{
    const bool dropped = m_DropIncoming > 0;
    if (dropped) {
        --m_DropIncoming;
        request.dropped = true;
    } else {
        auto& [sequence, count] = m_Attempts[request.code];
        count = count > 0 && sequence == request.sequence ? count + 1 : 1;
        sequence = request.sequence;
        request.attempt = count;
    }
    m_Requests.push_back(request);
    if (m_Observer)
        m_Observer(request);
    if (dropped)
        return;
    const auto rule = m_AnswerOnAttempt.find(request.code);
    if (rule != m_AnswerOnAttempt.end() && request.attempt < rule->second)
        return;

    const Reply reply = ChooseReply(request);
    Pending p;
    switch (reply.kind) {
    case Reply::Kind::Silent:
        return;
    case Reply::Kind::Cut:
        p.kind = Pending::Kind::Cut;
        break;
    case Reply::Kind::Data:
        p.word = reply.code.value_or(request.code);
        p.bytes = reply.payload;
        break;
    case Reply::Kind::Error:
        p.word = static_cast<std::uint16_t>(reply.code.value_or(request.code) | comweave::kErrorReplyBit);
        p.bytes = WireWriter(m_Options.bigEndian).U16(reply.errorCode).Raw(reply.payload).Take();
        break;
    }
    p.sequence = reply.sequence.value_or(request.sequence);
    Schedule(link, std::move(p), m_ReplyDelay + reply.delay);
}

Reply LoggerPeer::Impl::ChooseReply(const ReceivedRequest& request)
{
    auto queued = m_Queued.find(request.code);
    if (queued != m_Queued.end() && !queued->second.empty()) {
        Reply reply = std::move(queued->second.front());
        queued->second.pop_front();
        return reply;
    }
    auto handler = m_Handlers.find(request.code);
    if (handler == m_Handlers.end())
        handler = m_Defaults.find(request.code);
    if (handler == m_Defaults.end())
        return m_UnknownReply;
    // A copy: the handler may replace itself.
    const ReplyHandler h = handler->second;
    ReplyContext context{m_Model, m_Options.bigEndian};
    return h(request, context);
}

void LoggerPeer::Impl::Schedule(PeerLink& link, Pending pending, Duration delay)
{
    pending.due = Clock::now() + delay;
    pending.order = m_NextOrder++;
    pending.link = link.Serial();
    m_Pending.push_back(std::move(pending));
}

void LoggerPeer::Impl::SendDue(Clock::time_point now)
{
    for (;;) {
        auto next = m_Pending.end();
        for (auto it = m_Pending.begin(); it != m_Pending.end(); ++it) {
            if (it->due <= now &&
                (next == m_Pending.end() || std::tie(it->due, it->order) < std::tie(next->due, next->order)))
                next = it;
        }
        if (next == m_Pending.end())
            return;
        const Pending p = std::move(*next);
        m_Pending.erase(next);
        std::unique_ptr<PeerLink>* link = FindLink(p.link);
        if (!link)
            continue;  // the link is gone: so is what was due on it
        switch (p.kind) {
        case Pending::Kind::Frame:
            Transmit(**link, p.word, p.sequence, p.bytes);
            break;
        case Pending::Kind::Raw:
            (*link)->Queue(p.bytes);
            break;
        case Pending::Kind::Connect:
            (*link)->Queue(p.bytes);
            (*link)->SetModemState(PeerLink::ModemState::Data);
            break;
        case Pending::Kind::Cut:
            CloseLink(*link);
            break;
        }
    }
}

void LoggerPeer::Impl::Transmit(PeerLink& link, std::uint16_t word, std::uint16_t sequence, const Bytes& payload)
{
    if (m_DropOutgoing > 0) {
        --m_DropOutgoing;
        return;
    }
    bool withCrc = m_Options.withCrc;
    std::uint16_t crcXor = 0;
    if (m_CorruptCrc) {
        m_CorruptCrc = false;
        withCrc = true;
        crcXor = 0xA5A5;
    }
    Bytes wire = EncodeFrame(word, sequence, payload, m_Options.bigEndian, withCrc, crcXor);
    if (m_CorruptByte) {
        const auto [offset, mask] = *m_CorruptByte;
        m_CorruptByte.reset();
        if (offset < wire.size())
            wire[offset] ^= mask;
    }
    link.Queue(wire);
    m_Sent.push_back(SentFrame{word, sequence, payload, std::move(wire), link.GetChannel()});
}

bool LoggerPeer::Impl::SendFromCaller(std::uint16_t word, const Bytes& payload, std::optional<std::uint16_t> sequence)
{
    Lock lock(m_Mutex);
    PeerLink* link = OutgoingLink();
    if (!link)
        return false;
    Transmit(*link, word, sequence ? *sequence : m_NextSequence++, payload);
    Wake();
    return true;
}

bool LoggerPeer::Impl::SendRawFromCaller(std::span<const std::uint8_t> bytes)
{
    Lock lock(m_Mutex);
    PeerLink* link = OutgoingLink();
    if (!link)
        return false;
    link->Queue(bytes);
    Wake();
    return true;
}

void LoggerPeer::Impl::OnLinkModemLine(PeerLink& link, const std::string& line)
{
    m_ModemLines.push_back(line);
    Pending p;
    if (m_Modem.echo) {
        p.kind = Pending::Kind::Raw;
        p.bytes.assign(line.begin(), line.end());
        p.bytes.insert(p.bytes.end(), {'\r', '\n'});
        Schedule(link, p, Duration{0});
    }
    const std::optional<ModemAnswer> answer = AnswerModemCommand(m_Modem, line);
    if (!answer)
        return;
    p.kind = answer->connects ? Pending::Kind::Connect : Pending::Kind::Raw;
    p.bytes.assign(answer->line.begin(), answer->line.end());
    p.bytes.insert(p.bytes.end(), {'\r', '\n'});
    Schedule(link, std::move(p), answer->delay);
}

void LoggerPeer::Impl::OnLinkModemEscape(PeerLink& link)
{
    link.SetModemState(PeerLink::ModemState::Command);
    Pending p;
    p.kind = Pending::Kind::Raw;
    p.bytes = {'O', 'K', '\r', '\n'};
    Schedule(link, std::move(p), Duration{0});
}

// ---------------------------------------------------------------------------

LoggerPeer::LoggerPeer(PeerOptions options) : m_Impl(std::make_unique<Impl>(options)) {}

LoggerPeer::~LoggerPeer() = default;

bool LoggerPeer::ListenTcp(std::uint16_t port)
{
    auto ok = std::make_shared<bool>(false);
    m_Impl->Exec([impl = m_Impl.get(), port, ok] {
        impl->m_RefuseUntil.reset();
        *ok = impl->Listen(port);
    });
    return *ok;
}

std::uint16_t LoggerPeer::TcpPort() const
{
    Impl::Lock lock(m_Impl->m_Mutex);
    return m_Impl->m_Port;
}

bool LoggerPeer::IsConnected() const
{
    Impl::Lock lock(m_Impl->m_Mutex);
    return m_Impl->m_Tcp != nullptr;
}

int LoggerPeer::ConnectionCount() const
{
    Impl::Lock lock(m_Impl->m_Mutex);
    return m_Impl->m_Connections;
}

int LoggerPeer::ClosedConnectionCount() const
{
    Impl::Lock lock(m_Impl->m_Mutex);
    return m_Impl->m_ClosedConnections;
}

bool LoggerPeer::WaitForConnection(int count, Duration timeout)
{
    return m_Impl->WaitUntil(timeout, [&] { return m_Impl->m_Connections >= count; });
}

bool LoggerPeer::WaitForClosedConnection(int count, Duration timeout)
{
    return m_Impl->WaitUntil(timeout, [&] { return m_Impl->m_ClosedConnections >= count; });
}

bool LoggerPeer::OpenPty()
{
    auto ok = std::make_shared<bool>(false);
    m_Impl->Exec([impl = m_Impl.get(), ok] { *ok = impl->OpenPty(); });
    return *ok;
}

std::string LoggerPeer::PtyPath() const
{
    Impl::Lock lock(m_Impl->m_Mutex);
    return m_Impl->m_PtyPath;
}

void LoggerPeer::SetBigEndian(bool bigEndian)
{
    Impl::Lock lock(m_Impl->m_Mutex);
    m_Impl->m_Options.bigEndian = bigEndian;
    m_Impl->ForEachLink([&](PeerLink& link) { link.SetBigEndian(bigEndian); });
}

void LoggerPeer::SetCrc(bool withCrc)
{
    Impl::Lock lock(m_Impl->m_Mutex);
    m_Impl->m_Options.withCrc = withCrc;
}

void LoggerPeer::SetReply(std::uint16_t code, Reply reply)
{
    SetHandler(code, [reply](const ReceivedRequest&, ReplyContext&) { return reply; });
}

void LoggerPeer::SetHandler(std::uint16_t code, ReplyHandler handler)
{
    Impl::Lock lock(m_Impl->m_Mutex);
    m_Impl->m_Handlers[code] = std::move(handler);
}

void LoggerPeer::QueueReply(std::uint16_t code, Reply reply)
{
    Impl::Lock lock(m_Impl->m_Mutex);
    m_Impl->m_Queued[code].push_back(std::move(reply));
}

void LoggerPeer::AnswerOnAttempt(std::uint16_t code, int attempt)
{
    Impl::Lock lock(m_Impl->m_Mutex);
    m_Impl->m_AnswerOnAttempt[code] = attempt;
}

void LoggerPeer::ResetReply(std::uint16_t code)
{
    Impl::Lock lock(m_Impl->m_Mutex);
    m_Impl->m_Handlers.erase(code);
    m_Impl->m_Queued.erase(code);
    m_Impl->m_AnswerOnAttempt.erase(code);
}

void LoggerPeer::SetUnknownReply(Reply reply)
{
    Impl::Lock lock(m_Impl->m_Mutex);
    m_Impl->m_UnknownReply = std::move(reply);
}

void LoggerPeer::SetReplyDelay(Duration delay)
{
    Impl::Lock lock(m_Impl->m_Mutex);
    m_Impl->m_ReplyDelay = delay;
}

void LoggerPeer::WithModel(const std::function<void(LoggerModel&)>& f)
{
    Impl::Lock lock(m_Impl->m_Mutex);
    f(m_Impl->m_Model);
}

LoggerModel LoggerPeer::Model() const
{
    Impl::Lock lock(m_Impl->m_Mutex);
    return m_Impl->m_Model;
}

std::vector<ReceivedRequest> LoggerPeer::Requests() const
{
    Impl::Lock lock(m_Impl->m_Mutex);
    return m_Impl->m_Requests;
}

std::size_t LoggerPeer::RequestCount() const
{
    Impl::Lock lock(m_Impl->m_Mutex);
    return m_Impl->m_Requests.size();
}

std::optional<ReceivedRequest> LoggerPeer::WaitForRequest(std::size_t index, Duration timeout)
{
    Impl::Lock lock(m_Impl->m_Mutex);
    if (!m_Impl->m_Changed.wait_for(lock, timeout, [&] { return m_Impl->m_Requests.size() > index; }))
        return std::nullopt;
    return m_Impl->m_Requests[index];
}

std::optional<ReceivedRequest> LoggerPeer::WaitForRequestWithCode(std::uint16_t code, std::size_t nth,
                                                                  Duration timeout)
{
    Impl::Lock lock(m_Impl->m_Mutex);
    std::optional<ReceivedRequest> found;
    m_Impl->m_Changed.wait_for(lock, timeout, [&] {
        std::size_t seen = 0;
        for (const ReceivedRequest& r : m_Impl->m_Requests) {
            if (r.code == code && seen++ == nth) {
                found = r;
                return true;
            }
        }
        return false;
    });
    return found;
}

void LoggerPeer::ClearRequests()
{
    Impl::Lock lock(m_Impl->m_Mutex);
    m_Impl->m_Requests.clear();
}

std::vector<SentFrame> LoggerPeer::SentFrames() const
{
    Impl::Lock lock(m_Impl->m_Mutex);
    return m_Impl->m_Sent;
}

bool LoggerPeer::WaitForSentFrames(std::size_t count, Duration timeout)
{
    return m_Impl->WaitUntil(timeout, [&] { return m_Impl->m_Sent.size() >= count; });
}

Bytes LoggerPeer::ReceivedBytes() const
{
    Impl::Lock lock(m_Impl->m_Mutex);
    return m_Impl->m_Received;
}

bool LoggerPeer::WaitForReceivedBytes(std::size_t count, Duration timeout)
{
    return m_Impl->WaitUntil(timeout, [&] { return m_Impl->m_Received.size() >= count; });
}

int LoggerPeer::ReceiveErrorCount() const
{
    Impl::Lock lock(m_Impl->m_Mutex);
    return m_Impl->m_ReceiveErrors;
}

void LoggerPeer::SetRequestObserver(std::function<void(const ReceivedRequest&)> observer)
{
    Impl::Lock lock(m_Impl->m_Mutex);
    m_Impl->m_Observer = std::move(observer);
}

bool LoggerPeer::SendStreamBlock(std::uint32_t streamId, std::uint32_t blockTime, std::uint16_t blockNumber,
                                 std::span<const StreamEntry> entries)
{
    Impl::Lock lock(m_Impl->m_Mutex);
    return m_Impl->SendFromCaller(
        comweave::TSM_RTSTREAMDATA,
        StreamBlockPayload(streamId, blockTime, blockNumber, entries, m_Impl->m_Options.bigEndian), std::nullopt);
}

bool LoggerPeer::SendExceptions(std::uint16_t code, std::span<const ExceptionRecord> records)
{
    Impl::Lock lock(m_Impl->m_Mutex);
    return m_Impl->SendFromCaller(code, ExceptionPayload(records, m_Impl->m_Options.bigEndian), std::nullopt);
}

bool LoggerPeer::SendNotifyValue(std::uint32_t value)
{
    Impl::Lock lock(m_Impl->m_Mutex);
    return m_Impl->SendFromCaller(comweave::TSM_NOTIFYVALUE,
                                  WireWriter(m_Impl->m_Options.bigEndian).U32(value).Take(), std::nullopt);
}

bool LoggerPeer::SendTraceText(std::string_view text)
{
    return m_Impl->SendFromCaller(comweave::TSM_TRACETEXT, Bytes(text.begin(), text.end()), std::nullopt);
}

bool LoggerPeer::SendMessage(std::uint16_t word, std::span<const std::uint8_t> payload,
                             std::optional<std::uint16_t> sequence)
{
    return m_Impl->SendFromCaller(word, Bytes(payload.begin(), payload.end()), sequence);
}

bool LoggerPeer::SendRaw(std::span<const std::uint8_t> bytes)
{
    return m_Impl->SendRawFromCaller(bytes);
}

bool LoggerPeer::SendModemLine(std::string_view line)
{
    Bytes bytes(line.begin(), line.end());
    bytes.insert(bytes.end(), {'\r', '\n'});
    return m_Impl->SendRawFromCaller(bytes);
}

void LoggerPeer::SetModemMode(bool on, ModemSettings settings)
{
    Impl::Lock lock(m_Impl->m_Mutex);
    m_Impl->m_ModemMode = on;
    m_Impl->m_Modem = std::move(settings);
    m_Impl->ForEachLink([&](PeerLink& link) {
        link.SetModemState(on ? PeerLink::ModemState::Command : PeerLink::ModemState::None);
    });
}

bool LoggerPeer::InModemDataMode() const
{
    Impl::Lock lock(m_Impl->m_Mutex);
    const PeerLink* link = m_Impl->OutgoingLink();
    return link && link->GetModemState() == PeerLink::ModemState::Data;
}

std::vector<std::string> LoggerPeer::ModemLines() const
{
    Impl::Lock lock(m_Impl->m_Mutex);
    return m_Impl->m_ModemLines;
}

std::optional<std::string> LoggerPeer::WaitForModemLine(std::size_t index, Duration timeout)
{
    Impl::Lock lock(m_Impl->m_Mutex);
    if (!m_Impl->m_Changed.wait_for(lock, timeout, [&] { return m_Impl->m_ModemLines.size() > index; }))
        return std::nullopt;
    return m_Impl->m_ModemLines[index];
}

void LoggerPeer::DropIncomingFrames(int count)
{
    Impl::Lock lock(m_Impl->m_Mutex);
    m_Impl->m_DropIncoming = count;
}

void LoggerPeer::DropOutgoingFrames(int count)
{
    Impl::Lock lock(m_Impl->m_Mutex);
    m_Impl->m_DropOutgoing = count;
}

void LoggerPeer::CorruptNextCrc()
{
    Impl::Lock lock(m_Impl->m_Mutex);
    m_Impl->m_CorruptCrc = true;
}

void LoggerPeer::CorruptNextFrame(std::size_t offset, std::uint8_t mask)
{
    Impl::Lock lock(m_Impl->m_Mutex);
    m_Impl->m_CorruptByte = std::pair{offset, mask};
}

void LoggerPeer::CutConnection()
{
    m_Impl->Exec([impl = m_Impl.get()] { impl->CloseLink(impl->m_Tcp); });
}

void LoggerPeer::HangUpPty()
{
    m_Impl->Exec([impl = m_Impl.get()] { impl->CloseLink(impl->m_Pty); });
}

void LoggerPeer::RefuseConnections(Duration duration)
{
    m_Impl->Exec([impl = m_Impl.get(), duration] {
        impl->CloseListener();
        impl->m_RefuseUntil = Clock::now() + duration;
    });
}

void LoggerPeer::AcceptConnections()
{
    m_Impl->Exec([impl = m_Impl.get()] {
        if (impl->m_RefuseUntil) {
            impl->m_RefuseUntil.reset();
            impl->Listen(impl->m_Port);
        }
    });
}

}  // namespace loggersim
