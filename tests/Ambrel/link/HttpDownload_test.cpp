// A download alone, against the peer's web server, on the manual clock.

#include "LinkFixture.h"

#include "ClosedPort.h"
#include "ForwardProxy.h"
#include "HttpDownload.h"

#include <QTemporaryDir>

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <QTimer>

#include <future>
#include <optional>
#include <thread>

namespace {

// The GUI thread's events until done(), blocking while none is there, so
// that the clock sees its loop's waits; a minute only guards against a hang.
bool RunDownloadEventsUntil(const std::function<bool()>& done)
{
    const auto guard = std::chrono::steady_clock::now() + ambreltest::kGuard;
    while (!done() && std::chrono::steady_clock::now() < guard) {
        QTimer wake;
        wake.start(100);
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return done();
}

// A download's world: the manual clock, the peer's web server, a folder.
class HttpDownloadTest : public ::testing::Test {
protected:
    HttpDownloadTest() { linktest::LinkTestApp(); }
    void SetUp() override
    {
        ASSERT_TRUE(web.Listen());
        ASSERT_TRUE(folder.isValid());
    }
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(web.Port()) + path; }

    plat::ManualClock clock;
    plat::ScopedClock use{clock};
    loggersim::LoggerPeer peer;
    loggersim::WebServer web{peer};
    QTemporaryDir folder;
};

// The silence and the time limit give up on what the server brings: they
// are time-outs on the clock, which a move of timers alone never passes,
// however long the server keeps the rest of a body back.
TEST_F(HttpDownloadTest, AMoveOfTimersAloneNeverGivesUpOnTheServer)
{
    web.SetAnswer("/custom/slow.gif",
                  loggersim::WebAnswer::Stall(linktest::BytesOf(std::string(20000, 's')), 3000));

    std::optional<int> result;
    CHttpDownload download(Url("/custom/slow.gif"),
                           folder.filePath(QStringLiteral("slow.gif")).toStdString(), [&](int r) { result = r; });
    ASSERT_TRUE(RunDownloadEventsUntil([&] { return download.GetWritten() == 3000; }));

    // Once the GUI thread blocks with the rest of the body awaited, the
    // rule looks; then the clock moves as for every wait.
    std::promise<bool> timersOnly;
    std::thread look([&] {
        const bool waits = clock.waitForWaits(1, ambreltest::kGuard);
        const bool moved =
            waits && clock.advanceToNextWait(std::chrono::milliseconds(0), 1, plat::ManualClock::kTimersOnly);
        timersOnly.set_value(moved);
        if (waits && !moved)
            clock.advanceToNextWait(ambreltest::kGuard);
    });
    const bool ended = RunDownloadEventsUntil([&] { return result.has_value(); });
    look.join();
    ASSERT_TRUE(ended);
    EXPECT_FALSE(timersOnly.get_future().get()) << "a move of timers alone gave up on the server";
    EXPECT_EQ(result, std::optional<int>(kDownloadSilent));
    EXPECT_EQ(clock.nowMs(), std::int64_t{CHttpDownload::kSilenceLimitMs});
}

// Behind a proxy that the environment names ("http_proxy"), a logger's
// file comes through it unless "no_proxy" names the logger's address, as a
// desktop sets it up; naming another leaves the file to the proxy. Either
// way it comes whole, asked for once.
TEST_F(HttpDownloadTest, AFileComesThroughTheEnvironmentsProxyUnlessNoProxyNamesTheLogger)
{
    web.SetAnswer("/custom/boiler.xml", loggersim::WebAnswer::Raw(linktest::BytesOf(
                                            "HTTP/1.1 200 OK\r\nContent-Length: 7\r\n\r\n<page/>")));
    ambreltest::ForwardProxy proxy;
    ASSERT_TRUE(proxy.Listen());
    for (const auto& row : ambreltest::kNoProxyCases) {
        SCOPED_TRACE(row.name);
        const ambreltest::ProxyEnvironment environment("http_proxy", proxy, row.noProxy);
        const std::size_t proxiedBefore = proxy.Requests().size();
        const std::size_t askedBefore = web.RequestCount();
        std::optional<int> result;
        CHttpDownload download(Url("/custom/boiler.xml"), folder.filePath(QStringLiteral("boiler.xml")).toStdString(),
                               [&](int r) { result = r; });
        ASSERT_TRUE(RunDownloadEventsUntil([&] { return result.has_value(); }));
        EXPECT_EQ(result, std::optional<int>(kDownloadWritten));
        EXPECT_EQ(download.GetWritten(), 7);
        EXPECT_EQ(web.RequestCount(), askedBefore + 1);
        EXPECT_EQ(proxy.Requests().size(), proxiedBefore + (row.proxied ? 1 : 0));
        if (row.proxied && !proxy.Requests().empty()) {
            EXPECT_EQ(proxy.Requests().back(), "GET " + Url("/custom/boiler.xml"));
        }
    }
}

// A proxy the environment names that fails is told as the proxy's failure,
// naming the variable that names it, and no logger is asked: one where no
// connection can be made, one whose name resolves to nothing. "no_proxy"
// naming the logger leaves it aside; a logger that refuses a connection of
// its own is no proxy's failure.
TEST_F(HttpDownloadTest, AProxyThatFailsIsToldAsTheProxys)
{
    web.SetAnswer("/custom/boiler.xml", loggersim::WebAnswer::Raw(linktest::BytesOf(
                                            "HTTP/1.1 200 OK\r\nContent-Length: 7\r\n\r\n<page/>")));
    const ambreltest::ClosedLoopbackPort held;
    const std::string closed = held.Text();
    const std::string deadProxy = "http://127.0.0.1:" + closed;
    const std::string unreached = "The proxy that http_proxy names could not be reached: ";
    const struct {
        const char* name;
        std::optional<std::string> proxy;
        std::optional<std::string> noProxy;
        std::string url;
        int result;
        std::string why;  // how it starts
    } rows[] = {
        {"a proxy no connection reaches", deadProxy, std::nullopt, Url("/custom/boiler.xml"), kDownloadProxyFailed,
         unreached + "Failed to connect to 127.0.0.1 port " + closed + " "},
        {"a proxy whose name resolves to nothing", "http://proxy.invalid:3128", "127.0.0.2", Url("/custom/boiler.xml"),
         kDownloadProxyFailed, unreached + "Could not resolve proxy: proxy.invalid."},
        {"no_proxy naming the logger", deadProxy, "127.0.0.1", Url("/custom/boiler.xml"), kDownloadWritten, ""},
        {"a logger that refuses, no proxy", std::nullopt, std::nullopt,
         "http://127.0.0.1:" + closed + "/custom/boiler.xml", kDownloadBroken,
         "Failed to connect to 127.0.0.1 port " + closed + " "},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const ambreltest::ProxyEnvironment environment("http_proxy", row.proxy, row.noProxy);
        const std::size_t askedBefore = web.RequestCount();
        std::optional<int> result;
        CHttpDownload download(row.url, folder.filePath(QStringLiteral("boiler.xml")).toStdString(),
                               [&](int r) { result = r; });
        ASSERT_TRUE(RunDownloadEventsUntil([&] { return result.has_value(); }));
        EXPECT_EQ(result, std::optional<int>(row.result));
        EXPECT_TRUE(download.GetError().starts_with(row.why)) << download.GetError();
        EXPECT_EQ(web.RequestCount(), askedBefore + (row.result == kDownloadWritten ? 1 : 0));
    }
}

// A reply whose head holds a line longer than is read (100 KB), a
// redirect to an address of 200,000 letters or any field, fails the
// download, told in words as such, no lack of memory, and leaves no file.
TEST_F(HttpDownloadTest, AHeaderLinePastWhatIsReadIsToldInWords)
{
    const struct {
        const char* name;
        loggersim::WebAnswer answer;
    } rows[] = {
        {"a redirect to 200,000 letters", loggersim::WebAnswer::Redirect(302, "/" + std::string(200'000, 'a') + ".xml")},
        {"a field past the bound",
         loggersim::WebAnswer::Raw(linktest::BytesOf("HTTP/1.1 200 OK\r\nX-Filler: " + std::string(101 * 1024, 'f') +
                                                     "\r\nContent-Length: 7\r\n\r\n<page/>"))},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        web.SetAnswer("/custom/boiler.xml", row.answer);
        const QString path = folder.filePath(QStringLiteral("boiler.xml"));
        std::optional<int> result;
        CHttpDownload download(Url("/custom/boiler.xml"), path.toStdString(), [&](int r) { result = r; });
        ASSERT_TRUE(RunDownloadEventsUntil([&] { return result.has_value(); }));
        EXPECT_EQ(result, std::optional<int>(kDownloadBroken));
        EXPECT_EQ(download.GetError(),
                  "The server's reply holds a line longer than 100 KB, the longest line this program reads.");
        EXPECT_FALSE(QFile::exists(path));
    }
}

// A web server that keeps each connection open after its first answer, as
// HTTP/1.1 lets it, and closes one that brings a second request without
// answering it, as a server does whose idle connection has just timed out:
// a client that sent a request again on a fresh connection after such a
// close shows as a request more than it made.
class KeepAlivePeer {
public:
    KeepAlivePeer()
    {
        m_Listener = ambreltest::ListenOnLoopback(m_Port);
        m_Thread = std::thread([this] { Run(); });
    }
    ~KeepAlivePeer()
    {
        m_Stop = true;
        m_Thread.join();
        for (const Connection& c : m_Connections)
            ::close(c.fd);
        if (m_Listener >= 0)
            ::close(m_Listener);
    }
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(m_Port) + path; }
    std::size_t Requests() const { return m_Requests; }
    std::size_t Connections() const { return m_Accepted; }

private:
    struct Connection {
        int fd = -1;
        std::string in;
        int answered = 0;
    };
    void Run()
    {
        while (!m_Stop) {
            std::vector<pollfd> waits{{m_Listener, POLLIN, 0}};
            for (const Connection& c : m_Connections)
                waits.push_back({c.fd, POLLIN, 0});
            if (::poll(waits.data(), waits.size(), 20) <= 0)
                continue;
            if (waits[0].revents & POLLIN) {
                m_Connections.push_back({::accept4(m_Listener, nullptr, nullptr, SOCK_CLOEXEC)});
                ++m_Accepted;
            }
            for (std::size_t i = 1; i < waits.size(); ++i) {
                Connection& c = m_Connections[i - 1];
                if (!(waits[i].revents & (POLLIN | POLLHUP | POLLERR)))
                    continue;
                char piece[4096];
                const ssize_t got = ::recv(c.fd, piece, sizeof piece, 0);
                if (got <= 0) {
                    ::close(c.fd);
                    c.fd = -1;
                    continue;
                }
                c.in.append(piece, static_cast<std::size_t>(got));
                for (std::size_t end = c.in.find("\r\n\r\n"); end != std::string::npos && c.fd >= 0;
                     end = c.in.find("\r\n\r\n")) {
                    c.in.erase(0, end + 4);
                    ++m_Requests;
                    if (c.answered++ > 0) {
                        ::close(c.fd);
                        c.fd = -1;
                        break;
                    }
                    const std::string answer = "HTTP/1.1 200 OK\r\nContent-Length: 7\r\n\r\n<page/>";
                    [[maybe_unused]] const ssize_t sent = ::send(c.fd, answer.data(), answer.size(), MSG_NOSIGNAL);
                }
            }
            std::erase_if(m_Connections, [](const Connection& c) { return c.fd < 0; });
        }
    }

    int m_Listener = -1;
    std::uint16_t m_Port = 0;
    std::vector<Connection> m_Connections;  // the thread's
    std::atomic<std::size_t> m_Requests{0};
    std::atomic<std::size_t> m_Accepted{0};
    std::atomic<bool> m_Stop{false};
    std::thread m_Thread;
};

// A logger counts its downloads: each takes a connection of its own, so
// that no request is sent twice by the transport. From a server that keeps
// its connections open and drops one that is used again, three files come
// on three connections, each asked for once.
TEST_F(HttpDownloadTest, EachDownloadTakesAConnectionOfItsOwnAndIsAskedForOnce)
{
    KeepAlivePeer keeping;
    for (int i = 1; i <= 3; ++i) {
        SCOPED_TRACE(i);
        std::optional<int> result;
        CHttpDownload download(keeping.Url("/custom/page" + std::to_string(i) + ".xml"),
                               folder.filePath(QStringLiteral("page.xml")).toStdString(), [&](int r) { result = r; });
        ASSERT_TRUE(RunDownloadEventsUntil([&] { return result.has_value(); }));
        EXPECT_EQ(result, std::optional<int>(kDownloadWritten));
        EXPECT_EQ(keeping.Requests(), static_cast<std::size_t>(i));
        EXPECT_EQ(keeping.Connections(), static_cast<std::size_t>(i));
    }
}

// The user is told which limit a download passed, from the limits as they
// stand, in a sentence as every failure is; any other failure names none.
TEST(HttpDownload, ALimitPassedIsNamed)
{
    EXPECT_EQ(DownloadLimitPassed(kDownloadPastSizeLimit), "It is larger than 16 MB, the most a download may take.");
    EXPECT_EQ(DownloadLimitPassed(kDownloadPastTimeLimit),
              "It took longer than 10 minutes, the longest a download may run.");
    EXPECT_EQ(DownloadLimitPassed(kDownloadSilent), "The server sent nothing for 30 seconds.");
    for (const int other : {kDownloadWritten, kDownloadRefused, kDownloadNotFound, kDownloadBroken,
                            kDownloadProxyFailed})
        EXPECT_EQ(DownloadLimitPassed(other), "") << other;
}

// An address no request can be made of is refused without one, saying so.
TEST_F(HttpDownloadTest, AnAddressThatCannotBeAskedIsRefusedSayingWhy)
{
    for (const std::string& url : {Url("/custom/h\xC3\xA9re.xml"), std::string("ftp://127.0.0.1/custom/here.xml"),
                                  std::string("http:///custom/here.xml")}) {
        SCOPED_TRACE(url);
        std::optional<int> result;
        CHttpDownload download(url, folder.filePath(QStringLiteral("here.xml")).toStdString(),
                               [&](int r) { result = r; });
        ASSERT_TRUE(RunDownloadEventsUntil([&] { return result.has_value(); }));
        EXPECT_EQ(result, std::optional<int>(kDownloadRefused));
        EXPECT_EQ(download.GetError(), "It is not an http address that can be asked for.");
        EXPECT_EQ(web.RequestCount(), 0u);
    }
}

}  // namespace
