#include "plat/ui/ClockTimer.h"
#include "plat/ui/EventLoopWait.h"
#include "plat/ui/QtWindow.h"

#include "plat/MessageThread.h"

#include "QtTestApp.h"
#include "RunEvents.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <optional>
#include <thread>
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

// Only a guard against a hang: what is awaited comes unless the code is broken.
constexpr std::chrono::seconds kGuard{60};

// A message thread that has read the peer's answer and posts it on to the
// GUI thread's window; its handling is work off the clock, held by the test.
struct AnswerRelay : plat::MessageThread {
    static constexpr std::uint32_t kAnswer = 0x5F6;
    plat::WindowHandle to = 0;
    std::mutex mutex;
    std::condition_variable changed;
    bool inside = false;
    bool release = false;
    ~AnswerRelay() override { stop(); }
    void onMessage(plat::Message&) override
    {
        {
            std::unique_lock lock(mutex);
            inside = true;
            changed.notify_all();
            changed.wait(lock, [&] { return release; });
        }
        plat::postMessage(to, kAnswer, 0, 0);
    }
    bool Inside()
    {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, kGuard, [&] { return inside; });
    }
    void Release()
    {
        {
            std::lock_guard lock(mutex);
            release = true;
        }
        changed.notify_all();
    }
};

TEST(ClockTimer, AnAnswerAnotherThreadRelaysComesBeforeTheTimeOut)
{
    // The GUI thread gives up on an answer after 5 s; a message thread
    // relays the answer. While it handles it, the GUI thread is blocked with
    // nothing ready: a move of timers alone must not pass the 5 s then.
    qtTestApp();
    plat::ManualClock clk;
    plat::ScopedClock use(clk);
    plat::ui::ClockTimer timeOut;
    timeOut.setSingleShot(true);
    std::optional<std::int64_t> timedOutAt;
    std::optional<std::int64_t> answeredAt;
    QObject::connect(&timeOut, &plat::ui::ClockTimer::timeout, [&] { timedOutAt = clk.nowMs(); });
    plat::ui::QtWindow gui([&](plat::Message& m) {
        if (m.message == AnswerRelay::kAnswer)
            answeredAt = clk.nowMs();
    });
    AnswerRelay relay;
    relay.to = gui.handle();
    ASSERT_TRUE(relay.start());
    timeOut.start(5000);
    relay.postThreadMessage(0x401);

    // Once the relay is at work and the GUI thread blocks, the rule looks,
    // then the relay goes on.
    std::promise<bool> moved;
    std::thread look([&] {
        bool ready = relay.Inside() && clk.waitForWaits(1, kGuard);
        moved.set_value(ready && clk.advanceToNextWait(std::chrono::milliseconds(0), 1,
                                                        plat::ManualClock::kTimersOnly));
        relay.Release();
    });
    auto lookedAt = moved.get_future();
    const bool ended = RunEventsUntil([&] { return answeredAt || timedOutAt; });
    look.join();
    ASSERT_TRUE(ended);
    EXPECT_FALSE(lookedAt.get()) << "the clock moved while the relay was at work";
    EXPECT_EQ(answeredAt, std::optional<std::int64_t>(0));
    EXPECT_FALSE(timedOutAt);
}

TEST(ClockTimer, ATimeOutIsNeverPassedByAMoveOfTimersAlone)
{
    // A tick every 100 and a time-out at 250: moving timers alone, the clock
    // goes to the ticks at 100 and 200 and stops short of the time-out
    // (its answer comes first); moving every wait, it goes to 250.
    qtTestApp();
    plat::ManualClock clk;
    plat::ScopedClock use(clk);
    plat::ui::ClockTimer tick;
    plat::ui::ClockTimer giveUp(nullptr, plat::ClockWait::kTimeOut);
    giveUp.setSingleShot(true);
    std::vector<std::pair<char, std::int64_t>> fired;
    QObject::connect(&tick, &plat::ui::ClockTimer::timeout, [&] { fired.emplace_back('t', clk.nowMs()); });
    QObject::connect(&giveUp, &plat::ui::ClockTimer::timeout, [&] { fired.emplace_back('g', clk.nowMs()); });
    tick.start(100);
    giveUp.start(250);
    {
        plat::AdvanceOnWait moving(clk, plat::ManualClock::kTimersOnly);
        ASSERT_TRUE(RunEventsUntil([&] { return fired.size() == 2; }));
    }
    // The loop's two due times, a timer at 300 and the time-out at 250, are
    // a wait each while it blocks.
    std::promise<bool> moved;
    std::thread look([&] {
        const bool waits = clk.waitForWaits(2, kGuard);
        moved.set_value(waits && clk.advanceToNextWait(std::chrono::milliseconds(0), 2,
                                                        plat::ManualClock::kTimersOnly));
        if (waits)
            clk.advanceToNextWait(kGuard, 2);
    });
    const bool ended = RunEventsUntil([&] { return fired.size() == 3; });
    look.join();
    ASSERT_TRUE(ended);
    EXPECT_FALSE(moved.get_future().get()) << "a move of timers alone passed the time-out";
    EXPECT_EQ(fired, (std::vector<std::pair<char, std::int64_t>>{{'t', 100}, {'t', 200}, {'g', 250}}));
}

}  // namespace
