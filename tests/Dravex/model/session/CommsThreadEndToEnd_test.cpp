// The comms thread behind a real link: the logger peer sends stream blocks,
// exceptions and trace text over loopback TCP to a link started through the
// Cx functions, and each arrives where Dravex expects it.

#include "CommsThreadTestSupport.h"

#include "LoggerSession.h"

#include "loggersim/LoggerPeer.h"

#include <gtest/gtest.h>

using namespace commstest;

namespace {

TEST(CommsThreadEndToEnd, LoggerMessagesReachTheirReceivers)
{
    g_repliesDeleted = 0;
    loggersim::LoggerPeer peer;  // big-endian, as a logger
    ASSERT_TRUE(peer.ListenTcp());
    ComweaveInstance comweave;
    CLoggerSession session;
    MainWindowStandIn mainWindow;

    // The trace window shares the main window's queue; its messages come
    // back in the same order.
    std::vector<std::string> traces;
    plat::QueueWindow traceWindow(mainWindow.queue(), [&](plat::Message& m) {
        if (m.message != WM_TRACE_TEXT)
            return;
        auto reply = m.take<CReplyMessage>();
        traces.emplace_back(reinterpret_cast<const char*>(reply->m_pData));
    });

    std::unique_ptr<plat::MessageThread> thread = CreateCommsThread(&session);
    ASSERT_EQ(CxInitComweave(), TS_COMM_OK);
    ASSERT_EQ(CxSetEndian(1), TS_COMM_OK);
    ASSERT_EQ(CxSetCommunicationType(1), TS_COMM_OK);
    ASSERT_EQ(CxSetNetworkServer("127.0.0.1", peer.TcpPort()), TS_COMM_OK);
    ASSERT_EQ(CxSetCommsThreadID(thread->threadId()), TS_COMM_OK);
    ASSERT_EQ(CxStartupComms(), TS_COMM_OK);
    ASSERT_TRUE(peer.WaitForConnection(1));
    ASSERT_TRUE(thread->postThreadMessage(WM_SET_TRACE_WINDOW, 0, static_cast<plat::LPARAM>(traceWindow.handle())));

    const std::vector<loggersim::StreamEntry> entries = {{7, 0x11223344}, {8, 0xFFFFFFFE}, {300, 5}};
    ASSERT_TRUE(peer.SendStreamBlock(0x01020304, 1'700'000'123, 42, entries));
    const loggersim::ExceptionRecord fatal{0, 258, 0, 0, std::string(22, 'W')};
    const loggersim::ExceptionRecord second{0, 256, 0, 0, "second"};
    ASSERT_TRUE(peer.SendExceptions(0xE000, std::vector{fatal, second}));
    ASSERT_TRUE(peer.SendExceptions(0xE001, std::vector{loggersim::ExceptionRecord{0, 5, 0, 0, "Bad icon"}}));
    ASSERT_TRUE(peer.SendExceptions(0xE002, std::vector{loggersim::ExceptionRecord{0, 777, 0, 0, ""}}));
    ASSERT_TRUE(peer.SendNotifyValue(99));
    ASSERT_TRUE(peer.SendTraceText("trace line"));

    // Probe values, the notice, the run state and the trace text, in order.
    const auto got = mainWindow.WaitFor(3);
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0].message, WM_PROBE_VALUES);
    EXPECT_EQ(got[0].wParam, 3u);
    const ProbeStreamHeader h = ReadProbeHeader(got[0].block.data());
    EXPECT_EQ(h.streamId, 0x01020304u);
    EXPECT_EQ(h.blockTime, 1'700'000'123u);
    EXPECT_EQ(h.blockNumber, 42);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const ProbeEntry e = ReadProbeEntry(got[0].block.data(), i);
        EXPECT_EQ(e.probe, entries[i].probe);
        EXPECT_EQ(e.value, entries[i].value);
    }
    EXPECT_EQ(got[1].message, WM_SHOW_NOTICE);
    EXPECT_EQ(got[1].notice, "Fatal runtime exception: " + std::string(22, 'W'));
    EXPECT_EQ(got[2].message, WM_LOGGER_RUN_STATE);
    EXPECT_EQ(got[2].wParam, 1u);
    EXPECT_TRUE(session.IsLoggerEnabled());
    ASSERT_TRUE(mainWindow.WaitUntil([&] { return !traces.empty(); }));
    EXPECT_EQ(traces, std::vector<std::string>{"trace line"});

    // The trace text came last, so every line before it is written.
    const auto events = comweave.Events();
    auto has = [&](const std::string& text) { return std::find(events.begin(), events.end(), text) != events.end(); };
    EXPECT_TRUE(has("Fatal runtime exception: " + std::string(22, 'W')));
    EXPECT_TRUE(has("Runtime error exception: Bad icon"));
    EXPECT_TRUE(has("Status: Logger enabled"));

    EXPECT_TRUE(thread->stop(60000));
    CxSetCommsThreadID(0);
}

}  // namespace
