// The GUI thread's event loop as a wait on the manual clock: it counts only
// while the loop is blocked with nothing to do, so that the clock never
// moves while an event waits or a handler runs, and a wait made inside a
// handler is a wait of its own.

#include "plat/ui/ClockTimer.h"
#include "plat/ui/EventLoopWait.h"

#include "QtTestApp.h"
#include "RunEvents.h"

#include <QSocketNotifier>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <optional>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Only a guard against a hang: each wait below comes unless the code is broken.
constexpr std::chrono::seconds kLoopGuard{60};

// Set once, on any thread; waited for in real time (never the clock's).
class Signal {
public:
    void set()
    {
        {
            std::lock_guard g(m_mutex);
            m_set = true;
        }
        m_changed.notify_all();
    }
    bool wait()
    {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, kLoopGuard, [&] { return m_set; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_set = false;
};

struct LoopWork {
    const char* name;
    bool socket;       // a socket the GUI thread reads is readable; else an event is posted to it
    bool whileBlocked; // given by another thread once the loop blocks; else before the loop polls
};

TEST(EventLoopWait, TheClockStaysWhileTheGuiThreadHasWork)
{
    // A time-out of the GUI thread's is due at 1000. Work given to the
    // thread, ready before its loop looks or arriving while it blocks, holds
    // the clock until it is handled: the handler is held up until the test
    // has seen the clock refuse to move. Then the idle loop lets it move.
    qtTestApp();
    const LoopWork works[] = {
        {"a socket made readable before the loop polls", true, false},
        {"a socket made readable while the loop blocks", true, true},
        {"an event posted before the loop looks", false, false},
        {"an event posted while the loop blocks", false, true},
    };
    for (const LoopWork& work : works) {
        SCOPED_TRACE(work.name);
        plat::ManualClock clk;
        plat::ScopedClock use(clk);
        plat::ui::ClockTimer timeOut;
        timeOut.setSingleShot(true);
        std::int64_t timedOutAt = -1;
        QObject::connect(&timeOut, &plat::ui::ClockTimer::timeout, [&] { timedOutAt = clk.nowMs(); });
        timeOut.start(1000);

        int fds[2];
        ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds), 0);
        Signal inside;
        Signal release;
        bool handled = false;
        auto handle = [&] {
            inside.set();
            release.wait();
            handled = true;
        };
        QSocketNotifier notifier(fds[0], QSocketNotifier::Read);
        QObject::connect(&notifier, &QSocketNotifier::activated, [&] {
            char c;
            if (::read(fds[0], &c, 1) == 1)
                handle();
        });
        QObject receiver;
        auto give = [&] {
            if (work.socket)
                return ::write(fds[1], "x", 1) == 1;
            return QMetaObject::invokeMethod(&receiver, handle, Qt::QueuedConnection);
        };

        if (!work.whileBlocked) {
            ASSERT_TRUE(give());
        }
        auto refused = std::async(std::launch::async, [&] {
            if (work.whileBlocked && !(clk.waitForWaits(1, kLoopGuard) && give()))
                return false;
            const bool seen = inside.wait();
            // The handler is held: nothing the loop does can make the
            // thread idle before the refusal is in.
            const bool moved = clk.advanceToNextWait(std::chrono::milliseconds(200));
            release.set();
            return seen && !moved;
        });
        ASSERT_TRUE(RunEventsUntil([&] { return handled; }));
        EXPECT_TRUE(refused.get());
        EXPECT_EQ(clk.nowMs(), 0);

        auto moved = std::async(std::launch::async, [&] { return clk.advanceToNextWait(kLoopGuard); });
        ASSERT_TRUE(RunEventsUntil([&] { return timedOutAt >= 0; }));
        EXPECT_TRUE(moved.get());
        EXPECT_EQ(timedOutAt, 1000);
        ::close(fds[0]);
        ::close(fds[1]);
    }
}

// Blocks until the clock reaches deadline, as a lock with nobody to
// release it does.
void WaitOnAConditionUntil(plat::Clock& clock, std::int64_t deadline)
{
    std::mutex mutex;
    std::condition_variable changed;
    const plat::ConditionWaker waker(clock, mutex, changed);
    std::unique_lock lock(mutex);
    while (clock.nowMs() < deadline)
        clock.waitUntil(changed, lock, deadline);
}

TEST(EventLoopWait, AWaitInsideAHandlerTakesItsOwnTime)
{
    // A handler of the GUI thread waits 300 ms on the clock while the loop
    // has a clock timer due at 1000, or pumps without a deadline: the clock
    // goes to the handler's deadline, neither past it nor never.
    qtTestApp();
    for (const bool timer : {true, false}) {
        SCOPED_TRACE(timer ? "a clock timer due at 1000" : "a pumping wait without a deadline");
        plat::ManualClock clk;
        plat::ScopedClock use(clk);
        std::optional<plat::ui::ClockTimer> pending;
        std::optional<plat::ui::EventLoopDeadline> pumping;
        if (timer) {
            pending.emplace();
            pending->start(1000);
        } else {
            pumping.emplace(clk, -1, plat::ClockWait::kTimeOut);
        }
        std::int64_t endedAt = -1;
        QObject receiver;
        QMetaObject::invokeMethod(
            &receiver,
            [&] {
                WaitOnAConditionUntil(clk, clk.nowMs() + 300);
                endedAt = clk.nowMs();
            },
            Qt::QueuedConnection);
        auto mover = std::async(std::launch::async, [&] {
            const bool moved = clk.advanceToNextWait(kLoopGuard);
            if (!moved)
                clk.advance(1'000'000);  // lets the stuck handler end, for the failure to show
            return moved;
        });
        ASSERT_TRUE(RunEventsUntil([&] { return endedAt >= 0; }));
        EXPECT_TRUE(mover.get());
        EXPECT_EQ(endedAt, 300);
    }
}

// A program of its own whose Qt runs without glib, and a clock timer in it.
void StartAClockTimerWithoutGlib()
{
    qputenv("QT_NO_GLIB", "1");
    static int argc = 1;
    static char name[] = "plat_ui_tests";
    static char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    plat::ManualClock clk;
    plat::ScopedClock use(clk);
    plat::ui::ClockTimer timer;
    timer.start(100);
}

TEST(EventLoopWaitDeathTest, AnEventLoopItCannotSeeStopsTheTest)
{
    // Qt without glib runs a dispatcher whose waits the clock cannot see:
    // a test would move its clock while the GUI thread has work.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(StartAClockTimerWithoutGlib(), "only under glib's event dispatcher");
}

}  // namespace
