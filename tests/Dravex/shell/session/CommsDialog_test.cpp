// The base of the dialogs that talk to a logger: replies, time-outs and the
// dialog's own messages reach the derived dialog on the GUI thread, and no
// reply outlives its delivery.

#include "CommsDialog.h"

#include "CommsThreadTestSupport.h"
#include "ShellTestSupport.h"

#include "plat/Clock.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <string>
#include <thread>
#include <vector>

using namespace commstest;

namespace {

constexpr std::uint32_t WM_NEXT_STEP = 0x80C9;

class RecordingDialog final : public CCommsDialog {
public:
    using CCommsDialog::CCommsDialog;

    std::vector<std::string> seen;
    int deletedDuringHandler = -1;

protected:
    void OnCommsReply(const CReplyMessage& reply) override
    {
        seen.push_back("reply " + std::to_string(reply.m_MessageCode) + " seq " +
                       std::to_string(reply.m_SequenceNumber));
        deletedDuringHandler = g_repliesDeleted;
    }
    void OnCommsTimeout(std::uint16_t sequence, std::uint16_t code) override
    {
        seen.push_back("timeout " + std::to_string(code) + " seq " + std::to_string(sequence));
    }
    void OnWindowMessage(plat::Message& m) override
    {
        seen.push_back("message " + std::to_string(m.message) + " " + std::to_string(m.wParam));
    }
};

class CommsDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        shellTestApp();
        g_repliesDeleted = 0;
    }
    static void ProcessEvents() { QCoreApplication::processEvents(); }

    static bool PostReply(plat::WindowHandle hwnd, std::uint16_t code)
    {
        return plat::postMessage(hwnd, WM_COMMS_REPLY, 0,
                                 reinterpret_cast<plat::LPARAM>(new CountedReply(code, Bytes{1, 2, 3})),
                                 &plat::deleteObject<CReplyMessage>);
    }
};

TEST_F(CommsDialogTest, RepliesAndTimeoutsReachTheDerivedDialog)
{
    RecordingDialog dialog;
    const plat::WindowHandle hwnd = dialog.GetCommsWindow();
    ASSERT_NE(hwnd, 0u);
    ASSERT_TRUE(PostReply(hwnd, TSM_STATEGET));
    ASSERT_TRUE(plat::postMessage(hwnd, WM_COMMS_TIMEOUT, 12, TSM_PING));
    ASSERT_TRUE(plat::postMessage(hwnd, WM_NEXT_STEP, 3, 0));
    EXPECT_TRUE(dialog.seen.empty());  // only on the GUI thread's turn

    ProcessEvents();
    EXPECT_EQ(dialog.seen, (std::vector<std::string>{"reply 0 seq 7", "timeout 4064 seq 12", "message 32969 3"}));
    EXPECT_EQ(dialog.deletedDuringHandler, 0);  // the reply lives while its handler runs...
    EXPECT_EQ(g_repliesDeleted, 1);             // ...and goes after
}

TEST_F(CommsDialogTest, RepliesFromAnotherThreadAreHandledOnTheGuiThread)
{
    RecordingDialog dialog;
    const plat::WindowHandle hwnd = dialog.GetCommsWindow();
    std::thread poster([hwnd] {
        for (std::uint16_t code = 0; code < 5; ++code)
            PostReply(hwnd, code);
    });
    poster.join();
    ProcessEvents();
    EXPECT_EQ(dialog.seen.size(), 5u);
    EXPECT_EQ(g_repliesDeleted, 5);
}

TEST_F(CommsDialogTest, RepliesAfterTheDialogEndedAreStillDeleted)
{
    auto dialog = std::make_unique<RecordingDialog>();
    const plat::WindowHandle hwnd = dialog->GetCommsWindow();
    dialog->show();
    dialog->reject();  // the request sequence is over; the window is still there
    ASSERT_TRUE(PostReply(hwnd, TSM_PING));
    ProcessEvents();
    EXPECT_EQ(dialog->seen.size(), 1u);
    EXPECT_EQ(g_repliesDeleted, 1);

    // Queued, then the dialog goes before the GUI thread gets to it.
    ASSERT_TRUE(PostReply(hwnd, TSM_PING));
    dialog.reset();
    EXPECT_EQ(g_repliesDeleted, 2);
    ProcessEvents();

    // Gone: posting fails and frees the reply.
    EXPECT_FALSE(PostReply(hwnd, TSM_PING));
    EXPECT_EQ(g_repliesDeleted, 3);
}

TEST_F(CommsDialogTest, WindowTimersRunOnTheClock)
{
    plat::ManualClock clock;
    plat::ScopedClock scoped(clock);
    RecordingDialog dialog;
    dialog.CommsWindow().setTimer(5, 250);
    clock.advance(249);
    ProcessEvents();
    EXPECT_TRUE(dialog.seen.empty());
    clock.advance(1);
    ProcessEvents();
    EXPECT_EQ(dialog.seen, std::vector<std::string>{"message 275 5"});  // WM_TIMER, id 5
}

}  // namespace
