/*
 * Carries NI-488.2 style calls to one bench meter over a TCP socket or a serial line. ibdev
 * resolves the address and hands out a descriptor without connecting; ibln and ibwrt open the
 * connection when needed, while ibrd and ibclr work only on one that stands. The descriptors share
 * that single connection and its buffer of unread bytes, and differ only in their time-out. Calls
 * record their outcome through Finish, and a broken connection is dropped so that a later ibwrt or
 * ibln can open a new one.
 */
#include "ScpiMeterLink.h"

#include "plat/Clock.h"
#include "plat/FdWait.h"
#include "plat/serial/ComPortMap.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// NI-488.2's time-out codes, in ms; 0 is no limit. Codes below a
// millisecond wait one.
constexpr std::array<std::int64_t, 18> kMeterTimeoutMs = {
    0, 1, 1, 1, 1, 1, 3, 10, 30, 100, 300, 1000, 3000, 10000, 30000, 100000, 300000, 1000000};

// Must hold before a code indexes the table: code 11 is 1000 ms, 17 is the last, 18 is refused.
bool MeterTimeoutCodeValid(int code)
{
    return code >= 0 && code < static_cast<int>(kMeterTimeoutMs.size());
}

}  // namespace

ScpiMeterLink::ScpiMeterLink(MeterAddress address) : m_Address(std::move(address)) {}

ScpiMeterLink::~ScpiMeterLink()
{
    Disconnect();
}

// Stores the problem and derives the status from it: any problem adds the error bit, and a
// time-out adds the time-out bit as well.
int ScpiMeterLink::Finish(int status, Problem problem)
{
    m_Problem = problem;
    m_Status = status | (problem == Problem::None ? 0 : kIbErr) | (problem == Problem::TimedOut ? kIbTimo : 0);
    return m_Status;
}

// On false the status is already set and the count is 0, so callers just return m_Status.
bool ScpiMeterLink::CheckDescriptor(int ud)
{
    if (m_TimeoutMs.count(ud))
        return true;
    m_Count = 0;
    Finish(0, Problem::BadDescriptor);
    return false;
}

// Gives -1 for an unknown descriptor, which keeps it apart from 0, the time-out without limit.
std::int64_t ScpiMeterLink::TimeoutMs(int ud) const
{
    const auto found = m_TimeoutMs.find(ud);
    return found == m_TimeoutMs.end() ? -1 : found->second;
}

// The limit becomes one point in time, so a call that waits several times does not start its
// time-out afresh with each wait. -1 stands for no limit.
std::int64_t ScpiMeterLink::Deadline(int ud) const
{
    const std::int64_t timeout = TimeoutMs(ud);
    return timeout <= 0 ? -1 : plat::clock().nowMs() + timeout;
}

// An installed m_Waiter replaces the built-in waiting altogether. Only it can answer GivenUp,
// since the path below knows just ready, timed out and failed. A negative fd means a plain sleep
// until the deadline.
ScpiMeterLink::WaitEnd ScpiMeterLink::Wait(int fd, short events, std::int64_t deadline)
{
    if (m_Waiter)
        return m_Waiter(fd, events, deadline);
    if (fd < 0) {
        plat::sleepUntilOnClock(deadline);
        return WaitEnd::Ready;
    }
    switch (plat::waitForFd(fd, events, deadline)) {
    case plat::FdWaitResult::Ready:
        return WaitEnd::Ready;
    case plat::FdWaitResult::TimedOut:
        return WaitEnd::TimedOut;
    case plat::FdWaitResult::Failed:
        break;
    }
    return WaitEnd::Failed;
}

// Ends a call whose wait did not come up ready. A time-out or a give-up keeps the connection, so a
// late answer can still arrive and be taken by the next ibrd unless ibclr discards it first; a
// failed wait drops the connection. m_Count keeps the bytes moved so far.
int ScpiMeterLink::FinishWait(WaitEnd end)
{
    switch (end) {
    case WaitEnd::TimedOut:
        return Finish(0, Problem::TimedOut);
    case WaitEnd::GivenUp:
        return Finish(0, Problem::GivenUp);
    case WaitEnd::Ready:
    case WaitEnd::Failed:
        break;
    }
    Disconnect();
    return Finish(0, Problem::ConnectionLost);
}

// False only when the wait was given up; a pause of 0 ms or less returns at once without asking
// the waiter.
bool ScpiMeterLink::Pause(std::int64_t ms)
{
    if (ms <= 0)
        return true;
    return Wait(-1, 0, plat::clock().nowMs() + ms) != WaitEnd::GivenUp;
}

