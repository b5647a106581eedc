/*
 * Plays the instrument on one thread: Run polls the descriptors, OnInput cuts the bytes into
 * lines, and OnLine records each line and changes the state. "READ?" goes on through AnswerRead
 * and Respond to SendNow, or to the link's held queue. The public calls come from other threads
 * and share all state with Run under m_Mutex; from OnInput down nothing locks, as Run holds the
 * mutex already. Calls that change the descriptors end with Wake, or Run would go on polling the
 * old set. Closing a link destroys it, so code that may have cut the connection looks the link up
 * again.
 */
#include "metersim/MeterPeer.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <string>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

namespace metersim {

// One channel with its unfinished input. The descriptor has no owner but this struct's users:
// destroying a Link does not close fd, CloseLink does.
struct MeterPeer::Link {
    int fd = -1;
    bool socket = false;
    // Bytes after the last line feed, kept until the rest of the line comes: "REA" waits here for
    // "D?\n".
    std::string input;
    // Answers kept back by HoldAnswers, oldest first. They go with the link when it is closed.
    std::deque<std::string> held;
};

MeterPeer::MeterPeer()
{
    int pipeFds[2];
    // Both ends are non-blocking: Run drains the pipe until a read finds nothing, and that last
    // read must not block it.
    if (::pipe2(pipeFds, O_CLOEXEC | O_NONBLOCK) == 0) {
        m_WakeRead = pipeFds[0];
        m_WakeWrite = pipeFds[1];
    }
    m_Thread = std::thread([this] { Run(); });
}

MeterPeer::~MeterPeer()
{
    {
        // Run polls without a time limit, so the flag alone would not end it; Wake makes the poll
        // return and Run then sees m_Stop. After the join no other thread uses the descriptors,
        // and they are closed without the lock.
        std::lock_guard lock(m_Mutex);
        m_Stop = true;
    }
    Wake();
    m_Thread.join();
    CloseLink(m_Tcp);
    CloseLink(m_Pty);
    if (m_Listener >= 0)
        ::close(m_Listener);
    ::close(m_WakeRead);
    ::close(m_WakeWrite);
}

void MeterPeer::Wake()
{
    const char one = 1;
    // The result may be ignored: when the pipe is full, the bytes in it already make the poll
    // return. Several wakes may be drained as one.
    [[maybe_unused]] const ssize_t n = ::write(m_WakeWrite, &one, 1);
}

namespace {

constexpr int kBacklog = 4;

// A socket bound to 127.0.0.1:port, reusing addresses, or -1.
int BoundSocket(std::uint16_t port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    const int on = 1;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(port);
    if (::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) != 0 ||
        ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// The port the kernel gave the socket, in host byte order; 0 when it cannot be told, which
// OpenListener takes as a failure.
std::uint16_t PortOf(int fd)
{
    sockaddr_in a{};
    socklen_t length = sizeof a;
    return ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &length) == 0 ? ntohs(a.sin_port) : 0;
}

bool ReuseAddresses(int fd, bool reuse)
{
    const int value = reuse ? 1 : 0;
    return ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &value, sizeof value) == 0;
}

// Reads errno, so it must be called right after the call that failed.
std::runtime_error ListenerFailure(const char* what, std::uint16_t port)
{
    return std::runtime_error(std::string("the meter could not ") + what + " on 127.0.0.1:" + std::to_string(port) +
                              ": " + std::strerror(errno));
}

}  // namespace

bool MeterPeer::OpenListener()
{
    // The listener is bound to the port's number even when any port was
    // asked for: the kernel lets go a port it picked itself as soon as the
    // socket stops listening, and a refusal keeps the port. The number is
    // picked by a socket of its own, which holds the port until the
    // listener has it too (two sockets that reuse addresses share a port
    // while neither listens).
    std::uint16_t port = m_Port;
    int picker = -1;
    if (port == 0) {
        picker = BoundSocket(0);
        port = picker < 0 ? 0 : PortOf(picker);
        if (port == 0) {
            if (picker >= 0)
                ::close(picker);
            return false;
        }
    }
    const int fd = BoundSocket(port);
    if (picker >= 0)
        ::close(picker);
    if (fd < 0)
        return false;
    if (::listen(fd, kBacklog) != 0) {
        ::close(fd);
        return false;
    }
    // The members change only once the socket listens; on the failures above, m_Listener stays as
    // the caller left it.
    m_Listener = fd;
    m_Port = port;
    return true;
}

