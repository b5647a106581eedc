// Live trending in the running program, connected to the logger peer over
// loopback TCP with the program's own comms thread and its timers on the
// manual clock: Run with the logger enabled (state, probe list, values,
// stream request, then the page's gauge following the peer's stream), Run
// with the logger stopped, Pause, Run again and Stop, the rights the stream
// commands need, a state request that times out, the link dropping while
// trending runs and Run on the new connection, the scales the page's gauges
// hold, the probe points of the logger and of the open program net, the
// remote controls, and pages made new, saved, opened, refused and activated.

#include "ConnectedAppTest.h"

#include "CommsWindow.h"
#include "IconNetTestSupport.h"
#include "OwnerDrawStatusBar.h"
#include "ProbeIcon.h"
#include "RemoteControlDialog.h"
#include "Screenshot.h"
#include "TrackDoc.h"
#include "TrackView.h"

#include "EngInputsIcon.h"
#include "FileFunctions.h"
#include "LoggerRights.h"
#include "NetDoc.h"

#include "ControlLibrary.h"
#include "Cp1252.h"
#include "LoggerClock.h"
#include "LoggerTextCases.h"
#include "PageFile.h"
#include "ProbeDataStore.h"

#include "plat/ui/FileDialog.h"

#include <QApplication>
#include <QTimer>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// The raw clock value every probe-streaming model reports: the view must hand it back unchanged,
// while the store is compared with it converted to local time.
constexpr std::uint32_t kLoggerClock = 1'700'000'000;
constexpr std::uint32_t kStreamId = 0x0A0B0C0D;

using loggersim::LoggerModel;

// A gauge of probe 5 that can show up to 200.
PageControl FlowGauge(int x)
{
    PageControl gauge;
    gauge.style = "Gauge";
    gauge.type = 1;
    gauge.x = x;
    gauge.y = 20;
    gauge.width = 160;
    gauge.height = 160;
    // PositionMin and AutoScaleEnabled are left out, so the page relies on defaults for them. The
    // maximum of 200 lies above the 50, 77, 120 and 150 that tests wait for on this gauge, so
    // those values fit the scale without widening it.
    gauge.settings = "<VALUES><ProbePoint>5</ProbePoint><PositionMax>200</PositionMax></VALUES>";
    return gauge;
}

std::string PageText(const std::vector<PageControl>& controls, int width = 640, int height = 480)
{
    PageSetup setup;
    setup.width = width;
    setup.height = height;
    std::string text = WritePageText(controls, setup);
    // The checksum goes on last, over the finished text: a control or size changed after this
    // would no longer match it.
    AppendChecksum(text);
    return text;
}

// Fixture for the trending page. Tests send commands through the main frame, change the peer's
// model to alter what the logger answers or streams, and then read the result from the store, the
// control library, the command marks and the boxes shown. runUntil is for waits that need the
// program's timers to advance; waitUntil is for what the peer and the comms thread bring about by
// themselves.
class LiveTrendingTest : public ConnectedAppTest {
protected:
    void SetUp() override
    {
        ConnectedAppTest::SetUp();
        // Set in SetUp so that it stands before a test calls connect() or start().
        m_ownCommsThread = true;
    }

    // Hides the view() of ConnectedAppTest, so a test that needs the communications view, as for
    // the connection dialog, has to write ConnectedAppTest::view().
    CTrackView& view() { return *dynamic_cast<CTrackView*>(m_app->GetTrackDoc()->firstView()); }
    CTrackDoc& trackDoc() { return *m_app->GetTrackDoc(); }
    CProbeDataStore& store() { return *m_app->GetProbeDataStore(); }
    CControlLibrary& library() { return *m_app->GetMainFrame()->GetControlLibrary(); }
    CCommsWindow& comms() { return *view().GetCommsWindow(); }
    // The key under which the control library finds this page's controls. It is asked for at each
    // use and not kept, so the helpers work on the page open at that moment.
    std::intptr_t page() { return view().GetPageKey(); }

    // A logger running a net with the integer probes 5 "Flow" and 6
    // "Level", streaming ten scans a second once asked.
    void connectLogger(bool enabled = true)
    {
        connect([&](LoggerModel& m) {
            // The last figure of each probe is its value, so a gauge of probe 5 shows 50 once the
            // stream runs. The two probes are also the 2 that tests expect as probe point count,
            // block count and block capacity.
            m.probes = {{5, "Flow", "l/s", 0, 1, 0, 50}, {6, "Level", "m", 0, 1, 0, 3}};
            m.probeStreamId = kStreamId;
            m.state.clock = kLoggerClock;
            // With the bit clear the logger still answers the state request, but Run then stops at
            // the warning box and asks for nothing more.
            m.state.status = enabled ? loggersim::LoggerStateRecord::kEnabledBit : 0;
            m.streamIntervalMs = 100;
        });
        showTrending();
    }

    void showTrending()
    {
        // Workspace 2 is the trending page, 0 the communications window and 1 the net. Activating
        // the page also sets its size, so a test that reads sizes must mind when it calls this.
        m_app->GetMainFrame()->ShowWorkspace(2);
        pumpEvents();
    }

    // Opens a page file through the view's Open command.
    bool openPage(const std::string& path)
    {
        // The answer is scripted before the command runs, since the dialog opens inside it, and
        // the requests are copied out before the recorder goes out of scope. The result only tells
        // that the command was carried out: a refused extension or a cancelled save prompt returns
        // true as well, so callers check the page itself.
        plat::ui::FileDialogRecorder dialogs;
        dialogs.scriptAnswer({QString::fromStdString(path)});
        const bool ran = command(CTrackView::ID_TRACK_OPEN);
        m_requests = dialogs.requests();
        return ran;
    }

    int controlCount()
    {
        // Starts at -1 so that a call which leaves the count untouched can't pass for an empty
        // page, which gives 0.
        int count = -1;
        library().GetNumberOfWindowControls(page(), &count);
        return count;
    }

