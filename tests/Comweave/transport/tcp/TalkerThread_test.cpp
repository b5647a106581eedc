// The talker against a real TCP peer on 127.0.0.1. The talker runs on its own
// thread under a manual clock, so reconnection ticks and connect time-outs
// happen only when a test moves the clock; the peer and the control thread's
// queue use real time, with generous bounds on every wait.

#include "transport/LinkMessages.h"
#include "transport/tcp/TalkerThread.h"

#include "plat/Clock.h"
#include "plat/MessageQueue.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using comweave::CTalkerThread;
constexpr int kTalkerThreadWaitMs = 60000;  // only a guard against a hang

// A listening socket on 127.0.0.1 standing for the logger, with the one
// connection it has accepted.
class LoopbackServer {
public:
    // port 0: an ephemeral port. receiveBuffer > 0 makes accepted connections slow to take data.
    explicit LoopbackServer(int port = 0, int backlog = 4, int receiveBuffer = 0)
    {
        m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const int on = 1;
        ::setsockopt(m_listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        if (receiveBuffer > 0)
            ::setsockopt(m_listener, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(static_cast<std::uint16_t>(port));
        EXPECT_EQ(::bind(m_listener, reinterpret_cast<sockaddr*>(&a), sizeof a), 0) << std::strerror(errno);
        EXPECT_EQ(::listen(m_listener, backlog), 0);
        socklen_t len = sizeof a;
        ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&a), &len);
        m_port = ntohs(a.sin_port);
    }
    ~LoopbackServer()
    {
        closePeer();
        ::close(m_listener);
    }

    int port() const { return m_port; }

    bool connectionWaiting(int waitMs)
    {
        pollfd p{m_listener, POLLIN, 0};
        return ::poll(&p, 1, waitMs) == 1;
    }
    bool accept(int waitMs = kTalkerThreadWaitMs)
    {
        if (!connectionWaiting(waitMs))
            return false;
        closePeer();
        m_peer = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        return m_peer >= 0;
    }

    void send(const std::string& bytes)
    {
        ASSERT_EQ(::send(m_peer, bytes.data(), bytes.size(), MSG_NOSIGNAL), static_cast<ssize_t>(bytes.size()));
    }
    // Exactly n bytes, or fewer if the line stays quiet for waitMs.
    std::string read(std::size_t n, int waitMs = kTalkerThreadWaitMs)
    {
        std::string out;
        std::vector<char> buffer(64 * 1024);
        while (out.size() < n) {
            pollfd p{m_peer, POLLIN, 0};
            if (::poll(&p, 1, waitMs) != 1)
                break;
            const ssize_t got = ::recv(m_peer, buffer.data(), std::min(buffer.size(), n - out.size()), 0);
            if (got <= 0)
                break;
            out.append(buffer.data(), static_cast<std::size_t>(got));
        }
        return out;
    }
    bool readsEnd(int waitMs = kTalkerThreadWaitMs)
    {
        pollfd p{m_peer, POLLIN, 0};
        char c;
        return ::poll(&p, 1, waitMs) == 1 && ::recv(m_peer, &c, 1, 0) <= 0;
    }
    void closePeer()
    {
        if (m_peer >= 0)
            ::close(m_peer);
        m_peer = -1;
    }

private:
    int m_listener = -1;
    int m_peer = -1;
    int m_port = 0;
};

// A port on which nothing listens (for now).
int unusedPort()
{
    LoopbackServer s;
    return s.port();
}

class LogRecorder {
public:
    void add(const char* text)
    {
        std::lock_guard g(m_mutex);
        m_lines.emplace_back(text);
        m_cv.notify_all();
    }
    bool waitForLines(std::size_t n)
    {
        std::unique_lock lock(m_mutex);
        return m_cv.wait_for(lock, std::chrono::milliseconds(kTalkerThreadWaitMs), [&] { return m_lines.size() >= n; });
    }
    void clear()
    {
        std::lock_guard g(m_mutex);
        m_lines.clear();
    }
    std::vector<std::string> lines()
    {
        std::lock_guard g(m_mutex);
        return m_lines;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_cv;
    std::vector<std::string> m_lines;
};

class TalkerTest : public ::testing::Test {
protected:
    // Made before the manual clock is installed, so its waits run in real time.
    plat::MessageQueue control;
    plat::ManualClock clk;
    plat::ScopedClock useClock{clk};
    LogRecorder log;
    std::unique_ptr<CTalkerThread> talker;

