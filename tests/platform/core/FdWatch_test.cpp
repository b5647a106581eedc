/*
 * Pins down how a message queue turns ready file descriptors into messages, next to posted
 * messages and timers. Most tests call get() on their own thread with a limit of 0, which answers
 * at once, under a manual clock that moves only when told. That clock is declared before the queue
 * or thread, so it outlives them. One test runs a real message thread instead, and the last one
 * waits on the system clock.
 */
#include "plat/Clock.h"
#include "plat/MessageThread.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace {

constexpr std::uint32_t WM_PIPE_READY = 0x7001;
constexpr std::uint32_t WM_OTHER_READY = 0x7002;

struct Pipe {
    // With -1 left in place after a failed pipe2, the closes in the destructor merely fail.
    int fd[2] = {-1, -1};
    Pipe() { EXPECT_EQ(::pipe2(fd, O_NONBLOCK | O_CLOEXEC), 0); }
    ~Pipe()
    {
        ::close(fd[0]);
        ::close(fd[1]);
    }
    int readEnd() const { return fd[0]; }
    int writeEnd() const { return fd[1]; }
    // A failed ASSERT leaves only put(), not the test that called it.
    void put(char c) { ASSERT_EQ(::write(fd[1], &c, 1), 1); }
    // The pipe is non-blocking, so an empty one gives -1 instead of a hang. The tests write plain
    // ASCII, so no byte is mistaken for it.
    int take()
    {
        char c;
        return ::read(fd[0], &c, 1) == 1 ? c : -1;
    }
};

TEST(FdWatch, ReadyDescriptorYieldsItsMessageWhileReady)
{
    plat::ManualClock clk;
    plat::ScopedClock use(clk);
    plat::MessageQueue q;
    Pipe p;
    ASSERT_TRUE(q.watchFd(p.readEnd(), POLLIN, WM_PIPE_READY));

    plat::Message m;
    EXPECT_FALSE(q.get(m, 0));

    p.put('a');
    ASSERT_TRUE(q.get(m, 0));
    EXPECT_EQ(m.message, WM_PIPE_READY);
    EXPECT_EQ(m.hwnd, 0u);
    // wParam carries the descriptor and lParam the events found ready, so one message number could
    // serve several descriptors.
    EXPECT_EQ(m.wParam, static_cast<plat::WPARAM>(p.readEnd()));
    EXPECT_TRUE(m.lParam & POLLIN);

    // Level-triggered: still ready, so it comes again until drained.
    ASSERT_TRUE(q.get(m, 0));
    EXPECT_EQ(m.message, WM_PIPE_READY);
    EXPECT_EQ(p.take(), 'a');
    EXPECT_FALSE(q.get(m, 0));

    // Unwatched: no more messages for it.
    p.put('b');
    EXPECT_TRUE(q.unwatchFd(p.readEnd()));
    // The second call finds nothing to remove. The byte 'b' is still unread, so the silence that
    // follows comes from the unwatching alone.
    EXPECT_FALSE(q.unwatchFd(p.readEnd()));
    EXPECT_FALSE(q.get(m, 0));
}

TEST(FdWatch, PostedMessagesAndDueTimersComeFirst)
{
    plat::ManualClock clk;
    plat::ScopedClock use(clk);
    plat::MessageQueue q;
    Pipe p;
    ASSERT_TRUE(q.watchFd(p.readEnd(), POLLIN, WM_PIPE_READY));
    q.setTimer(5, 100);
    p.put('x');
    clk.advance(100);
    // Posted last, yet expected first: the order is by kind of source, not by time of arrival.
    q.post(plat::Message(0, 0x401, 0, 0));

    std::vector<std::uint32_t> order;
    plat::Message m;
    // The pipe is never drained and would yield messages without end, so the loop stops at three.
    for (int i = 0; i < 3 && q.get(m, 0); ++i)
        order.push_back(m.message);
    EXPECT_EQ(order, (std::vector<std::uint32_t>{0x401, plat::WM_TIMER, WM_PIPE_READY}));
}

TEST(FdWatch, WatchingAgainReplacesEventsAndMessage)
{
    plat::ManualClock clk;
    plat::ScopedClock use(clk);
    plat::MessageQueue q;
    Pipe p;
    plat::Message m;

    // A pipe's write end is writable at once.
    ASSERT_TRUE(q.watchFd(p.writeEnd(), POLLOUT, WM_PIPE_READY));
    ASSERT_TRUE(q.get(m, 0));
    EXPECT_EQ(m.message, WM_PIPE_READY);
    EXPECT_TRUE(m.lParam & POLLOUT);

    // With no events asked for, a writable pipe stays silent; the next call brings it back under
    // the other message.
    ASSERT_TRUE(q.watchFd(p.writeEnd(), 0, WM_OTHER_READY));
    EXPECT_FALSE(q.get(m, 0));
    ASSERT_TRUE(q.watchFd(p.writeEnd(), POLLOUT, WM_OTHER_READY));
    ASSERT_TRUE(q.get(m, 0));
    EXPECT_EQ(m.message, WM_OTHER_READY);
}