    // The gauge's settings with its instrument's properties ("65 d 120":
    // the position it shows).
    std::string gaugeSettings(int index = 0)
    {
        // Asks for the length first and then fills a buffer of that size. A failed or empty answer
        // gives an empty string, in which gaugeShows finds nothing, so a wait on it goes on
        // polling instead of failing at once.
        int length = 0;
        if (library().GetLengthOfWindowControlXmlString(page(), index, &length) != 0 || length <= 0)
            return {};
        std::string text(static_cast<std::size_t>(length), '\0');
        library().GetWindowControlXmlSettingsString(page(), index, text.data(), length);
        // Going through c_str() ends the text at the first null, so a terminator counted in the
        // length doesn't end up in the string.
        return text.c_str();
    }
    // Looks at the first control only. The line breaks on both sides make it match the whole
    // property line: without the last one, 50 would also match 500, and without the first, a
    // property 165 would pass for 65.
    bool gaugeShows(int value) { return gaugeSettings().find("\n65 d " + std::to_string(value) + "\n") != std::string::npos; }

    // The codes of the stream's exchanges the peer heard, in order.
    std::vector<std::uint16_t> streamRequests()
    {
        // Requests with other codes are left out, so that tests can compare the whole list
        // exactly. Repeats are kept, and the list reaches back to the last ClearRequests().
        std::vector<std::uint16_t> codes;
        for (const auto& r : peer.Requests())
            if (r.code == TSM_STATEGET || r.code == TSM_RTTID || r.code == TSM_RTGET || r.code == TSM_RTSTREAMREQ)
                codes.push_back(r.code);
        return codes;
    }

    // Run with the gauge's page open, until the logger streams.
    void runStream()
    {
        // The page is opened before Run so that its gauge is there when the first scan comes in.
        // An ASSERT that fails here only leaves this helper, not the test, which is why callers
        // ask HasFatalFailure() afterwards.
        ASSERT_TRUE(openPage(file("flow.xml", PageText({FlowGauge(20)}))));
        ASSERT_EQ(controlCount(), 1);
        ASSERT_TRUE(command(CTrackView::ID_TRACK_RUN));
        ASSERT_TRUE(runUntil([&] { return comms().GetStreamState() == CCommsWindow::kStreamRunning; }, 600, 20));
        // The running state alone doesn't show that data arrived, so this also waits for a scan to
        // be sent and for the store to hold a block for each of the two probes.
        ASSERT_TRUE(waitUntil([&] { return model().streamScansSent > 0 && store().GetBlockCount() == 2; }));
    }

    plat::ui::CommandMark mark(int id) { return m_app->GetMainFrame()->currentCommandMark(id); }

    // The rights of a user logged in with mask A.
    void loginWithRights(std::uint32_t maskA)
    {
        // Passwords are switched on and a user logged in so that the masks count. Callers pass
        // ~right to take away a single right and keep the others, or 0 to leave none.
        session().SetPasswordsEnabled(true);
        session().SetLoggedIn(true);
        session().SetPermissionMaskA(maskA);
        session().SetPermissionMaskB(0);
    }

    // The file dialogs of the last openPage() call, replaced by the next one.
    std::vector<plat::ui::FileDialogRequest> m_requests;
};

TEST_F(LiveTrendingTest, RunWithTheLoggerEnabledStreamsIntoThePagesControls)
{
    connectLogger();
    runStream();
    if (HasFatalFailure())
        return;

    // State, probe list, values, then the stream switched on.
    EXPECT_EQ(streamRequests(), (std::vector<std::uint16_t>{TSM_STATEGET, TSM_RTTID, TSM_RTGET, TSM_RTSTREAMREQ}));
    const auto streamOn = peer.WaitForRequestWithCode(TSM_RTSTREAMREQ);
    ASSERT_TRUE(streamOn);
    // The second byte switches the stream: 1 here for on, and 0 in the request that Stop sends.
    EXPECT_EQ(streamOn->payload, (std::vector<std::uint8_t>{0, 1}));
    EXPECT_TRUE(view().IsRunRequested());
    EXPECT_EQ(view().GetLoggerTime(), kLoggerClock);
    EXPECT_EQ(library().GetProbePointCount(), 2);
    EXPECT_EQ(store().GetBlockCapacity(), 2);
    // The store keeps its start in local time, so the logger's clock is converted before the
    // comparison, unlike the view's logger time above.
    EXPECT_EQ(store().GetStreamStartTime(), LoggerClockToLocalTime(kLoggerClock));
    // Idle and held are separate flags. Running is neither, paused is held but not idle, and
    // stopped is idle.
    EXPECT_FALSE(store().IsIdle());
    EXPECT_FALSE(store().IsHeld());
    EXPECT_EQ(mark(CTrackView::ID_TRACK_RUN), plat::ui::CommandMark::Check);
    EXPECT_EQ(mark(CTrackView::ID_TRACK_PAUSE), plat::ui::CommandMark::None);
    EXPECT_EQ(mark(CTrackView::ID_TRACK_STOP), plat::ui::CommandMark::None);
    EXPECT_TRUE(waitUntil([&] { return gaugeShows(50); })) << gaugeSettings();

    // The gauge follows the stream.
    peer.WithModel([](LoggerModel& m) { m.probes[0].value = 120; });
    EXPECT_TRUE(waitUntil([&] { return gaugeShows(120); })) << gaugeSettings();
    EXPECT_TRUE(m_boxes.boxes().empty()) << boxTexts().join('\n').toStdString();
    const QString shot = SaveScreenshot(*m_app->GetMainFrame(), QStringLiteral("live-trending-running"));
    EXPECT_FALSE(shot.isEmpty());
}