// Test and set: the call that finds the link unclaimed gets true, and a call that finds it claimed
// gets false.
bool ScpiMeterLink::Claim()
{
    if (m_Claimed)
        return false;
    m_Claimed = true;
    return true;
}

// Only the time-out code is used of the arguments, as the meter's place comes from m_Address.
// Failure returns -1 with the reason in the status. A connection already open is kept if it still
// matches the freshly resolved address.
int ScpiMeterLink::ibdev(int, int, int, int tmo, int, int)
{
    m_Count = 0;
    if (!MeterTimeoutCodeValid(tmo)) {
        Finish(0, Problem::BadArgument);
        return -1;
    }
    m_Endpoints.clear();
    m_DevicePath.clear();
    switch (m_Address.kind) {
    case MeterAddress::Kind::None:
        Finish(0, Problem::NoAddress);
        return -1;
    case MeterAddress::Kind::Tcp: {
        addrinfo hints{};
        // Both IPv4 and IPv6 results are taken, and the port is given as digits, so no service
        // name is looked up.
        hints.ai_family = AF_UNSPEC;
        hints.ai_socktype = SOCK_STREAM;
        hints.ai_flags = AI_NUMERICSERV;
        addrinfo* found = nullptr;
        const std::string port = std::to_string(m_Address.port);
        if (::getaddrinfo(m_Address.host.c_str(), port.c_str(), &hints, &found) != 0 || !found) {
            Finish(0, Problem::NotResolved);
            return -1;
        }
        for (const addrinfo* i = found; i; i = i->ai_next) {
            // The raw address bytes are copied because the list is freed right after the loop.
            const auto* bytes = reinterpret_cast<const std::uint8_t*>(i->ai_addr);
            m_Endpoints.emplace_back(bytes, bytes + i->ai_addrlen);
        }
        ::freeaddrinfo(found);
        // The host may now resolve elsewhere; a connection to an endpoint no longer listed would
        // reach the wrong device.
        if (m_Fd >= 0 && std::find(m_Endpoints.begin(), m_Endpoints.end(), m_ConnectedTo) == m_Endpoints.end())
            Disconnect();
        break;
    }
    case MeterAddress::Kind::Serial:
        m_DevicePath = plat::ComPortMap::load().devicePath(m_Address.comNumber);
        if (m_DevicePath.empty()) {
            Finish(0, Problem::NoSuchPort);
            return -1;
        }
        // ReadMeterAddress leaves baud 0 when the settings hold an unusable rate.
        if (m_Address.baud <= 0) {
            Finish(0, Problem::BadArgument);
            return -1;
        }
        if (m_Fd >= 0 && m_ConnectedDevice != m_DevicePath)
            Disconnect();
        break;
    }
    const int ud = m_NextDescriptor++;
    m_TimeoutMs[ud] = kMeterTimeoutMs[static_cast<std::size_t>(tmo)];
    Finish(kIbCmpl, Problem::None);
    return ud;
}

// Harmless when nothing is open. An open m_Serial owns the descriptor, so it must do the closing;
// a plain close is for the socket only. Pending bytes go too, or they would pass for an answer
// from the next connection.
void ScpiMeterLink::Disconnect()
{
    if (m_Fd < 0)
        return;
    if (m_Serial.isOpen())
        m_Serial.close();
    else
        ::close(m_Fd);
    m_Fd = -1;
    m_ConnectedTo.clear();
    m_ConnectedDevice.clear();
    m_Pending.clear();
}

bool ScpiMeterLink::Connect(std::int64_t deadline)
{
    if (ConnectionStands())
        return true;
    return m_Address.kind == MeterAddress::Kind::Serial ? ConnectSerial() : ConnectTcp(deadline);
}