bool MeterPeer::ListenTcp(std::uint16_t port)
{
    bool ok;
    {
        std::lock_guard lock(m_Mutex);
        if (m_Listener >= 0) {
            ::shutdown(m_Listener, SHUT_RDWR);
            ::close(m_Listener);
        }
        // OpenListener reads the wanted port from m_Port and puts the real one there, so m_Port is
        // set first. A new listener also ends a refusal. A connection accepted earlier stays in
        // m_Tcp.
        m_Listener = -1;
        m_Refusing = false;
        m_Port = port;
        ok = OpenListener();
    }
    Wake();
    return ok;
}

std::uint16_t MeterPeer::TcpPort() const
{
    std::lock_guard lock(m_Mutex);
    return m_Port;
}

bool MeterPeer::OpenPty()
{
    std::lock_guard lock(m_Mutex);
    // The old pty goes first, with its slave side and path; if the new one then fails, the meter
    // has no serial line.
    CloseLink(m_Pty);
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master < 0)
        return false;
    char path[128];
    int slave = -1;
    if (::grantpt(master) == 0 && ::unlockpt(master) == 0 && ::ptsname_r(master, path, sizeof path) == 0)
        slave = ::open(path, O_RDWR | O_NOCTTY | O_CLOEXEC);
    // Raw mode keeps the line's bytes as they are. With a terminal's usual settings the meter's
    // answers would be echoed back to it as input, and line ends might be changed.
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
    // The far side stays open here too, so that the master never reads as
    // hung up while the program has the line closed.
    m_PtySlave = slave;
    m_Pty = std::make_unique<Link>();
    m_Pty->fd = master;
    m_PtyPath = path;
    Wake();
    return true;
}

std::string MeterPeer::PtyPath() const
{
    std::lock_guard lock(m_Mutex);
    return m_PtyPath;
}

void MeterPeer::CloseLink(std::unique_ptr<Link>& link)
{
    if (!link)
        return;
    // The serving thread may be polling the descriptor, which keeps it
    // open until the poll ends: shutdown ends the connection at once.
    if (link->socket)
        ::shutdown(link->fd, SHUT_RDWR);
    ::close(link->fd);
    // Compared before the reset below, while the pointer still tells which link this is. The pty
    // has two more things to give up, the slave descriptor and the path.
    if (link.get() == m_Pty.get()) {
        if (m_PtySlave >= 0)
            ::close(m_PtySlave);
        m_PtySlave = -1;
        m_PtyPath.clear();
    }
    link.reset();
}

void MeterPeer::RefuseConnections(bool refuse)
{
    {
        std::lock_guard lock(m_Mutex);
        if (refuse)
            CloseLink(m_Tcp);
        // Asking for the state already held leaves the listener alone, and without a listener only
        // the flag is kept.
        if (refuse != m_Refusing && m_Listener >= 0) {
            // Refusing, the listener stays bound without SO_REUSEADDR and
            // does not listen (shut down for reading): a connection to the
            // port is refused and no other socket can bind it. It then
            // listens again on that socket, reusing addresses again, or the
            // connections it accepted would keep it off its own port.
            const bool done = refuse ? ReuseAddresses(m_Listener, false) && ::shutdown(m_Listener, SHUT_RD) == 0
                                     : ReuseAddresses(m_Listener, true) && ::listen(m_Listener, kBacklog) == 0;
            if (!done)
                throw ListenerFailure(refuse ? "stop listening" : "listen again", m_Port);
        }
        // Set only after the switch worked: when the call throws, the flag still tells the old
        // state, though a refusal has cut the connection by then.
        m_Refusing = refuse;
    }
    Wake();
}

