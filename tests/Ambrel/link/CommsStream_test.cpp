// The comms window's value stream against the logger peer and the real
// Comweave over loopback TCP, on the manual clock: the login with its
// challenge and answer, its failures and their hold-offs, refused requests,
// the probe list in parts, a link that drops while streaming, and the debug
// lines.

#include "LinkFixture.h"

#include "CommsThread.h"
#include "StreamBlocks.h"
#include "ControlLibrary.h"
#include "ProbeDataStore.h"

#include "Comweave.h"
#include "FreshComweave.h"
#include "loggersim/Reply.h"
#include "loggersim/StreamLogin.h"

#include "TestPaths.h"

#include <cstdio>
#include <string_view>

namespace {

using linktest::LinkFixture;
using loggersim::StreamLogin;

class CommsStreamTest : public LinkFixture {
protected:
    CommsStreamTest()
    {
        m_Context.debugLog = [this](std::string_view line) {
            m_Lines.emplace_back(line);
            if (!m_RefuseAfter.empty() && line == m_RefuseAfter) {
                m_RefuseAfter.clear();
                RefuseRequests();
            }
        };
        m_Context.binding = &m_Binding;
        m_Context.store = &m_Store;
        m_Context.setLoggerTime = [this](std::uint32_t t) { m_DocTime = t; };
        m_Store.Start();
        EXPECT_EQ(m_Binding.Load(), CControlLibrary::kBound);
    }

    void AddProbes(int count)
    {
        m_Peer.WithModel([&](loggersim::LoggerModel& m) {
            for (int i = 0; i < count; ++i) {
                loggersim::LoggerModel::ProbePoint p;
                p.id = static_cast<std::uint16_t>(100 + i);
                p.name = "P" + std::to_string(i);
                p.units = "u";
                p.time = 1;
                p.value = static_cast<std::uint32_t>(i);
                m.probes.push_back(p);
            }
        });
    }

    void SetVerdict(StreamLogin::Verdict verdict)
    {
        m_Peer.WithModel([&](loggersim::LoggerModel& m) { m.streamLogin.verdict = verdict; });
    }

    StreamLogin Login()
    {
        StreamLogin login;
        m_Peer.WithModel([&](loggersim::LoggerModel& m) { login = m.streamLogin; });
        return login;
    }

    int State() const { return m_Comms->GetStreamState(); }

    // The "Timer:" lines written since the lines were last cleared.
    std::vector<std::string> TimerLines() const
    {
        std::vector<std::string> lines;
        for (const std::string& line : m_Lines)
            if (line.rfind("Timer:", 0) == 0)
                lines.push_back(line);
        return lines;
    }

    // One tick; then the replies until the state is `state`.
    bool TickUntil(int state)
    {
        Advance(CCommsWindow::kTickMs);
        return RunUntil([&] { return State() == state; });
    }

    // Comweave refuses a request only while its link is not started, and
    // the window sends nothing on a tick that finds the link down. Its debug
    // lines come after that check and before the requests they lead to: the
    // status set from a line makes the next request refused. The link's own
    // status queries wait for its retry tick (ConnectWithoutStatusQueries).
    static void RefuseRequests()
    {
        comweavetest::FreshComweave::SetLinkStatus(TS_LINK_NOT_STARTED);
    }
    static void AcceptRequests()
    {
        comweavetest::FreshComweave::SetLinkStatus(TS_LINK_NET_CONNECTED);
    }
    // The link's retry tick, which asks the talker for its state, put out of
    // the test's reach; the change is handled before the link reports itself
    // connected.
    void ConnectWithoutStatusQueries()
    {
        ASSERT_EQ(CxSetRetryTime(60000), TS_COMM_OK);
        ConnectToPeer();
    }

