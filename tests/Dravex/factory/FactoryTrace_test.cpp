// A factory page's window and the logger's trace text, against the logger
// peer over loopback TCP and over a pseudo-terminal: subscribed through the
// services' hook to the comms thread, the window reads each trace line the
// peer sends after a hardware test command, and none once it has ended.

#include "FactoryPageWindow.h"
#include "TraceLine.h"

#include "CommsThread.h"
#include "PasswordDialogTestSupport.h"
#include "PeerConnection.h"

#include "loggersim/MessageCodes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

enum class Road { Tcp, Pty };

class FactoryTraceTest : public logintest::PasswordDialogTest, public ::testing::WithParamInterface<Road> {
protected:
    void SetUp() override
    {
        PasswordDialogTest::SetUp();
        if (GetParam() == Road::Tcp) {
            ASSERT_NO_FATAL_FAILURE(Connect());
        } else {
            ASSERT_NO_FATAL_FAILURE(ConnectOverPty());
        }
        m_Thread = CreateCommsThread(&session);
        ASSERT_EQ(CxSetCommsThreadID(m_Thread->threadId()), TS_COMM_OK);
    }
    void TearDown() override
    {
        m_Thread->stop();
        CxSetCommsThreadID(0);
        PasswordDialogTest::TearDown();
    }

    // The program's hook: the window to the comms thread, 0 to forget it.
    std::function<void(plat::WindowHandle)> SetTraceWindow()
    {
        return [thread = m_Thread.get()](plat::WindowHandle window) {
            if (window != 0)
                thread->postThreadMessage(WM_SET_TRACE_WINDOW, 0, static_cast<plat::LPARAM>(window));
            else
                thread->postThreadMessage(WM_CLEAR_TRACE_WINDOW);
        };
    }

    std::unique_ptr<plat::MessageThread> m_Thread;
};

TEST_P(FactoryTraceTest, ThePageReadsTheTraceLinesOfItsSubscriptionAndNoneAfter)
{
    const std::string longLine(2000, 'L');
    peer.WithModel([&](loggersim::LoggerModel& m) {
        m.hardwareTestTraces[0x0600] = {"Vref [2.5012] V", longLine};
    });
    std::vector<std::string> lines;
    std::vector<std::uint16_t> replies;
    CFactoryPageWindow window({[&](const CReplyMessage& reply) { replies.push_back(reply.m_MessageCode); },
                               [](std::uint16_t, std::uint16_t) { ADD_FAILURE() << "timed out"; },
                               [&](const std::string& line) { lines.push_back(line); }});
    TraceSubscription subscription(SetTraceWindow());
    ASSERT_TRUE(subscription.Start(window.Handle()));
    EXPECT_TRUE(subscription.IsActive());

    ASSERT_EQ(CxHTest(window.Handle(), 0x0600), TS_COMM_OK);
    ASSERT_TRUE(PumpUntil([&] { return lines.size() >= 2; }));
    EXPECT_EQ(replies, (std::vector<std::uint16_t>{TSM_DBMSET, TSM_HTEST}));
    EXPECT_EQ(peer.Model().debugMask, 0xFFFFFFFFu);
    EXPECT_EQ(peer.Model().hardwareTests, std::vector<std::uint16_t>{0x0600});
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "Vref [2.5012] V");
    EXPECT_EQ(BracketValue(lines[0]), "2.5012");
    EXPECT_EQ(lines[1], longLine.substr(0, 1023));

    // Ended: the same lines come again, and go nowhere. A line sent once
    // the window has subscribed again comes after them on the comms
    // thread, so it is the first that the window gets.
    subscription.End();
    EXPECT_FALSE(subscription.IsActive());
    ASSERT_EQ(CxHTest(window.Handle(), 0x0600), TS_COMM_OK);
    ASSERT_TRUE(PumpUntil([&] { return replies.size() == 3; }));
    ASSERT_TRUE(peertest::RoundTrip());
    ASSERT_TRUE(subscription.Start(window.Handle()));
    ASSERT_TRUE(PumpUntil([&] { return replies.size() == 4; }));
    ASSERT_TRUE(peer.SendTraceText("after"));
    ASSERT_TRUE(PumpUntil([&] { return lines.size() >= 3; }));
    EXPECT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines.back(), "after");
}

TEST_P(FactoryTraceTest, WithoutACommsThreadToAskNothingIsSubscribed)
{
    CFactoryPageWindow window({});
    TraceSubscription subscription({});
    EXPECT_FALSE(subscription.Start(window.Handle()));
    EXPECT_FALSE(subscription.IsActive());
    EXPECT_FALSE(peer.Model().debugMask.has_value());
}

INSTANTIATE_TEST_SUITE_P(Roads, FactoryTraceTest, ::testing::Values(Road::Tcp, Road::Pty),
                         [](const auto& info) { return info.param == Road::Tcp ? "Tcp" : "Pty"; });

}  // namespace