// The page's gauges take the scale their settings hold, also without the
// instruments' own property sets (a page written by hand): one of 0-30 that
// widens with the values, one fixed at 0-30.
TEST_F(LiveTrendingTest, TheGaugesShowTheScalesTheirPageHolds)
{
    connectLogger();
    // Set before Run, so that the first value streamed, 20, lies inside both scales and moves
    // neither of them.
    peer.WithModel([](LoggerModel& m) { m.probes[0].value = 20; });
    PageControl widening = FlowGauge(20);
    widening.settings = "<VALUES><ProbePoint>5</ProbePoint><PositionMax>30</PositionMax></VALUES>";
    PageControl fixed = FlowGauge(200);
    fixed.settings = "<VALUES><ProbePoint>5</ProbePoint><PositionMin>0</PositionMin><PositionMax>30</PositionMax>"
                     "<AutoScaleEnabled>0</AutoScaleEnabled></VALUES>";
    ASSERT_TRUE(openPage(file("scales.xml", PageText({widening, fixed}))));
    ASSERT_EQ(controlCount(), 2);
    // Reads the instrument's scale from its properties, with 67 as the minimum and 66 as the
    // maximum. Both have to match, and the minimum is expected at 0 throughout.
    const auto scaleTo = [&](int index, int maximum) {
        const std::string text = gaugeSettings(index);
        return text.find("\n67 d 0\n") != std::string::npos &&
               text.find("\n66 d " + std::to_string(maximum) + "\n") != std::string::npos;
    };
    // Checked once before Run, to show that the scales come from the page and not from the values.
    EXPECT_TRUE(scaleTo(0, 30)) << gaugeSettings(0);
    EXPECT_TRUE(scaleTo(1, 30)) << gaugeSettings(1);

    ASSERT_TRUE(command(CTrackView::ID_TRACK_RUN));
    ASSERT_TRUE(runUntil([&] { return comms().GetStreamState() == CCommsWindow::kStreamRunning; }, 600, 20));
    ASSERT_TRUE(waitUntil([&] { return gaugeShows(20); })) << gaugeSettings();
    // A value of 20 lies within 0-30, so the widening gauge has no reason to change either.
    EXPECT_TRUE(scaleTo(0, 30)) << gaugeSettings(0);
    EXPECT_TRUE(scaleTo(1, 30)) << gaugeSettings(1);
    SaveScreenshot(*m_app->GetMainFrame(), QStringLiteral("live-trending-scales"));

    peer.WithModel([](LoggerModel& m) { m.probes[0].value = 45; });
    ASSERT_TRUE(waitUntil([&] { return gaugeShows(45); })) << gaugeSettings();
    // 45 is past the maximum of 30: the first gauge widens just to 45, while the second, with auto
    // scale off, stays at 30. The wait above reads the first gauge, so it proves that the new
    // value reached the page.
    EXPECT_TRUE(scaleTo(0, 45)) << gaugeSettings(0);
    EXPECT_TRUE(scaleTo(1, 30)) << gaugeSettings(1);
    EXPECT_TRUE(m_boxes.boxes().empty()) << boxTexts().join('\n').toStdString();
}

TEST_F(LiveTrendingTest, RunWithTheLoggerStoppedSaysSoAndLeavesTheStoreIdle)
{
    connectLogger(false);
    ASSERT_TRUE(command(CTrackView::ID_TRACK_RUN));
    ASSERT_TRUE(runUntil([&] { return !m_boxes.boxes().empty(); }, 600, 20));
    // Lets events still queued run, so that a second box would show up in the count that follows.
    pumpEvents();
    ASSERT_EQ(m_boxes.boxes().size(), 1u);
    EXPECT_EQ(m_boxes.boxes()[0].title, QStringLiteral("Logger is not Enabled"));
    EXPECT_EQ(m_boxes.boxes()[0].text, QStringLiteral("The logger is not currently enabled.\n\nUnable to start Real "
                                                      "Time Trending.\n\nEnable the Logger before selecting Run."));
    EXPECT_EQ(m_boxes.boxes()[0].icon, plat::ui::Icon::Warning);
    EXPECT_TRUE(store().IsIdle());
    // No list request may stay open and no channel may be set up. Run ends at the state answer,
    // which is why the state request is the only one the peer heard.
    EXPECT_FALSE(comms().IsListRequestOutstanding());
    EXPECT_TRUE(comms().GetChannels().empty());
    EXPECT_EQ(streamRequests(), std::vector<std::uint16_t>{TSM_STATEGET});
    // A refused Run leaves the stop button marked, as if Run had not been pressed.
    EXPECT_EQ(mark(CTrackView::ID_TRACK_STOP), plat::ui::CommandMark::Check);
}

