// What the logger a switch leaves answers late: a reply to a request of
// its stream, or a block of its stream, that reaches the comms window once
// the switch to the next web server is done. The next server's settings
// fail, so that the link goes to the default port, where something takes
// the connection and never answers: none of what the logger left says
// anything there.

#include "LinkFixture.h"

#include "ClosedPort.h"
#include "CommsThread.h"
#include "ControlLibrary.h"
#include "ProbeDataStore.h"
#include "ServerLogins.h"

#include "loggersim/Reply.h"

#include "TestPaths.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

using loggersim::WebAnswer;

constexpr const char* kLatePage = "/custom/boiler.xml";
// The logger left's value of the probe id both loggers list.
constexpr std::uint16_t kSharedProbe = 7;
constexpr std::uint32_t kLeftValue = 4242;

// A kind of answer the logger left sends late.
struct LateAnswer {
    const char* name;
    std::uint16_t code;  // the request answered late; 0: a block of the stream
    std::optional<loggersim::Reply> reply;
};

class LateRepliesTest : public linktest::LinkFixture, public ::testing::WithParamInterface<LateAnswer> {
protected:
    LateRepliesTest()
    {
        ServeFile(kLatePage, "<page/>");
        m_Peer.WithModel([](loggersim::LoggerModel& m) {
            loggersim::LoggerModel::ProbePoint p;
            p.id = kSharedProbe;
            p.name = "Supply";
            p.time = 1;
            p.value = kLeftValue;
            m.probes.push_back(p);
            m.state.clock = 1'700'000'000;
        });
        m_Context.logins = std::make_shared<CServerLogins>();
        m_Context.binding = &m_Binding;
        m_Context.store = &m_Store;
        m_Context.linkStatus = [this](std::string_view text) { m_Statuses.emplace_back(text); };
        m_Context.debugLog = [this](std::string_view line) { m_Lines.emplace_back(line); };
        m_Store.Start();
        EXPECT_EQ(m_Binding.Load(), CControlLibrary::kBound);
        EXPECT_TRUE(m_Silent.Listen());
        m_Context.defaultTcpPort = m_Silent.Port();
        EXPECT_TRUE(m_Failing.Listen());
        m_Failing.SetAnswer("/settings.cgi", WebAnswer::Status(500));
        m_Failing.Hold("/settings.cgi");
        m_Comms = std::make_unique<CCommsWindow>(m_Context);
        m_Thread.SetCommsWindow(m_Comms->GetSafeHwnd());
        EXPECT_TRUE(m_Thread.start());
        EXPECT_EQ(CxSetCommsThreadID(m_Thread.threadId()), TS_COMM_OK);
        EXPECT_TRUE(plat::postMessage(m_Comms->GetSafeHwnd(), WM_COMMS_START_TIMER, 0, 0));
        Settle();
    }
    ~LateRepliesTest() override
    {
        CxSetCommsThreadID(0);
        m_Thread.stop();
        m_Comms.reset();
    }

    // A page's address on the web server of that port, as the main frame posts it.
    void Open(int webPort)
    {
        ASSERT_TRUE(plat::postMessage(m_Comms->GetSafeHwnd(), WM_COMMS_STOP_DOWNLOADS, ++m_Request, 0));
        ASSERT_TRUE(PostCommsSetServer(m_Comms->GetSafeHwnd(), webPort, "127.0.0.1"));
        ASSERT_TRUE(PostCommsQueueFile(m_Comms->GetSafeHwnd(), kLatePage));
    }

    std::vector<ambreltest::Side> Sides() { return {{&m_Peer, &m_Web}, {&m_Peer, &m_Failing}}; }

    // Steps of stepMs, each once the program rests, until done holds.
    bool StepUntil(const std::function<bool()>& done, std::int64_t stepMs = CCommsWindow::kSwitchStepMs)
    {
        return ambreltest::StepUntil(Sides(), m_Clock, done, stepMs, 200);
    }

    std::size_t Asked(std::uint16_t code, int attempt = 1) const
    {
        const std::vector<loggersim::ReceivedRequest> requests = m_Peer.Requests();
        return static_cast<std::size_t>(std::count_if(requests.begin(), requests.end(), [&](const auto& r) {
            return r.code == code && r.attempt >= attempt;
        }));
    }
    std::size_t Lines(std::string_view line) const
    {
        return static_cast<std::size_t>(std::count(m_Lines.begin(), m_Lines.end(), line));
    }

    CControlLibrary m_Binding{testpaths::kRecordingStub};
    CProbeDataStore m_Store;
    CCommsThread m_Thread;
    // The default port: it takes the link and never answers.
    ambreltest::ClosedLoopbackPort m_Silent;
    // Another web server of the host, whose settings fail once released.
    loggersim::WebServer m_Failing{m_Peer};
    plat::WPARAM m_Request = 0;
    std::vector<std::string> m_Statuses;
    std::vector<std::string> m_Lines;
};

