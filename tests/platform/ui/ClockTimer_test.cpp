#include "plat/ui/ClockTimer.h"

#include "QtTestApp.h"

#include <gtest/gtest.h>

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

}  // namespace