TEST_F(LiveTrendingTest, PauseHoldsRunReleasesWithoutAskingAndStopEndsTheStream)
{
    connectLogger();
    runStream();
    if (HasFatalFailure())
        return;

    // Pause is sent twice to show that it sets the hold and doesn't toggle it: the second press
    // leaves the store held.
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(command(CTrackView::ID_TRACK_PAUSE));
        EXPECT_TRUE(store().IsHeld()) << i;
        EXPECT_FALSE(store().IsIdle()) << i;
        EXPECT_EQ(mark(CTrackView::ID_TRACK_PAUSE), plat::ui::CommandMark::Check) << i;
        EXPECT_EQ(mark(CTrackView::ID_TRACK_RUN), plat::ui::CommandMark::None) << i;
    }
    // Held, the gauge keeps what it shows while the stream goes on.
    peer.WithModel([](LoggerModel& m) { m.probes[0].value = 150; });
    // Counted after the value became 150, so the three further scans show that the stream kept
    // running with the new value while the gauge still showed 50.
    const int scans = model().streamScansSent;
    ASSERT_TRUE(waitUntil([&] { return model().streamScansSent >= scans + 3; }));
    pumpEvents();
    EXPECT_TRUE(gaugeShows(50)) << gaugeSettings();

    // Cleared before Run, so that the list checked after Stop covers both commands and would show
    // anything Run had asked.
    peer.ClearRequests();
    ASSERT_TRUE(command(CTrackView::ID_TRACK_RUN));
    EXPECT_FALSE(store().IsHeld());
    // The new value appears without a new request, because the stream never stopped and the store
    // takes its scans again.
    EXPECT_TRUE(waitUntil([&] { return gaugeShows(150); })) << gaugeSettings();

    ASSERT_TRUE(command(CTrackView::ID_TRACK_STOP));
    EXPECT_TRUE(store().IsIdle());
    // Stop doesn't only mark the store idle, it also drops the blocks that held the two probes.
    EXPECT_EQ(store().GetBlockCount(), 0);
    EXPECT_EQ(mark(CTrackView::ID_TRACK_STOP), plat::ui::CommandMark::Check);
    const auto streamOff = peer.WaitForRequestWithCode(TSM_RTSTREAMREQ);
    ASSERT_TRUE(streamOff);
    EXPECT_EQ(streamOff->payload, (std::vector<std::uint8_t>{0, 0}));
    // Run asked nothing of the logger: it only released the store.
    EXPECT_EQ(streamRequests(), std::vector<std::uint16_t>{TSM_RTSTREAMREQ});
    // The peer stops streaming before the wait for its acknowledgement. With no more scans going
    // out, the acknowledgement can stay the last frame sent.
    EXPECT_TRUE(waitUntil([&] { return !model().streaming; }));
    // The acknowledgement reaches the view and changes nothing.
    ASSERT_TRUE(runUntil([&] { return peer.SentFrames().back().word == TSM_RTSTREAMREQ; }, 100, 20));
    pumpEvents();
    EXPECT_TRUE(store().IsIdle());
    EXPECT_TRUE(m_boxes.boxes().empty()) << boxTexts().join('\n').toStdString();
}

TEST_F(LiveTrendingTest, TheStreamCommandsNeedTheirRight)
{
    connectLogger();
    runStream();
    if (HasFatalFailure())
        return;
    // The right is taken away only after the stream has started, since Run itself needs it.
    loginWithRights(~CTrackView::kRightRunStream);

    // Stop without the right: nothing happens and nothing is shown.
    peer.ClearRequests();
    ASSERT_TRUE(command(CTrackView::ID_TRACK_STOP));
    EXPECT_FALSE(store().IsIdle());
    // Three more scans after the refused Stop show that the logger goes on streaming, and not
    // merely that the store still says so.
    const int scans = model().streamScansSent;
    ASSERT_TRUE(waitUntil([&] { return model().streamScansSent >= scans + 3; }));
    EXPECT_TRUE(model().streaming);
    EXPECT_TRUE(streamRequests().empty());
    EXPECT_TRUE(m_boxes.boxes().empty()) << boxTexts().join('\n').toStdString();

    // Run without it is refused with the rights message.
    ASSERT_TRUE(command(CTrackView::ID_TRACK_PAUSE));
    ASSERT_TRUE(command(CTrackView::ID_TRACK_RUN));
    // The store being held shows two things: Pause works without the right to run the stream, and
    // the refused Run did not release it.
    EXPECT_TRUE(store().IsHeld());
    ASSERT_EQ(m_boxes.boxes().size(), 1u);
    EXPECT_EQ(m_boxes.boxes()[0].title, QStringLiteral("Run Data Stream"));
    EXPECT_EQ(m_boxes.boxes()[0].text, QString::fromLatin1(kNoRightsText));
}

TEST_F(LiveTrendingTest, AStateRequestThatTimesOutBringsTheCommunicationsWindowBack)
{
    connectLogger();
    // Only the state request goes unanswered. The connection itself stays up, so what follows
    // comes from the request's timeout and not from a lost link.
    peer.SetReply(TSM_STATEGET, loggersim::Reply::Silent());
    ASSERT_TRUE(command(CTrackView::ID_TRACK_RUN));
    // Checked so that workspace 0 at the end is known to be a change made by the timeout.
    ASSERT_EQ(m_app->GetMainFrame()->GetWorkspace(), 2);
    ASSERT_TRUE(runUntil([&] { return !m_boxes.boxes().empty(); }, 1000, 100));
    pumpEvents();
    ASSERT_EQ(m_boxes.boxes().size(), 1u) << boxTexts().join('\n').toStdString();
    EXPECT_EQ(m_boxes.boxes()[0].title, QStringLiteral("Real Time Trending"));
    EXPECT_EQ(m_boxes.boxes()[0].text, QStringLiteral("** TIMEOUT **"));
    EXPECT_EQ(m_app->GetMainFrame()->GetWorkspace(), 0);
    EXPECT_EQ(m_app->GetMainFrame()->GetStatusBar()->GetPaneText(1), QStringLiteral("Timeout"));
    EXPECT_TRUE(store().IsIdle());
}

TEST_F(LiveTrendingTest, ScanningTheLoggerRegistersItsProbePointsOnly)
{
    connectLogger();
    ASSERT_TRUE(command(CTrackView::ID_SCAN_LOGGER));
    // Waits for the request to be finished as well as for the two points, so that the checks below
    // don't run while the list is still being handled.
    ASSERT_TRUE(runUntil([&] { return library().GetProbePointCount() == 2 && !comms().IsListRequestOutstanding(); },
                         600, 20));
    EXPECT_EQ(store().GetBlockCapacity(), 2);
    // A scan asks for the probe list and nothing else: no state, no values and no stream, so the
    // store stays idle.
    EXPECT_EQ(streamRequests(), std::vector<std::uint16_t>{TSM_RTTID});
    EXPECT_TRUE(store().IsIdle());

    // Without the right to ask for the list, the rights message.
    loginWithRights(0);
    // The command still counts as carried out when the right is missing. The refusal shows only in
    // the box, whereas a command that is disabled makes command() return false.
    ASSERT_TRUE(command(CTrackView::ID_SCAN_LOGGER));
    ASSERT_EQ(m_boxes.boxes().size(), 1u);
    EXPECT_EQ(m_boxes.boxes()[0].title, QStringLiteral("Refresh Logger Probes"));
}

