#include "plat/ui/ClockTimer.h"
#include "plat/ui/EventLoopWait.h"

#include "QtTestApp.h"
#include "RunEvents.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(ClockTimer, FiresOnTheManualClockOnceForAStall)
{
    qtTestApp();
    plat::ManualClock clk;
    plat::ScopedClock use(clk);
    plat::ui::ClockTimer timer;
    int fired = 0;
    QObject::connect(&timer, &plat::ui::ClockTimer::timeout, [&] { ++fired; });
    timer.start(250);

    clk.advance(249);
    QCoreApplication::processEvents();
    EXPECT_EQ(fired, 0);

    clk.advance(1);
    QCoreApplication::processEvents();
    EXPECT_EQ(fired, 1);
    EXPECT_TRUE(timer.isActive());

    clk.advance(2000);  // eight periods missed: one timeout
    QCoreApplication::processEvents();
    EXPECT_EQ(fired, 2);

    clk.advance(250);
    QCoreApplication::processEvents();
    EXPECT_EQ(fired, 3);

    timer.stop();
    clk.advance(1000);
    QCoreApplication::processEvents();
    EXPECT_EQ(fired, 3);
}

TEST(ClockTimer, SingleShotFiresOnceAndRestartMovesTheDeadline)
{
    qtTestApp();
    plat::ManualClock clk;
    plat::ScopedClock use(clk);
    plat::ui::ClockTimer timer;
    timer.setSingleShot(true);
    int fired = 0;
    QObject::connect(&timer, &plat::ui::ClockTimer::timeout, [&] { ++fired; });

    timer.start(100);
    clk.advance(60);
    timer.start(100);  // due at 160 now
    clk.advance(60);
    QCoreApplication::processEvents();
    EXPECT_EQ(fired, 0);
    clk.advance(40);
    QCoreApplication::processEvents();
    EXPECT_EQ(fired, 1);
    EXPECT_FALSE(timer.isActive());
    clk.advance(500);
    QCoreApplication::processEvents();
    EXPECT_EQ(fired, 1);
}

TEST(ClockTimer, AnIdleEventLoopWaitsOnTheClockForTheNearestTimer)
{
    // While the thread's dispatcher blocks, its clock timers are waits on
    // the clock: the clock moves from due time to due time, each once the
    // thread has handled what the last one set off.
    qtTestApp();
    plat::ManualClock clk;
    plat::ScopedClock use(clk);
    plat::ui::ClockTimer slow;
    plat::ui::ClockTimer fast;
    fast.setSingleShot(true);
    std::vector<std::pair<char, std::int64_t>> fired;
    QObject::connect(&slow, &plat::ui::ClockTimer::timeout, [&] { fired.emplace_back('s', clk.nowMs()); });
    QObject::connect(&fast, &plat::ui::ClockTimer::timeout, [&] { fired.emplace_back('f', clk.nowMs()); });
    slow.start(300);
    fast.start(120);
    {
        plat::AdvanceOnWait moving(clk, plat::ManualClock::kTimersOnly);
        ASSERT_TRUE(RunEventsUntil([&] { return fired.size() == 3; }));
    }
    EXPECT_EQ(fired, (std::vector<std::pair<char, std::int64_t>>{{'f', 120}, {'s', 300}, {'s', 600}}));

    // A pumping wait's deadline is a wait of the loop too: moving every
    // wait, the clock goes to it, then on to the timer's due time.
    slow.stop();
    const std::int64_t start = clk.nowMs();
    fast.start(500);
    {
        plat::ui::EventLoopDeadline waiting(clk, start + 200, plat::ClockWait::kTimeOut);
        plat::AdvanceOnWait every(clk);
        ASSERT_TRUE(RunEventsUntil([&] { return fired.size() == 4; }));
    }
    EXPECT_EQ(fired.back(), std::make_pair('f', start + 500));
}

}  // namespace