TEST(FdWatch, ABusyDescriptorDoesNotStarveAnother)
{
    plat::ManualClock clk;
    plat::ScopedClock use(clk);
    plat::MessageQueue q;
    Pipe a, b;
    ASSERT_TRUE(q.watchFd(a.readEnd(), POLLIN, WM_PIPE_READY));
    ASSERT_TRUE(q.watchFd(b.readEnd(), POLLIN, WM_OTHER_READY));
    a.put('1');
    b.put('2');

    std::vector<std::uint32_t> seen;
    plat::Message m;
    for (int i = 0; i < 4 && q.get(m, 0); ++i)
        seen.push_back(m.message);
    ASSERT_EQ(seen.size(), 4u);
    // Neither pipe is drained, so the two must alternate. Which one starts is left open.
    EXPECT_NE(seen[0], seen[1]);
    EXPECT_NE(seen[1], seen[2]);
}

TEST(FdWatch, HangUpIsReportedEvenWhenNotAskedFor)
{
    plat::ManualClock clk;
    plat::ScopedClock use(clk);
    plat::MessageQueue q;
    // Bare descriptors, because the write end closes midway and Pipe would close it a second time.
    int fd[2];
    ASSERT_EQ(::pipe2(fd, O_NONBLOCK | O_CLOEXEC), 0);
    ASSERT_TRUE(q.watchFd(fd[0], 0, WM_PIPE_READY));
    ::close(fd[1]);
    plat::Message m;
    ASSERT_TRUE(q.get(m, 0));
    EXPECT_TRUE(m.lParam & POLLHUP);
    // Unwatched before the close, as the system may give the number to another file.
    q.unwatchFd(fd[0]);
    ::close(fd[0]);
}

// A thread waiting on its queue and a descriptor at once.
class Watcher : public plat::MessageThread {
public:
    // The thread must end here, while the pipe, the mutex and the overrides it uses still exist.
    ~Watcher() override { stop(); }

    std::vector<std::string> events()
    {
        std::lock_guard g(m_mutex);
        return m_events;
    }
    // Counts all events since the start, not new ones, so callers pass a rising total.
    bool waitFor(std::size_t n)
    {
        std::unique_lock lock(m_mutex);
        // The limit only guards against a hang.
        return m_cv.wait_for(lock, std::chrono::seconds(60), [&] { return m_events.size() >= n; });
    }
    Pipe pipe;

protected:
    void onMessage(plat::Message& m) override
    {
        // Taking the byte drains the pipe; otherwise the same message would come again at once.
        if (m.message == WM_PIPE_READY)
            add(std::string("pipe ") + static_cast<char>(pipe.take()));
        else
            add("message " + std::to_string(m.message));
    }
    void onTimer(std::uintptr_t id) override
    {
        // Killed before add() wakes the test, so the timer adds no second event.
        killTimer(id);
        add("timer " + std::to_string(id));
    }

private:
    void add(std::string e)
    {
        std::lock_guard g(m_mutex);
        m_events.push_back(std::move(e));
        m_cv.notify_all();
    }
    std::mutex m_mutex;
    std::condition_variable m_cv;
    std::vector<std::string> m_events;
};

TEST(FdWatch, RunningThreadWakesForDataPostsClockAndQuit)
{
    plat::ManualClock clk;
    plat::ScopedClock use(clk);
    Watcher t;
    ASSERT_TRUE(t.start());
    // Added while the thread already waits on its queue alone.
    ASSERT_TRUE(t.queue()->watchFd(t.pipe.readEnd(), POLLIN, WM_PIPE_READY));

    t.pipe.put('q');
    // Each stimulus waits for the event of the one before, which fixes the order checked at the
    // end.
    ASSERT_TRUE(t.waitFor(1));
    t.postThreadMessage(0x402);
    ASSERT_TRUE(t.waitFor(2));
    t.setTimer(9, 50);
    ASSERT_TRUE(clk.advanceToNextWait(std::chrono::seconds(60)));  // once the thread waits for the timer
    EXPECT_EQ(clk.nowMs(), 50);
    ASSERT_TRUE(t.waitFor(3));
    t.pipe.put('r');
    ASSERT_TRUE(t.waitFor(4));

    EXPECT_TRUE(t.stop(60000));
    // 0x402 is 1026 in decimal.
    EXPECT_EQ(t.events(), (std::vector<std::string>{"pipe q", "message 1026", "timer 9", "pipe r"}));
}

TEST(FdWatch, WaitWithTimeLimitEndsOnTheSystemClock)
{
    plat::MessageQueue q;
    Pipe p;
    ASSERT_TRUE(q.watchFd(p.readEnd(), POLLIN, WM_PIPE_READY));
    plat::Message m;
    // No manual clock is installed, so this takes about 20 real milliseconds.
    EXPECT_FALSE(q.get(m, 20));
    p.put('z');
    ASSERT_TRUE(q.get(m, 60000));  // ready already: the limit only guards against a hang
    EXPECT_EQ(m.message, WM_PIPE_READY);
}

}  // namespace
