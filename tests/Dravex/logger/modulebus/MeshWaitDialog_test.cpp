// The countdown before an ordered enumeration, offscreen on the manual
// clock: the wait drawn from the source modulo 50, hidden for three ticks,
// the seconds and progress at each tick, and its endings.

#include "MeshWaitDialog.h"

#include "EventWait.h"
#include "Screenshot.h"
#include "ShellTestSupport.h"

#include "plat/Clock.h"
#include "plat/ui/ControlId.h"

#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <vector>

namespace {

class MeshWaitDialogTest : public ::testing::Test {
protected:
    void SetUp() override { shellTestApp(); }

    // Runs the dialog modally; inside runs within its loop.
    int RunModal(CMeshWaitDialog& wait, const std::function<void()>& inside)
    {
        bool ran = false;
        QTimer::singleShot(0, [&] {
            inside();
            ran = true;
        });
        const int result = wait.exec();
        EXPECT_TRUE(ran);
        return result;
    }

    // One second on the clock and the tick it brings.
    bool Tick(CMeshWaitDialog& wait)
    {
        const int before = wait.GetTickCount();
        m_Clock.advance(CMeshWaitDialog::kTickMs);
        return processEventsUntil([&] { return wait.GetTickCount() > before; }, std::chrono::seconds(60));
    }

    plat::ManualClock m_Clock;
    plat::ScopedClock m_ClockScope{m_Clock};
};

// What the dialog is at one tick.
struct MeshWaitTick {
    int remaining;
    bool shown;
    int progress;
};

TEST_F(MeshWaitDialogTest, CountsDownShowingItselfFromTheFourthTick)
{
    const struct {
        unsigned number;  // from the source
        std::vector<MeshWaitTick> ticks;
    } cases[] = {
        {0, {{-1, false, 0}}},
        {50, {{-1, false, 0}}},
        {1, {{0, false, 100}, {-1, false, 200}}},
        {102, {{1, false, 50}, {0, false, 100}, {-1, false, 150}}},
        {60,
         {{9, false, 10}, {8, false, 20}, {7, false, 30}, {6, true, 40}, {5, true, 50}, {4, true, 60},
          {3, true, 70}, {2, true, 80}, {1, true, 90}, {0, true, 100}, {-1, true, 110}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        CMeshWaitDialog wait([&] { return c.number; });
        EXPECT_EQ(wait.windowTitle(), QStringLiteral("Dialog"));
        const int result = RunModal(wait, [&] {
            EXPECT_EQ(wait.GetTotalSeconds(), static_cast<int>(c.number % 50));
            EXPECT_FALSE(wait.isVisible());
            for (std::size_t i = 0; i < c.ticks.size(); ++i) {
                SCOPED_TRACE(i + 1);
                ASSERT_TRUE(Tick(wait));
                const MeshWaitTick& t = c.ticks[i];
                EXPECT_EQ(wait.GetTickCount(), static_cast<int>(i + 1));
                EXPECT_EQ(wait.GetSecondsRemaining(), t.remaining);
                EXPECT_EQ(wait.IsShownFlagSet(), t.shown);
                // The bar keeps within its range.
                EXPECT_EQ(wait.GetProgress(), std::min(t.progress, 100));
                if (t.shown && t.remaining >= 0) {
                    EXPECT_TRUE(wait.isVisible());
                }
                if (i + 1 == 4) {
                    EXPECT_FALSE(SaveScreenshot(wait, QStringLiteral("mesh_wait_fourth_tick")).isEmpty());
                }
            }
        });
        EXPECT_EQ(result, QDialog::Accepted);
        EXPECT_FALSE(wait.isVisible());
        // Ended: the clock moves on without it.
        m_Clock.advance(10 * CMeshWaitDialog::kTickMs);
        QCoreApplication::processEvents();  // the timers' checks the move posted
        EXPECT_EQ(wait.GetTickCount(), static_cast<int>(c.ticks.size()));
    }
}

TEST_F(MeshWaitDialogTest, OkAndCancelEndItAtAnyTime)
{
    const struct {
        int button;
        int result;
        int ticks;
    } cases[] = {
        {CMeshWaitDialog::IDC_OK, QDialog::Accepted, 0},
        {CMeshWaitDialog::IDC_CANCEL, QDialog::Rejected, 0},
        {CMeshWaitDialog::IDC_CANCEL, QDialog::Rejected, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        CMeshWaitDialog wait([] { return 40u; });
        const int result = RunModal(wait, [&] {
            for (int i = 0; i < c.ticks; ++i)
                ASSERT_TRUE(Tick(wait));
            // "Button1" does nothing.
            qobject_cast<QPushButton*>(plat::ui::findControl(&wait, CMeshWaitDialog::IDC_BUTTON1))->click();
            EXPECT_EQ(wait.GetTickCount(), c.ticks);
            qobject_cast<QPushButton*>(plat::ui::findControl(&wait, c.button))->click();
        });
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(wait.GetSecondsRemaining(), 40 - c.ticks);
    }
}

}  // namespace