    // The recording stand-in of TSControls.
    CControlLibrary m_Binding{testpaths::kRecordingStub};
    CProbeDataStore m_Store;
    std::vector<std::string> m_Lines;
    // The debug line after which requests are refused, once; empty: none.
    std::string m_RefuseAfter;
    std::uint32_t m_DocTime = 0;
};

TEST_F(CommsStreamTest, AGoodLoginReachesStateTwoOnTheVerdictAndThreeOnTheNextTick)
{
    ConnectToPeer();
    const std::uint32_t tick = plat::clock().tickCount() + CCommsWindow::kTickMs;
    ASSERT_TRUE(TickUntil(CCommsWindow::STREAM_REQUEST_STATE_INFO));
    const StreamLogin login = Login();
    ASSERT_EQ(login.ticks, std::vector<std::uint32_t>{tick});
    ASSERT_EQ(login.answers.size(), 1u);
    EXPECT_EQ(login.answers[0], loggersim::StreamLoginExpected(tick, login.challenge));
    EXPECT_FALSE(m_Comms->IsBusy());
    // Unanswered, so that the state stays where the tick put it.
    m_Peer.SetReply(TSM_STATEGET, loggersim::Reply::Silent());
    Advance(CCommsWindow::kTickMs);
    EXPECT_EQ(State(), CCommsWindow::STREAM_REQUEST_WAITING_STATE);
    EXPECT_TRUE(m_Peer.WaitForRequestWithCode(TSM_STATEGET));
}

struct LoginFailure {
    StreamLogin::Verdict verdict;
    std::uint32_t holdMs;
};

class CommsStreamLoginFailure : public CommsStreamTest, public ::testing::WithParamInterface<LoginFailure> {};

// A failed login holds the window for its wait and goes idle; the tick due
// meanwhile then logs in again with a fresh tick.
TEST_P(CommsStreamLoginFailure, HoldsTheWindowThenLogsInAgainWithAFreshTick)
{
    SetVerdict(GetParam().verdict);
    ConnectToPeer();
    Advance(CCommsWindow::kTickMs);
    ASSERT_TRUE(RunUntil([&] { return m_Comms->IsBusy(); }));
    EXPECT_EQ(Login().answers.size(), 1u);
    EXPECT_EQ(State(), CCommsWindow::STREAM_REQUEST_IDLE);
    Advance(GetParam().holdMs - 1);
    EXPECT_TRUE(m_Comms->IsBusy());
    EXPECT_EQ(Login().ticks.size(), 1u);
    Advance(1);
    ASSERT_TRUE(RunUntil([&] { return Login().ticks.size() == 2; }));
    const StreamLogin login = Login();
    EXPECT_NE(login.ticks[1], login.ticks[0]);
}

INSTANTIATE_TEST_SUITE_P(Verdicts, CommsStreamLoginFailure,
                         ::testing::Values(LoginFailure{StreamLogin::Verdict::OtherValue, CCommsWindow::kLoginRejectedMs},
                                           LoginFailure{StreamLogin::Verdict::Short, CCommsWindow::kLoginRejectedMs},
                                           LoginFailure{StreamLogin::Verdict::Error, CCommsWindow::kLoginErrorMs},
                                           LoginFailure{StreamLogin::Verdict::OtherResult,
                                                        CCommsWindow::kLoginUnexpectedMs}));

TEST_F(CommsStreamTest, ALoginWithoutAReplyGivesUpAfterFiveHundredTicks)
{
    SetVerdict(StreamLogin::Verdict::Silent);
    ConnectToPeer();
    Advance(CCommsWindow::kTickMs);
    ASSERT_TRUE(RunUntil([&] { return Login().answers.size() == 1; }));
    Settle();
    EXPECT_EQ(State(), CCommsWindow::STREAM_REQUEST_LOGGING_IN);
    for (int i = 1; i < CCommsWindow::kWaitTicks; ++i)
        Advance(CCommsWindow::kTickMs);
    EXPECT_EQ(State(), CCommsWindow::STREAM_REQUEST_LOGGING_IN);
    Advance(CCommsWindow::kTickMs);
    EXPECT_EQ(State(), CCommsWindow::STREAM_REQUEST_IDLE);
    EXPECT_EQ(Login().ticks.size(), 1u);
    Advance(CCommsWindow::kTickMs);
    EXPECT_TRUE(RunUntil([&] { return Login().ticks.size() == 2; }));
}

// A list in three parts is registered whole, in order; the values come, the
// stream is asked for and acknowledged. The debug lines say so, without the
// tick, the challenge or the answer.
TEST_F(CommsStreamTest, AListInThreePartsThenTheValuesThenTheStream)
{
    AddProbes(111);
    m_Peer.WithModel([](loggersim::LoggerModel& m) {
        m.probePartSize = 37;
        m.state.clock = 1721046896u;
    });
    ConnectToPeer();
    ASSERT_TRUE(TickUntil(CCommsWindow::STREAM_REQUEST_STATE_INFO));
    ASSERT_TRUE(TickUntil(CCommsWindow::STREAM_REQUEST_STREAMING));

    std::vector<std::uint32_t> froms;
    int rtGets = 0;
    for (const auto& r : m_Peer.Requests()) {
        if (r.code == TSM_RTTID && r.payload.size() >= 4)
            froms.push_back(std::uint32_t(r.payload[0]) << 24 | std::uint32_t(r.payload[1]) << 16 |
                            std::uint32_t(r.payload[2]) << 8 | r.payload[3]);
        if (r.code == TSM_RTGET) {
            EXPECT_EQ(froms.size(), 3u) << "a value request before the list was complete";
            ++rtGets;
        }
    }
    EXPECT_EQ(froms, (std::vector<std::uint32_t>{0, 37, 74}));
    EXPECT_GE(rtGets, 1);
    const auto& records = m_Comms->GetProbeRecords();
    ASSERT_EQ(records.size(), 111u);
    for (std::size_t i = 0; i < records.size(); ++i)
        EXPECT_EQ(records[i].m_Number, 100u + i);
    EXPECT_EQ(m_Binding.GetProbePointCount(), 111);
    EXPECT_EQ(m_Store.GetBlockCapacity(), 111);
    EXPECT_EQ(m_Comms->GetLoggerTime(), 1721046896u);
    EXPECT_EQ(m_DocTime, 1721046896u);
    ASSERT_GE(m_Store.GetBlockCount(), 1);

    const StreamLogin login = Login();
    const std::vector<std::string> expected = {
        "Timer: STREAM_REQUEST_IDLE", "ORR: HTTPass", "ORR: HTTPass", "Timer: STREAM_REQUEST_STATE_INFO",
        "ORR: StateGet", "ORR: TSM_RTTID 1", "ORR: TSM_RTTID 2", "ORR: TSM_RTTID 3", "ORR: TSM_RTTID 1",
        "ORR: TSM_RTTID 2", "ORR: TSM_RTTID 3", "ORR: TSM_RTTID 1", "ORR: TSM_RTTID 2", "ORR: TSM_RTTID 3",
        "ORR: TSM_RTTID 16", "ORR: TSM_RTGET 1", "ORR: TSM_RTGET 2",
        "RTGET reply: pReplyMessage->m_DataSize = 304", "Got TSM_RTGET reply - 37 Probe Points\n",
        "ORR: TSM_RTGET 3", "RTGET reply  AddNewData: NumProbePoints = 37", "ORR: TSM_RTSTREAMREQ",
    };
    EXPECT_EQ(m_Lines, expected);
    for (const std::uint32_t secret :
         {login.ticks.at(0), login.challenge, login.answers.at(0), std::uint32_t{BRACKWEN_LOGIN_KEY_FOR_TEST}}) {
        char hex[16], dec[16];
        std::snprintf(hex, sizeof hex, "%x", secret);
        std::snprintf(dec, sizeof dec, "%u", secret);
        for (const std::string& line : m_Lines) {
            EXPECT_EQ(line.find(hex), std::string::npos) << line;
            if (secret > 999) {
                EXPECT_EQ(line.find(dec), std::string::npos) << line;
            }
        }
    }
}

TEST_F(CommsStreamTest, AStopWhileStreamingGoesIdleAndTheNextLoginRegistersTheNewListAlone)
{
    AddProbes(3);
    ConnectToPeer();
    ASSERT_TRUE(TickUntil(CCommsWindow::STREAM_REQUEST_STATE_INFO));
    ASSERT_TRUE(TickUntil(CCommsWindow::STREAM_REQUEST_STREAMING));
    EXPECT_EQ(m_Binding.GetProbePointCount(), 3);
    m_Peer.WithModel([](loggersim::LoggerModel& m) { m.probes.resize(2); });
    ASSERT_TRUE(plat::postMessage(m_Comms->GetSafeHwnd(), WM_COMMS_STOP_STREAM, 0, 0));
    Settle();
    EXPECT_EQ(State(), CCommsWindow::STREAM_REQUEST_IDLE);
    EXPECT_EQ(m_Comms->OnStopStream(), 1) << "not streaming";
    ASSERT_TRUE(TickUntil(CCommsWindow::STREAM_REQUEST_STATE_INFO));
    ASSERT_TRUE(TickUntil(CCommsWindow::STREAM_REQUEST_STREAMING));
    EXPECT_EQ(m_Binding.GetProbePointCount(), 2);
    EXPECT_EQ(m_Comms->GetProbeRecords().size(), 2u);
}

// A state reply of the wrong length is ignored; the state then gives up.
TEST_F(CommsStreamTest, AStateReplyOfTheWrongLengthIsIgnoredUntilTheGiveUp)
{
    for (const std::size_t length : {118u, 122u}) {
        SCOPED_TRACE(length);
        m_Peer.SetReply(TSM_STATEGET, loggersim::Reply::Data(loggersim::Bytes(length, 0)));
        if (m_Comms->GetTimerId() == 0)
            ConnectToPeer();
        ASSERT_TRUE(TickUntil(CCommsWindow::STREAM_REQUEST_STATE_INFO));
        const std::size_t asked = m_Peer.Requests().size();
        Advance(CCommsWindow::kTickMs);
        ASSERT_TRUE(RunUntil([&] { return m_Peer.Requests().size() > asked; }));
        ASSERT_TRUE(RunUntil([&] {
            return std::count(m_Lines.begin(), m_Lines.end(), "ORR: StateGet") > 0;
        }));
        m_Lines.clear();
        EXPECT_EQ(State(), CCommsWindow::STREAM_REQUEST_WAITING_STATE);
        for (int i = 1; i < CCommsWindow::kWaitTicks; ++i)
            Advance(CCommsWindow::kTickMs);
        EXPECT_EQ(State(), CCommsWindow::STREAM_REQUEST_WAITING_STATE);
        Advance(CCommsWindow::kTickMs);
        EXPECT_EQ(State(), CCommsWindow::STREAM_REQUEST_IDLE);
    }
}

// Record i of a value reply goes under probe record i's id; records past the
// list are zero entries, and fewer records leave the rest without a value.
TEST_F(CommsStreamTest, ValueRecordsGoUnderTheProbeRecordsIds)
{
    AddProbes(3);
    const auto valueReply = [](int records) {
        loggersim::Bytes b = {0, 0, 0, 0, 0x12, 0x34, 0x56, 0x78};
        for (int i = 0; i < records; ++i) {
            const loggersim::Bytes record = {0, 0, 0, 1, 0, 0, 0, static_cast<std::uint8_t>(10 + i)};
            b.insert(b.end(), record.begin(), record.end());
        }
        return b;
    };
    for (const int records : {5, 2}) {
        SCOPED_TRACE(records);
        m_Peer.SetReply(TSM_RTGET, loggersim::Reply::Data(valueReply(records)));
        if (m_Comms->GetTimerId() == 0)
            ConnectToPeer();
        else
            ASSERT_EQ(m_Comms->OnStopStream(), 0);
        m_Store.Reset();
        m_Store.Start();
        ASSERT_TRUE(TickUntil(CCommsWindow::STREAM_REQUEST_STATE_INFO));
        ASSERT_TRUE(TickUntil(CCommsWindow::STREAM_REQUEST_STREAMING));
        ASSERT_EQ(m_Store.GetBlockCount(), 1);
        const CProbeDataBlock& block = *m_Store.GetBlock(0);
        ASSERT_EQ(block.GetCount(), records);
        for (int i = 0; i < records; ++i) {
            const ProbeEntry e = block.GetEntry(i);
            EXPECT_EQ(e.probe, i < 3 ? 100 + i : 0) << i;
            EXPECT_EQ(e.value, i < 3 ? std::uint32_t(10 + i) : 0u) << i;
        }
    }
}

// The thread hands on stream blocks of at least 8 bytes, unchanged, in
// batches: a block after a quiet spell at once, those that follow within the
// batch time together when it is over; nothing while no window is set.
TEST_F(CommsStreamTest, TheThreadHandsOnStreamBlocksInBatches)
{
    std::vector<std::vector<const CReplyMessage*>> batches;
    plat::ui::QtWindow target{[&](plat::Message& m) {
        if (m.message != WM_COMMS_VALUES)
            return;
        const std::unique_ptr<CStreamBlocks> blocks = m.take<CStreamBlocks>();
        std::vector<const CReplyMessage*> batch;
        for (const auto& block : blocks->blocks)
            batch.push_back(block.get());
        batches.push_back(batch);
    }};
    CCommsThread thread;
    thread.SetCommsWindow(target.handle());
    const auto post = [&](std::uint16_t code, std::size_t size) {
        std::vector<std::uint8_t> data(size, 0);
        auto* m = new CReplyMessage(code, 0, data.data(), static_cast<std::uint32_t>(size));
        EXPECT_TRUE(thread.postThreadMessage(WM_COMMS_UNSOLICITED, 0, reinterpret_cast<plat::LPARAM>(m),
                                             &plat::deleteObject<CReplyMessage>));
        thread.pumpPending();
        Settle();
        return m;
    };
    const auto batchTimeOver = [&] {
        m_Clock.advance(CCommsThread::kBatchMs);
        thread.pumpPending();
        Settle();
    };
    const CReplyMessage* eight = post(71, 8);
    EXPECT_EQ(batches, (std::vector<std::vector<const CReplyMessage*>>{{eight}})) << "after a quiet spell, at once";
    const CReplyMessage* nine = post(71, 9);
    post(71, 7);
    post(70, 16);
    const CReplyMessage* ten = post(71, 10);
    EXPECT_EQ(batches.size(), 1u) << "within the batch time: held";
    m_Clock.advance(CCommsThread::kBatchMs - 1);
    thread.pumpPending();
    Settle();
    EXPECT_EQ(batches.size(), 1u);
    m_Clock.advance(1);
    thread.pumpPending();
    Settle();
    ASSERT_EQ(batches.size(), 2u);
    EXPECT_EQ(batches[1], (std::vector<const CReplyMessage*>{nine, ten})) << "in order, the short and others dropped";
    batchTimeOver();
    const CReplyMessage* later = post(71, 16);
    ASSERT_EQ(batches.size(), 3u) << "a quiet spell again";
    EXPECT_EQ(batches[2], std::vector<const CReplyMessage*>{later});
    thread.SetCommsWindow(0);
    post(71, 16);
    batchTimeOver();
    EXPECT_EQ(batches.size(), 3u);
}

// A refused request holds the window for its wait, as a failed login does:
// no tick is handled meanwhile, and the tick due then sends it again.
struct RefusedRequest {
    const char* refusedAfter;  // the debug line after which the request is refused
    int stateBefore;           // the stream's state when the tick comes
    std::uint32_t holdMs;
    int stateHeld;             // the state while held
    std::uint16_t sentAgain;   // the request the tick after the wait sends
};

class CommsStreamRefusedRequest : public CommsStreamTest, public ::testing::WithParamInterface<RefusedRequest> {};

TEST_P(CommsStreamRefusedRequest, HoldsTheWindowForItsWaitThenTheTickSendsAgain)
{
    const RefusedRequest& row = GetParam();
    ConnectWithoutStatusQueries();
    if (row.stateBefore == CCommsWindow::STREAM_REQUEST_STATE_INFO) {
        ASSERT_TRUE(TickUntil(CCommsWindow::STREAM_REQUEST_STATE_INFO));
    }
    m_RefuseAfter = row.refusedAfter;
    Advance(CCommsWindow::kTickMs);
    // The login's first reply comes in real time.
    ASSERT_TRUE(RunUntil([&] { return m_Comms->IsBusy(); }));
    ASSERT_TRUE(m_RefuseAfter.empty()) << "the line never came";
    AcceptRequests();
    EXPECT_EQ(State(), row.stateHeld);
    const auto requests = m_Peer.Requests();
    const auto sentBefore = static_cast<std::size_t>(
        std::count_if(requests.begin(), requests.end(), [&](const auto& r) { return r.code == row.sentAgain; }));
    m_Lines.clear();
    // The hold starts on the clock as it stands: the reply and the tick
    // leave it where the tick put it.
    Advance(row.holdMs - 1);
    EXPECT_TRUE(m_Comms->IsBusy());
    EXPECT_EQ(TimerLines(), std::vector<std::string>{}) << "a tick was handled while held";
    Advance(1);
    EXPECT_EQ(TimerLines().size(), 1u) << "the tick due meanwhile, once";
    ASSERT_TRUE(m_Peer.WaitForRequestWithCode(row.sentAgain, sentBefore));
    if (row.sentAgain == TSM_HTTPASS) {
        // A fresh tick, taken when the wait ended.
        const std::uint32_t now = plat::clock().tickCount();
        EXPECT_TRUE(RunUntil([&] { return !Login().ticks.empty() && Login().ticks.back() == now; }));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Requests, CommsStreamRefusedRequest,
    ::testing::Values(
        // The login's first request, on the idle tick.
        RefusedRequest{"Timer: STREAM_REQUEST_IDLE", CCommsWindow::STREAM_REQUEST_IDLE, CCommsWindow::kIdleRefusedMs,
                       CCommsWindow::STREAM_REQUEST_IDLE, TSM_HTTPASS},
        // Its second, the answer to the challenge.
        RefusedRequest{"ORR: HTTPass", CCommsWindow::STREAM_REQUEST_IDLE, CCommsWindow::kLoginRejectedMs,
                       CCommsWindow::STREAM_REQUEST_IDLE, TSM_HTTPASS},
        // The state request after the login.
        RefusedRequest{"Timer: STREAM_REQUEST_STATE_INFO", CCommsWindow::STREAM_REQUEST_STATE_INFO,
                       CCommsWindow::kStateRefusedMs, CCommsWindow::STREAM_REQUEST_STATE_INFO,
                       TSM_STATEGET}));

// A refused value request ends the stream at once, without a wait.
TEST_F(CommsStreamTest, ARefusedValueRequestGoesIdleWithoutAWait)
{
    AddProbes(2);
    m_Peer.SetReply(TSM_RTGET, loggersim::Reply::Silent());
    ConnectWithoutStatusQueries();
    ASSERT_TRUE(TickUntil(CCommsWindow::STREAM_REQUEST_STATE_INFO));
    ASSERT_TRUE(TickUntil(CCommsWindow::STREAM_REQUEST_GETTING_PROBES));
    m_RefuseAfter = "Timer: STREAM_REQUEST_GETTING_PROBES";
    Advance(CCommsWindow::kTickMs);
    ASSERT_TRUE(m_RefuseAfter.empty());
    AcceptRequests();
    EXPECT_EQ(State(), CCommsWindow::STREAM_REQUEST_IDLE);
    EXPECT_FALSE(m_Comms->IsBusy());
    m_Lines.clear();
    Advance(CCommsWindow::kTickMs);
    EXPECT_EQ(TimerLines(), std::vector<std::string>{"Timer: STREAM_REQUEST_IDLE"});
    EXPECT_TRUE(RunUntil([&] { return Login().ticks.size() == 2; })) << "a new login";
}

// Each state's tick writes its own line; the streaming state writes none.
// The peer answers every request.
constexpr int kNoneSilent = -1;

struct TimerLine {
    int state;
    int silent;        // the code of the request the peer leaves unanswered, so that the state stays
    const char* line;  // empty: no line
};

class CommsStreamTimerLine : public CommsStreamTest, public ::testing::WithParamInterface<TimerLine> {};

TEST_P(CommsStreamTimerLine, TheTickWritesTheStatesLine)
{
    const TimerLine& row = GetParam();
    AddProbes(2);
    if (row.silent == TSM_HTTPASS)
        SetVerdict(StreamLogin::Verdict::Silent);
    else if (row.silent != kNoneSilent)
        m_Peer.SetReply(static_cast<std::uint16_t>(row.silent), loggersim::Reply::Silent());
    ConnectToPeer();
    if (row.state == CCommsWindow::STREAM_REQUEST_LOGGING_IN) {
        Advance(CCommsWindow::kTickMs);
        // The challenge answered: the peer stays silent to the answer.
        ASSERT_TRUE(RunUntil([&] { return Login().answers.size() == 1; }));
        Settle();
    } else if (row.state != CCommsWindow::STREAM_REQUEST_IDLE) {
        ASSERT_TRUE(TickUntil(CCommsWindow::STREAM_REQUEST_STATE_INFO));
        if (row.state != CCommsWindow::STREAM_REQUEST_STATE_INFO) {
            ASSERT_TRUE(TickUntil(row.state));
        }
    }
    if (row.silent != kNoneSilent) {
        ASSERT_TRUE(m_Peer.WaitForRequestWithCode(static_cast<std::uint16_t>(row.silent)))
            << "the silent request went out before the tick";
    }
    Settle();
    ASSERT_EQ(State(), row.state);
    m_Lines.clear();
    Advance(CCommsWindow::kTickMs);
    const std::vector<std::string> expected =
        *row.line ? std::vector<std::string>{row.line} : std::vector<std::string>{};
    EXPECT_EQ(TimerLines(), expected);
}

INSTANTIATE_TEST_SUITE_P(
    States, CommsStreamTimerLine,
    ::testing::Values(
        TimerLine{CCommsWindow::STREAM_REQUEST_IDLE, kNoneSilent, "Timer: STREAM_REQUEST_IDLE"},
        TimerLine{CCommsWindow::STREAM_REQUEST_LOGGING_IN, TSM_HTTPASS, "Timer: STREAM_REQUEST_LOGGING_IN"},
        TimerLine{CCommsWindow::STREAM_REQUEST_STATE_INFO, kNoneSilent, "Timer: STREAM_REQUEST_STATE_INFO"},
        TimerLine{CCommsWindow::STREAM_REQUEST_WAITING_STATE, TSM_STATEGET,
                  "Timer: STREAM_REQUEST_WAITING_STATE"},
        TimerLine{CCommsWindow::STREAM_REQUEST_WAITING_RTTID, TSM_RTTID,
                  "Timer: STREAM_REQUEST_WAITING_RTTID"},
        TimerLine{CCommsWindow::STREAM_REQUEST_GETTING_PROBES, TSM_RTGET,
                  "Timer: STREAM_REQUEST_GETTING_PROBES"},
        TimerLine{CCommsWindow::STREAM_REQUEST_WAITING_STREAM_ACK, TSM_RTSTREAMREQ,
                  "Timer: STREAM_REQUEST_WAITING_STREAM_ACK"},
        TimerLine{CCommsWindow::STREAM_REQUEST_STREAMING, kNoneSilent, ""}));

// A link that drops while streaming and is back before the next tick but one
// holds the verify state for 250 ticks, then logs in afresh; one still down
// at that tick ends the stream at once. The clock is moved so that the
// link's reconnection (every 100 ms of the clock) cannot fall due together
// with a tick: the tick that finds the link down comes first.
class CommsStreamLinkDrop : public CommsStreamTest, public ::testing::WithParamInterface<bool> {
protected:
    // Streaming, then the connection cut three quarters into a tick.
    void StreamThenCut(bool refuseReconnection)
    {
        AddProbes(2);
        ConnectToPeer();
        ASSERT_TRUE(TickUntil(CCommsWindow::STREAM_REQUEST_STATE_INFO));
        ASSERT_TRUE(TickUntil(CCommsWindow::STREAM_REQUEST_STREAMING));
        Advance(CCommsWindow::kTickMs - kBeforeTickMs);
        if (refuseReconnection)
            m_Peer.RefuseConnections(std::chrono::minutes(5));
        m_Peer.CutConnection();
        ASSERT_TRUE(RunUntil([] { return CxGetCommsStatus() == TS_LINK_NET_NOT_CONNECTED; }));
        m_Lines.clear();
        // The tick: the talker's next attempt is still 50 ms or more away.
        Advance(kBeforeTickMs);
        ASSERT_EQ(State(), CCommsWindow::STREAM_REQUEST_VERIFY);
        EXPECT_EQ(m_Comms->GetTickCounter(), 0);
        EXPECT_EQ(TimerLines(), std::vector<std::string>{}) << "a tick that finds the link down writes no line";
    }

    // Moves the clock in steps short of the next tick until the link is up
    // again, each once the link's threads wait with nothing else to do: the
    // reconnection falls due 100 ms after the loss was seen, and the
    // connection the talker makes then is told at once.
    bool StepUntilBackBeforeTheTick()
    {
        for (int moved = 0; moved + kBeforeTickMs < CCommsWindow::kTickMs; moved += kBeforeTickMs) {
            if (!m_Clock.waitUntilIdle(ambreltest::kGuard))
                return false;
            Advance(kBeforeTickMs);
            if (!m_Clock.waitUntilIdle(ambreltest::kGuard))
                return false;
            if (CxGetCommsStatus() == TS_LINK_NET_CONNECTED)
                return m_Peer.WaitForConnection(2);
        }
        return false;
    }

    static constexpr std::int64_t kBeforeTickMs = 50;
};

TEST_P(CommsStreamLinkDrop, VerifiesFor250TicksWhenBackElseEndsAtOnce)
{
    const bool back = GetParam();
    ASSERT_NO_FATAL_FAILURE(StreamThenCut(!back));
    if (!back) {
        Advance(CCommsWindow::kTickMs);
        EXPECT_EQ(State(), CCommsWindow::STREAM_REQUEST_IDLE);
        EXPECT_EQ(m_Comms->GetTickCounter(), 0);
        m_Peer.AcceptConnections();
        return;
    }
    ASSERT_TRUE(StepUntilBackBeforeTheTick());
    ASSERT_EQ(State(), CCommsWindow::STREAM_REQUEST_VERIFY);
    m_Lines.clear();
    for (int i = 1; i < CCommsWindow::kVerifyTicks; ++i)
        Advance(CCommsWindow::kTickMs);
    EXPECT_EQ(State(), CCommsWindow::STREAM_REQUEST_VERIFY);
    EXPECT_EQ(m_Comms->GetTickCounter(), CCommsWindow::kVerifyTicks - 1);
    const std::vector<std::string> verify(CCommsWindow::kVerifyTicks - 1, "Timer: STREAM_REQUEST_VERIFY");
    EXPECT_EQ(TimerLines(), verify);
    Advance(CCommsWindow::kTickMs);
    EXPECT_EQ(State(), CCommsWindow::STREAM_REQUEST_IDLE);
    EXPECT_EQ(Login().ticks.size(), 1u);
    const std::uint32_t tick = plat::clock().tickCount() + CCommsWindow::kTickMs;
    ASSERT_TRUE(TickUntil(CCommsWindow::STREAM_REQUEST_STATE_INFO));
    EXPECT_EQ(Login().ticks, (std::vector<std::uint32_t>{Login().ticks.at(0), tick}));
    ASSERT_TRUE(TickUntil(CCommsWindow::STREAM_REQUEST_STREAMING));
}

INSTANTIATE_TEST_SUITE_P(BackOrNot, CommsStreamLinkDrop, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "BackBeforeTheNextTick" : "StillDownAtTheNextTick";
                         });

}  // namespace