// Each kind of answer of the logger left, held until the window is switching
// and handled once the switch is done: its values put nothing in the new
// page's store, its login's refusal is not the new link's, its probe list
// registers nothing, and its stream's last block is dropped.
TEST_P(LateRepliesTest, WhatTheLoggerLeftAnswersLateIsDropped)
{
    const LateAnswer& row = GetParam();
    if (row.reply)
        m_Peer.SetReply(row.code, *row.reply);
    if (row.code != 0) {
        // The request's first sending is not answered: the window waits
        // for it, and the answer to its second is held. Comweave may send
        // it more times before the peer is seen to have it, and never gives
        // it up meanwhile.
        ASSERT_EQ(CxSetMaxRetries(1000), TS_COMM_OK);
        m_Peer.AnswerOnAttempt(row.code, 2);
        ASSERT_NO_FATAL_FAILURE(Open(m_Web.Port()));
        ASSERT_TRUE(StepUntil([&] { return Asked(row.code) > 0; }));
        // The peer holding replies is never idle: the clock goes to the
        // program's next deadline, Comweave's sending it again among them.
        m_Peer.HoldReplies(true);
        for (int step = 0; step < 20 && Asked(row.code, 2) == 0; ++step) {
            ASSERT_TRUE(m_Clock.waitUntilIdle(ambreltest::kGuard));
            Settle();
            if (Asked(row.code, 2) == 0) {
                ASSERT_TRUE(m_Clock.advanceWhenIdle(ambreltest::kGuard));
            }
        }
        ASSERT_TRUE(m_Peer.WaitForRequestWithCode(row.code, 1));
        ASSERT_GT(Asked(row.code, 2), 0u);
    } else {
        ASSERT_NO_FATAL_FAILURE(Open(m_Web.Port()));
        ASSERT_TRUE(StepUntil([&] { return m_Comms->GetStreamState() == CCommsWindow::STREAM_REQUEST_STREAMING; },
                              CCommsWindow::kTickMs));
        // A block handed on at once; the next, within the batch time, waits
        // in the comms thread for it to end.
        const std::size_t seen = Lines("CCommsWindow::OnStreamData");
        ASSERT_TRUE(
            m_Peer.SendStreamBlock(0, 1'700'000'010, 1, std::vector<loggersim::StreamEntry>{{kSharedProbe, 1}}));
        ASSERT_TRUE(RunUntil([&] { return Lines("CCommsWindow::OnStreamData") > seen; }));
        ASSERT_TRUE(ambreltest::Settle(Sides(), m_Clock));
    }

    // The next page, of a web server whose settings are held; the answer of
    // the logger left comes meanwhile.
    ASSERT_NO_FATAL_FAILURE(Open(m_Failing.Port()));
    ASSERT_TRUE(RunUntil([&] { return m_Failing.RequestCount() == 1 && m_Comms->IsBusy(); }));
    const std::size_t blocksSeen = Lines("CCommsWindow::OnStreamData");
    if (row.code != 0) {
        m_Peer.HoldReplies(false);
        ASSERT_TRUE(RunUntil([&] { return m_Comms->GetDeferredCount(WM_COMMS_REPLY) > 0; }));
    } else {
        ASSERT_TRUE(m_Peer.SendStreamBlock(0, 1'700'000'011, 2,
                                           std::vector<loggersim::StreamEntry>{{kSharedProbe, kLeftValue}}));
        ASSERT_TRUE(m_Clock.waitUntilIdle(ambreltest::kGuard));
    }
    m_Failing.Release("/settings.cgi");
    ASSERT_TRUE(RunUntil([&] { return !m_Comms->HasTransfer(); }));
    // The switch's two pauses, short of the comms thread's batch time.
    for (int step = 0; step < 2; ++step) {
        ASSERT_TRUE(ambreltest::Settle(Sides(), m_Clock));
        m_Clock.advance(CCommsWindow::kSwitchStepMs);
    }
    ASSERT_TRUE(ambreltest::Settle(Sides(), m_Clock));
    ASSERT_FALSE(m_Comms->IsBusy());
    ASSERT_EQ(m_Comms->GetTcpPort(), m_Silent.Port());
    if (row.code == 0) {
        m_Clock.advance(CCommsWindow::kSwitchStepMs);
        ASSERT_TRUE(RunUntil([&] { return Lines("CCommsWindow::OnStreamData") > blocksSeen; }))
            << "the block never came after the switch";
    }
    // Into the login of the link the switch went to, which never answers.
    ASSERT_TRUE(StepUntil([&] { return m_Comms->GetStreamState() == CCommsWindow::STREAM_REQUEST_LOGGING_IN; },
                          CCommsWindow::kTickMs));

    EXPECT_EQ(m_Store.GetBlockCount(), 0) << "values of the logger left are in the new page's store";
    EXPECT_TRUE(m_Comms->GetProbeRecords().empty());
    EXPECT_EQ(m_Binding.GetProbePointCount(), 0);
    EXPECT_EQ(m_Comms->GetLinkNotice(), LinkNotice::LoggingIn);
    ASSERT_FALSE(m_Statuses.empty());
    EXPECT_TRUE(m_Statuses.back().ends_with("Logging in to 127.0.0.1...")) << m_Statuses.back();
}

INSTANTIATE_TEST_SUITE_P(
    EachKind, LateRepliesTest,
    ::testing::Values(LateAnswer{"values", TSM_RTGET, std::nullopt},
                      LateAnswer{"loginError", TSM_HTTPASS, loggersim::Reply::Error(loggersim::kErrorNotAuthenticated)},
                      LateAnswer{"probeList", TSM_RTTID, std::nullopt},
                      LateAnswer{"streamBlock", 0, std::nullopt}),
    [](const ::testing::TestParamInfo<LateAnswer>& info) { return std::string(info.param.name); });

}  // namespace