// Tries the endpoints in resolved order, all against the same deadline. A refused one leads to the
// next, but a time-out ends the search because no time is left.
bool ScpiMeterLink::ConnectTcp(std::int64_t deadline)
{
    for (const auto& endpoint : m_Endpoints) {
        const auto* address = reinterpret_cast<const sockaddr*>(endpoint.data());
        const int fd = ::socket(address->sa_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (fd < 0)
            continue;
        // Sends short commands at once instead of holding them back to be joined with later ones.
        const int on = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        int error = 0;
        if (::connect(fd, address, static_cast<socklen_t>(endpoint.size())) != 0) {
            error = errno;
            if (error == EINPROGRESS) {
                socklen_t length = sizeof error;
                // The socket does not block, so connect usually reports EINPROGRESS; writability
                // then marks the end of the attempt and SO_ERROR tells how it went. If the wait
                // ends otherwise, error is still EINPROGRESS and is turned into ETIMEDOUT, which
                // stops the loop below.
                if (Wait(fd, POLLOUT, deadline) != WaitEnd::Ready ||
                    ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0)
                    error = error == EINPROGRESS ? ETIMEDOUT : error;
            }
        }
        if (error == 0) {
            m_Fd = fd;
            m_ConnectedTo = endpoint;
            return true;
        }
        ::close(fd);
        if (error == ETIMEDOUT)
            break;
    }
    return false;
}

// The line runs with 8 data bits, no parity and one stop bit. No deadline applies here.
bool ScpiMeterLink::ConnectSerial()
{
    if (m_Serial.open(m_DevicePath) != 0)
        return false;
    plat::SerialDcb dcb;
    dcb.BaudRate = static_cast<std::uint32_t>(m_Address.baud);
    dcb.ByteSize = 8;
    dcb.Parity = plat::kNoParity;
    dcb.StopBits = plat::kOneStopBit;
    dcb.DtrControl = plat::LineControl::Enable;
    dcb.RtsControl = plat::LineControl::Enable;
    if (m_Serial.applySettings(dcb) != 0) {
        // m_Fd is not set yet, so Disconnect would do nothing; the port has to be closed here.
        m_Serial.close();
        return false;
    }
    m_Serial.purge(true, true);
    m_Fd = m_Serial.fd();
    m_ConnectedDevice = m_DevicePath;
    return true;
}

// A meter that closed its end while we were not reading shows it now: the
// connection is dropped so that the next call connects anew.
bool ScpiMeterLink::ConnectionStands()
{
    if (m_Fd < 0)
        return false;
    if (m_Serial.isOpen()) {
        // A poll with no waiting time looks for a hang-up or an error only; waiting input is no
        // reason to drop the line.
        pollfd p{m_Fd, POLLIN, 0};
        if (::poll(&p, 1, 0) == 1 && (p.revents & (POLLHUP | POLLERR | POLLNVAL))) {
            Disconnect();
            return false;
        }
        return true;
    }
    std::uint8_t probe;
    // Peeking leaves the byte in the socket for ReadSome. A result of 0 is the meter's orderly
    // close, while EAGAIN just means an idle, living connection.
    const ssize_t n = ::recv(m_Fd, &probe, 1, MSG_PEEK | MSG_DONTWAIT);
    if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
        Disconnect();
        return false;
    }
    return true;
}

// Returns the bytes read, 0 when nothing is there yet, and -1 when the connection is gone.
long ScpiMeterLink::ReadSome(std::uint8_t* buffer, std::size_t count)
{
    if (m_Serial.isOpen())
        return m_Serial.readSome(buffer, count);
    for (;;) {
        const ssize_t n = ::recv(m_Fd, buffer, count, MSG_DONTWAIT);
        if (n > 0)
            return n;
        if (n == 0) {
            // recv reports an orderly close as 0, which here would mean "nothing yet" and keep
            // ibrd waiting, so it becomes an error.
            errno = ECONNRESET;
            return -1;
        }
        if (errno == EINTR)
            continue;
        return errno == EAGAIN || errno == EWOULDBLOCK ? 0 : -1;
    }
}

// 0 means no room at the moment, and the caller waits for it. MSG_NOSIGNAL turns a write to a
// closed connection into an error return instead of a SIGPIPE that would end the program.
long ScpiMeterLink::WriteSome(const std::uint8_t* bytes, std::size_t count)
{
    if (m_Serial.isOpen())
        return m_Serial.writeSome(bytes, count);
    for (;;) {
        const ssize_t n = ::send(m_Fd, bytes, count, MSG_DONTWAIT | MSG_NOSIGNAL);
        if (n >= 0)
            return n;
        if (errno == EINTR)
            continue;
        return errno == EAGAIN || errno == EWOULDBLOCK ? 0 : -1;
    }
}

// Finds out whether the meter is there by connecting to it. A failed connection is not an error:
// the status is complete and *listen is 0, so callers must look at *listen.
int ScpiMeterLink::ibln(int ud, int, int, short* listen)
{
    if (listen)
        *listen = 0;
    if (!CheckDescriptor(ud))
        return m_Status;
    const bool connected = Connect(Deadline(ud));
    if (listen)
        *listen = connected ? 1 : 0;
    return Finish(kIbCmpl, Problem::None);
}