    // What the control thread has been handed.
    std::string received;
    std::size_t blocks = 0;
    std::deque<int> states;  // answers to state queries
    std::deque<int> told;    // states told unasked

    void startTalker(std::uint32_t connectTimeoutMs = CTalkerThread::kDefaultConnectTimeoutMs)
    {
        talker = std::make_unique<CTalkerThread>(control.id(), connectTimeoutMs,
                                                 [this](const char* text) { log.add(text); });
        ASSERT_TRUE(talker->start());
    }
    void TearDown() override
    {
        if (talker) {
            EXPECT_TRUE(talker->stop(kTalkerThreadWaitMs));
        }
    }

    // As the link manager does it: a heap copy of the name, freed by the message.
    void postConnect(const std::string& name, int port)
    {
        auto* copy = new char[name.size() + 1];
        std::memcpy(copy, name.c_str(), name.size() + 1);
        ASSERT_TRUE(talker->postThreadMessage(comweave::WM_TALKER_CONNECT, static_cast<plat::WPARAM>(port),
                                              reinterpret_cast<plat::LPARAM>(copy), &plat::deleteArray<char>));
    }
    void postSend(const std::string& bytes)
    {
        auto* copy = new std::uint8_t[bytes.size()];
        std::memcpy(copy, bytes.data(), bytes.size());
        ASSERT_TRUE(talker->postThreadMessage(comweave::WM_TALKER_SEND, bytes.size(),
                                              reinterpret_cast<plat::LPARAM>(copy), &plat::deleteArray<std::uint8_t>));
    }

    // Takes one message from the control queue; false when none came in time.
    bool pumpOne(int waitMs)
    {
        plat::Message m;
        if (!control.get(m, waitMs))
            return false;
        if (m.message == comweave::WM_TALKER_RECEIVED) {
            EXPECT_GT(m.wParam, 0u);
            EXPECT_LE(m.wParam, CTalkerThread::kReceiveBlock);
            EXPECT_TRUE(m.ownsPayload());
            std::unique_ptr<std::uint8_t[]> block(reinterpret_cast<std::uint8_t*>(m.release()));
            EXPECT_EQ(block[m.wParam], 0) << "block not zero-terminated";
            received.append(reinterpret_cast<const char*>(block.get()), m.wParam);
            ++blocks;
        } else if (m.message == comweave::WM_TALKER_STATE) {
            (m.wParam == CTalkerThread::kToldUnasked ? told : states).push_back(static_cast<int>(m.lParam));
        } else {
            ADD_FAILURE() << "unexpected message " << m.message;
        }
        return true;
    }
    // Also proves that the talker has finished whatever it was handling.
    int queryState()
    {
        EXPECT_TRUE(talker->postThreadMessage(comweave::WM_TALKER_QUERYSTATE));
        while (states.empty())
            if (!pumpOne(kTalkerThreadWaitMs))
                return -1;
        const int s = states.front();
        states.pop_front();
        return s;
    }
    // The next state the talker tells without being asked; -1 when none comes.
    int toldState()
    {
        while (told.empty())
            if (!pumpOne(kTalkerThreadWaitMs))
                return -1;
        const int s = told.front();
        told.pop_front();
        return s;
    }
    std::string receive(std::size_t n)
    {
        while (received.size() < n && pumpOne(kTalkerThreadWaitMs)) {
        }
        return received;
    }
    void takeWhatIsQueued()
    {
        while (pumpOne(0)) {
        }
    }

