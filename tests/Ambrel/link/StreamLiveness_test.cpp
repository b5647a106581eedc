// The value stream held to what the logger sends, against the logger peer
// and the real Comweave over loopback TCP with the comms thread, on the
// manual clock: a link replaced between two ticks, a stream that stops
// without a word, blocks outside the stream or of unlisted probe points, a
// logger without probe points, a host never reached, a picture that
// trickles beside the stream (and a switch that waits for it), and what the
// status bar is told meanwhile.

#include "LinkFixture.h"

#include "ClosedPort.h"

#include "CommsThread.h"
#include "ControlLibrary.h"
#include "ProbeDataStore.h"

#include "TestPaths.h"

#include <algorithm>
#include <ostream>
#include <string_view>

namespace {

using linktest::LinkFixture;

constexpr const char* kHost = "127.0.0.1";

class LiveStreamTest : public LinkFixture {
protected:
    LiveStreamTest()
    {
        m_Context.debugLog = [this](std::string_view line) { m_Lines.emplace_back(line); };
        m_Context.linkStatus = [this](std::string_view text) { m_Told.emplace_back(text); };
        m_Context.binding = &m_Binding;
        m_Context.store = &m_Store;
        m_Store.Start();
        EXPECT_EQ(m_Binding.Load(), CControlLibrary::kBound);
        m_Peer.WithModel([](loggersim::LoggerModel& m) {
            for (std::uint16_t id : {11, 12}) {
                loggersim::LoggerModel::ProbePoint p;
                p.id = id;
                p.name = "P" + std::to_string(id);
                p.time = 1;
                p.value = id;
                m.probes.push_back(p);
            }
            m.state.clock = 1'700'000'000;
        });
    }
    ~LiveStreamTest() override
    {
        CxSetCommsThreadID(0);
        m_Thread.stop();
    }

    // Connected, the comms thread handing the stream's blocks to the window.
    void ConnectWithThread()
    {
        ConnectToPeer();
        m_Thread.SetCommsWindow(m_Comms->GetSafeHwnd());
        ASSERT_TRUE(m_Thread.start());
        ASSERT_EQ(CxSetCommsThreadID(m_Thread.threadId()), TS_COMM_OK);
    }

    int State() const { return m_Comms->GetStreamState(); }
    // A tick, and more while the program waits on the clock short of the
    // state (a login lost with a connection the link replaced is begun
    // again on a later tick): the state is waited for, not one tick's work.
    bool TickUntil(int state)
    {
        return ambreltest::StepUntil(
            m_Peer, m_Web, m_Clock, [&] { return State() == state; }, CCommsWindow::kTickMs, kStepsToAState);
    }
    static constexpr int kStepsToAState = 50;
    void ToStreaming()
    {
        ASSERT_TRUE(TickUntil(CCommsWindow::STREAM_REQUEST_STATE_INFO));
        ASSERT_TRUE(TickUntil(CCommsWindow::STREAM_REQUEST_STREAMING));
    }
    void Ticks(int n)
    {
        for (int i = 0; i < n; ++i)
            Advance(CCommsWindow::kTickMs);
    }

    // The program and the peer at rest: what they are yet to do for what
    // came so far is done, so that a count read next is the last one.
    bool AtRest() { return ambreltest::Settle(m_Peer, m_Web, m_Clock); }

    std::size_t Requests(std::uint16_t code) const
    {
        const auto all = m_Peer.Requests();
        return static_cast<std::size_t>(
            std::count_if(all.begin(), all.end(), [&](const auto& r) { return r.code == code; }));
    }
    std::size_t BlocksSeen() const
    {
        return static_cast<std::size_t>(std::count(m_Lines.begin(), m_Lines.end(), "CCommsWindow::OnStreamData"));
    }
    // Batches of blocks that came while the window waited, dropped then.
    std::size_t BatchesDroppedWaiting() const
    {
        return static_cast<std::size_t>(
            std::count(m_Lines.begin(), m_Lines.end(), "Stream blocks dropped: the window waits"));
    }
    std::string Told() const { return m_Told.empty() ? std::string() : m_Told.back(); }

    // A block the peer sends unasked, and its arrival at the window.
    bool SendBlock(std::uint32_t time, std::uint16_t number, std::vector<loggersim::StreamEntry> entries)
    {
        const std::size_t seen = BlocksSeen();
        if (!m_Peer.SendStreamBlock(0, time, number, entries))
            return false;
        // A block within the batch time of the last waits for its end: the
        // clock moves a tick once the program waits for it, never before
        // the comms thread has set that wait (a move ahead of it is missed).
        return ambreltest::StepUntil(
            m_Peer, m_Web, m_Clock, [&] { return BlocksSeen() > seen; }, CCommsWindow::kTickMs, 1);
    }

