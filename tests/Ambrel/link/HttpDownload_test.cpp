// A download alone, against the peer's web server, on the manual clock.

#include "LinkFixture.h"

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

// The silence and the time limit give up on what the server brings: they
// are time-outs on the clock, which a move of timers alone never passes,
// however long the server keeps the rest of a body back.
TEST(HttpDownload, AMoveOfTimersAloneNeverGivesUpOnTheServer)
{
    linktest::LinkTestApp();
    plat::ManualClock clock;
    plat::ScopedClock use(clock);
    loggersim::LoggerPeer peer;
    loggersim::WebServer web(peer);
    ASSERT_TRUE(web.Listen());
    web.SetAnswer("/custom/slow.gif",
                  loggersim::WebAnswer::Stall(linktest::BytesOf(std::string(20000, 's')), 3000));
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());

    std::optional<int> result;
    CHttpDownload download("http://127.0.0.1:" + std::to_string(web.Port()) + "/custom/slow.gif",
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