    // Moves the clock to the talker's next timer each time it blocks on one,
    // until it tells that a retry has connected; then the server sees the
    // connection (the kernel queues it a moment after the talker has it).
    // The test's own waits on the control queue are time-outs, never passed.
    bool tickUntilConnectionWaiting(LoopbackServer& server)
    {
        // No retry can have connected before the clock moves: states told
        // so far are old.
        takeWhatIsQueued();
        told.clear();
        {
            plat::AdvanceOnWait ticking(clk, plat::ManualClock::kTimersOnly);
            for (int s = toldState(); s != 1; s = toldState())
                if (s < 0)
                    return false;
        }
        return server.connectionWaiting(kTalkerThreadWaitMs);
    }

    std::string opening(const std::string& name, int port)
    {
        return "Opening network connection to '" + name + "' on port " + std::to_string(port);
    }
};

TEST_F(TalkerTest, ConnectsLogsAndAnswersItsState)
{
    for (const std::string name : {"127.0.0.1", "localhost"}) {
        SCOPED_TRACE(name);
        LoopbackServer server;
        startTalker();
        EXPECT_EQ(queryState(), 0);

        postConnect(name, server.port());
        ASSERT_TRUE(server.accept());
        ASSERT_TRUE(log.waitForLines(2));
        EXPECT_EQ(log.lines(), (std::vector<std::string>{opening(name, server.port()), "Connected to server"}));
        EXPECT_EQ(queryState(), 1);

        EXPECT_TRUE(talker->stop(kTalkerThreadWaitMs));
        EXPECT_TRUE(server.readsEnd());
        talker.reset();
        log.clear();
    }
}

TEST_F(TalkerTest, DataFlowsBothWaysInOrder)
{
    LoopbackServer server;
    startTalker();
    postConnect("127.0.0.1", server.port());
    ASSERT_TRUE(server.accept());

    // From the logger: forwarded in blocks of at most 1024 bytes, in order.
    server.send("hello");
    EXPECT_EQ(receive(5), "hello");
    std::string stream;
    for (int i = 0; i < 5000; ++i)
        stream.push_back(static_cast<char>(i * 7 + i / 256));
    server.send(stream);
    EXPECT_EQ(receive(5 + stream.size()), "hello" + stream);
    EXPECT_GE(blocks, 1 + stream.size() / CTalkerThread::kReceiveBlock);

    // To the logger: every frame whole and in order.
    std::string sent;
    for (int i = 1; i <= 100; ++i) {
        std::string frame(static_cast<std::size_t>(i * 13 % 300 + 1), static_cast<char>(i));
        frame.front() = 0x10;
        postSend(frame);
        sent += frame;
    }
    EXPECT_EQ(server.read(sent.size()), sent);
    EXPECT_EQ(queryState(), 1);
    EXPECT_EQ(log.lines().size(), 2u);
}

TEST_F(TalkerTest, UnreachableServerFailsOnceThenRetriesSilentlyUntilItAppears)
{
    const int port = unusedPort();
    startTalker();
    postConnect("127.0.0.1", port);
    ASSERT_TRUE(log.waitForLines(2));
    EXPECT_EQ(queryState(), 0);
    EXPECT_EQ(log.lines(), (std::vector<std::string>{opening("127.0.0.1", port), "Connection to server failed"}));

    // Frames posted meanwhile are dropped, not kept for later.
    postSend("stale");
    for (int i = 0; i < 5; ++i) {
        clk.advance(CTalkerThread::kReconnectPeriodMs);
        EXPECT_EQ(queryState(), 0);
    }
    EXPECT_EQ(log.lines().size(), 2u);

    LoopbackServer server(port);
    ASSERT_TRUE(tickUntilConnectionWaiting(server));
    ASSERT_TRUE(server.accept());
    ASSERT_TRUE(log.waitForLines(3));
    EXPECT_EQ(queryState(), 1);
    EXPECT_EQ(log.lines(), (std::vector<std::string>{opening("127.0.0.1", port), "Connection to server failed",
                                                     "Reconnected to server"}));
    postSend("fresh");
    EXPECT_EQ(server.read(5), "fresh");
}

TEST_F(TalkerTest, PeerCloseIsToldAtOnceAfterItsLastDataAndTheLinkComesBack)
{
    LoopbackServer server;
    startTalker();
    postConnect("127.0.0.1", server.port());
    ASSERT_TRUE(server.accept());
    ASSERT_TRUE(log.waitForLines(2));

    // Told unasked, with the clock standing: connected, then lost once the
    // last data is handed on.
    EXPECT_EQ(toldState(), 1);
    server.send("last words");
    server.closePeer();
    EXPECT_EQ(toldState(), 0);
    EXPECT_EQ(received, "last words");
    ASSERT_TRUE(log.waitForLines(3));
    EXPECT_EQ(log.lines().back(), "Network connection lost");
    EXPECT_EQ(queryState(), 0);

    // Told unasked again: the ticks end on it.
    ASSERT_TRUE(tickUntilConnectionWaiting(server));
    ASSERT_TRUE(server.accept());
    ASSERT_TRUE(log.waitForLines(4));
    EXPECT_EQ(log.lines().back(), "Reconnected to server");
    EXPECT_EQ(queryState(), 1);
    server.send("again");
    EXPECT_EQ(receive(15), "last wordsagain");
}

TEST_F(TalkerTest, DisconnectStopsReconnectionAndConnectStartsAfresh)
{
    LoopbackServer server;
    startTalker();
    postConnect("127.0.0.1", server.port());
    ASSERT_TRUE(server.accept());
    server.closePeer();
    ASSERT_TRUE(log.waitForLines(3));
    EXPECT_EQ(log.lines().back(), "Network connection lost");

    ASSERT_TRUE(talker->postThreadMessage(comweave::WM_TALKER_DISCONNECT));
    EXPECT_EQ(queryState(), 0);
    for (int i = 0; i < 5; ++i) {
        clk.advance(CTalkerThread::kReconnectPeriodMs);
        EXPECT_EQ(queryState(), 0);
    }
    ASSERT_TRUE(clk.waitUntilIdle(std::chrono::milliseconds(kTalkerThreadWaitMs)));
    EXPECT_FALSE(server.connectionWaiting(0));

    postConnect("127.0.0.1", server.port());
    ASSERT_TRUE(server.accept());
    ASSERT_TRUE(log.waitForLines(5));
    const auto lines = log.lines();
    EXPECT_EQ(lines[3], opening("127.0.0.1", server.port()));
    EXPECT_EQ(lines[4], "Connected to server");

    // A disconnect while connected closes the connection.
    ASSERT_TRUE(talker->postThreadMessage(comweave::WM_TALKER_DISCONNECT));
    EXPECT_EQ(queryState(), 0);
    EXPECT_TRUE(server.readsEnd());
    EXPECT_EQ(log.lines().size(), 5u);
}

TEST_F(TalkerTest, LargeSendToASlowReaderArrivesWholeWhileTheTalkerStaysResponsive)
{
    LoopbackServer server(0, 4, 4096);
    startTalker();
    postConnect("127.0.0.1", server.port());
    ASSERT_TRUE(server.accept());

    std::string big(8 * 1024 * 1024, '\0');
    for (std::size_t i = 0; i < big.size(); ++i)
        big[i] = static_cast<char>(i % 251);
    postSend(big);
    postSend("tail");
    // Nothing has been read yet, so the socket's buffer is full: the talker
    // must still answer, and must not have dropped the connection.
    EXPECT_EQ(queryState(), 1);

    EXPECT_TRUE(server.read(big.size() + 4) == big + "tail");
    EXPECT_EQ(queryState(), 1);
    EXPECT_EQ(log.lines().size(), 2u);
}

TEST_F(TalkerTest, QuitIsHandledWhileASendIsHeldBack)
{
    LoopbackServer server(0, 4, 4096);
    startTalker();
    postConnect("127.0.0.1", server.port());
    ASSERT_TRUE(server.accept());
    postSend(std::string(8 * 1024 * 1024, 'x'));
    EXPECT_EQ(queryState(), 1);
    EXPECT_TRUE(talker->stop(kTalkerThreadWaitMs));
}

TEST_F(TalkerTest, TheTalkerKeepsItsOwnCopyOfTheServerName)
{
    LoopbackServer server;
    startTalker();
    // The sender's text changes after the post, as the link manager's may.
    std::string name = "127.0.0.1";
    postConnect(name, server.port());
    name = "192.0.2.1";
    ASSERT_TRUE(server.accept());
    ASSERT_TRUE(log.waitForLines(2));
    EXPECT_EQ(log.lines()[0], opening("127.0.0.1", server.port()));

    // Reconnection goes to the name the talker copied; the posted text is long gone.
    server.closePeer();
    ASSERT_TRUE(log.waitForLines(3));
    ASSERT_TRUE(tickUntilConnectionWaiting(server));
    ASSERT_TRUE(server.accept());
    ASSERT_TRUE(log.waitForLines(4));
    EXPECT_EQ(log.lines().back(), "Reconnected to server");
}

// A listener whose accept queue is full leaves further connections pending,
// which is how a logger that does not answer looks.
struct StalledServer {
    LoopbackServer server{0, 0};
    int filler = -1;
    StalledServer()
    {
        filler = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(static_cast<std::uint16_t>(server.port()));
        EXPECT_EQ(::connect(filler, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    }
    ~StalledServer() { ::close(filler); }
};

TEST_F(TalkerTest, ConnectAttemptEndsAtItsTimeOut)
{
    struct Case {
        std::uint32_t initial;
        std::uint32_t changedTo;  // 0: unchanged
        std::int64_t expected;
    };
    for (const Case c : {Case{2000, 0, 2000}, Case{2000, 300, 300}, Case{500, 5000, 5000}}) {
        SCOPED_TRACE(c.expected);
        StalledServer stalled;
        startTalker(c.initial);
        if (c.changedTo) {
            ASSERT_TRUE(talker->postThreadMessage(comweave::WM_TALKER_SETTIMEOUT, 0, c.changedTo));
        }
        postConnect("127.0.0.1", stalled.server.port());
        EXPECT_EQ(queryState(), 0);

        clk.advance(c.expected - 1);
        EXPECT_EQ(queryState(), 0);
        EXPECT_EQ(log.lines().size(), 1u);
        clk.advance(1);
        ASSERT_TRUE(log.waitForLines(2));
        EXPECT_EQ(log.lines().back(), "Connection to server failed");

        EXPECT_TRUE(talker->stop(kTalkerThreadWaitMs));
        talker.reset();
        log.clear();
    }
}

TEST_F(TalkerTest, FramesPostedWhileConnectingGoOutOnceConnected)
{
    StalledServer stalled;
    startTalker();
    postConnect("127.0.0.1", stalled.server.port());
    postSend("early");
    EXPECT_EQ(queryState(), 0);

    // Make room in the accept queue: the pending connection goes through.
    ASSERT_TRUE(stalled.server.accept());
    stalled.server.closePeer();
    ASSERT_TRUE(stalled.server.accept());
    ASSERT_TRUE(log.waitForLines(2));
    EXPECT_EQ(log.lines().back(), "Connected to server");
    EXPECT_EQ(stalled.server.read(5), "early");
}

TEST_F(TalkerTest, NoReportThreadMeansNothingIsPosted)
{
    LoopbackServer server;
    talker = std::make_unique<CTalkerThread>(0, CTalkerThread::kDefaultConnectTimeoutMs, nullptr);
    ASSERT_TRUE(talker->start());
    postConnect("127.0.0.1", server.port());
    ASSERT_TRUE(server.accept());
    server.send("dropped");
    ASSERT_TRUE(talker->postThreadMessage(comweave::WM_TALKER_QUERYSTATE));
    postSend("ping");
    EXPECT_EQ(server.read(4), "ping");
    ASSERT_TRUE(clk.waitUntilIdle(std::chrono::milliseconds(kTalkerThreadWaitMs)));  // "dropped" taken too
    EXPECT_FALSE(pumpOne(0));
}

}  // namespace
