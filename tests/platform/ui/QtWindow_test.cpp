/*
 * Checks that messages posted to a window handle, from whichever thread, reach the window's
 * handler on the GUI thread, and that timers and control ids work on Qt windows. Nothing is
 * delivered until a test pumps Qt's events, so each test posts or advances the clock, pumps, then
 * looks at what the handler saw. The fixture counts live records to prove that a record is freed
 * whether it is handled, dropped or refused.
 */
#include "plat/ui/QtWindow.h"

#include "plat/Clock.h"
#include "plat/ui/ControlId.h"

#include "QtTestApp.h"

#include <QThread>
#include <QWidget>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

// Payload that counts its live instances. The count is atomic because a record may be built on a
// posting thread and freed on the GUI thread.
struct Record {
    static inline std::atomic<int> alive{0};
    int value;
    explicit Record(int v) : value(v) { ++alive; }
    ~Record() { --alive; }
};

// The record travels as an integer, with its deleter beside it. Ownership passes with the call
// even when it returns false, so callers must not free the record themselves.
bool postRecord(plat::WindowHandle hwnd, int v)
{
    return plat::postMessage(hwnd, 0x5F5, 0, reinterpret_cast<plat::LPARAM>(new Record(v)),
                             &plat::deleteObject<Record>);
}

class QtWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        qtTestApp();
        // Starts from zero, so that a leak in one test does not fail the next.
        Record::alive = 0;
    }
    // Runs after the test's local windows are gone, so messages still queued at their end are
    // counted too.
    void TearDown() override { EXPECT_EQ(Record::alive, 0); }
};

TEST_F(QtWindowTest, MessagesFromAnyThreadArriveOnTheGuiThread)
{
    std::vector<int> values;
    std::vector<QThread*> threads;
    plat::ui::QtWindow win([&](plat::Message& m) {
        values.push_back(m.take<Record>()->value);
        threads.push_back(QThread::currentThread());
    });

    std::thread poster([&] {
        for (int i = 1; i <= 3; ++i)
            EXPECT_TRUE(postRecord(win.handle(), i));
    });
    poster.join();
    EXPECT_TRUE(values.empty());  // nothing runs before the GUI thread pumps

    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(values, (std::vector<int>{1, 2, 3}));
    for (QThread* t : threads)
        EXPECT_EQ(t, QCoreApplication::instance()->thread());
}

TEST_F(QtWindowTest, RecordsOfDestroyedWindowsAreFreed)
{
    int handled = 0;
    auto count = [&](plat::Message&) { ++handled; };

    // The object dies with the message still queued.
    auto win = std::make_unique<plat::ui::QtWindow>(count);
    // Kept apart, since the handle is still used once the window object is gone.
    const plat::WindowHandle first = win->handle();
    EXPECT_TRUE(postRecord(first, 1));
    EXPECT_EQ(Record::alive, 1);
    win.reset();
    EXPECT_EQ(Record::alive, 0);
    EXPECT_FALSE(plat::isWindow(first));

    // Posting to it afterwards fails and frees the record at once.
    EXPECT_FALSE(postRecord(first, 2));
    EXPECT_EQ(Record::alive, 0);

    // The window is destroyed but the object lives: dropped at delivery.
    plat::ui::QtWindow second(count);
    EXPECT_TRUE(postRecord(second.handle(), 3));
    second.destroyWindow();
    EXPECT_EQ(second.handle(), 0u);
    QCoreApplication::sendPostedEvents();
    // One counter serves all the windows here, so the single call seen further down can only come
    // from the third.
    EXPECT_EQ(handled, 0);

    // A handler that leaves the record untouched does not leak it.
    plat::ui::QtWindow third(count);
    EXPECT_TRUE(postRecord(third.handle(), 4));
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(handled, 1);
}

TEST_F(QtWindowTest, SubclassReceivesMessagesInWindowProc)
{
    // Built without a handler: the override takes the messages itself.
    class Counter : public plat::ui::QtWindow {
    public:
        std::vector<std::uint32_t> seen;

    protected:
        void windowProc(plat::Message& m) override { seen.push_back(m.message); }
    };
    Counter c;
    EXPECT_TRUE(plat::postMessage(c.handle(), 0x8191, 0, 0));
    EXPECT_TRUE(plat::postMessage(c.handle(), 0x8192, 1, 0));
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(c.seen, (std::vector<std::uint32_t>{0x8191, 0x8192}));
}

TEST_F(QtWindowTest, WindowTimersRunOnTheManualClock)
{
    // Declared before the window, so the clock is in place when timers are set and outlives them.
    plat::ManualClock clk;
    plat::ScopedClock use(clk);
    std::vector<plat::WPARAM> ticks;
    // The handler needs the window it is being passed to, so it reaches it through this pointer,
    // set before any timer can fire.
    plat::ui::QtWindow* self = nullptr;
    plat::ui::QtWindow win([&](plat::Message& m) {
        ASSERT_EQ(m.message, plat::WM_TIMER);
        ticks.push_back(m.wParam);
        if (m.wParam == 3)
            self->killTimer(3);  // a handler may kill its own timer
    });
    self = &win;
    win.setTimer(2, 250);
    win.setTimer(3, 1000);

    clk.advance(250);
    QCoreApplication::processEvents();
    // From 250 to 1000, timer 2 falls due at 500, 750 and 1000 yet ticks once: missed periods
    // merge. Timer 3 ticks at 1000 and kills itself.
    clk.advance(750);
    QCoreApplication::processEvents();
    EXPECT_EQ(ticks, (std::vector<plat::WPARAM>{2, 2, 3}));

    clk.advance(1000);
    QCoreApplication::processEvents();
    EXPECT_EQ(ticks, (std::vector<plat::WPARAM>{2, 2, 3, 2}));

    EXPECT_FALSE(win.killTimer(3));
    EXPECT_TRUE(win.killTimer(2));
    clk.advance(1000);
    QCoreApplication::processEvents();
    EXPECT_EQ(ticks.size(), 4u);
}

TEST_F(QtWindowTest, ControlsAreFoundByTheirIds)
{
    QWidget dialog;
    auto* inner = new QWidget(&dialog);
    auto* edit = new QWidget(inner);
    plat::ui::setControlId(edit, 1431);
    EXPECT_EQ(plat::ui::controlId(edit), 1431);
    EXPECT_EQ(plat::ui::controlId(inner), 0);
    EXPECT_EQ(plat::ui::findControl(&dialog, 1431), edit);
    EXPECT_EQ(plat::ui::findControl(&dialog, 1432), nullptr);
    // Id 0 means no id, so looking for it finds nothing, although inner answers 0.
    EXPECT_EQ(plat::ui::findControl(&dialog, 0), nullptr);
}

}  // namespace
