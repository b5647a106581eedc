/*
 * Plays the peer on one thread: it takes TCP or pseudo-terminal bytes, records them, chooses
 * replies and sends them when due, with any faults that are armed. Each pass of Run does tasks,
 * due entries and the value stream, flushes the links, then polls with the mutex free. Incoming
 * bytes go through ServiceLink to the PeerLink, which calls back the OnLink methods; these
 * schedule Pending entries, and SendDue carries them out in a later pass. Other threads change the
 * shared state under m_Mutex and call Wake to end the poll.
 */
#include "PeerService.h"
#include "LoopbackListener.h"

#include "loggersim/FrameEncoder.h"
#include "loggersim/FrameFormat.h"

#include "ModemResponder.h"
#include "loggersim/LoggerMessages.h"

#include "loggersim/MessageCodes.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <tuple>
#include <utility>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <pthread.h>
#include <stdlib.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

namespace loggersim {

namespace {

constexpr std::size_t kReadChunk = 4096;
constexpr int kBacklog = 4;

}  // namespace

PeerService::PeerService(PeerOptions options) : m_Options(options)
{
    m_WakeFd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    // Held until m_ThreadId is set: Run starts by taking this mutex, so a handler that calls Exec
    // is compared with the real id.
    Lock lock(m_Mutex);
    m_Thread = std::thread([this] { Run(); });
    m_ThreadId = m_Thread.get_id();
}

PeerService::~PeerService()
{
    {
        Lock lock(m_Mutex);
        m_Stop = true;
        Wake();
    }
    // Joined with the mutex free, since Run must take it again to see m_Stop. The descriptors are
    // closed afterwards, as the thread may be polling them until then.
    m_Thread.join();
    m_Tcp.reset();
    m_Pty.reset();
    CloseListener();
    ::close(m_WakeFd);
}

void PeerService::Wake()
{
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t n = ::write(m_WakeFd, &one, sizeof one);
}

void PeerService::Exec(std::function<void()> task)
{
    if (std::this_thread::get_id() == m_ThreadId) {
        m_Tasks.push_back(std::move(task));
        return;
    }
    // The caller must not hold m_Mutex already: the wait gives up one level of the recursive
    // mutex, so the service thread could never get in to run the task.
    Lock lock(m_Mutex);
    bool done = false;
    m_Tasks.emplace_back([&] {
        task();
        done = true;
    });
    Wake();
    m_Changed.wait(lock, [&] { return done; });
}

void PeerService::RunTasks()
{
    while (!m_Tasks.empty()) {
        const std::function<void()> task = std::move(m_Tasks.front());
        m_Tasks.pop_front();
        task();
    }
}

void PeerService::Run()
{
    // Named, so that a measurement of the programs can leave the peer out.
    ::pthread_setname_np(::pthread_self(), "loggersim");
    Lock lock(m_Mutex);
    while (!m_Stop) {
        RunTasks();
        const Clock::time_point now = Clock::now();
        if (m_RefuseUntil && now >= *m_RefuseUntil)
            EndRefusal();
        SendDue(now);
        SendStream(now);
        if (m_Tcp && !m_Tcp->Flush())
            CloseLink(m_Tcp);
        if (m_Pty && !m_Pty->Flush())
            CloseLink(m_Pty);
        // Waiters check their conditions again in each pass, after due replies are queued and
        // flushed. What the events at the end of a pass change is announced by the next one.
        m_Changed.notify_all();

        std::vector<pollfd> fds{{m_WakeFd, POLLIN, 0}};
        // Slot 0 belongs to m_WakeFd, so an index of 0 means "not polled in this pass".
        std::size_t listenAt = 0, tcpAt = 0, ptyAt = 0;
        if (Listening() && !m_Tcp) {  // one connection at a time
            listenAt = fds.size();
            fds.push_back({m_ListenFd, POLLIN, 0});
        }
        for (auto [link, at] : {std::pair{m_Tcp.get(), &tcpAt}, std::pair{m_Pty.get(), &ptyAt}}) {
            if (link) {
                *at = fds.size();
                // POLLOUT is asked for only while bytes wait; a writable link would otherwise end
                // each poll at once and keep the thread spinning.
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

void PeerService::HoldReplies(bool hold)
{
    {
        Lock lock(m_Mutex);
        m_HoldReplies = hold;
        if (hold)
            return;
        const Clock::time_point now = Clock::now();
        // Held entries carry the largest time as their due time. They all get the same `now`, so
        // SendDue sends them in the order they were scheduled; their own delays no longer count.
        for (Pending& p : m_Pending)
            if (p.due == Clock::time_point::max())
                p.due = now;
    }
    Wake();
}

bool PeerService::IdleLocked() const
{
    if (!m_Pending.empty() || !m_Tasks.empty())
        return false;
    // A connection the kernel has made but the service thread has not taken
    // yet: the client may have sent requests on it already, and their
    // answers are still to come. (With a connection open, the next waits
    // until that one ends: nothing is to be done for it meanwhile.)
    if (Listening() && !m_Tcp) {
        pollfd p{m_ListenFd, POLLIN, 0};
        if (::poll(&p, 1, 0) > 0)
            return false;
    }
    for (const PeerLink* link : {m_Tcp.get(), m_Pty.get()}) {
        if (!link)
            continue;
        if (link->HasOutput())
            return false;
        // What has come but is not taken yet: the service thread takes it
        // under the lock held here.
        pollfd p{link->Fd(), POLLIN, 0};
        if (::poll(&p, 1, 0) > 0)
            return false;
    }
    return true;
}

int PeerService::PollTimeout(Clock::time_point now) const
{
    std::optional<Clock::time_point> next = m_RefuseUntil;
    if (m_NextScan && (!next || *m_NextScan < *next))
        next = m_NextScan;
    for (const Pending& p : m_Pending) {
        if (!next || p.due < *next)
            next = p.due;
    }
    if (!next)
        return -1;
    // Rounded up, so that poll does not return early and spin: 0.4 ms left gives 1, not 0. Overdue
    // work gives 0, and a held reply, due at the largest time, is cut to 60000.
    const auto ms = std::chrono::ceil<std::chrono::milliseconds>(*next - now).count();
    return static_cast<int>(std::clamp<long long>(ms, 0, 60000));
}

void PeerService::Accept()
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

void PeerService::ServiceLink(std::unique_ptr<PeerLink>& link, short revents)
{
    if (revents & (POLLIN | POLLHUP | POLLERR)) {
        std::uint8_t buffer[kReadChunk];
        const ssize_t n = ::read(link->Fd(), buffer, sizeof buffer);
        // A hang-up or error is judged by what the read returns, so bytes that came before the end
        // are still taken. One read a pass is enough: poll reports again what is left.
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

bool PeerService::Listen(std::uint16_t port)
{
    CloseListener();
    m_RefuseUntil.reset();
    std::uint16_t bound = 0;
    m_ListenFd = OpenLoopbackListener(port, bound, kBacklog);
    if (m_ListenFd < 0)
        return false;
    m_Port = bound;
    return true;
}

void PeerService::CloseListener()
{
    if (m_ListenFd >= 0)
        ::close(m_ListenFd);
    m_ListenFd = -1;
}

void PeerService::RefuseUntil(Clock::time_point until)
{
    if (Listening() && !StopListening(m_ListenFd))
        FailListener("stop listening");
    m_RefuseUntil = until;
}

void PeerService::EndRefusal()
{
    if (!m_RefuseUntil)
        return;
    m_RefuseUntil.reset();
    if (m_ListenFd >= 0 && !ListenAgain(m_ListenFd, kBacklog))
        FailListener("listen again");
}

void PeerService::FailListener(const char* what) const
{
    std::fprintf(stderr, "loggersim: the peer could not %s on 127.0.0.1:%u: %s\n", what, static_cast<unsigned>(m_Port),
                 std::strerror(errno));
    std::abort();
}

bool PeerService::OpenPty()
{
    CloseLink(m_Pty);
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master < 0)
        return false;
    char path[128];
    int slave = -1;
    if (::grantpt(master) == 0 && ::unlockpt(master) == 0 && ::ptsname_r(master, path, sizeof path) == 0)
        slave = ::open(path, O_RDWR | O_NOCTTY | O_CLOEXEC);
    // Raw mode keeps the terminal from echoing, translating line ends or holding bytes back until
    // a line is complete, any of which would spoil binary frames.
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

// Empties the owning pointer itself; with m_Tcp null, Run polls the listener again. Entries
// pending for the link stay until due, when SendDue finds no link with their serial. Serials are
// not reused, so a successor never gets them.
void PeerService::CloseLink(std::unique_ptr<PeerLink>& link)
{
    if (!link)
        return;
    if (link->GetChannel() == Channel::Tcp)
        ++m_ClosedConnections;
    else
        m_PtyPath.clear();
    link.reset();
}

void PeerService::ForEachLink(const std::function<void(PeerLink&)>& f)
{
    if (m_Tcp)
        f(*m_Tcp);
    if (m_Pty)
        f(*m_Pty);
}

std::unique_ptr<PeerLink>* PeerService::FindLink(std::uint64_t serial)
{
    if (m_Tcp && m_Tcp->Serial() == serial)
        return &m_Tcp;
    if (m_Pty && m_Pty->Serial() == serial)
        return &m_Pty;
    return nullptr;
}

void PeerService::OnLinkRequest(PeerLink& link, ReceivedRequest request)
{
    const bool dropped = m_DropIncoming > 0;
    if (dropped) {
        --m_DropIncoming;
        request.dropped = true;
    } else {
        auto& [sequence, count] = m_Attempts[request.code];
        // Counts repeats of one sequence number for a code: 7, 7, 8 gives 1, 2, 1. Just the last
        // number is remembered, so 7, 8, 7 gives 1, 1, 1. Dropped requests are not counted.
        count = count > 0 && sequence == request.sequence ? count + 1 : 1;
        sequence = request.sequence;
        request.attempt = count;
    }
    m_Requests.push_back(request);
    if (m_Observer)
        m_Observer(request);
    if (dropped)
        return;
    // With a rule of 3, attempts 1 and 2 end here and attempt 3 is answered. This comes before
    // ChooseReply, so the silent attempts use up no queued reply.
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
        p.word = static_cast<std::uint16_t>(reply.code.value_or(request.code) | kErrorReplyBit);
        p.bytes = WireWriter(m_Options.bigEndian).U16(reply.errorCode).Raw(reply.payload).Take();
        break;
    }
    p.sequence = reply.sequence.value_or(request.sequence);
    Schedule(link, std::move(p), m_ReplyDelay + reply.delay);
    // Follow-ups take numbers from the peer's own counter, not the request's. The same delay and a
    // later order put them behind the reply; after a Cut they find no link and are dropped.
    for (const auto& [code, payload] : reply.followUps) {
        Pending next;
        next.word = code;
        next.sequence = m_NextSequence++;
        next.bytes = payload;
        Schedule(link, std::move(next), m_ReplyDelay + reply.delay);
    }
}

Reply PeerService::ChooseReply(const ReceivedRequest& request)
{
    // A queued reply is used once and comes before any handler; then come the handler set for the
    // code, the default one and m_UnknownReply. An emptied queue stays in the map, hence the
    // check.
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

void PeerService::Schedule(PeerLink& link, Pending pending, Duration delay)
{
    pending.due = m_HoldReplies ? Clock::time_point::max() : Clock::now() + delay;
    pending.order = m_NextOrder++;
    pending.link = link.Serial();
    m_Pending.push_back(std::move(pending));
}

void PeerService::SendDue(Clock::time_point now)
{
    for (;;) {
        // Picks the earliest due time and, among equals, the lowest order: (4, 9) goes before (5,
        // 2), and that before (5, 3). Position in the vector does not matter.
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
        // The mode changes when the answer is due, not when the command was read: what the client
        // sends before that is still gathered as lines.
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

void PeerService::SendStream(Clock::time_point now)
{
    LoggerModel& model = m_Model;
    if ((!model.streaming && !model.streamsUnasked) || model.streamIntervalMs == 0) {
        m_NextScan.reset();
        return;
    }
    const Duration interval{model.streamIntervalMs};
    // A stream that has just started, or whose interval has changed, only gets its due time here;
    // the scan comes a whole interval later.
    if (!m_NextScan || m_ScanMs != model.streamIntervalMs) {
        m_ScanMs = model.streamIntervalMs;
        m_NextScan = now + interval;
        return;
    }
    // The next due time counts from the old one, which keeps the beat: due at 1000 ms with an
    // interval of 100, a pass at 1030 gives 1100. A pass at 1350 gives 1350, so missed scans do
    // not pile up.
    if (now < *m_NextScan)
        return;
    // A late scan is not made up for: the next one is an interval on.
    m_NextScan = std::max(*m_NextScan + interval, now);
    PeerLink* link = OutgoingLink();
    if (!link)
        return;
    // Unless the model runs on its own, its time moves with the scans sent: 25 scans at 100 ms
    // make 2500 ms, so 2 whole seconds are added to state.clock.
    const auto elapsedMs = static_cast<std::uint64_t>(model.streamScansSent) * model.streamIntervalMs;
    const auto time = model.runsOnItsOwn ? model.ClockNow()
                                         : static_cast<std::uint32_t>(model.state.clock + elapsedMs / 1000);
    model.MoveProbes();
    const std::uint16_t number = ++model.streamBlockNumber;
    std::vector<StreamEntry> entries;
    // `i == 0` lets one block go out even without probes. Probes that do not fit in it go into
    // further blocks, with the same number and time but a new sequence number each.
    for (std::size_t i = 0; i == 0 || i < model.probes.size(); i += LoggerModel::kStreamEntriesPerBlock) {
        entries.clear();
        for (std::size_t j = i; j < model.probes.size() && j < i + LoggerModel::kStreamEntriesPerBlock; ++j)
            entries.push_back({model.probes[j].id, model.probes[j].value});
        Transmit(*link, loggersim::TSM_RTSTREAMDATA, m_NextSequence++,
                 StreamBlockPayload(model.probeStreamId, time, number, entries, m_Options.bigEndian));
    }
    ++model.streamScansSent;
}

void PeerService::Transmit(PeerLink& link, std::uint16_t word, std::uint16_t sequence, const Bytes& payload)
{
    // A dropped frame is not put in m_Sent, and the faults below stay armed for the next frame.
    if (m_DropOutgoing > 0) {
        --m_DropOutgoing;
        return;
    }
    bool withCrc = m_Options.withCrc;
    std::uint16_t crcXor = 0;
    // A CRC trailer is asked for even when the options have none, as there would be nothing to
    // spoil. Like the faults below, this one disarms itself when used.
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
    // Where the wire bytes of payload byte n begin: past DLE STX, the word,
    // the sequence number and n bytes of payload; a stuffing byte stays
    // with the 0x10 before it.
    const auto payloadPlace = [&wire](std::size_t n) {
        // The 4 are the bytes of the word and the sequence number. With n = 0 and 01 10 10 00 05
        // after the first two bytes, `at` goes 2, 3, 5, 6, 7: the pair 10 10 counts as one. The
        // bound keeps the result inside the frame when n is too large.
        std::size_t left = 4 + n;
        std::size_t at = 2;
        while (left > 0 && at + 2 < wire.size()) {
            at += wire[at] == kFrameDle ? 2 : 1;
            --left;
        }
        return at;
    };
    // Must come before the cut, which arms it for the next frame; otherwise the cut frame would
    // lose its own start. With a cut at 3 and a resume at 10, one frame stops after 3 payload
    // bytes and the next goes on from its payload byte 10.
    if (m_HeadlessFrom) {
        wire.erase(wire.begin(), wire.begin() + static_cast<std::ptrdiff_t>(payloadPlace(*m_HeadlessFrom)));
        m_HeadlessFrom.reset();
    }
    if (m_CutPayloadBytes) {
        wire.resize(payloadPlace(*m_CutPayloadBytes));
        m_CutPayloadBytes.reset();
        m_HeadlessFrom = std::exchange(m_SpliceResume, std::nullopt);
    }
    link.Queue(wire);
    m_Sent.push_back(SentFrame{word, sequence, payload, std::move(wire), link.GetChannel()});
}

bool PeerService::SendFromCaller(std::uint16_t word, const Bytes& payload, std::optional<std::uint16_t> sequence)
{
    Lock lock(m_Mutex);
    PeerLink* link = OutgoingLink();
    if (!link)
        return false;
    // Transmit only queues, and the service thread may be in a poll that does not watch for
    // output, hence Wake. The result tells that a link was there: an armed drop still gives true.
    Transmit(*link, word, sequence ? *sequence : m_NextSequence++, payload);
    Wake();
    return true;
}

bool PeerService::SendRawFromCaller(std::span<const std::uint8_t> bytes)
{
    Lock lock(m_Mutex);
    PeerLink* link = OutgoingLink();
    if (!link)
        return false;
    link->Queue(bytes);
    Wake();
    return true;
}

void PeerService::OnLinkModemLine(PeerLink& link, const std::string& line)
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

void PeerService::OnLinkModemEscape(PeerLink& link)
{
    // Switched at once, before the OK is sent, so that bytes after the escape in the same read are
    // already taken as a command.
    link.SetModemState(PeerLink::ModemState::Command);
    Pending p;
    p.kind = Pending::Kind::Raw;
    p.bytes = {'O', 'K', '\r', '\n'};
    Schedule(link, std::move(p), Duration{0});
}

}  // namespace loggersim
