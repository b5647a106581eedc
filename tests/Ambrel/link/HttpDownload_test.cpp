// A download alone, against the peer's web server, on the manual clock.

#include "LinkFixture.h"

#include "ForwardProxy.h"
#include "HttpDownload.h"

#include <QTemporaryDir>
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
        if (row.proxied && !proxy.Requests().empty())
            EXPECT_EQ(proxy.Requests().back(), "GET " + Url("/custom/boiler.xml"));
    }
}

// The user is told which limit a download passed, from the limits as they
// stand; any other failure names none.
TEST(HttpDownload, ALimitPassedIsNamed)
{
    EXPECT_EQ(DownloadLimitPassed(kDownloadPastSizeLimit), "it is larger than 16 MB, the most a download may take");
    EXPECT_EQ(DownloadLimitPassed(kDownloadPastTimeLimit),
              "it took longer than 10 minutes, the longest a download may run");
    EXPECT_EQ(DownloadLimitPassed(kDownloadSilent), "the server sent nothing for 30 seconds");
    for (const int other : {kDownloadWritten, kDownloadRefused, kDownloadNotFound, kDownloadBroken})
        EXPECT_EQ(DownloadLimitPassed(other), "") << other;
}

}  // namespace