void MeterPeer::CutConnection()
{
    {
        // The TCP listener stays, so a program can connect again at once. The pty is gone until
        // OpenPty makes another, likely under another path.
        std::lock_guard lock(m_Mutex);
        CloseLink(m_Tcp);
        CloseLink(m_Pty);
    }
    Wake();
}

void MeterPeer::QueueReading(MeterFunction function, double value)
{
    std::lock_guard lock(m_Mutex);
    m_Queued[static_cast<int>(function)].push_back(value);
}

void MeterPeer::SetReading(MeterFunction function, double value)
{
    std::lock_guard lock(m_Mutex);
    m_Standing[static_cast<int>(function)] = value;
}

void MeterPeer::SetAnswer(Answer answer)
{
    std::lock_guard lock(m_Mutex);
    m_Answer = answer;
}

void MeterPeer::HoldAnswers(bool hold)
{
    std::lock_guard lock(m_Mutex);
    m_Hold = hold;
    if (hold)
        return;
    // The held answers go out under the lock, in the order they were made on each link, so no new
    // line can be answered between them.
    for (Link* link : {m_Tcp.get(), m_Pty.get()}) {
        if (!link)
            continue;
        while (link && !link->held.empty()) {
            const std::string bytes = link->held.front();
            link->held.pop_front();
            SendNow(*link, bytes);
        }
    }
    // Lines are counted after the sending, as LinesHandled promises. m_HeldLines has the lines
    // without an answer too: "CONF:FREQ" and "READ?" taken during a hold add 2 here, though one
    // answer was sent. A link closed meanwhile lost its answers, but its lines count as well.
    m_Handled += m_HeldLines;
    m_HeldLines = 0;
    m_LinesCame.notify_all();
}

bool MeterPeer::Idle() const
{
    // Input is taken and answered under the lock held here.
    std::lock_guard lock(m_Mutex);
    // A connection not taken yet may hold bytes already.
    if (m_Listener >= 0 && !m_Refusing) {
        // With a time limit of 0 the poll only looks. While refusing, the listener is left out,
        // since a socket that is shut down reports a hang-up and the meter would never be idle.
        pollfd p{m_Listener, POLLIN, 0};
        if (::poll(&p, 1, 0) > 0)
            return false;
    }
    for (const Link* link : {m_Tcp.get(), m_Pty.get()}) {
        if (!link)
            continue;
        if (!link->held.empty())
            return false;
        // Unread bytes or a hang-up that Run has yet to deal with count as work. An unfinished
        // line in link->input does not: it gets no answer before its line feed comes.
        pollfd p{link->fd, POLLIN, 0};
        if (::poll(&p, 1, 0) > 0)
            return false;
    }
    return true;
}

std::vector<std::string> MeterPeer::Lines() const
{
    std::lock_guard lock(m_Mutex);
    return m_Lines;
}

bool MeterPeer::WaitForLines(std::size_t count, std::chrono::milliseconds limit) const
{
    std::unique_lock lock(m_Mutex);
    return m_LinesCame.wait_for(lock, limit, [&] { return m_Lines.size() >= count; });
}

std::size_t MeterPeer::LinesHandled() const
{
    std::lock_guard lock(m_Mutex);
    return m_Handled;
}

bool MeterPeer::WaitForLinesHandled(std::size_t count, std::chrono::milliseconds limit) const
{
    std::unique_lock lock(m_Mutex);
    return m_LinesCame.wait_for(lock, limit, [&] { return m_Handled >= count; });
}

SentAnswer MeterPeer::LastAnswer() const
{
    std::lock_guard lock(m_Mutex);
    return m_LastAnswer;
}

MeterState MeterPeer::State() const
{
    std::lock_guard lock(m_Mutex);
    return m_State;
}

