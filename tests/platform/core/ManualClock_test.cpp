// The manual clock's wait for its listeners and for the waits blocked on it,
// which let a test move the clock only once another thread waits on it.

#include "plat/Clock.h"
#include "plat/FdWait.h"
#include "plat/MessageQueue.h"
#include "plat/MessageThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <poll.h>
#include <unistd.h>
#include <vector>

namespace {

struct CountingListener final : plat::ClockListener {
    std::atomic<int> woken{0};
    void clockAdvanced() override { ++woken; }
};

TEST(ManualClock, WaitsForListenersAddedOnAnotherThread)
{
    using std::chrono::milliseconds;
    plat::ManualClock clock;
    EXPECT_FALSE(clock.waitForListeners(1, milliseconds(0))) << "no listener yet";

    CountingListener first, second;
    std::thread adder([&] {
        clock.addListener(&first);
        clock.addListener(&second);
    });
    EXPECT_TRUE(clock.waitForListeners(2, std::chrono::seconds(60)));
    adder.join();
    EXPECT_TRUE(clock.waitForListeners(1, milliseconds(0)));
    EXPECT_FALSE(clock.waitForListeners(3, milliseconds(0)));

    clock.advance(5);
    EXPECT_EQ(first.woken, 1);
    EXPECT_EQ(second.woken, 1);
    clock.removeListener(&first);
    EXPECT_FALSE(clock.waitForListeners(2, milliseconds(0))) << "a listener gone no longer counts";
    clock.removeListener(&second);
}

// Only a guard against a hang: each wait below comes unless the code is broken.
constexpr std::chrono::seconds kGuard{60};

TEST(ManualClockWaits, EachWaiterOnAConditionWakesWithItsOwnWaker)
{
    // Two threads wait on one condition that nothing notifies, until 50
    // and 300: each ends at its own deadline, the one that ends first taking
    // no wake-up from the other.
    plat::ManualClock clock;
    plat::ScopedClock use(clock);
    std::mutex mutex;
    std::condition_variable never;
    const auto waitUntil = [&](std::int64_t deadline) {
        const plat::ConditionWaker waker(clock, mutex, never);
        std::unique_lock lock(mutex);
        while (clock.nowMs() < deadline)
            clock.waitUntil(never, lock, deadline);
        return clock.nowMs();
    };
    auto early = std::async(std::launch::async, waitUntil, 50);
    auto late = std::async(std::launch::async, waitUntil, 300);
    ASSERT_TRUE(clock.waitForWaits(2, kGuard));
    ASSERT_TRUE(clock.advanceToNextWait(kGuard, 2));
    EXPECT_EQ(early.get(), 50);
    ASSERT_TRUE(clock.advanceToNextWait(kGuard));
    EXPECT_EQ(late.get(), 300);
    EXPECT_FALSE(clock.waitForListeners(1, std::chrono::milliseconds(0))) << "each waker leaves with its waiter";
}

TEST(ManualClockWaits, TheClockMovesToTheDeadlineOfTheWaitBlockedOnIt)
{
    plat::ManualClock clock;
    plat::ScopedClock use(clock);
    plat::MessageQueue queue;
    EXPECT_FALSE(clock.advanceToNextWait(std::chrono::milliseconds(0))) << "nobody waits";

    auto got = std::async(std::launch::async, [&] {
        plat::Message m;
        const bool came = queue.get(m, 700);
        return std::make_pair(came, clock.nowMs());
    });
    ASSERT_TRUE(clock.advanceToNextWait(kGuard));
    EXPECT_EQ(got.get(), std::make_pair(false, std::int64_t{700})) << "timed out exactly at its limit";
    EXPECT_EQ(clock.nowMs(), 700);
    EXPECT_FALSE(clock.advanceToNextWait(std::chrono::milliseconds(0))) << "the wait is over";
}

TEST(ManualClockWaits, TimersComeInTheirOrderOnTheirTimes)
{
    // A thread with two timers: the clock goes from due time to due time,
    // and a timer killed while it is awaited takes its due time with it.
    plat::ManualClock clock;
    plat::ScopedClock use(clock);
    struct Ticker : plat::MessageThread {
        plat::ManualClock* clock = nullptr;
        std::vector<std::pair<std::uintptr_t, std::int64_t>> ticks;  // read once the thread has ended
        ~Ticker() override { stop(); }
        void onTimer(std::uintptr_t id) override { ticks.emplace_back(id, clock->nowMs()); }
    } t;
    t.clock = &clock;
    t.setTimer(1, 250);
    t.setTimer(2, 100);
    ASSERT_TRUE(t.start());
    while (clock.nowMs() < 500)
        ASSERT_TRUE(clock.advanceToNextWait(kGuard));
    ASSERT_TRUE(clock.waitForWaits(1, kGuard));  // both ticks at 500 handled
    EXPECT_TRUE(t.killTimer(2));                 // due at 600, awaited
    ASSERT_TRUE(clock.advanceToNextWait(kGuard));
    EXPECT_EQ(clock.nowMs(), 750);
    ASSERT_TRUE(clock.waitForWaits(1, kGuard));
    ASSERT_TRUE(t.stop(60000));
    const std::vector<std::pair<std::uintptr_t, std::int64_t>> expected = {
        {2, 100}, {2, 200}, {1, 250}, {2, 300}, {2, 400}, {1, 500}, {2, 500}, {1, 750}};
    EXPECT_EQ(t.ticks, expected);
}

TEST(ManualClockWaits, AWaitThatSomethingElseEndedIsNoLongerAwaited)
{
    // A message, or a watched descriptor that is ready, ends the wait before
    // its deadline: the clock is not moved for it.
    plat::ManualClock clock;
    plat::ScopedClock use(clock);
    plat::MessageQueue queue;
    auto got = std::async(std::launch::async, [&] {
        plat::Message m;
        return queue.get(m, 1000) ? m.message : 0u;
    });
    ASSERT_TRUE(clock.waitForWaits(1, kGuard));
    ASSERT_TRUE(queue.post(plat::Message(0, 0x5F5, 0, 0)));
    EXPECT_FALSE(clock.advanceToNextWait(std::chrono::milliseconds(0)));
    EXPECT_EQ(got.get(), 0x5F5u);

    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    ASSERT_TRUE(queue.watchFd(pipeFds[0], POLLIN, 0x5F6));
    got = std::async(std::launch::async, [&] {
        plat::Message m;
        return queue.get(m, 1000) ? m.message : 0u;
    });
    ASSERT_TRUE(clock.waitForWaits(1, kGuard));
    ASSERT_EQ(::write(pipeFds[1], "x", 1), 1);
    EXPECT_FALSE(clock.advanceToNextWait(std::chrono::milliseconds(0)));
    EXPECT_EQ(got.get(), 0x5F6u);
    EXPECT_EQ(clock.nowMs(), 0);
    queue.unwatchFd(pipeFds[0]);
    ::close(pipeFds[0]);
    ::close(pipeFds[1]);
}

TEST(ManualClockWaits, AdvanceOnWaitEndsEachWaitOfTheCallAtItsDeadline)
{
    plat::ManualClock clock;
    plat::ScopedClock use(clock);
    plat::MessageQueue queue;
    queue.setTimer(1, 400);
    std::vector<std::int64_t> at;
    {
        plat::AdvanceOnWait moving(clock);
        plat::Message m;
        for (int i = 0; i < 3; ++i) {
            ASSERT_TRUE(queue.get(m, 1000));
            EXPECT_EQ(m.message, plat::WM_TIMER);
            at.push_back(clock.nowMs());
        }
        EXPECT_TRUE(queue.killTimer(1));
        EXPECT_FALSE(queue.get(m, 250));
        at.push_back(clock.nowMs());
    }
    EXPECT_EQ(at, (std::vector<std::int64_t>{400, 800, 1200, 1450}));

    // Two waits asked for: the clock moves only once both wait, to the
    // nearer deadline.
    auto first = std::async(std::launch::async, [&] {
        plat::Message m;
        queue.get(m, 300);
        return clock.nowMs();
    });
    ASSERT_TRUE(clock.waitForWaits(1, kGuard));
    EXPECT_FALSE(clock.advanceToNextWait(std::chrono::milliseconds(0), 2));
    plat::MessageQueue other;
    auto second = std::async(std::launch::async, [&] {
        plat::Message m;
        other.get(m, 100);
        return clock.nowMs();
    });
    ASSERT_TRUE(clock.advanceToNextWait(kGuard, 2));
    EXPECT_EQ(second.get(), 1550);
    ASSERT_TRUE(clock.advanceToNextWait(kGuard));
    EXPECT_EQ(first.get(), 1750);
}

TEST(ManualClockWaits, EveryThreadWaitingOnOneQueueKeepsItsWait)
{
    // Two threads wait on one queue, as hosts of the flat interface may: one
    // for its timer due at 500, one for a message until 1000. Killing the
    // timer ends the first one's wait for it, whichever of them began to
    // wait last: the clock never goes to the due time of a timer that is
    // gone, but on to the other's limit.
    for (const bool timerFirst : {true, false}) {
        SCOPED_TRACE(timerFirst ? "the timer's waiter waited first" : "the message's waiter waited first");
        plat::ManualClock clock;
        plat::ScopedClock use(clock);
        plat::MessageQueue queue;
        queue.setTimer(1, 500);
        auto waitForTimer = [&] {
            plat::Message m;
            const bool came = queue.get(m);
            return std::make_pair(came ? m.message : 0u, clock.nowMs());
        };
        auto waitForMessage = [&] {
            plat::Message m;
            const bool came = queue.get(m, 1000);
            return std::make_pair(came ? m.message : 0u, clock.nowMs());
        };
        std::future<std::pair<std::uint32_t, std::int64_t>> timerWaiter;
        std::future<std::pair<std::uint32_t, std::int64_t>> messageWaiter;
        if (timerFirst) {
            timerWaiter = std::async(std::launch::async, waitForTimer);
            ASSERT_TRUE(clock.waitForWaits(1, kGuard));
            messageWaiter = std::async(std::launch::async, waitForMessage);
        } else {
            messageWaiter = std::async(std::launch::async, waitForMessage);
            ASSERT_TRUE(clock.waitForWaits(1, kGuard));
            timerWaiter = std::async(std::launch::async, waitForTimer);
        }
        ASSERT_TRUE(clock.waitForWaits(2, kGuard));
        ASSERT_TRUE(queue.killTimer(1));
        ASSERT_TRUE(clock.advanceToNextWait(kGuard));
        EXPECT_EQ(clock.nowMs(), 1000) << "the clock went to the killed timer's due time";
        if (clock.nowMs() < 1000) {
            ASSERT_TRUE(clock.advanceToNextWait(kGuard));  // on to the limit: the failure shows, no hang
        }
        EXPECT_EQ(messageWaiter.get(), std::make_pair(0u, std::int64_t{1000}));
        ASSERT_TRUE(queue.post(plat::Message(0, 0x5F5, 0, 0)));
        EXPECT_EQ(timerWaiter.get(), std::make_pair(0x5F5u, std::int64_t{1000}));
    }
}

TEST(ManualClockWaits, AMoveForTheWaitsOfOneNamePassesTheOthersBy)
{
    // A sleep until 100 and a named one until 300: moving for that name, the
    // clock goes to 300 at once, and the first sleep ends late with it.
    plat::ManualClock clock;
    plat::ScopedClock use(clock);
    auto sleep = [&](std::int64_t until, const char* what) {
        return std::async(std::launch::async, [&clock, until, what] {
            plat::sleepUntilOnClock(until, what);
            return clock.nowMs();
        });
    };
    auto unnamed = sleep(100, nullptr);
    ASSERT_TRUE(clock.waitForWaits(1, kGuard));
    EXPECT_FALSE(clock.advanceToNextWait(std::chrono::milliseconds(0), 1, plat::ManualClock::kEveryWait, {}, "meter"))
        << "no wait of that name";
    auto named = sleep(300, "meter");
    ASSERT_TRUE(clock.advanceToNextWait(kGuard, 1, plat::ManualClock::kEveryWait, {}, "meter"));
    EXPECT_EQ(named.get(), 300);
    EXPECT_EQ(unnamed.get(), 300);
}

TEST(ManualClockWaits, AWaitForTheWaitsATestPicksPassesTheOthersBy)
{
    // A meter's pause and then its read, one name: a test that means the
    // read is not answered by the pause, nor by a wait of another name.
    plat::ManualClock clock;
    plat::ScopedClock use(clock);
    const auto isRead = [](const plat::ClockWait& w) {
        return w.kind() == plat::ClockWait::kTimeOut && w.what() && std::string(w.what()) == "meter";
    };
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    auto other = std::async(std::launch::async, [&] { return plat::waitForFd(fds[0], POLLIN, 5000); });
    auto meter = std::async(std::launch::async, [&] {
        plat::sleepUntilOnClock(100, "meter");
        return plat::waitForFd(fds[0], POLLIN, 30000, "meter");
    });
    ASSERT_TRUE(clock.waitForWaits(2, kGuard));
    EXPECT_FALSE(clock.waitForWaits(1, std::chrono::milliseconds(0), isRead)) << "a pause and a wait of another name";
    ASSERT_TRUE(clock.advanceToNextWait(kGuard, 1, plat::ManualClock::kTimersOnly, {}, "meter"));
    EXPECT_TRUE(clock.waitForWaits(1, kGuard, isRead));
    EXPECT_EQ(clock.nowMs(), 100);
    EXPECT_FALSE(clock.waitForWaits(2, std::chrono::milliseconds(0), isRead)) << "one read";
    ASSERT_EQ(::write(fds[1], "x", 1), 1);
    EXPECT_EQ(meter.get(), plat::FdWaitResult::Ready);
    EXPECT_EQ(other.get(), plat::FdWaitResult::Ready);
    ::close(fds[0]);
    ::close(fds[1]);
}

TEST(ManualClockWaits, TheProgramIsIdleOnlyWhileEveryMessageThreadWaits)
{
    plat::ManualClock clock;
    plat::ScopedClock use(clock);
    EXPECT_TRUE(clock.waitUntilIdle(std::chrono::milliseconds(0))) << "no thread at all";

    // A thread whose handler is held busy by the test, and one with a timer.
    struct Held : plat::MessageThread {
        std::mutex mutex;
        std::condition_variable changed;
        bool inside = false;
        bool release = false;
        ~Held() override { stop(); }
        void onMessage(plat::Message&) override
        {
            std::unique_lock lock(mutex);
            inside = true;
            changed.notify_all();
            changed.wait(lock, [&] { return release; });
        }
    } held;
    struct Ticker : plat::MessageThread {
        plat::ManualClock* clock = nullptr;
        std::vector<std::int64_t> ticks;  // read once the thread has ended
        ~Ticker() override { stop(); }
        void onTimer(std::uintptr_t) override { ticks.push_back(clock->nowMs()); }
    } ticker;
    ticker.clock = &clock;
    ticker.setTimer(1, 100);
    ASSERT_TRUE(held.start());
    ASSERT_TRUE(ticker.start());
    ASSERT_TRUE(clock.waitUntilIdle(kGuard));

    held.postThreadMessage(0x401);
    {
        std::unique_lock lock(held.mutex);
        ASSERT_TRUE(held.changed.wait_for(lock, kGuard, [&] { return held.inside; }));
    }
    EXPECT_FALSE(clock.waitUntilIdle(std::chrono::milliseconds(0))) << "a handler still runs";
    EXPECT_FALSE(clock.advanceWhenIdle(std::chrono::milliseconds(0)));
    EXPECT_EQ(clock.nowMs(), 0) << "the ticker's wait alone does not move the clock";
    {
        std::lock_guard lock(held.mutex);
        held.release = true;
    }
    held.changed.notify_all();
    ASSERT_TRUE(clock.advanceWhenIdle(kGuard));
    EXPECT_EQ(clock.nowMs(), 100);
    ASSERT_TRUE(clock.advanceWhenIdle(kGuard));
    EXPECT_EQ(clock.nowMs(), 200);
    ASSERT_TRUE(clock.waitUntilIdle(kGuard));
    ASSERT_TRUE(ticker.stop(60000));
    EXPECT_EQ(ticker.ticks, (std::vector<std::int64_t>{100, 200}));
    ASSERT_TRUE(held.stop(60000));
}

TEST(ManualClockWaits, AThreadBlockedOnADeviceAloneStaysWaitingWhenTheClockMoves)
{
    // A thread of the program that polls a descriptor with no deadline (as a
    // serial port's reader) waits on nothing the clock brings: a move leaves
    // it waiting, and the program idle. Its descriptor ready, it is not.
    plat::ManualClock clock;
    plat::ScopedClock use(clock);
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    std::promise<void> end;
    auto on = std::make_unique<plat::ClockThread>(clock);
    std::thread reader([&, on = std::move(on), ended = end.get_future()] {
        on->running();
        pollfd fds[1] = {{pipeFds[0], POLLIN, 0}};
        {
            const plat::ClockWait wait(clock, -1, plat::ClockWait::kTimeOut, fds, 1);
            ::poll(fds, 1, -1);
        }
        ended.wait();  // holding what came, until the test has looked
    });
    ASSERT_TRUE(clock.waitUntilIdle(kGuard));
    clock.advance(100);
    EXPECT_TRUE(clock.waitUntilIdle(std::chrono::milliseconds(0))) << "the move woke a wait it cannot end";
    ASSERT_EQ(::write(pipeFds[1], "x", 1), 1);
    EXPECT_FALSE(clock.waitUntilIdle(std::chrono::milliseconds(0))) << "its descriptor is ready";
    end.set_value();
    reader.join();
    EXPECT_TRUE(clock.waitUntilIdle(std::chrono::milliseconds(0))) << "the thread has ended";
    ::close(pipeFds[0]);
    ::close(pipeFds[1]);
}

TEST(ManualClockWaits, NoMovePassesAWaitWhileAMessageThreadRelaysItsAnswer)
{
    // A message thread has read an answer and hands it on to a thread whose
    // queue gives up at 5000 on its timer (as a GUI thread's time-out): while
    // the relay handles it, it waits on nothing and the other thread is
    // blocked with nothing ready. No move of the clock passes the wait then,
    // of timers alone or of every wait: the answer comes first.
    for (const plat::ManualClock::Moves moves : {plat::ManualClock::kEveryWait, plat::ManualClock::kTimersOnly}) {
        SCOPED_TRACE(moves == plat::ManualClock::kEveryWait ? "every wait" : "timers only");
        plat::ManualClock clock;
        plat::ScopedClock use(clock);
        plat::MessageQueue answers;
        answers.setTimer(1, 5000);
        struct Relay : plat::MessageThread {
            plat::MessageQueue* to = nullptr;
            std::mutex mutex;
            std::condition_variable changed;
            bool inside = false;
            bool release = false;
            ~Relay() override { stop(); }
            void onMessage(plat::Message&) override
            {
                {
                    // Its work, off the clock, until the test lets it go on.
                    std::unique_lock lock(mutex);
                    inside = true;
                    changed.notify_all();
                    changed.wait(lock, [&] { return release; });
                }
                to->post(plat::Message(0, 0x5F6, 0, 0));
            }
        } relay;
        relay.to = &answers;
        ASSERT_TRUE(relay.start());
        auto next = [&] {
            return std::async(std::launch::async, [&] {
                plat::Message m;
                answers.get(m);
                return std::make_pair(m.message, clock.nowMs());
            });
        };
        auto answer = next();
        ASSERT_TRUE(clock.waitUntilIdle(kGuard));

        relay.postThreadMessage(0x401);
        {
            std::unique_lock lock(relay.mutex);
            ASSERT_TRUE(relay.changed.wait_for(lock, kGuard, [&] { return relay.inside; }));
        }
        ASSERT_TRUE(clock.waitForWaits(1, kGuard));  // the answer's receiver, nothing ready
        EXPECT_FALSE(clock.advanceToNextWait(std::chrono::milliseconds(0), 1, moves)) << "the relay is at work";
        {
            std::lock_guard lock(relay.mutex);
            relay.release = true;
        }
        relay.changed.notify_all();
        EXPECT_EQ(answer.get(), std::make_pair(std::uint32_t{0x5F6}, std::int64_t{0}));

        // With the relay waiting again, the clock moves to the timer.
        auto tick = next();
        ASSERT_TRUE(clock.advanceToNextWait(kGuard, 1, moves));
        EXPECT_EQ(tick.get(), std::make_pair(plat::WM_TIMER, std::int64_t{5000}));
    }
}

TEST(ManualClockWaits, TimersOnlyMovesNeverPastATimeOut)
{
    // A wait for a message that gives up at 300, and a thread whose timer is
    // due every 200: the clock may move to the timer at 200, not on to 400
    // before the awaited message has come.
    plat::ManualClock clock;
    plat::ScopedClock use(clock);
    struct Ticker : plat::MessageThread {
        ~Ticker() override { stop(); }
    } ticker;
    ticker.setTimer(1, 200);
    ASSERT_TRUE(ticker.start());
    plat::MessageQueue queue;
    auto got = std::async(std::launch::async, [&] {
        plat::Message m;
        const bool came = queue.get(m, 300);
        return std::make_pair(came, clock.nowMs());
    });
    ASSERT_TRUE(clock.waitForWaits(2, kGuard));
    ASSERT_TRUE(clock.advanceToNextWait(kGuard, 2, plat::ManualClock::kTimersOnly));
    EXPECT_EQ(clock.nowMs(), 200);
    ASSERT_TRUE(clock.waitForWaits(2, kGuard));  // the ticker waits for 400
    EXPECT_FALSE(clock.advanceToNextWait(std::chrono::milliseconds(0), 2, plat::ManualClock::kTimersOnly));
    ASSERT_TRUE(queue.post(plat::Message(0, 0x5F5, 0, 0)));
    EXPECT_EQ(got.get(), std::make_pair(true, std::int64_t{200}));
    ASSERT_TRUE(clock.advanceToNextWait(kGuard, 1, plat::ManualClock::kTimersOnly));
    EXPECT_EQ(clock.nowMs(), 400);
}

}  // namespace