    // The entries of the store's newest block.
    std::vector<std::pair<int, std::uint32_t>> Newest() const
    {
        std::vector<std::pair<int, std::uint32_t>> entries;
        if (const CProbeDataBlock* block = m_Store.GetBlock(m_Store.GetBlockCount() - 1))
            for (int i = 0; i < block->GetCount(); ++i)
                entries.emplace_back(block->GetEntry(i).probe, block->GetEntry(i).value);
        return entries;
    }

    CControlLibrary m_Binding{testpaths::kRecordingStub};
    CProbeDataStore m_Store;
    CCommsThread m_Thread;
    std::vector<std::string> m_Lines;
    std::vector<std::string> m_Told;
};

// The logger drops the link while streaming and Comweave's talker has it
// back before the next tick: no status query saw it go, and the new
// connection has no stream. The window takes the reconnection for the drop
// it is: the verify state on the next tick, then, its wait over, the login
// and the stream asked for again, and the logger's new values.
TEST_F(LiveStreamTest, AReconnectionBetweenTwoTicksIsADropAndTheStreamIsAskedForAgain)
{
    ConnectWithThread();
    ToStreaming();
    EXPECT_EQ(Told(), "Ready");
    // Right after a tick: the talker's reconnection, 100 ms after it sees
    // the loss, comes before the next.
    m_Peer.CutConnectionEndingStream();
    ASSERT_TRUE(RunUntil([] { return CxGetCommsStatus() == TS_LINK_NET_NOT_CONNECTED; }));
    // Each step once the link's threads wait with nothing else to do; the
    // connection the talker makes is told at once.
    std::int64_t moved = 0;
    for (; moved < CCommsWindow::kTickMs - 50 && CxGetCommsStatus() != TS_LINK_NET_CONNECTED; moved += 50) {
        ASSERT_TRUE(m_Clock.waitUntilIdle(ambreltest::kGuard));
        Advance(50);
        ASSERT_TRUE(m_Clock.waitUntilIdle(ambreltest::kGuard));
    }
    ASSERT_TRUE(m_Peer.WaitForConnection(2));
    ASSERT_EQ(m_Peer.ConnectionCount(), 2) << "back before the tick";
    ASSERT_TRUE(RunUntil([] { return CxGetCommsStatus() == TS_LINK_NET_CONNECTED; }));
    ASSERT_EQ(State(), CCommsWindow::STREAM_REQUEST_STREAMING);
    m_Peer.WithModel([](loggersim::LoggerModel& m) {
        m.probes[0].value = 110;
        m.probes[1].value = 120;
        m.state.clock += 60;
    });

    Advance(CCommsWindow::kTickMs - moved);
    EXPECT_EQ(State(), CCommsWindow::STREAM_REQUEST_VERIFY) << "on the next tick";
    EXPECT_EQ(Told(), "Link to 127.0.0.1 lost - reconnecting");
    Ticks(CCommsWindow::kVerifyTicks - 1);
    EXPECT_EQ(State(), CCommsWindow::STREAM_REQUEST_VERIFY);
    Advance(CCommsWindow::kTickMs);
    EXPECT_EQ(State(), CCommsWindow::STREAM_REQUEST_IDLE);
    EXPECT_EQ(Told(), "Link to 127.0.0.1 lost - reconnecting") << "until values come again";
    ToStreaming();
    EXPECT_EQ(m_Peer.Model().streamLogin.ticks.size(), 2u);
    EXPECT_EQ(Requests(TSM_RTSTREAMREQ), 2u);
    EXPECT_EQ(Newest(), (std::vector<std::pair<int, std::uint32_t>>{{11, 110}, {12, 120}}));
    EXPECT_EQ(Told(), "Ready");
}

// A stream that stops without a word: once no block has come for ten scan
// intervals, and at least 10 s, the stream is asked for again, and the
// status bar says no live values come until a block does.
TEST_F(LiveStreamTest, AStreamSilentForTenScanIntervalsIsAskedForAgain)
{
    ConnectWithThread();
    ToStreaming();
    const int ticksIn10s = static_cast<int>(CCommsWindow::kSilenceMinMs / CCommsWindow::kTickMs);
    // No block at all: 10 s from the acknowledgement.
    Ticks(ticksIn10s - 1);
    ASSERT_TRUE(AtRest());
    EXPECT_EQ(Requests(TSM_RTSTREAMREQ), 1u);
    EXPECT_EQ(Told(), "Ready");
    Advance(CCommsWindow::kTickMs);
    ASSERT_TRUE(m_Peer.WaitForRequestWithCode(TSM_RTSTREAMREQ, 1));
    ASSERT_TRUE(RunUntil([&] { return State() == CCommsWindow::STREAM_REQUEST_STREAMING; })) << "acknowledged";
    EXPECT_EQ(Told(), "No live values from 127.0.0.1");

    // Blocks 3 s apart by the logger's clock: ten intervals are 30 s.
    ASSERT_TRUE(SendBlock(1'700'000'100, 1, {{11, 5}}));
    EXPECT_EQ(Told(), "Ready");
    ASSERT_TRUE(SendBlock(1'700'000'103, 2, {{11, 6}}));
    EXPECT_EQ(m_Comms->GetSilenceLimitMs(), 30000u);
    const int ticksIn30s = 30000 / static_cast<int>(CCommsWindow::kTickMs);
    Ticks(ticksIn30s - 1);
    ASSERT_TRUE(AtRest());
    EXPECT_EQ(Requests(TSM_RTSTREAMREQ), 2u);
    Advance(CCommsWindow::kTickMs);
    EXPECT_TRUE(m_Peer.WaitForRequestWithCode(TSM_RTSTREAMREQ, 2));
}

// A page's picture that its web server trickles (a byte every 5 s, each
// within the silence) holds the live values back in nothing: the login, the
// probe list, the values and the stream's blocks go on beside the download,
// which ends as it would have.
TEST_F(LiveStreamTest, ThePageValuesComeWhileAPictureTrickles)
{
    const std::string picture(2000, 'g');
    m_Web.SetAnswer("/custom/boiler.gif", loggersim::WebAnswer::Stall(linktest::BytesOf(picture), 10));
    ConnectWithThread();
    ASSERT_TRUE(PostCommsQueueFile(m_Comms->GetSafeHwnd(), "/custom/boiler.gif"));
    Settle();
    // The tick that starts the download also starts the login.
    Advance(CCommsWindow::kTickMs);
    ASSERT_TRUE(RunUntil([&] { return m_Comms->GetDownloadedBytes() == 10; }));
    std::int64_t written = 10;
    const auto trickle = [&] {
        m_Web.SendMore("/custom/boiler.gif", 1);
        ++written;
        return RunUntil([&] { return m_Comms->GetDownloadedBytes() == written; });
    };
    for (int byte = 0; byte < 5; ++byte) {
        ASSERT_TRUE(trickle());
        if (ambreltest::StepUntil(
                m_Peer, m_Web, m_Clock, [&] { return State() == CCommsWindow::STREAM_REQUEST_STREAMING; },
                CCommsWindow::kTickMs, 5000 / CCommsWindow::kTickMs))
            break;
    }
    ASSERT_EQ(State(), CCommsWindow::STREAM_REQUEST_STREAMING) << "the stream waited for the picture";
    EXPECT_TRUE(m_Comms->HasDownloads());
    EXPECT_EQ(Newest(), (std::vector<std::pair<int, std::uint32_t>>{{11, 11}, {12, 12}}));
    EXPECT_EQ(Told(), "Ready");
    ASSERT_TRUE(trickle());
    ASSERT_TRUE(SendBlock(1'700'000'010, 1, {{11, 7}, {12, 9}}));
    EXPECT_EQ(Newest(), (std::vector<std::pair<int, std::uint32_t>>{{11, 7}, {12, 9}}));
    EXPECT_TRUE(m_Comms->HasDownloads());

    // The rest of the picture.
    m_Web.SendMore("/custom/boiler.gif", picture.size());
    const std::vector<linktest::Told>& reports = LinkFixture::m_Told;
    ASSERT_TRUE(RunUntil([&] { return reports.size() == 2; }));
    EXPECT_EQ(reports,
              (std::vector<linktest::Told>{{WM_DOWNLOAD_DONE, "/custom/boiler.gif"}, {WM_DOWNLOAD_ALLDONE, ""}}));
    EXPECT_EQ(linktest::FileText(Cache() / "boiler.gif"), picture);
    EXPECT_EQ(State(), CCommsWindow::STREAM_REQUEST_STREAMING);
}

// Blocks count only while streaming, and only of the probe points the
// logger listed: while streaming, a block that names an unlisted id is not
// what the logger sends for the page and is refused whole, its other values
// too; after a Reload whose login the logger refuses, its stream, still
// running, adds nothing to the store, and the status bar says the login
// was refused.
TEST_F(LiveStreamTest, StreamBlocksCountOnlyWhileStreamingAndOnlyForListedProbes)
{
    ConnectWithThread();
    ToStreaming();
    ASSERT_TRUE(SendBlock(1'700'000'010, 1, {{11, 7}, {12, 9}}));
    EXPECT_EQ(Newest(), (std::vector<std::pair<int, std::uint32_t>>{{11, 7}, {12, 9}}));
    ASSERT_TRUE(SendBlock(1'700'000'011, 2, {{11, 17}, {99, 8}, {12, 19}}));
    ASSERT_TRUE(SendBlock(1'700'000'012, 3, {{99, 10}}));
    EXPECT_EQ(Newest(), (std::vector<std::pair<int, std::uint32_t>>{{11, 7}, {12, 9}}));
    EXPECT_EQ(std::count(m_Lines.begin(), m_Lines.end(),
                         "Stream block refused: it names probe point 99, which was not asked for"),
              2);

    m_Peer.WithModel([](loggersim::LoggerModel& m) {
        m.streamLogin.refused = true;
        m.streamsUnasked = true;
        m.streamIntervalMs = 20;
    });
    ASSERT_TRUE(plat::postMessage(m_Comms->GetSafeHwnd(), WM_COMMS_STOP_STREAM, 0, 0));
    Settle();
    m_Store.Clear();
    Advance(CCommsWindow::kTickMs);
    ASSERT_TRUE(m_Peer.WaitForRequestWithCode(TSM_HTTPASS, 2));
    ASSERT_TRUE(RunUntil([&] { return Told() == "Login refused by 127.0.0.1"; })) << Told();
    const std::size_t seen = BlocksSeen();
    // The window handles them between its logins' waits.
    const auto came = [&] { return BlocksSeen() >= seen + 3; };
    EXPECT_TRUE(ambreltest::StepWithStreamUntil(m_Peer, m_Web, m_Clock, came, CCommsWindow::kTickMs, 50));
    ASSERT_GE(BlocksSeen(), seen + 3) << "the logger's stream went on";
    EXPECT_NE(State(), CCommsWindow::STREAM_REQUEST_STREAMING);
    EXPECT_EQ(m_Store.GetBlockCount(), 0);
    EXPECT_EQ(Told(), "Login refused by 127.0.0.1");
}

// Ambrel sends CRCs. A logger that sends none has a block cut after its
// first probe id and one byte of its value, then the next block whole: the
// cut one is a receive error, and the values are the whole block's, never
// one made of the cut block's bytes and the next one's. A logger that sends
// CRCs is held to them: a block without one is refused.
TEST_F(LiveStreamTest, ACutOrUncheckedBlockShowsNoValueTheLoggerDidNotSend)
{
    ASSERT_EQ(CxSetCrcFlag(1), TS_COMM_OK);
    const auto receiveErrors = [] {
        std::uint32_t bytes = 0, sent = 0, timeouts = 0, errors = 0, resent = 0;
        CxGetStatistics(&bytes, &sent, &timeouts, &errors, &resent);
        return errors;
    };
    ConnectWithThread();
    ToStreaming();
    const std::uint32_t errorsBefore = receiveErrors();
    const std::size_t seen = BlocksSeen();
    m_Peer.CutNextFrame(10 + 2 + 1);
    ASSERT_TRUE(m_Peer.SendStreamBlock(0, 1'700'000'020, 3, std::vector<loggersim::StreamEntry>{{11, 0x41A00000}}));
    ASSERT_TRUE(SendBlock(1'700'000'021, 4, {{11, 21}, {12, 22}}));
    ASSERT_TRUE(AtRest());
    EXPECT_EQ(BlocksSeen(), seen + 1);
    EXPECT_EQ(Newest(), (std::vector<std::pair<int, std::uint32_t>>{{11, 21}, {12, 22}}));
    EXPECT_EQ(receiveErrors(), errorsBefore + 1);

    m_Peer.SetCrc(true);
    ASSERT_TRUE(SendBlock(1'700'000'022, 5, {{11, 31}, {12, 32}}));
    EXPECT_EQ(Newest(), (std::vector<std::pair<int, std::uint32_t>>{{11, 31}, {12, 32}}));
    m_Peer.SetCrc(false);
    ASSERT_TRUE(m_Peer.SendStreamBlock(0, 1'700'000'023, 6, std::vector<loggersim::StreamEntry>{{11, 99}}));
    ASSERT_TRUE(RunUntil([&] { return receiveErrors() == errorsBefore + 2; }));
    m_Peer.SetCrc(true);
    ASSERT_TRUE(SendBlock(1'700'000'024, 7, {{11, 41}, {12, 42}}));
    EXPECT_EQ(Newest(), (std::vector<std::pair<int, std::uint32_t>>{{11, 41}, {12, 42}}));
    EXPECT_EQ(receiveErrors(), errorsBefore + 2);
    for (int i = 0; i < m_Store.GetBlockCount(); ++i)
        for (int e = 0; e < m_Store.GetBlock(i)->GetCount(); ++e)
            EXPECT_NE(m_Store.GetBlock(i)->GetEntry(e).value, 99u);
}

// A logger that sends no CRC, behind a link that loses a run of bytes
// across two blocks (as a serial-to-network bridge can): the first kept up
// to its first entry's probe id and one byte of its value, the second from
// a later byte on, passed whole. Comweave takes the two for one block. A
// join whose length is not a header and whole entries is refused, however
// far into the second block it resumes: the values the page gets are the
// whole blocks' alone. (One that keeps the length whole cannot be told
// without a CRC.)
TEST_F(LiveStreamTest, TwoBlocksJoinedWhereBytesWereLostShowNoValueTheLoggerDidNotSend)
{
    const auto refusals = [this] {
        return std::count_if(m_Lines.begin(), m_Lines.end(),
                             [](const std::string& l) { return l.starts_with("Stream block refused"); });
    };
    ConnectWithThread();
    ToStreaming();
    std::uint16_t number = 20;
    // The current values, then those of the blocks sent whole.
    std::vector<std::uint32_t> sent{11, 12};
    for (const std::size_t resumed : {2u, 3u, 6u, 9u, 12u, 14u, 17u, 18u, 21u}) {
        SCOPED_TRACE("resumed at " + std::to_string(resumed));
        const std::size_t seen = BlocksSeen();
        const auto refused = refusals();
        m_Peer.SpliceNextFrames(10 + 2 + 1, resumed);
        ++number;
        ASSERT_TRUE(m_Peer.SendStreamBlock(0, 1'700'000'000 + number, number,
                                           std::vector<loggersim::StreamEntry>{{11, 0x41A00000}, {12, 0x41A80000}}));
        ++number;
        const std::uint32_t value = 0x42000000u + number;
        ASSERT_TRUE(SendBlock(1'700'000'000 + number, number, {{11, value}, {12, value + 1}}));
        ASSERT_TRUE(AtRest());
        EXPECT_EQ(BlocksSeen(), seen + 1) << "the two came as one";
        EXPECT_EQ(refusals(), refused + 1);
        ++number;
        const std::uint32_t next = 0x43000000u + number;
        ASSERT_TRUE(SendBlock(1'700'000'000 + number, number, {{11, next}, {12, next + 1}}));
        EXPECT_EQ(Newest(), (std::vector<std::pair<int, std::uint32_t>>{{11, next}, {12, next + 1}}));
        sent.insert(sent.end(), {next, next + 1});
    }
    // What the controls were given: the values the logger sent.
    for (int i = 0; i < m_Store.GetBlockCount(); ++i)
        for (int e = 0; e < m_Store.GetBlock(i)->GetCount(); ++e)
            EXPECT_NE(std::find(sent.begin(), sent.end(), m_Store.GetBlock(i)->GetEntry(e).value), sent.end())
                << m_Store.GetBlock(i)->GetEntry(e).value;
}

// A switch to another logger ends the stream of the last at once: a block
// it still sends before the link is switched is dropped, and the status bar
// names the new host.
TEST_F(LiveStreamTest, ASwitchToAnotherHostEndsTheStreamOfTheLast)
{
    ConnectWithThread();
    ToStreaming();
    const auto before = Newest();
    ASSERT_TRUE(PostCommsSetServer(m_Comms->GetSafeHwnd(), 0, "LOOPBACK"));
    Settle();
    EXPECT_EQ(State(), CCommsWindow::STREAM_REQUEST_IDLE);
    EXPECT_TRUE(Newest().empty()) << "the last logger's values went with it";
    EXPECT_EQ(Told(), "Connecting to 127.0.0.1...");
    const std::size_t seen = BlocksSeen();
    const auto received = [] {
        std::uint32_t bytes = 0, sent = 0, timeouts = 0, errors = 0, resent = 0;
        CxGetStatistics(&bytes, &sent, &timeouts, &errors, &resent);
        return bytes;
    };
    const std::uint32_t bytesBefore = received();
    ASSERT_TRUE(m_Peer.SendStreamBlock(0, 1'700'000'050, 9, std::vector<loggersim::StreamEntry>{{11, 77}}));
    // In before the switch's steps drop the connection; it then waits for them.
    ASSERT_TRUE(RunUntil([&] { return received() > bytesBefore; }));
    Advance(CCommsThread::kBatchMs);
    Advance(CCommsWindow::kSwitchStepMs);
    // Dropped as it comes while the switch holds the window, or once it is done.
    ASSERT_TRUE(RunUntil([&] { return BlocksSeen() > seen || BatchesDroppedWaiting() > 0; }));
    EXPECT_TRUE(Newest().empty()) << "the block was dropped";
    ASSERT_FALSE(before.empty());
}

// The page of a logger streaming a flood of blocks is left for another
// host, or another web port of its host, whose "/settings.cgi" trickles:
// the window waits for the settings, and the blocks that come meanwhile,
// of the link being left, are dropped as they come, never kept until the
// settings are read.
class LiveStreamLeftTest : public LiveStreamTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(LiveStreamLeftTest, BlocksOfTheLinkLeftAreDroppedWhileTheNextSettingsTrickle)
{
    loggersim::WebServer next{m_Peer};
    ASSERT_TRUE(next.Listen());
    next.SetAnswer("/settings.cgi",
                   loggersim::WebAnswer::Stall(linktest::BytesOf(std::to_string(m_Peer.TcpPort()) + "\n"), 1));
    ConnectWithThread();
    ToStreaming();
    ASSERT_TRUE(PostCommsSetServer(m_Comms->GetSafeHwnd(), next.Port(), GetParam()));
    Settle();
    ASSERT_TRUE(RunUntil([&] { return next.RequestCount() == 1; }));
    ASSERT_TRUE(m_Comms->IsBusy());

    constexpr std::size_t kBlocks = 40;
    for (std::size_t i = 0; i < kBlocks; ++i) {
        SCOPED_TRACE(i);
        const auto value = static_cast<std::uint32_t>(i);
        // A quiet spell first: the comms thread hands each block on at once.
        Advance(CCommsThread::kBatchMs);
        ASSERT_TRUE(m_Peer.SendStreamBlock(0, 1'700'000'100 + value, static_cast<std::uint16_t>(i),
                                           std::vector<loggersim::StreamEntry>{{11, 500 + value}, {12, 600 + value}}));
        ASSERT_TRUE(
            RunUntil([&] { return BatchesDroppedWaiting() + m_Comms->GetDeferredCount(WM_COMMS_VALUES) == i + 1; }));
        ASSERT_TRUE(m_Comms->IsBusy()) << "the settings still trickle";
    }
    EXPECT_EQ(m_Comms->GetDeferredCount(WM_COMMS_VALUES), 0u) << "the blocks of the link left were kept";
    EXPECT_EQ(BatchesDroppedWaiting(), kBlocks);
    EXPECT_LE(m_Comms->GetDeferredCount(plat::WM_TIMER), 1u);
    for (const auto& [probe, value] : Newest())
        EXPECT_LT(value, 500u) << probe;
}

INSTANTIATE_TEST_SUITE_P(Hosts, LiveStreamLeftTest, ::testing::Values("localhost", kHost),
                         [](const auto& info) { return info.index == 0 ? "AnotherHost" : "AnotherWebPort"; });

// A switch to another host waits for the picture under way, which the page
// on show asked for: until it begins, that page's values keep coming live;
// once it has begun, the blocks of the link it leaves are dropped as they
// come, and the values went with the link.
TEST_F(LiveStreamTest, ThePageValuesComeUntilASwitchQueuedBehindAPictureBegins)
{
    const std::string picture(2000, 'g');
    m_Web.SetAnswer("/custom/boiler.gif", loggersim::WebAnswer::Stall(linktest::BytesOf(picture), 10));
    loggersim::WebServer next{m_Peer};
    ASSERT_TRUE(next.Listen());
    next.SetAnswer("/settings.cgi",
                   loggersim::WebAnswer::Stall(linktest::BytesOf(std::to_string(m_Peer.TcpPort()) + "\n"), 1));
    ConnectWithThread();
    ToStreaming();
    ASSERT_TRUE(PostCommsQueueFile(m_Comms->GetSafeHwnd(), "/custom/boiler.gif"));
    Settle();
    Advance(CCommsWindow::kTickMs);
    ASSERT_TRUE(RunUntil([&] { return m_Comms->GetDownloadedBytes() == 10; }));
    ASSERT_TRUE(PostCommsSetServer(m_Comms->GetSafeHwnd(), next.Port(), "localhost"));
    Settle();
    ASSERT_EQ(m_Comms->GetDeferredCount(WM_COMMS_SET_SERVER), 1u) << "the switch waits for the picture";
    ASSERT_FALSE(m_Comms->IsBusy());

    // A block the peer sends unasked, handled or dropped by the window.
    const auto send = [&](std::uint16_t number, std::uint32_t value) {
        const std::size_t seen = BlocksSeen();
        const std::size_t dropped = BatchesDroppedWaiting();
        // A quiet spell first: the comms thread hands the block on at once.
        Advance(CCommsThread::kBatchMs);
        return m_Peer.SendStreamBlock(0, 1'700'000'200 + number, number,
                                      std::vector<loggersim::StreamEntry>{{11, value}, {12, value + 1}}) &&
               RunUntil([&] { return BlocksSeen() > seen || BatchesDroppedWaiting() > dropped; });
    };
    for (std::uint16_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(send(i, 700u + 10u * i));
        EXPECT_EQ(Newest(), (std::vector<std::pair<int, std::uint32_t>>{{11, 700u + 10u * i}, {12, 701u + 10u * i}}));
    }
    EXPECT_EQ(BatchesDroppedWaiting(), 0u);
    EXPECT_EQ(Told(), "Ready");
    ASSERT_TRUE(m_Comms->HasDownloads()) << "the picture still comes";

    // The picture ends; the switch begins and waits for the next settings.
    m_Web.SendMore("/custom/boiler.gif", picture.size());
    ASSERT_TRUE(RunUntil([&] { return next.RequestCount() == 1; }));
    ASSERT_TRUE(m_Comms->IsBusy());
    EXPECT_TRUE(Newest().empty()) << "the values went with the link left";
    for (std::uint16_t i = 3; i < 6; ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(send(i, 900u + i));
        EXPECT_EQ(BatchesDroppedWaiting(), i - 2u);
        EXPECT_TRUE(Newest().empty());
    }
    EXPECT_EQ(m_Comms->GetDeferredCount(WM_COMMS_VALUES), 0u);
}

// Before the stream: a link that does not come up, and a login under way.
TEST_F(LiveStreamTest, TheStatusBarIsToldWhatHoldsBeforeTheStream)
{
    m_Peer.RefuseConnections(std::chrono::hours(1));
    ASSERT_TRUE(SwitchTo(kHost, m_Web.Port()));
    ASSERT_TRUE(plat::postMessage(m_Comms->GetSafeHwnd(), WM_COMMS_START_TIMER, 0, 0));
    Ticks(3);
    EXPECT_EQ(Told(), "Connecting to 127.0.0.1...");
    EXPECT_EQ(m_Comms->GetLinkNotice(), LinkNotice::Connecting);

    m_Peer.WithModel([](loggersim::LoggerModel& m) { m.streamLogin.verdict = loggersim::StreamLogin::Verdict::Silent; });
    m_Peer.AcceptConnections();
    ASSERT_TRUE(StepUntilStatus(TS_LINK_NET_CONNECTED));
    ASSERT_TRUE(ambreltest::StepUntil(
        m_Peer, m_Web, m_Clock, [&] { return m_Peer.Model().streamLogin.answers.size() == 1; }, CCommsWindow::kTickMs,
        kStepsToAState));
    Ticks(2);
    EXPECT_EQ(State(), CCommsWindow::STREAM_REQUEST_LOGGING_IN);
    EXPECT_EQ(Told(), "Logging in to 127.0.0.1...");
}

// A switch to a logger the link never reaches. Comweave tells a connection
// it dropped only when next asked for its state (here not before the test
// ends): its status still says connected, which is the last host's link,
// not this one's. So it is when the last host's link dropped before the
// switch and Comweave's talker had it back during the switch's pauses,
// before the link was switched: that connection is the last host's too.
// The status bar says the settings are being read, then the link is being
// made, then, once that takes longer than a connection can, that the host
// cannot be reached; never that a link was lost that never was, nor a login.
struct LastLink {
    const char* name;
    // How long after the switch begins the talker has the last host's link
    // back, dropped before; 0 when it never dropped.
    std::int64_t backAfterMs;
};

void PrintTo(const LastLink& link, std::ostream* out)
{
    *out << link.name;
}

class LiveStreamUnreachedTest : public LiveStreamTest, public ::testing::WithParamInterface<LastLink> {
protected:
    // Comweave's talker tries a lost connection again this long on.
    static constexpr std::int64_t kTalkerRetryMs = 100;
};

TEST_P(LiveStreamUnreachedTest, AHostNeverReachedIsToldSoAndNeverAsLost)
{
    const std::int64_t backAfterMs = GetParam().backAfterMs;
    ASSERT_EQ(CxSetRetryTime(60000), TS_COMM_OK);
    ConnectWithThread();
    ToStreaming();
    loggersim::WebServer unreached{m_Peer};
    ASSERT_TRUE(unreached.Listen());
    const ambreltest::ClosedLoopbackPort held;
    const std::uint16_t closed = held.Port();
    ASSERT_NE(closed, 0);
    unreached.SetSettingsText(std::to_string(closed) + "\r\n");
    std::uint32_t connects = 0;
    if (backAfterMs > 0) {
        m_Peer.CutConnection();
        ASSERT_TRUE(RunUntil([] { return CxGetCommsStatus() == TS_LINK_NET_NOT_CONNECTED; }));
        // The talker's retry is set: the switch begins that long before it.
        ASSERT_TRUE(AtRest());
        Advance(kTalkerRetryMs - backAfterMs);
        ASSERT_EQ(CxGetConnectCount(&connects), TS_COMM_OK);
    }
    m_Told.clear();
    ASSERT_TRUE(PostCommsSetServer(m_Comms->GetSafeHwnd(), unreached.Port(), kHost));
    ASSERT_TRUE(RunUntil([&] { return ServerPort() == closed; }));
    const std::int64_t switched = plat::clock().nowMs();
    if (backAfterMs > 0) {
        Advance(backAfterMs);
        ASSERT_TRUE(RunUntil([&] {
            std::uint32_t now = 0;
            return CxGetConnectCount(&now) == TS_COMM_OK && now == connects + 1;
        }));
        ASSERT_TRUE(m_Peer.WaitForConnection(2)) << "the last host's link was back";
        ASSERT_TRUE(m_Comms->IsBusy()) << "the last host's link was back before the switch's pauses ended";
    }
    while (plat::clock().nowMs() < switched + 2 * CCommsWindow::kSwitchStepMs)
        Advance(CCommsWindow::kSwitchStepMs);
    ASSERT_FALSE(m_Comms->IsBusy());
    ASSERT_EQ(CxGetCommsStatus(), TS_LINK_NET_CONNECTED) << "the last host's status";
    while (plat::clock().nowMs() + CCommsWindow::kTickMs - switched < CCommsWindow::kUnreachableMs)
        Advance(CCommsWindow::kTickMs);
    EXPECT_EQ(m_Told, (std::vector<std::string>{"Reading settings from 127.0.0.1...", "Connecting to 127.0.0.1..."}));
    Ticks(26);
    EXPECT_EQ(m_Told, (std::vector<std::string>{"Reading settings from 127.0.0.1...", "Connecting to 127.0.0.1...",
                                                "Cannot reach 127.0.0.1 - retrying"}));
    EXPECT_EQ(Requests(TSM_HTTPASS), 2u) << "no login sent to the host never reached";
}

INSTANTIATE_TEST_SUITE_P(LastLinks, LiveStreamUnreachedTest,
                         ::testing::Values(LastLink{"NeverDropped", 0},
                                           LastLink{"BackWithinTheFirstPause", CCommsWindow::kSwitchStepMs / 2},
                                           LastLink{"BackWithinTheSecondPause", 3 * CCommsWindow::kSwitchStepMs / 2}),
                         [](const auto& info) { return std::string(info.param.name); });

// A logger that lists no probe points has no values to give: once its list
// is complete and empty, the login ends there, told as no live values, and
// nothing more is asked of it until the stream is asked for afresh (a
// Reload) or a page is queued.
TEST_F(LiveStreamTest, ALoggerWithoutProbePointsIsNotAskedForValues)
{
    m_Peer.WithModel([](loggersim::LoggerModel& m) { m.probes.clear(); });
    ServeFile("/custom/next.xml", "<page/>");
    ConnectToPeer();
    const auto rests = [&](std::size_t logins) {
        ASSERT_TRUE(TickUntil(CCommsWindow::STREAM_REQUEST_STATE_INFO));
        ASSERT_EQ(m_Peer.Model().streamLogin.ticks.size(), logins);
        Advance(CCommsWindow::kTickMs);
        ASSERT_TRUE(RunUntil([&] { return Told() == "No live values from 127.0.0.1"; })) << Told();
        Ticks(50);
        ASSERT_TRUE(AtRest());
        EXPECT_EQ(Requests(TSM_RTGET), 0u);
        EXPECT_EQ(Requests(TSM_HTTPASS), 2 * logins) << "no login anew";
        EXPECT_EQ(Told(), "No live values from 127.0.0.1");
    };
    ASSERT_NO_FATAL_FAILURE(rests(1));

    ASSERT_TRUE(plat::postMessage(m_Comms->GetSafeHwnd(), WM_COMMS_STOP_STREAM, 0, 0));
    Settle();
    ASSERT_NO_FATAL_FAILURE(rests(2));

    ASSERT_TRUE(PostCommsQueueFile(m_Comms->GetSafeHwnd(), "/custom/logo.gif"));
    Settle();
    Advance(CCommsWindow::kTickMs);
    ASSERT_TRUE(RunUntil([&] { return !m_Comms->HasDownloads() && !m_Comms->IsBusy(); }));
    Ticks(2);
    EXPECT_EQ(m_Peer.Model().streamLogin.ticks.size(), 2u) << "a picture is not another page";
    ASSERT_TRUE(PostCommsQueueFile(m_Comms->GetSafeHwnd(), "/custom/next.xml"));
    Settle();
    ASSERT_NO_FATAL_FAILURE(rests(3));
}

}  // namespace
