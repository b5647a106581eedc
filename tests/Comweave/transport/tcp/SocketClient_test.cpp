// The socket wrapper against real loopback peers.

#include "transport/tcp/SocketClient.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using comweave::CSocketClient;
using Result = CSocketClient::ConnectResult;
constexpr int kWaitMs = 60000;  // only a guard against a hang

// Owns the listening socket and at most one tracked connection. Tests get the peer's descriptor
// from accept() but must end it through closePeer(), or the destructor would close the same number
// again.
class Listener {
public:
    // A positive size is set before listen() because accepted sockets inherit it from the
    // listening one; 0 keeps the system default.
    explicit Listener(int receiveBuffer = 0)
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (receiveBuffer > 0)
            ::setsockopt(m_fd, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
        // Zeroing leaves the port at 0, so bind() picks a free one and getsockname() below reads
        // it back. Tests therefore need no fixed port.
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        EXPECT_EQ(::bind(m_fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
        EXPECT_EQ(::listen(m_fd, 4), 0);
        socklen_t len = sizeof a;
        ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&a), &len);
        m_port = ntohs(a.sin_port);
    }
    ~Listener()
    {
        if (m_peer >= 0)
            ::close(m_peer);
        if (m_fd >= 0)
            ::close(m_fd);
    }
    int port() const { return m_port; }
    int accept()
    {
        // Polling first bounds the wait: if nobody connects, accept4() is skipped and m_peer is
        // returned as it stands, -1 for a fresh listener.
        pollfd p{m_fd, POLLIN, 0};
        if (::poll(&p, 1, kWaitMs) == 1)
            m_peer = ::accept4(m_fd, nullptr, nullptr, SOCK_CLOEXEC);
        return m_peer;
    }
    void closePeer()
    {
        ::close(m_peer);
        // Keeps the destructor from closing a descriptor number that may since have been reused.
        m_peer = -1;
    }

private:
    int m_fd = -1;
    int m_peer = -1;
    int m_port = 0;
};

// True means only that something happened: poll() also reports errors and hang-ups that were not
// asked for, so callers must still check the outcome.
bool waitFor(int fd, short events)
{
    pollfd p{fd, events, 0};
    return ::poll(&p, 1, kWaitMs) == 1;
}

// Connects, waiting for a pending connection to complete.
bool connectTo(CSocketClient& c, const char* host, int port)
{
    if (!c.Create())
        return false;
    switch (c.Connect(host, port)) {
    case Result::Connected:
        return true;
    case Result::Pending:
        // Writability shows that the attempt has ended, not that it succeeded; CompleteConnect()
        // decides which.
        return waitFor(c.Handle(), POLLOUT) && c.CompleteConnect();
    case Result::Failed:
        break;
    }
    return false;
}

TEST(SocketClient, WithoutASocketEveryCallFails)
{
    CSocketClient c;
    std::uint8_t b[4] = {};
    EXPECT_FALSE(c.IsValid());
    EXPECT_EQ(c.Receive(b, sizeof b), CSocketClient::kNoSocket);
    EXPECT_EQ(c.GetLastError(), ENOTSOCK);
    EXPECT_EQ(c.Send(b, sizeof b), CSocketClient::kNoSocket);
    EXPECT_EQ(c.Connect("127.0.0.1", 4660), Result::Failed);
    EXPECT_EQ(c.GetLastError(), ENOTSOCK);
    EXPECT_FALSE(c.CompleteConnect());
}

TEST(SocketClient, SocketIsNonBlockingAndSendsSmallFramesAtOnce)
{
    CSocketClient c;
    ASSERT_TRUE(c.Create());
    ASSERT_TRUE(c.IsValid());
    EXPECT_TRUE(::fcntl(c.Handle(), F_GETFL) & O_NONBLOCK);
    int value = 0;
    socklen_t len = sizeof value;
    ASSERT_EQ(::getsockopt(c.Handle(), IPPROTO_TCP, TCP_NODELAY, &value, &len), 0);
    EXPECT_NE(value, 0);
    ASSERT_EQ(::getsockopt(c.Handle(), SOL_SOCKET, SO_REUSEADDR, &value, &len), 0);
    EXPECT_NE(value, 0);
    c.Close();
    EXPECT_FALSE(c.IsValid());
}

TEST(SocketClient, ConnectsByNameOrAddress)
{
    // "127.1" is the short form of 127.0.0.1. Each name gets its own listener, so a successful
    // accept() proves that this very name reached it.
    for (const char* host : {"127.0.0.1", "localhost", "127.1", "loopback", "LOOPBACK"}) {
        SCOPED_TRACE(host);
        Listener server;
        CSocketClient c;
        EXPECT_TRUE(connectTo(c, host, server.port()));
        EXPECT_GE(server.accept(), 0);
    }
}

