#include "plat/Clock.h"
#include "plat/MessageThread.h"
#include "plat/Window.h"
#include "plat/plat_c.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

// A heap record that counts how many of its kind are alive, to prove that
// no posted record is ever leaked or freed twice.
struct Record {
    static inline std::atomic<int> alive{0};
    int value;
    explicit Record(int v) : value(v) { ++alive; }
    ~Record() { --alive; }
};

plat::LPARAM newRecord(int v)
{
    return reinterpret_cast<plat::LPARAM>(new Record(v));
}

class Recorder : public plat::MessageThread {
public:
    ~Recorder() override { stop(); }
    std::vector<std::uint32_t> messages;
    std::vector<std::uintptr_t> ticks;
    std::vector<std::uint32_t> order;  // message numbers, WM_TIMER for ticks

protected:
    void onMessage(plat::Message& m) override
    {
        messages.push_back(m.message);
        order.push_back(m.message);
    }
    void onTimer(std::uintptr_t id) override
    {
        ticks.push_back(id);
        order.push_back(plat::WM_TIMER);
    }
};

TEST(MessageLayer, RecordsAreFreedWhereverAMessageEnds)
{
    Record::alive = 0;
    {
        // Post to a window that does not exist.
        EXPECT_FALSE(plat::postMessage(0xDEAD0, 0x5F5, 0, newRecord(1), &plat::deleteObject<Record>));
        // Post to a thread id that does not exist.
        EXPECT_FALSE(plat::postThreadMessage(999999, 0x5F7, 0, newRecord(2), &plat::deleteObject<Record>));

        // Queue destroyed with messages in it.
        auto q = std::make_shared<plat::MessageQueue>();
        plat::QueueWindow win(q, nullptr);
        EXPECT_TRUE(plat::postMessage(win.handle(), 0x5F5, 0, newRecord(3), &plat::deleteObject<Record>));
        EXPECT_TRUE(plat::postThreadMessage(q->id(), 0x5F7, 0, newRecord(4), &plat::deleteObject<Record>));
        EXPECT_EQ(Record::alive, 2);
    }
    EXPECT_EQ(Record::alive, 0);

    {
        // A window destroyed after the post and before dispatch: dropped at dispatch.
        Recorder t;
        int handled = 0;
        auto win = std::make_unique<plat::QueueWindow>(t.queue(), [&](plat::Message&) { ++handled; });
        EXPECT_TRUE(plat::postMessage(win->handle(), 0x5F5, 0, newRecord(5), &plat::deleteObject<Record>));
        const auto hwnd = win->handle();
        win.reset();
        EXPECT_FALSE(plat::isWindow(hwnd));
        t.pumpPending();
        EXPECT_EQ(handled, 0);
        EXPECT_EQ(Record::alive, 0);

        // A handler that takes the record owns it.
        std::unique_ptr<Record> kept;
        plat::QueueWindow w2(t.queue(), [&](plat::Message& m) { kept = m.take<Record>(); });
        EXPECT_TRUE(plat::postMessage(w2.handle(), 0x5F5, 0, newRecord(6), &plat::deleteObject<Record>));
        t.pumpPending();
        ASSERT_TRUE(kept);
        EXPECT_EQ(kept->value, 6);
        EXPECT_EQ(Record::alive, 1);
    }
    EXPECT_EQ(Record::alive, 0);
}

TEST(MessageLayer, WindowHandlesAreNotReused)
{
    auto q = std::make_shared<plat::MessageQueue>();
    plat::WindowHandle first;
    {
        plat::QueueWindow w(q, nullptr);
        first = w.handle();
        EXPECT_TRUE(plat::isWindow(first));
    }
    plat::QueueWindow again(q, nullptr);
    EXPECT_NE(again.handle(), first);
    EXPECT_FALSE(plat::isWindow(first));
    EXPECT_FALSE(plat::isWindow(0));
}

