#include "Waiting.h"

#include "CoreTestApp.h"

#include "plat/Clock.h"
#include "plat/ui/QtWindow.h"

#include <QTimer>

#include <gtest/gtest.h>


namespace {

TEST(Waiting, AMinuteOrMoreEndsOnTheClock)
{
    coreTestApp();
    for (int seconds : {1, 2, 59, 60, 61, 3600}) {
        plat::ManualClock clk;
        plat::ScopedClock use(clk);
        // Each processed event moves the clock a quarter of a minute.
        QTimer ticker;
        QObject::connect(&ticker, &QTimer::timeout, [&] { clk.advance(15000); });
        ticker.start(0);
        WaitSeconds(seconds);
        ticker.stop();
        EXPECT_GE(clk.nowMs(), std::int64_t{seconds} * 1000) << seconds;
        EXPECT_LT(clk.nowMs(), std::int64_t{seconds} * 1000 + 15000) << seconds;
    }
}

TEST(Waiting, MessagesAreHandledWhileWaiting)
{
    coreTestApp();
    plat::ManualClock clk;
    plat::ScopedClock use(clk);
    int handled = 0;
    plat::ui::QtWindow win([&](plat::Message&) {
        ++handled;
        clk.advance(250);  // the reply comes, and time moves on
    });
    plat::postMessage(win.handle(), 0x5F5, 0, 0);
    plat::postMessage(win.handle(), 0x5F5, 0, 0);
    plat::postMessage(win.handle(), 0x5F5, 0, 0);
    plat::postMessage(win.handle(), 0x5F5, 0, 0);
    WaitMilliseconds(1000);
    EXPECT_EQ(handled, 4);
    EXPECT_EQ(clk.nowMs(), 1000);
}

TEST(Waiting, ZeroOrLessReturnsAtOnce)
{
    coreTestApp();
    plat::ManualClock clk;
    plat::ScopedClock use(clk);
    bool ran = false;
    QTimer::singleShot(0, [&] { ran = true; });
    WaitSeconds(0);
    WaitSeconds(-5);
    WaitMilliseconds(0);
    WaitMilliseconds(-1);
    EXPECT_FALSE(ran);  // nothing was pumped
    QCoreApplication::processEvents();
    EXPECT_TRUE(ran);
}

TEST(Waiting, NoPumpWaitsForTheClockWithoutHandlingEvents)
{
    coreTestApp();
    plat::ManualClock clk;
    plat::ScopedClock use(clk);
    bool ran = false;
    QTimer::singleShot(0, [&] { ran = true; });

    {
        // Another thread moves the clock once this one waits.
        plat::AdvanceOnWait moving(clk);
        WaitSeconds(2, true);
    }
    EXPECT_EQ(clk.nowMs(), 2000);
    EXPECT_FALSE(ran);
    QCoreApplication::processEvents();
    EXPECT_TRUE(ran);
}

TEST(Waiting, AClockMovedByAnotherThreadEndsAPumpingWait)
{
    coreTestApp();
    plat::ManualClock clk;
    plat::ScopedClock use(clk);
    {
        // Moved once the thread has handled its events and blocks.
        plat::AdvanceOnWait moving(clk);
        WaitMilliseconds(500);
    }
    EXPECT_EQ(clk.nowMs(), 500);

    // A wait for a message: moved to its deadline only when asked for
    // waits that events may end, after every event is handled.
    int handled = 0;
    plat::ui::QtWindow win([&](plat::Message&) { ++handled; });
    plat::postMessage(win.handle(), 0x5F5, 0, 0);
    {
        plat::AdvanceOnWait sleeps(clk, plat::ManualClock::kTimersOnly);
        EXPECT_TRUE(WaitUntil([&] { return handled == 1; }, clk.nowMs() + 1000));
    }
    EXPECT_EQ(clk.nowMs(), 500);
    {
        plat::AdvanceOnWait moving(clk);
        EXPECT_FALSE(WaitUntil([&] { return handled == 2; }, clk.nowMs() + 1000));
    }
    EXPECT_EQ(clk.nowMs(), 1500);
}

TEST(Waiting, AWaitUntilEndsWhenDoneOrAtItsDeadlineHandlingEventsMeanwhile)
{
    coreTestApp();
    plat::ManualClock clk;
    plat::ScopedClock use(clk);
    int handled = 0;
    plat::ui::QtWindow win([&](plat::Message&) { ++handled; });

    // Done by a message handled while waiting: before the deadline.
    plat::postMessage(win.handle(), 0x5F5, 0, 0);
    EXPECT_TRUE(WaitUntil([&] { return handled == 1; }, 1000));
    EXPECT_EQ(clk.nowMs(), 0);

    // Never done: the clock ends it, events handled until then.
    plat::postMessage(win.handle(), 0x5F5, 0, 0);
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] { clk.advance(400); });
    ticker.start(0);
    EXPECT_FALSE(WaitUntil([] { return false; }, 1000));
    ticker.stop();
    EXPECT_EQ(handled, 2);
    EXPECT_GE(clk.nowMs(), 1000);
    EXPECT_LT(clk.nowMs(), 1400);

    // Done already: nothing is handled.
    plat::postMessage(win.handle(), 0x5F5, 0, 0);
    EXPECT_TRUE(WaitUntil([] { return true; }, -1));
    EXPECT_EQ(handled, 2);
    QCoreApplication::processEvents();
    EXPECT_EQ(handled, 3);
}

}  // namespace