int MeterPeer::ConnectionsAccepted() const
{
    std::lock_guard lock(m_Mutex);
    return m_Accepted;
}

double MeterPeer::NextReading()
{
    // The function is the index into both arrays, so readings queued for frequency wait while the
    // meter measures volts.
    const int f = static_cast<int>(m_State.function);
    if (m_Queued[f].empty())
        return m_Standing[f];
    const double value = m_Queued[f].front();
    m_Queued[f].pop_front();
    return value;
}

// Sends all the bytes or gives up. A short write goes on from done; with a full buffer it waits up
// to a second for room, and if none comes, or on another error, the rest is dropped. The mutex is
// held all the while, so other calls on the meter wait too.
void MeterPeer::SendNow(Link& link, const std::string& bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        // MSG_NOSIGNAL: writing to a connection the program has closed would otherwise raise
        // SIGPIPE and end the test process.
        const ssize_t n = link.socket ? ::send(link.fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL)
                                      : ::write(link.fd, bytes.data() + done, bytes.size() - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            pollfd p{link.fd, POLLOUT, 0};
            if (::poll(&p, 1, 1000) > 0)
                continue;
        }
        return;
    }
}

void MeterPeer::Respond(Link& link, const std::string& bytes)
{
    // The answer is noted as it is made, so LastAnswer tells of a held answer before it is sent.
    m_LastAnswer.bytes += bytes.size();
    m_LastAnswer.lineEnd = !bytes.empty() && bytes.back() == '\n';
    if (m_Hold)
        link.held.push_back(bytes);
    else
        SendNow(link, bytes);
}

void MeterPeer::OnLine(Link& link, const std::string& line)
{
    m_LastAnswer = SentAnswer{};
    // The line is kept with its line end, "\r\n" or "\n". Waiters woken here get the mutex only
    // after Run lets it go, when the line has been dealt with too.
    m_Lines.push_back(line);
    m_LinesCame.notify_all();
    // OnInput passes lines that end in a line feed, so there is a last byte to drop.
    std::string text = line.substr(0, line.size() - 1);
    switch (ParseCommand(text)) {
    case CommandKind::Reset:
        // A reset touches the function and the statistics; queued readings, standing ones and
        // errors remain.
        m_State.function = MeterFunction::VoltsDc;
        m_State.statistics = false;
        ++m_State.resets;
        break;
    case CommandKind::ConfigureVoltsDc:
        m_State.function = MeterFunction::VoltsDc;
        break;
    case CommandKind::ConfigureFrequency:
        m_State.function = MeterFunction::Frequency;
        break;
    case CommandKind::StatisticsOn:
        m_State.statistics = true;
        break;
    case CommandKind::StatisticsOff:
        m_State.statistics = false;
        break;
    case CommandKind::Unknown:
        m_State.errors.push_back("-113,\"Undefined header\"");
        break;
    case CommandKind::Read:
        AnswerRead(link);
        break;
    }
}

void MeterPeer::AnswerRead(Link& link)
{
    // The reading is taken before the kind of answer is looked at, so Silent, Garbage and the cuts
    // use up a queued one as well.
    const std::string reading = FormatReading(NextReading());
    std::unique_ptr<Link>& owner = &link == m_Tcp.get() ? m_Tcp : m_Pty;
    switch (m_Answer) {
    case Answer::Reading:
        Respond(link, reading);
        break;
    case Answer::Silent:
        break;
    case Answer::NoLineEnd:
        Respond(link, reading.substr(0, reading.size() - 1));
        break;
    case Answer::Oversized: {
        const std::string one = reading.substr(0, reading.size() - 1);
        // With "+2.00000000E+00\n", 16 bytes, this makes 15 + 1 + 15 + 1 + 16 = 48 bytes and a
        // single line feed.
        Respond(link, one + "," + one + "," + reading);
        break;
    }
    case Answer::Garbage:
        Respond(link, "ABC?!\n");
        break;
    case Answer::Overload:
        Respond(link, "+9.90000000E+37\n");
        break;
    case Answer::Cut:
        m_LastAnswer.bytes = 6;
        // "+2.000" of "+2.00000000E+00\n". It goes out even during a hold, since the connection is
        // closed right after.
        SendNow(link, reading.substr(0, 6));
        m_LastAnswer.cut = true;
        // This destroys link; neither this method nor OnLine may use it afterwards.
        CloseLink(owner);
        break;
    case Answer::CutAfterRead:
        m_LastAnswer.cut = true;
        CloseLink(owner);
        break;
    }
}