// Sends nothing to the meter; it throws away input that has already arrived, both in m_Pending and
// in the socket or port, so that an old answer is not taken for the next one.
int ScpiMeterLink::ibclr(int ud)
{
    m_Count = 0;
    if (!CheckDescriptor(ud))
        return m_Status;
    if (!ConnectionStands())
        return Finish(0, Problem::NotConnected);
    m_Pending.clear();
    if (m_Serial.isOpen())
        m_Serial.purge(true, false);
    std::uint8_t discard[256];
    for (;;) {
        const long n = ReadSome(discard, sizeof discard);
        if (n == 0)
            break;
        if (n < 0) {
            Disconnect();
            return Finish(0, Problem::ConnectionLost);
        }
    }
    return Finish(kIbCmpl, Problem::None);
}

// Changes the limit of this descriptor alone, from its next call on.
int ScpiMeterLink::ibtmo(int ud, int code)
{
    m_Count = 0;
    if (!CheckDescriptor(ud))
        return m_Status;
    if (!MeterTimeoutCodeValid(code))
        return Finish(0, Problem::BadArgument);
    m_TimeoutMs[ud] = kMeterTimeoutMs[static_cast<std::size_t>(code)];
    return Finish(kIbCmpl, Problem::None);
}

int ScpiMeterLink::ibwrt(int ud, const void* bytes, long count)
{
    m_Count = 0;
    if (!CheckDescriptor(ud))
        return m_Status;
    if (count < 0 || (count > 0 && !bytes))
        return Finish(0, Problem::BadArgument);
    // One deadline covers both connecting and sending.
    const std::int64_t deadline = Deadline(ud);
    if (!Connect(deadline))
        return Finish(0, Problem::NotConnected);
    const auto* data = static_cast<const std::uint8_t*>(bytes);
    while (m_Count < count) {
        const long n = WriteSome(data + m_Count, static_cast<std::size_t>(count - m_Count));
        if (n < 0) {
            Disconnect();
            return Finish(0, Problem::ConnectionLost);
        }
        m_Count += n;
        if (m_Count == count)
            break;
        // Reached after a partial write or one that found no room. If the wait fails, m_Count
        // tells how much had been sent.
        const WaitEnd end = Wait(m_Fd, POLLOUT, deadline);
        if (end != WaitEnd::Ready)
            return FinishWait(end);
    }
    return Finish(kIbCmpl | kIbEnd, Problem::None);
}

// Reads up to and including a line feed, or until count bytes are in. It does not connect, as a
// new connection would have no question outstanding to answer.
int ScpiMeterLink::ibrd(int ud, void* buffer, long count)
{
    m_Count = 0;
    if (!CheckDescriptor(ud))
        return m_Status;
    if (count <= 0 || !buffer)
        return Finish(0, Problem::BadArgument);
    const std::int64_t deadline = Deadline(ud);
    // Noted first because ConnectionStands resets m_Fd when it finds the connection closed, and
    // the two cases report different problems.
    const bool wasConnected = m_Fd >= 0;
    if (!ConnectionStands())
        return Finish(0, wasConnected ? Problem::ConnectionLost : Problem::NotConnected);
    auto* out = static_cast<std::uint8_t*>(buffer);
    for (;;) {
        // Hand over what has come, up to the message's line feed.
        const std::size_t room = static_cast<std::size_t>(count - m_Count);
        // With "+1.5\n+2.5\n" pending and room for 32, five bytes are handed over and the second
        // line stays for the next call.
        const auto take = std::min(room, m_Pending.size());
        const auto lineEnd = std::find(m_Pending.begin(), m_Pending.begin() + static_cast<long>(take), '\n');
        const bool ended = lineEnd != m_Pending.begin() + static_cast<long>(take);
        const auto upTo = ended ? lineEnd + 1 : m_Pending.begin() + static_cast<long>(take);
        std::copy(m_Pending.begin(), upTo, out + m_Count);
        m_Count += upTo - m_Pending.begin();
        m_Pending.erase(m_Pending.begin(), upTo);
        // Tested before the count, so a line feed in the last free byte still reports the end. A
        // buffer filled without one completes without kIbEnd, and the rest of the line stays
        // pending.
        if (ended)
            return Finish(kIbCmpl | kIbEnd, Problem::None);
        if (m_Count == count)
            return Finish(kIbCmpl, Problem::None);

        std::uint8_t chunk[256];
        // May take in more than the caller has room for; the surplus waits in m_Pending.
        const long n = ReadSome(chunk, sizeof chunk);
        if (n < 0) {
            Disconnect();
            return Finish(0, Problem::ConnectionLost);
        }
        if (n > 0) {
            m_Pending.insert(m_Pending.end(), chunk, chunk + n);
            continue;
        }
        const WaitEnd end = Wait(m_Fd, POLLIN, deadline);
        if (end != WaitEnd::Ready)
            return FinishWait(end);
    }
}