TEST_F(LiveTrendingTest, ScanningTheOpenNetRegistersItsProbeIcons)
{
    // Started without a connection, since scanning the open net needs no logger.
    start();
    showTrending();
    CNetDoc& net = *m_app->GetNetDoc();
    auto source = std::make_unique<CEngVdcHighIcon>(0, 0, 0, std::uint8_t{0});
    // Taken before the pointer is moved into the net, because source is empty after that. The icon
    // stays at the same address, so the reference remains good for the wiring below.
    CDravexIcon& input = *source;
    net.AddObject(std::move(source));
    std::vector<CProbeIcon*> probes;
    for (int i = 0; i < 3; ++i) {
        auto probe = std::make_unique<CProbeIcon>(200, 100 * i);
        probes.push_back(probe.get());
        net.AddObject(std::move(probe));
        nettest::Wire(input, 0, *probes.back(), 0);
    }
    // A point that belongs to no icon in the net. The scan has to drop it, which makes the count 3
    // and not 4.
    library().AddProbePoint(900, "Stale", "", 1, 0);

    ASSERT_TRUE(command(CTrackView::ID_SCAN_NET));
    EXPECT_EQ(library().GetProbePointCount(), 3);
    EXPECT_EQ(store().GetBlockCapacity(), 3);
    std::string name;
    // A value no registered point is expected to have. The lookup leaves it alone when it finds
    // nothing, so -1 afterwards means the icon isn't registered; it is set again before the second
    // lookup for that reason.
    int dataType = -1;
    library().GetProbePointInfoByIconNo(probes[1]->GetId(), &name, &dataType);
    EXPECT_NE(dataType, -1) << "registered";
    dataType = -1;
    library().GetProbePointInfoByIconNo(900, &name, &dataType);
    EXPECT_EQ(dataType, -1) << "the others went first";
    EXPECT_EQ(view().LoadNetProbePoints(false), 3);

    // A net with icons but no probe icon: no probe points, no room, and the
    // status line says why.
    for (CProbeIcon* probe : probes)
        net.RemoveObject(probe)->Remove();
    // The source icon is still in the net, so the net isn't empty. That is what leads to the
    // status line here and to the box further down.
    ASSERT_TRUE(command(CTrackView::ID_SCAN_NET));
    EXPECT_EQ(library().GetProbePointCount(), 0);
    EXPECT_EQ(store().GetBlockCapacity(), 0);
    EXPECT_TRUE(m_boxes.boxes().empty()) << boxTexts().join('\n').toStdString();
    EXPECT_EQ(m_app->GetMainFrame()->GetStatusBar()->GetPaneText(1), QString::fromLatin1(CTrackView::kNoNetProbesText));

    // A net without icons: the box.
    net.DeleteObjects(true);
    ASSERT_TRUE(command(CTrackView::ID_SCAN_NET));
    EXPECT_EQ(library().GetProbePointCount(), 0);
    ASSERT_EQ(m_boxes.boxes().size(), 1u);
    EXPECT_EQ(m_boxes.boxes()[0].title, QStringLiteral("Loading Net Probe Points"));
    EXPECT_EQ(m_boxes.boxes()[0].text, QStringLiteral("There is no active net in Dravex"));
}