void MeterPeer::OnInput(Link& link)
{
    char buffer[512];
    // Found while link is still there. The loop below asks owner again for each line, as an answer
    // may have cut the connection; the lines left in its input then go unread.
    std::unique_ptr<Link>& owner = &link == m_Tcp.get() ? m_Tcp : m_Pty;
    const ssize_t n = link.socket ? ::recv(link.fd, buffer, sizeof buffer, MSG_DONTWAIT)
                                  : ::read(link.fd, buffer, sizeof buffer);
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
        return;
    if (n <= 0) {
        // The program closed its end; a pty stays for the next open.
        if (link.socket)
            CloseLink(owner);
        return;
    }
    link.input.append(buffer, static_cast<std::size_t>(n));
    for (;;) {
        Link* current = owner.get();
        if (!current)
            return;
        const auto end = current->input.find('\n');
        if (end == std::string::npos)
            return;
        const std::string line = current->input.substr(0, end + 1);
        current->input.erase(0, end + 1);
        OnLine(*current, line);
        // The line is counted whether or not it had an answer. The lock is held since OnLine, so
        // m_Hold is what Respond saw.
        if (m_Hold)
            ++m_HeldLines;
        else
            ++m_Handled;
        m_LinesCame.notify_all();
    }
}

void MeterPeer::Run()
{
    for (;;) {
        pollfd fds[4];
        nfds_t count = 0;
        int listener, tcp, pty;
        {
            std::lock_guard lock(m_Mutex);
            if (m_Stop)
                return;
            // A refusing listener is not polled: its hang-up would make each poll return at once.
            listener = m_Refusing ? -1 : m_Listener;
            tcp = m_Tcp ? m_Tcp->fd : -1;
            pty = m_Pty ? m_Pty->fd : -1;
        }
        fds[count++] = pollfd{m_WakeRead, POLLIN, 0};
        // Absent channels keep their place as -1, so the indexes below stay fixed: 1 the listener,
        // 2 TCP, 3 the pty. When a signal ends the poll, revents are still the zeros set here.
        for (int fd : {listener, tcp, pty})
            fds[count++] = pollfd{fd, POLLIN, 0};  // a negative fd is skipped
        if (::poll(fds, count, -1) < 0 && errno != EINTR)
            return;
        char drain[64];
        while (::read(m_WakeRead, drain, sizeof drain) > 0) {
        }
        std::lock_guard lock(m_Mutex);
        if (m_Stop)
            return;
        // The lock was free during the poll, so another thread may have closed or replaced a
        // descriptor. An event counts only if the descriptor is still the one polled; if its
        // number was reused, the non-blocking call merely finds nothing.
        if (fds[1].revents && listener == m_Listener && m_Listener >= 0 && !m_Refusing) {
            const int fd = ::accept4(m_Listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
            if (fd >= 0) {
                // The old connection goes with its unread input and held answers. Its own event of
                // this round is skipped by the else.
                CloseLink(m_Tcp);
                m_Tcp = std::make_unique<Link>();
                m_Tcp->fd = fd;
                m_Tcp->socket = true;
                ++m_Accepted;
            }
        } else if (fds[2].revents && m_Tcp && m_Tcp->fd == tcp) {
            OnInput(*m_Tcp);
        }
        if (fds[3].revents && m_Pty && m_Pty->fd == pty)
            OnInput(*m_Pty);
    }
}

}  // namespace metersim