TEST(MessageLayer, ManualClockFiresThreadTimersInOrder)
{
    plat::ManualClock clk;
    plat::ScopedClock use(clk);
    Recorder t;
    t.setTimer(7, 1200);
    t.setTimer(3, 500);

    t.pumpPending();
    EXPECT_TRUE(t.ticks.empty());

    clk.advance(499);
    t.pumpPending();
    EXPECT_TRUE(t.ticks.empty());

    clk.advance(1);  // 500
    t.pumpPending();
    EXPECT_EQ(t.ticks, (std::vector<std::uintptr_t>{3}));

    clk.advance(700);  // 1200: timer 7 due at 1200, timer 3 at 1000 — the earlier first
    t.pumpPending();
    EXPECT_EQ(t.ticks, (std::vector<std::uintptr_t>{3, 3, 7}));

    // A long stall yields one tick per timer, not one per missed period.
    t.ticks.clear();
    clk.advance(10000);
    t.pumpPending();
    EXPECT_EQ(t.ticks.size(), 2u);

    // Posted messages go before due timers.
    t.order.clear();
    clk.advance(1200);
    t.postThreadMessage(0x591);
    t.pumpPending();
    EXPECT_EQ(t.order, (std::vector<std::uint32_t>{0x591, plat::WM_TIMER, plat::WM_TIMER}));

    EXPECT_TRUE(t.killTimer(7));
    EXPECT_FALSE(t.killTimer(7));
}

TEST(MessageLayer, RunningThreadWakesOnManualClock)
{
    plat::ManualClock clk;
    plat::ScopedClock use(clk);
    std::atomic<int> ticks{0};
    struct Ticker : plat::MessageThread {
        std::atomic<int>* n;
        ~Ticker() override { stop(); }
        void onTimer(std::uintptr_t) override { ++*n; }
    } t;
    t.n = &ticks;
    t.setTimer(1, 100);
    ASSERT_TRUE(t.start());
    constexpr std::chrono::seconds kGuard{60};
    ASSERT_TRUE(clk.waitForWaits(1, kGuard));  // the thread waits for its timer
    clk.advance(100);
    ASSERT_TRUE(clk.waitForWaits(1, kGuard));  // and again, for the next tick
    EXPECT_EQ(ticks, 1);
    EXPECT_TRUE(t.stop(60000));
    EXPECT_FALSE(t.isRunning());
}

TEST(MessageLayer, ThreadRunsHandlersAndQuits)
{
    Recorder t;
    ASSERT_TRUE(t.start());
    EXPECT_FALSE(t.start());
    t.postThreadMessage(0x401);
    t.postThreadMessage(0x402);
    EXPECT_TRUE(t.stop(60000));
    EXPECT_EQ(t.messages, (std::vector<std::uint32_t>{0x401, 0x402}));
}

TEST(FlatInterface, WindowAndThreadMessagesReachAHost)
{
    Record::alive = 0;
    const uintptr_t hwnd = plat_create_message_window();
    ASSERT_NE(hwnd, 0u);
    PlatMsg m{};
    EXPECT_EQ(plat_wait_window_message(hwnd, &m, 0), 0);

    std::thread poster([hwnd] {
        plat::postMessage(hwnd, 0x5F5, 9, newRecord(42), &plat::deleteObject<Record>);
    });
    ASSERT_EQ(plat_wait_window_message(hwnd, &m, 60000), 1);
    poster.join();
    EXPECT_EQ(m.message, 0x5F5u);
    EXPECT_EQ(m.wParam, 9u);
    EXPECT_EQ(reinterpret_cast<Record*>(m.lParam)->value, 42);
    plat_release_message(&m);
    EXPECT_EQ(Record::alive, 0);
    plat_release_message(&m);  // a second release is harmless

    // Messages left in a destroyed window's queue are freed.
    plat::postMessage(hwnd, 0x5F5, 0, newRecord(1), &plat::deleteObject<Record>);
    EXPECT_EQ(plat_destroy_message_window(hwnd), 0);
    EXPECT_EQ(Record::alive, 0);
    EXPECT_EQ(plat_wait_window_message(hwnd, &m, 0), -1);
    EXPECT_EQ(plat_destroy_message_window(hwnd), -1);

    const uint32_t tid = plat_register_thread();
    ASSERT_NE(tid, 0u);
    EXPECT_EQ(plat_register_thread(), tid);
    EXPECT_EQ(plat_post_thread_message(tid, 0x5F7, 1, 2), 1);
    ASSERT_EQ(plat_wait_thread_message(&m, 1000), 1);
    EXPECT_EQ(m.message, 0x5F7u);
    EXPECT_EQ(m.lParam, 2);
    plat::postThreadMessage(tid, 0x5F7, 0, newRecord(3), &plat::deleteObject<Record>);
    plat_unregister_thread();
    EXPECT_EQ(Record::alive, 0);
    EXPECT_EQ(plat_post_thread_message(tid, 0x5F7, 1, 2), 0);
}

}  // namespace