// The logger and the open net keep their probes' names and units in the
// logger's code page (Windows-1252). Scanned, they reach the display library
// in UTF-8: a chart made then takes them as its columns, the page saved
// holds them as the UTF-8 it declares, and it opens again with them.
TEST_F(LiveTrendingTest, TheLoggersAndTheNetsNamesGoIntoThePageFileAsTheLoggerMeansThem)
{
    constexpr int kChartPosition = 22;
    const std::size_t count = std::size(loggertext::kKeptTexts);
    connect([&](LoggerModel& m) {
        std::uint16_t id = 5;
        // The degree sign is the single byte B0 in Windows-1252 and C2 B0 in UTF-8. The literal is
        // split before the C because a hex escape takes in every hex digit that follows, and C is
        // one.
        for (const loggertext::TextCase& c : loggertext::kKeptTexts)
            m.probes.push_back({id++, std::string(c.bytes), "\xB0" "C", 0, 2, 0, 0});
        m.probeStreamId = kStreamId;
        m.state.clock = kLoggerClock;
        m.state.status = loggersim::LoggerStateRecord::kEnabledBit;
    });
    showTrending();
    // Expects a page that has no file yet, as one with a path is saved without asking and would
    // leave the scripted answer unused. The file is read in binary so that its line ends and bytes
    // are compared as written.
    const auto saveAs = [&](const std::string& path) {
        plat::ui::FileDialogRecorder dialogs;
        dialogs.scriptAnswer({QString::fromStdString(path)});
        EXPECT_TRUE(command(CTrackView::ID_TRACK_SAVE));
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    // EF BF BD is the UTF-8 form of the replacement character. A lossy conversion would leave it
    // there and still be valid UTF-8, so the first check alone would not notice.
    const auto expectNames = [&](const std::string& page, const char* road) {
        EXPECT_TRUE(IsUtf8(page)) << road;
        EXPECT_EQ(page.find("\xEF\xBF\xBD"), std::string::npos) << road;
        // A control's settings are stored as escaped text inside the page, hence the &lt; and &gt;
        // around the names. Name and units are matched together, so that each column is known to
        // carry both.
        for (const loggertext::TextCase& c : loggertext::kKeptTexts)
            EXPECT_NE(page.find("&lt;ColumnName&gt;" + std::string(c.utf8) + "&lt;/ColumnName&gt;\r\n"
                                "&lt;UnitsString&gt;\xC2\xB0" "C&lt;/UnitsString&gt;"),
                      std::string::npos)
                << road << " " << c.name;
    };

    ASSERT_TRUE(command(CTrackView::ID_SCAN_LOGGER));
    const auto listed = [&] {
        return library().GetProbePointCount() == static_cast<int>(count) && !comms().IsListRequestOutstanding();
    };
    ASSERT_TRUE(runUntil(listed, 600, 20));
    // The chart takes its columns from the probe points known when it is made, so the scan has to
    // be finished first.
    ASSERT_EQ(view().AddControl(kChartPosition, nullptr), 0);
    expectNames(saveAs(m_root + "/logger.xml"), "from the logger");

    CNetDoc& net = *m_app->GetNetDoc();
    auto source = std::make_unique<CEngVdcHighIcon>(0, 0, 0, std::uint8_t{0});
    CDravexIcon& input = *source;
    net.AddObject(std::move(source));
    OutputEntry& output = input.GetRecord().outputs[0];
    // The units are set on the source's output and nowhere on the probes. The probes can report
    // them only by way of the wires made below.
    output.units = {'\xB0', 'C'};
    for (std::size_t i = 0; i < count; ++i) {
        auto probe = std::make_unique<CProbeIcon>(200, 100 * static_cast<int>(i));
        CProbeIcon& added = *probe;
        net.AddObject(std::move(probe));
        nettest::Wire(input, 0, added, 0);
        // The name as the net file and the logger keep it.
        IconRecord& record = added.GetRecord();
        // Zeroed first, so that no byte of an earlier name is left behind a shorter one.
        record.name.fill(0);
        std::copy(loggertext::kKeptTexts[i].bytes.begin(), loggertext::kKeptTexts[i].bytes.end(), record.name.begin());
    }
    // A new page has neither the first chart nor a path, so the next chart is the only control and
    // its save asks for a file again.
    ASSERT_TRUE(command(plat::ui::ID_FILE_NEW));
    ASSERT_TRUE(command(CTrackView::ID_SCAN_NET));
    ASSERT_EQ(library().GetProbePointCount(), static_cast<int>(count));
    ASSERT_EQ(view().AddControl(kChartPosition, nullptr), 0);
    const std::string saved = m_root + "/net.xml";
    expectNames(saveAs(saved), "from the net");

    ASSERT_TRUE(command(plat::ui::ID_FILE_NEW));
    // With the library's points gone, the names found after opening can come only from the file.
    library().RemoveAllProbePoints();
    ASSERT_TRUE(openPage(saved));
    ASSERT_EQ(controlCount(), 1);
    // The helper works for any control of the page, here the chart. The library returns the
    // settings unescaped, so the names stand between plain tags this time.
    const std::string chart = gaugeSettings(0);
    for (const loggertext::TextCase& c : loggertext::kKeptTexts)
        EXPECT_NE(chart.find("<ColumnName>" + std::string(c.utf8) + "</ColumnName>"), std::string::npos) << c.name;
}

TEST_F(LiveTrendingTest, RunAndScanOfALoggerWhoseNetHasNoProbePointsSaySo)
{
    connectLogger();
    // Emptied after connecting, so the logger is enabled and answers, only with an empty list.
    peer.WithModel([](LoggerModel& m) { m.probes.clear(); });
    for (int id : {CTrackView::ID_SCAN_LOGGER, CTrackView::ID_TRACK_RUN}) {
        // The pane and the requests are cleared for each command, or the second pass could succeed
        // on what the first one left.
        m_app->GetMainFrame()->GetStatusBar()->SetPaneText(1, QString());
        peer.ClearRequests();
        ASSERT_TRUE(command(id)) << id;
        // Both conditions are needed: before the request has gone out nothing is outstanding
        // either, and the wait would end too early.
        const auto listed = [&] {
            const auto requests = peer.Requests();
            return std::any_of(requests.begin(), requests.end(), [](const auto& r) { return r.code == TSM_RTTID; }) &&
                   !comms().IsListRequestOutstanding();
        };
        ASSERT_TRUE(runUntil(listed, 600, 20)) << id;
        EXPECT_EQ(m_app->GetMainFrame()->GetStatusBar()->GetPaneText(1),
                  QString::fromLatin1(CCommsWindow::kNoLoggerProbesText))
            << id;
        EXPECT_EQ(library().GetProbePointCount(), 0) << id;
    }
    EXPECT_TRUE(m_boxes.boxes().empty()) << boxTexts().join('\n').toStdString();
}

TEST_F(LiveTrendingTest, TheRemoteControlsNeedTheirRight)
{
    connectLogger();
    bool opened = false;
    // The dialog is modal, so the command returns only once it is closed. The timer fires in the
    // dialog's own event loop, notes whose child it is and closes it.
    QTimer::singleShot(0, [&] {
        auto* dialog = dynamic_cast<CRemoteControlDialog*>(QApplication::activeModalWidget());
        // If another window is active, or none, opened stays false and the test fails on it.
        if (!dialog)
            return;
        opened = dialog->parentWidget() == &view();
        dialog->reject();
    });
    ASSERT_TRUE(command(CTrackView::ID_REMOTE_CONTROLS));
    EXPECT_TRUE(opened);

    loginWithRights(~CTrackView::kRightRemoteControl);
    m_boxes.clear();
    ASSERT_TRUE(command(CTrackView::ID_REMOTE_CONTROLS));
    ASSERT_EQ(m_boxes.boxes().size(), 1u);
    EXPECT_EQ(m_boxes.boxes()[0].title, QStringLiteral("Show Remote Controls"));
    EXPECT_EQ(m_boxes.boxes()[0].text, QString::fromLatin1(kNoRightsText));
}

// The link drops while trending runs: trending stops (the stop button shows
// it), the stream commands wait for a new connection, and once connected
// anew Run starts the stream again, with the gauge following it.
TEST_F(LiveTrendingTest, TrendingStopsWhenTheLinkDropsAndRunStartsItOnANewConnection)
{
    connectLogger();
    runStream();
    if (HasFatalFailure())
        return;
    // The gauge is seen at 50 before the cut, so that 77 at the end can only come from the new
    // connection's stream.
    ASSERT_TRUE(waitUntil([&] { return gaugeShows(50); })) << gaugeSettings();

    // Refusing comes before the cut, so that the program can't get straight back in between the
    // two.
    peer.RefuseConnections(std::chrono::minutes(10));
    peer.CutConnection();
    ASSERT_TRUE(waitUntil([] { return CxGetCommsStatus() == TS_LINK_NET_NOT_CONNECTED; }));
    // The link status changes at once, but the session follows only at the main frame's periodic
    // check. The division rounds down, so one step is added to get past a full interval.
    ASSERT_TRUE(runUntil([&] { return !session().IsConnected(); }, CMainFrame::kUsbCheckMs / 100 + 1));
    EXPECT_TRUE(store().IsIdle());
    showTrending();
    // Without a connection the commands are disabled, so command() returns false. This differs
    // from a missing right, where it returns true and a box may follow.
    for (int id : {CTrackView::ID_TRACK_RUN, CTrackView::ID_TRACK_PAUSE, CTrackView::ID_TRACK_STOP})
        EXPECT_FALSE(command(id)) << id;
    EXPECT_EQ(mark(CTrackView::ID_TRACK_RUN), plat::ui::CommandMark::None);

    // Connected anew: trending is stopped until Run.
    peer.AcceptConnections();
    // Drops whatever boxes the lost link brought up.
    m_boxes.clear();
    m_app->GetMainFrame()->ShowWorkspace(0);
    ASSERT_TRUE(command(ID_LOGGER_CONNECTION));
    // The qualified call is needed, as this fixture's own view() is the trending view and has no
    // connection dialog.
    CConnectionDialog* dialog = ConnectedAppTest::view().GetConnectionDialog();
    ASSERT_NE(dialog, nullptr);
    qobject_cast<QPushButton*>(plat::ui::findControl(dialog, CConnectionDialog::IDC_CONNECT))->click();
    // The link comes up first. The dialog closes only after the exchanges that follow have been
    // answered, so the session is checked after both waits.
    ASSERT_TRUE(runUntil([&] { return CxGetCommsStatus() == TS_LINK_NET_CONNECTED; })) << boxTexts().join('\n').toStdString();
    ASSERT_TRUE(stepWhenAnswered([&] { return ConnectedAppTest::view().GetConnectionDialog() == nullptr; }))
        << boxTexts().join('\n').toStdString();
    ASSERT_TRUE(session().IsConnected());
    showTrending();
    // Connecting again doesn't resume the earlier run: the store is idle and Stop is marked until
    // Run is sent.
    EXPECT_TRUE(store().IsIdle());
    EXPECT_EQ(mark(CTrackView::ID_TRACK_RUN), plat::ui::CommandMark::None);
    EXPECT_EQ(mark(CTrackView::ID_TRACK_STOP), plat::ui::CommandMark::Check);

    // A value other than the earlier 50, so that a gauge still showing its old position can't
    // pass.
    peer.WithModel([](LoggerModel& m) { m.probes[0].value = 77; });
    ASSERT_TRUE(command(CTrackView::ID_TRACK_RUN));
    ASSERT_TRUE(runUntil([&] { return comms().GetStreamState() == CCommsWindow::kStreamRunning; }, 600, 20))
        << boxTexts().join('\n').toStdString();
    EXPECT_TRUE(waitUntil([&] { return gaugeShows(77); })) << gaugeSettings();
    EXPECT_EQ(mark(CTrackView::ID_TRACK_RUN), plat::ui::CommandMark::Check);
    EXPECT_EQ(mark(CTrackView::ID_TRACK_STOP), plat::ui::CommandMark::None);
    m_app->GetMainFrame()->OnIdleUpdate();
    EXPECT_FALSE(SaveScreenshot(*m_app->GetMainFrame(), QStringLiteral("live-trending-reconnected")).isEmpty());
}

TEST_F(LiveTrendingTest, CommandsWaitForAConnectionAndTheWindowCommandsShowTheOtherWorkspaces)
{
    start();
    showTrending();
    for (int id : {CTrackView::ID_TRACK_RUN, CTrackView::ID_TRACK_PAUSE, CTrackView::ID_TRACK_STOP,
                   CTrackView::ID_SCAN_LOGGER, CTrackView::ID_REMOTE_CONTROLS})
        EXPECT_FALSE(command(id)) << id;
    // Locking works without a connection and toggles: the second command unlocks the page again.
    EXPECT_TRUE(command(CTrackView::ID_TRACK_LOCK));
    EXPECT_TRUE(view().IsLocked());
    EXPECT_EQ(mark(CTrackView::ID_TRACK_LOCK), plat::ui::CommandMark::Check);
    EXPECT_TRUE(command(CTrackView::ID_TRACK_LOCK));
    EXPECT_FALSE(view().IsLocked());

    ASSERT_TRUE(command(CTrackView::ID_WINDOW_COMMS));
    EXPECT_EQ(m_app->GetMainFrame()->GetWorkspace(), 0);
    showTrending();
    ASSERT_TRUE(command(CTrackView::ID_WINDOW_NET));
    EXPECT_EQ(m_app->GetMainFrame()->GetWorkspace(), 1);
}

TEST_F(LiveTrendingTest, PagesAreSavedOpenedAndRefused)
{
    start();
    showTrending();
    CFolderSettings& folders = m_app->GetFolderSettings();
    // Read before the first save, because saving makes the chosen file's folder the new web view
    // folder, as checked below.
    const std::string webFolder = GetFolderOfPath(folders.GetWebViewPath("*.xml"));
    ASSERT_EQ(view().AddControl(7, nullptr), 0);
    EXPECT_EQ(trackDoc().title(), QStringLiteral("Real-Time Trending"));

    // A new page asks where to go: the web view folder, under its title.
    const std::string saved = m_root + "/pump.xml";
    {
        plat::ui::FileDialogRecorder dialogs;
        dialogs.scriptAnswer({QString::fromStdString(saved)});
        ASSERT_TRUE(command(CTrackView::ID_TRACK_SAVE));
        ASSERT_EQ(dialogs.requests().size(), 1u);
        const plat::ui::FileDialogRequest request = dialogs.requests()[0];
        EXPECT_EQ(request.mode, plat::ui::FileDialogRequest::Mode::Save);
        // The dialog gets its folder without the closing slash while webFolder has one, so it is
        // added before they are compared.
        EXPECT_EQ(request.folder.toStdString() + "/", webFolder);
        EXPECT_EQ(request.selected, QStringLiteral("Real-Time Trending.xml"));
        EXPECT_EQ(request.filter, QStringLiteral("Probe Files (*.xml)"));
    }
    ASSERT_TRUE(std::filesystem::exists(saved));
    EXPECT_EQ(trackDoc().pathName().toStdString(), saved);
    EXPECT_FALSE(trackDoc().isModified());
    EXPECT_EQ(m_app->GetRecentWebs().Entry(0), saved);
    EXPECT_EQ(GetFolderOfPath(folders.GetWebViewPath("*.xml")), m_root + "/");

    // Saved again, it goes back to its file without asking.
    {
        // No answer is scripted here. The empty list of requests shows that the save used the path
        // the page already had.
        plat::ui::FileDialogRecorder dialogs;
        ASSERT_TRUE(command(CTrackView::ID_TRACK_SAVE));
        EXPECT_TRUE(dialogs.requests().empty());
    }

    // New: no control, the default title.
    ASSERT_TRUE(command(plat::ui::ID_FILE_NEW));
    EXPECT_EQ(controlCount(), 0);
    EXPECT_TRUE(trackDoc().GetTrackers().empty());
    EXPECT_EQ(trackDoc().title(), QStringLiteral("Real-Time Trending"));

    // Reopened from the folder remembered.
    ASSERT_TRUE(openPage(saved));
    ASSERT_EQ(m_requests.size(), 1u);
    EXPECT_EQ(m_requests[0].folder.toStdString(), m_root);
    EXPECT_EQ(m_requests[0].filter, QStringLiteral("Probe Files (*.xml)"));
    EXPECT_EQ(controlCount(), 1);
    EXPECT_EQ(trackDoc().pathName().toStdString(), saved);

    // Another extension is refused; the page stays.
    ASSERT_TRUE(openPage(file("notes.txt", PageText({FlowGauge(20), FlowGauge(200)}))));
    pumpEvents();
    ASSERT_EQ(m_boxes.boxes().size(), 1u);
    EXPECT_EQ(m_boxes.boxes()[0].title, QStringLiteral("Open File"));
    EXPECT_EQ(m_boxes.boxes()[0].text, QStringLiteral("*.txt file cannot be opened for RTT as *.xml"));
    EXPECT_EQ(controlCount(), 1);
    EXPECT_EQ(trackDoc().pathName().toStdString(), saved);

    // A changed page whose save prompt is cancelled keeps its controls.
    ASSERT_EQ(view().AddControl(3, nullptr), 0);
    // The control just added marks the page as changed, which brings up the save prompt. Earlier
    // boxes are cleared so that only this prompt is counted.
    m_boxes.clear();
    m_boxes.scriptAnswer(plat::ui::Answer::Cancel);
    // The page offered is empty, so the two controls still there show that cancelling the prompt
    // stopped the opening too.
    ASSERT_TRUE(openPage(file("other.xml", PageText({}))));
    EXPECT_EQ(m_boxes.boxes().size(), 1u);
    EXPECT_EQ(controlCount(), 2);
    EXPECT_EQ(trackDoc().GetTrackers().size(), 2u);
    EXPECT_EQ(trackDoc().pathName().toStdString(), saved);

    // Declined, the changes go; a path without extension opens as a page,
    // and activating the page makes it 5000 by 5000 whatever it said.
    m_boxes.scriptAnswer(plat::ui::Answer::No);
    ASSERT_TRUE(openPage(file("plain", PageText({FlowGauge(20), FlowGauge(200)}, 640, 480))));
    // The page given up also had two controls, so the count alone doesn't tell which page is open.
    // The width checked next comes from the new file.
    EXPECT_EQ(controlCount(), 2);
    EXPECT_EQ(trackDoc().GetWidth(), 640);
    // Going to another workspace and back activates the page again, and that is when its size is
    // replaced.
    m_app->GetMainFrame()->ShowWorkspace(0);
    showTrending();
    EXPECT_EQ(trackDoc().GetWidth(), CTrackView::kPageSize);
    EXPECT_EQ(trackDoc().GetHeight(), CTrackView::kPageSize);
    EXPECT_EQ(view().GetPageWidget()->size(), QSize(CTrackView::kPageSize, CTrackView::kPageSize));
}

TEST_F(LiveTrendingTest, TheSavePromptOfANewPageAsksWhereToSaveIt)
{
    start();
    showTrending();
    ASSERT_EQ(view().AddControl(7, nullptr), 0);
    const std::string saved = m_root + "/prompted.xml";
    // Both answers are scripted before the command, since New runs through them in one go: the
    // prompt is answered with Yes, then the file dialog gives the path.
    plat::ui::FileDialogRecorder dialogs;
    dialogs.scriptAnswer({QString::fromStdString(saved)});
    m_boxes.scriptAnswer(plat::ui::Answer::Yes);
    ASSERT_TRUE(command(plat::ui::ID_FILE_NEW));
    ASSERT_EQ(dialogs.requests().size(), 1u);
    EXPECT_TRUE(std::filesystem::exists(saved));
    // The page must not have been written under its bare title into the start folder, as a save
    // without asking for a path could do.
    EXPECT_FALSE(std::filesystem::exists(m_root + "/start/Real-Time Trending"));
    // New goes on after the save, so the control is in the file and the page on screen is empty.
    EXPECT_EQ(controlCount(), 0);
}

}  // namespace