TEST(SocketClient, RefusedOrUnresolvableConnectionsFail)
{
    // The inner scope closes the listener but keeps its port number, leaving a port that refuses
    // connections.
    int port;
    {
        Listener gone;
        port = gone.port();
    }
    CSocketClient c;
    EXPECT_FALSE(connectTo(c, "127.0.0.1", port));
    EXPECT_EQ(c.GetLastError(), ECONNREFUSED);

    ASSERT_TRUE(c.Create());
    EXPECT_EQ(c.Connect("", port), Result::Failed);
    EXPECT_EQ(c.GetLastError(), EHOSTUNREACH);
    // The nearest values outside the 16-bit range 0 to 65535.
    for (int bad : {-1, 65536}) {
        ASSERT_TRUE(c.Create());
        EXPECT_EQ(c.Connect("127.0.0.1", bad), Result::Failed);
        EXPECT_EQ(c.GetLastError(), EINVAL);
    }
}

TEST(SocketClient, ReceiveHandsOverWhatCameBeforeTheClose)
{
    Listener server;
    CSocketClient c;
    ASSERT_TRUE(connectTo(c, "127.0.0.1", server.port()));
    const int peer = server.accept();
    ASSERT_GE(peer, 0);

    // Smaller than the three bytes sent, so "abc" needs at least two calls: "ab", then "c".
    std::uint8_t b[2];
    // Unlike plain recv(), 0 here means an open but quiet connection; the end of the stream comes
    // back as kFailed.
    EXPECT_EQ(c.Receive(b, sizeof b), 0);  // nothing waiting

    ASSERT_EQ(::send(peer, "abc", 3, 0), 3);
    ::shutdown(peer, SHUT_WR);
    ASSERT_TRUE(waitFor(c.Handle(), POLLIN));
    std::string got;
    std::ptrdiff_t n;
    std::vector<std::ptrdiff_t> counts;
    while ((n = c.Receive(b, sizeof b)) > 0) {
        got.append(reinterpret_cast<const char*>(b), static_cast<std::size_t>(n));
        counts.push_back(n);
        // Waits only while bytes are missing. With all three in hand, the next call should meet
        // the close and end the loop.
        if (got.size() < 3) {
            ASSERT_TRUE(waitFor(c.Handle(), POLLIN));
        }
    }
    EXPECT_EQ(got, "abc");
    EXPECT_EQ(counts.front(), 2);
    EXPECT_EQ(n, CSocketClient::kFailed);
    EXPECT_EQ(c.GetLastError(), 0);  // an orderly close
    EXPECT_EQ(c.Receive(b, sizeof b), CSocketClient::kFailed);
}

TEST(SocketClient, SendTakesWhatFitsAndMoreOnceTheReaderCatchesUp)
{
    Listener server(4096);
    CSocketClient c;
    ASSERT_TRUE(connectTo(c, "127.0.0.1", server.port()));
    const int peer = server.accept();
    ASSERT_GE(peer, 0);

    const std::vector<std::uint8_t> chunk(1 << 20, 0x55);
    std::size_t taken = 0;
    std::ptrdiff_t n = 0;
    // Offers at most 256 chunks of 1 MiB; a short count means the buffers are full and ends the
    // loop early.
    for (int i = 0; i < 256; ++i) {
        n = c.Send(chunk.data(), chunk.size());
        ASSERT_GE(n, 0);
        taken += static_cast<std::size_t>(n);
        if (static_cast<std::size_t>(n) < chunk.size())
            break;
    }
    ASSERT_LT(static_cast<std::size_t>(n), chunk.size()) << "the socket never filled";
    EXPECT_EQ(c.Send(chunk.data(), chunk.size()), 0);  // full: nothing taken, no failure

    // Reading makes room again.
    std::vector<char> sink(1 << 16);
    std::size_t drained = 0;
    // Reading exactly the accepted total also checks that Send() counted no byte that never
    // arrives.
    while (drained < taken) {
        ASSERT_TRUE(waitFor(peer, POLLIN));
        const ssize_t got = ::recv(peer, sink.data(), sink.size(), 0);
        ASSERT_GT(got, 0);
        drained += static_cast<std::size_t>(got);
    }
    ASSERT_TRUE(waitFor(c.Handle(), POLLOUT));
    EXPECT_GT(c.Send(chunk.data(), 100), 0);
}

TEST(SocketClient, SendToAResetPeerFailsWithoutKillingTheProcess)
{
    Listener server;
    CSocketClient c;
    ASSERT_TRUE(connectTo(c, "127.0.0.1", server.port()));
    const int peer = server.accept();
    ASSERT_GE(peer, 0);
    // Linger on with zero seconds makes close() send a reset instead of an orderly end.
    const linger abort{1, 0};
    ::setsockopt(peer, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
    server.closePeer();  // with a zero linger: reset

    // Lets the reset arrive before the first send.
    ASSERT_TRUE(waitFor(c.Handle(), POLLIN));
    const std::uint8_t x[1] = {1};
    std::ptrdiff_t n = 0;
    // Stops at the first failure. Writing to a broken connection can raise SIGPIPE, which ends a
    // process by default, so reaching the checks below is part of the test.
    for (int i = 0; i < 100 && n >= 0; ++i)
        n = c.Send(x, 1);
    EXPECT_EQ(n, CSocketClient::kFailed);
    // An orderly close leaves 0 here, so a non-zero code tells a broken connection from a finished
    // one.
    EXPECT_NE(c.GetLastError(), 0);
}

}  // namespace
