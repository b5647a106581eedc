// Ambrel as a program with a page whose logger link does not do what it
// should: an address where no logger ever answers the link, a web server
// that trickles its settings or a picture, the Stop command while a page
// downloads or before it comes, and what the status bar's first pane says
// of the page's link.

#include "FrameFixture.h"

#include "ClosedPort.h"

#include "AviAnimWnd.h"
#include "BrowserView.h"
#include "DecimalText.h"
#include "Screenshot.h"

#include "loggersim/MessageCodes.h"

#include <QAction>
#include <QStatusBar>
#include <QStatusTipEvent>

#include <algorithm>
#include <chrono>
#include <cstdlib>


using namespace frametest;

namespace {

class PageLinkTest : public FrameFixture {
protected:
    // A page is live within this on the clock while a server trickles: more
    // than a login and its wait for a reply that never came (500 ticks),
    // far less than the trickles take.
    static constexpr int kLiveWithinS = 150;

    PageLinkTest()
    {
        EXPECT_TRUE(m_Other.Listen());
        AlsoSettle(m_Peer, m_Other);
        m_Other.SetSettingsText(m_Closed.Text() + "\r\n");
        ServeFile("/custom/page1.xml", PageBytes(2));
        m_Peer.WithModel([](loggersim::LoggerModel& m) {
            loggersim::LoggerModel::ProbePoint p;
            p.id = 7;
            p.name = "Supply";
            p.units = "V";
            p.time = 1;
            p.value = 0x41A00000u;
            m.probes.push_back(p);
        });
    }

    // A page of a web server whose settings name a TCP port where no
    // logger listens: the link never comes up.
    std::string DeadPageUrl() const
    {
        return "http://127.0.0.1:" + std::to_string(m_Other.Port()) + "/custom/x.xml";
    }

    bool StopEnabled()
    {
        Frame().updateCommandStates();
        return Frame().GetCommandAction(CMainFrame::ID_VIEW_STOP)->isEnabled();
    }
    QString Pane() { return Frame().statusBar()->currentMessage(); }

    // Ticks of the comms window, each once the program has settled: the
    // other server's answers (the page's settings) come before the clock
    // moves on (ambreltest::Settle).
    void Ticks(int n)
    {
        for (int i = 0; i < n; ++i) {
            ASSERT_TRUE(ambreltest::Settle(Sides(), m_Clock));
            m_Clock.advance(CCommsWindow::kTickMs);
        }
        ASSERT_TRUE(ambreltest::Settle(Sides(), m_Clock));
    }
    // As many ticks as given or until done holds, what the last one sets
    // off settled.
    bool TicksUntil(int n, const std::function<bool()>& done)
    {
        return ambreltest::StepUntil(Sides(), m_Clock, done, CCommsWindow::kTickMs, n);
    }

    // Has the web server send a part of the page at path, then nothing.
    static void Stall(loggersim::WebServer& server, const std::string& path)
    {
        const std::string page = PageBytes(4);
        server.SetAnswer(path, loggersim::WebAnswer::Stall(loggersim::Bytes(page.begin(), page.end()), 10));
    }
    // Asks for a page that the server sends a part of, waits until that
    // part has come, then Stop.
    void StopBeforeItComes(const std::function<void()>& ask, loggersim::WebServer& server, const std::string& path)
    {
        const auto asked = [&] {
            const auto requests = server.Requests();
            return !requests.empty() && requests.back().path == path;
        };
        server.ClearRequests();
        ask();
        ASSERT_TRUE(StepUntil([&] { return asked() && Comms().GetDownloadedBytes() > 0; }));
        EXPECT_EQ(Frame().GetViewState(), 1);
        EXPECT_EQ(PageControls(), 0) << "the page asked for replaces the page shown";
        ASSERT_TRUE(StopEnabled());
        EXPECT_TRUE(Frame().OnCommand(CMainFrame::ID_VIEW_STOP));
        Settle();
        EXPECT_FALSE(Comms().HasDownloads());
        EXPECT_FALSE(Frame().GetGlobe()->IsPlaying());
    }
    void StopBeforeItComes(const std::string& url, loggersim::WebServer& server)
    {
        StopBeforeItComes([&] { TypeAddress(url); }, server, "/custom/slow.xml");
    }
    std::string Address() { return Frame().GetAddressBar().currentText().toStdString(); }

    // Steps of the clock as StepUntil's, each once the program has settled,
    // for at most seconds or until done holds; every everyMs the server
    // sends the next byte of its stalled answer to path: a trickle, each
    // byte within the downloader's silence.
    bool TrickleUntil(loggersim::WebServer& server, const std::string& path, std::int64_t everyMs, int seconds,
                      const std::function<bool()>& done)
    {
        constexpr std::int64_t kStepMs = 50;
        const std::int64_t end = m_Clock.nowMs() + seconds * 1000;
        std::int64_t next = m_Clock.nowMs() + everyMs;
        while (m_Clock.nowMs() < end) {
            if (!ambreltest::Settle(Sides(), m_Clock, done))
                return false;
            if (done())
                return true;
            if (m_Clock.nowMs() >= next) {
                server.SendMore(path, 1);
                next += everyMs;
            }
            m_Clock.advance(kStepMs);
        }
        return ambreltest::Settle(Sides(), m_Clock, done) && done();
    }

    loggersim::WebServer m_Other{m_Peer};
    // The port its settings name, where no logger is.
    const ambreltest::ClosedLoopbackPort m_Closed;
};

// The link never comes up: the page, its globe turning and Stop offered,
// fails after the waits of the stream with the box; then the logger's own
// address on the same host opens its page.
TEST_F(PageLinkTest, AnAddressWhoseLinkNeverComesUpFailsAfterTheWaitsThenTheNextPageComes)
{
    Start();
    TypeAddress(DeadPageUrl());
    Ticks(5);
    EXPECT_EQ(Frame().GetViewState(), 1);
    EXPECT_TRUE(Frame().GetGlobe()->IsPlaying());
    EXPECT_TRUE(StopEnabled());
    EXPECT_EQ(Pane(), QStringLiteral("Connecting to 127.0.0.1..."));
    Frame().resize(800, 500);
    Settle();
    EXPECT_FALSE(SaveScreenshot(Frame(), QStringLiteral("ambrel_page_connecting")).isEmpty());
    // Longer than a connection takes: the host cannot be reached, and is tried again.
    Ticks(static_cast<int>(CCommsWindow::kUnreachableMs / CCommsWindow::kTickMs));
    EXPECT_EQ(Pane(), QStringLiteral("Cannot reach 127.0.0.1 - retrying"));
    EXPECT_FALSE(SaveScreenshot(Frame(), QStringLiteral("ambrel_page_cannot_reach")).isEmpty());

    ASSERT_TRUE(TicksUntil(CCommsWindow::kWaitTicks, [&] { return !m_Boxes.boxes().empty(); }));
    ASSERT_EQ(m_Boxes.boxes().size(), 1u);
    EXPECT_EQ(m_Boxes.boxes().front().title, QStringLiteral("File Download Failed"));
    EXPECT_EQ(m_Boxes.boxes().front().text,
              QStringLiteral("Error downloading file 'x.xml': The link to the logger did not come up."));
    EXPECT_FALSE(Frame().GetGlobe()->IsPlaying());
    EXPECT_FALSE(StopEnabled());

    TypeAddress(PageUrl("page1.xml"));
    ASSERT_TRUE(StepUntil([&] { return PageControls() == 2; }));
    EXPECT_EQ(m_Boxes.boxes().size(), 1u);
}

// Stop ends the page's downloads: nothing is told of the page afterwards.
// A new address in place of a page still waiting for its link ends that
// page's wait too; the logger's own address then loads.
TEST_F(PageLinkTest, StopOrANewAddressEndsAPageThatWaitsForItsLink)
{
    Start();
    TypeAddress(DeadPageUrl());
    Ticks(5);
    ASSERT_TRUE(StopEnabled());
    EXPECT_TRUE(Frame().OnCommand(CMainFrame::ID_VIEW_STOP));
    Settle();
    EXPECT_FALSE(Comms().HasDownloads());
    EXPECT_EQ(Frame().GetViewState(), 2) << "the start page, shown before";
    EXPECT_FALSE(Frame().GetGlobe()->IsPlaying());
    Ticks(CCommsWindow::kWaitTicks + 10);
    EXPECT_TRUE(m_Boxes.boxes().empty());

    // Another page of the same server in place of the one waiting: only
    // the new one is told of.
    TypeAddress(DeadPageUrl());
    Ticks(5);
    TypeAddress("http://127.0.0.1:" + std::to_string(m_Other.Port()) + "/custom/y.xml");
    ASSERT_TRUE(TicksUntil(CCommsWindow::kWaitTicks, [&] { return !m_Boxes.boxes().empty(); }));
    Ticks(10);
    ASSERT_EQ(m_Boxes.boxes().size(), 1u);
    EXPECT_EQ(m_Boxes.boxes().front().text,
              QStringLiteral("Error downloading file 'y.xml': The link to the logger did not come up."));

    TypeAddress(PageUrl("page1.xml"));
    ASSERT_TRUE(StepUntil([&] { return PageControls() == 2; }));
}

// The first pane says what the page's link does while it does not stream,
// "Ready" once values flow; a prompt that ends gives the pane back to it, and
// the browser view is "Ready".
TEST_F(PageLinkTest, TheStatusBarSaysWhatThePagesLinkDoes)
{
    m_Peer.WithModel([](loggersim::LoggerModel& m) { m.streamLogin.refused = true; });
    Start();
    TypeAddress(PageUrl("page1.xml"));
    ASSERT_TRUE(StepUntil([&] { return PageControls() == 2; }));
    ASSERT_TRUE(StepUntil([&] { return Pane() == QStringLiteral("Login refused by 127.0.0.1"); })) << Pane().toStdString();
    Frame().resize(800, 500);
    Settle();
    EXPECT_FALSE(SaveScreenshot(Frame(), QStringLiteral("ambrel_page_login_refused")).isEmpty());

    QStatusTipEvent prompt(QStringLiteral("Stop"));
    QApplication::sendEvent(&Frame(), &prompt);
    EXPECT_EQ(Pane(), QStringLiteral("Stop"));
    QStatusTipEvent ended{QString()};
    QApplication::sendEvent(&Frame(), &ended);
    EXPECT_EQ(Pane(), QStringLiteral("Login refused by 127.0.0.1"));

    m_Peer.WithModel([](loggersim::LoggerModel& m) { m.streamLogin.refused = false; });
    ASSERT_TRUE(StepUntil([&] { return Pane() == QStringLiteral("Ready"); })) << Pane().toStdString();
    EXPECT_EQ(Comms().GetStreamState(), CCommsWindow::STREAM_REQUEST_STREAMING);

    m_Peer.WithModel([](loggersim::LoggerModel& m) { m.streamLogin.refused = true; });
    Frame().OnCommand(CMainFrame::ID_VIEW_REFRESH);
    ASSERT_TRUE(StepUntil([&] { return Pane() == QStringLiteral("Login refused by 127.0.0.1"); })) << Pane().toStdString();
    Frame().ShowBrowserView();
    EXPECT_EQ(Pane(), QStringLiteral("Ready"));
}

// A logger that lists no probe points: its page opens, the pane says no
// live values come from it, and it is not asked for values; Refresh asks
// afresh.
TEST_F(PageLinkTest, ALoggerWithoutProbePointsIsToldAsGivingNoLiveValues)
{
    m_Peer.WithModel([](loggersim::LoggerModel& m) { m.probes.clear(); });
    Start();
    TypeAddress(PageUrl("page1.xml"));
    ASSERT_TRUE(StepUntil([&] { return PageControls() == 2 && Pane() == QStringLiteral("No live values from 127.0.0.1"); }))
        << Pane().toStdString();
    const auto asked = [&](std::uint16_t code) {
        const auto requests = m_Peer.Requests();
        return std::count_if(requests.begin(), requests.end(), [&](const auto& r) { return r.code == code; });
    };
    Ticks(50);
    EXPECT_EQ(asked(loggersim::TSM_RTGET), 0);
    EXPECT_EQ(asked(loggersim::TSM_RTTID), 1);
    EXPECT_EQ(Pane(), QStringLiteral("No live values from 127.0.0.1"));
    Frame().resize(800, 500);
    Settle();
    EXPECT_FALSE(SaveScreenshot(Frame(), QStringLiteral("ambrel_page_no_probe_points")).isEmpty());

    Frame().OnCommand(CMainFrame::ID_VIEW_REFRESH);
    ASSERT_TRUE(StepUntil([&] { return asked(loggersim::TSM_RTTID) == 2; }));
    ASSERT_TRUE(StepUntil([&] { return PageControls() == 2 && Pane() == QStringLiteral("No live values from 127.0.0.1"); }));
    EXPECT_EQ(asked(loggersim::TSM_RTGET), 0);
}

// A page opened from a file has the link Ambrel starts with, to this
// machine ("loopback"), on the default port: the pane names the address,
// and says so plainly once no logger has answered there in the time a
// connection takes, instead of connecting for ever.
TEST_F(PageLinkTest, APageFromAFileTellsOfTheLinkToThisMachine)
{
    Start();
    const std::filesystem::path file = m_Folder / "pages" / "local page.xml";
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << PageBytes(2);
    TypeAddress(file.string());
    ASSERT_EQ(PageControls(), 2);
    char host[64] = {};
    std::uint16_t port = 0;
    ASSERT_EQ(CxGetNetworkServer(host, sizeof host, &port), TS_COMM_OK);
    EXPECT_STREQ(host, "127.0.0.1");
    EXPECT_EQ(port, m_DefaultPort.Port());
    EXPECT_EQ(Pane(), QStringLiteral("Connecting to 127.0.0.1..."));
    Ticks(static_cast<int>(CCommsWindow::kUnreachableMs / CCommsWindow::kTickMs) + 1);
    EXPECT_EQ(Pane(), QStringLiteral("Cannot reach 127.0.0.1 - retrying"));
    Frame().resize(800, 500);
    Settle();
    EXPECT_FALSE(SaveScreenshot(Frame(), QStringLiteral("ambrel_file_page_link")).isEmpty());
}

// Stop before the page asked for has come gives way to the page on show
// before it, with its address and its place in the history: the start page
// in the browser view; a page of the same logger, from its cached copy; a
// page of this computer, from its file; the page shown before Back asked for
// an earlier one.
TEST_F(PageLinkTest, StopBeforeAPageComesKeepsThePageShownBefore)
{
    ServeFile("/custom/page2.xml", PageBytes(3));
    Stall(m_Web, "/custom/slow.xml");
    const std::string slow = PageUrl("slow.xml");
    Start();
    const std::string home = Frame().GetBrowserView()->GetLocationUrl();
    const std::vector<std::string> historyAtHome = Doc().GetHistory();

    ASSERT_NO_FATAL_FAILURE(StopBeforeItComes(slow, m_Web));
    EXPECT_EQ(Frame().GetViewState(), 2);
    EXPECT_EQ(Frame().GetBrowserView()->GetLocationUrl(), home);
    EXPECT_EQ(Address(), home);
    EXPECT_EQ(Doc().GetHistory(), historyAtHome);

    TypeAddress(PageUrl("page1.xml"));
    ASSERT_TRUE(StepUntil([&] { return PageControls() == 2; }));
    ASSERT_NO_FATAL_FAILURE(StopBeforeItComes(slow, m_Web));
    EXPECT_EQ(Frame().GetViewState(), 1);
    EXPECT_EQ(PageControls(), 2);
    EXPECT_EQ(Address(), PageUrl("page1.xml"));
    EXPECT_EQ(Frame().GetCurrentUrl(), PageUrl("page1.xml"));
    EXPECT_EQ(Doc().GetHistory().back(), PageUrl("page1.xml"));
    EXPECT_EQ(m_Web.RequestCount(), 1u) << "the page came from its cached copy";
    EXPECT_TRUE(m_Boxes.boxes().empty());
    Frame().resize(800, 500);
    Settle();
    EXPECT_FALSE(SaveScreenshot(Frame(), QStringLiteral("ambrel_page_stopped")).isEmpty());

    const std::filesystem::path file = m_Folder / "pages" / "local page.xml";
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << PageBytes(5);
    TypeAddress(file.string());
    ASSERT_EQ(PageControls(), 5);
    ASSERT_NO_FATAL_FAILURE(StopBeforeItComes(slow, m_Web));
    EXPECT_EQ(PageControls(), 5);
    EXPECT_EQ(Address(), file.string());
    EXPECT_EQ(Frame().GetCurrentUrl(), file.string());

    TypeAddress(PageUrl("page1.xml"));
    ASSERT_TRUE(StepUntil([&] { return PageControls() == 2; }));
    TypeAddress(PageUrl("page2.xml"));
    ASSERT_TRUE(StepUntil([&] { return PageControls() == 3; }));
    const std::vector<std::string> history = Doc().GetHistory();
    const int at = Doc().GetHistoryIndex();
    Stall(m_Web, "/custom/page1.xml");
    ASSERT_NO_FATAL_FAILURE(
        StopBeforeItComes([&] { Frame().OnCommand(CMainFrame::ID_GO_BACK); }, m_Web, "/custom/page1.xml"));
    EXPECT_EQ(PageControls(), 3);
    EXPECT_EQ(Address(), PageUrl("page2.xml"));
    EXPECT_EQ(Doc().GetHistory(), history);
    EXPECT_EQ(Doc().GetHistoryIndex(), at);
    EXPECT_TRUE(m_Boxes.boxes().empty());
}

// Stop pressed once the page asked for has been read, before its report
// reaches the main window: the page shown before stays, and the page that
// was stopped is not shown after all, nor put in the history.
TEST_F(PageLinkTest, APageReadJustBeforeStopIsNotShownAfterIt)
{
    ServeFile("/custom/late.xml", PageBytes(4));
    Start();
    TypeAddress(PageUrl("page1.xml"));
    ASSERT_TRUE(StepUntil([&] { return PageControls() == 2; }));
    m_Web.Hold("/custom/late.xml");
    m_Web.ClearRequests();
    TypeAddress(PageUrl("late.xml"));
    ASSERT_TRUE(StepUntil([&] { return m_Web.RequestCount() == 1; }));

    m_Web.Release("/custom/late.xml");
    ASSERT_TRUE(m_Web.WaitForIdle());
    const auto guard = std::chrono::steady_clock::now() + ambreltest::kGuard;
    while (!std::filesystem::exists(Work() / "FileCache" / "late.xml")) {
        ASSERT_LT(std::chrono::steady_clock::now(), guard) << "the answer was never read";
        processEventsWaiting(std::chrono::milliseconds(100));
    }
    ASSERT_TRUE(StopEnabled());
    EXPECT_TRUE(Frame().OnCommand(CMainFrame::ID_VIEW_STOP));
    ASSERT_TRUE(ambreltest::Settle(Sides(), m_Clock));
    EXPECT_EQ(PageControls(), 2);
    EXPECT_EQ(Address(), PageUrl("page1.xml"));
    const std::vector<std::string> history = Doc().GetHistory();
    EXPECT_EQ(history.back(), PageUrl("page1.xml"));
    EXPECT_EQ(std::count(history.begin(), history.end(), PageUrl("late.xml")), 0);
    EXPECT_TRUE(m_Boxes.boxes().empty());
}

// Stop before a page of another logger comes: the link had gone to that
// logger, and goes back to the one of the page shown before, which is live
// again.
TEST_F(PageLinkTest, StopBeforeAnotherLoggersPageComesTakesTheLinkBack)
{
    loggersim::LoggerPeer otherPeer;
    ASSERT_TRUE(otherPeer.ListenTcp());
    loggersim::WebServer otherWeb{otherPeer};
    ASSERT_TRUE(otherWeb.Listen());
    AlsoSettle(otherPeer, otherWeb);
    Stall(otherWeb, "/custom/slow.xml");
    Start();
    TypeAddress(PageUrl("page1.xml"));
    ASSERT_TRUE(StepUntil([&] { return PageControls() == 2 && Pane() == QStringLiteral("Ready"); }));

    ASSERT_NO_FATAL_FAILURE(
        StopBeforeItComes("http://127.0.0.1:" + std::to_string(otherWeb.Port()) + "/custom/slow.xml", otherWeb));
    EXPECT_EQ(PageControls(), 2);
    EXPECT_EQ(Address(), PageUrl("page1.xml"));
    EXPECT_EQ(Frame().GetCurrentUrl(), PageUrl("page1.xml"));
    ASSERT_TRUE(StepUntil([&] { return Comms().GetTcpPort() == m_Peer.TcpPort() && Pane() == QStringLiteral("Ready"); }))
        << Pane().toStdString();
    EXPECT_EQ(m_Peer.ConnectionCount(), 2) << "the link back to the page's logger";
    EXPECT_EQ(Comms().GetWebPort(), m_Web.Port());
    EXPECT_TRUE(m_Boxes.boxes().empty());
}

// Stop before a page of another logger comes, with no logger's page on show
// before it (the start page, a page of this computer): the link belongs to
// no new host, and goes back to where it was before the stopped address,
// up again, whether the stopped address's switch was still reading a
// trickle of settings or had switched the link already. Nothing keeps
// trying the host left, and the next page of the link's logger comes over
// it.
TEST_F(PageLinkTest, StopWithNoLoggersPageShownTakesTheLinkBackToWhereItWas)
{
    loggersim::LoggerPeer otherPeer;
    ASSERT_TRUE(otherPeer.ListenTcp());
    loggersim::WebServer otherWeb{otherPeer};
    ASSERT_TRUE(otherWeb.Listen());
    loggersim::WebServer trickling{otherPeer};
    ASSERT_TRUE(trickling.Listen());
    AlsoSettle(otherPeer, otherWeb);
    AlsoSettle(otherPeer, trickling);
    Stall(otherWeb, "/custom/slow.xml");
    std::string settings = std::to_string(otherPeer.TcpPort()) + "\r\n";
    settings.resize(100000, ' ');
    trickling.SetAnswer("/settings.cgi",
                        loggersim::WebAnswer::Stall(loggersim::Bytes(settings.begin(), settings.end()), 2));
    const std::filesystem::path file = m_Folder / "pages" / "local.xml";
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << PageBytes(5);
    Start();
    const struct {
        const char* shown;  // before the stopped address
        loggersim::WebServer& server;
        const char* path;  // being fetched at the Stop
    } rows[] = {
        {"the start page", trickling, "/settings.cgi"},
        {"the start page", otherWeb, "/custom/slow.xml"},
        {"a page of this computer", trickling, "/settings.cgi"},
        {"a page of this computer", otherWeb, "/custom/slow.xml"},
    };
    // The link is up with the page's logger (the stream logs in over it).
    const auto linkedToPeer = [&] {
        const LinkNotice notice = Comms().GetLinkNotice();
        return !Comms().IsBusy() && Comms().GetTcpPort() == m_Peer.TcpPort() &&
               Comms().GetWebPort() == m_Web.Port() && (notice == LinkNotice::LoggingIn || notice == LinkNotice::Ready);
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.shown) + ", fetching " + row.path);
        TypeAddress(PageUrl("page1.xml"));
        ASSERT_TRUE(StepUntil([&] { return PageControls() == 2 && linkedToPeer(); })) << Pane().toStdString();
        const int connections = m_Peer.ConnectionCount();
        const bool fromFile = std::string(row.shown) != "the start page";
        if (fromFile) {
            TypeAddress(file.string());
            ASSERT_EQ(PageControls(), 5);
        } else {
            Frame().OnCommand(CMainFrame::ID_GO_START_PAGE);
            Settle();
            ASSERT_EQ(Frame().GetViewState(), 2);
        }

        ASSERT_NO_FATAL_FAILURE(StopBeforeItComes(
            [&] { TypeAddress("http://127.0.0.1:" + std::to_string(row.server.Port()) + "/custom/slow.xml"); },
            row.server, row.path));
        EXPECT_EQ(Frame().GetViewState(), fromFile ? 1 : 2);
        ASSERT_TRUE(StepUntil(linkedToPeer)) << LinkNoticeText(Comms().GetLinkNotice(), Comms().GetNoticeHost());
        EXPECT_EQ(Comms().GetNoticeHost(), "127.0.0.1");
        char host[256] = {};
        std::uint16_t port = 0;
        CxGetNetworkServer(host, sizeof host, &port);
        EXPECT_EQ(port, m_Peer.TcpPort());

        m_Web.ClearRequests();
        TypeAddress(PageUrl("page1.xml"));
        ASSERT_TRUE(StepUntil([&] { return PageControls() == 2 && linkedToPeer(); })) << Pane().toStdString();
        EXPECT_EQ(RequestedPaths(), std::vector<std::string>{"/custom/page1.xml"}) << "over the link it had";
        EXPECT_LE(m_Peer.ConnectionCount(), connections + 1);
        EXPECT_TRUE(m_Boxes.boxes().empty());
    }
}

// A web server that trickles its settings (100000 bytes announced, then a
// byte every 10 s) holds the viewer up in nothing: the next address's page
// comes at once, live; and Stop while the trickling address loads gives the
// page shown before back, over its own logger's link, live again.
TEST_F(PageLinkTest, AWebServerThatTricklesItsSettingsHoldsUpNothing)
{
    loggersim::WebServer trickling{m_Peer};
    ASSERT_TRUE(trickling.Listen());
    AlsoSettle(m_Peer, trickling);
    std::string settings = std::to_string(m_Peer.TcpPort()) + "\r\n";
    settings.resize(100000, ' ');
    trickling.SetAnswer("/settings.cgi",
                        loggersim::WebAnswer::Stall(loggersim::Bytes(settings.begin(), settings.end()), 2));
    const std::string trickled = "http://127.0.0.1:" + std::to_string(trickling.Port()) + "/custom/x.xml";
    Start();
    TypeAddress(trickled);
    ASSERT_TRUE(StepUntil([&] { return trickling.RequestCount() == 1 && Comms().GetDownloadedBytes() == 2; }));
    // Past the silence, a byte at a time.
    ASSERT_TRUE(TrickleUntil(trickling, "/settings.cgi", 10000, 40, [&] { return Comms().GetDownloadedBytes() == 5; }));
    ASSERT_TRUE(Comms().IsBusy()) << "the settings still come";

    TypeAddress(PageUrl("page1.xml"));
    ASSERT_TRUE(TrickleUntil(trickling, "/settings.cgi", 10000, kLiveWithinS,
                             [&] { return PageControls() == 2 && Pane() == QStringLiteral("Ready"); }))
        << Pane().toStdString();
    EXPECT_EQ(Address(), PageUrl("page1.xml"));

    TypeAddress(trickled);
    ASSERT_TRUE(StepUntil([&] { return trickling.RequestCount() == 2 && Comms().GetDownloadedBytes() == 2; }));
    ASSERT_TRUE(StopEnabled());
    EXPECT_TRUE(Frame().OnCommand(CMainFrame::ID_VIEW_STOP));
    Settle();
    EXPECT_FALSE(Comms().HasDownloads());
    ASSERT_TRUE(TrickleUntil(trickling, "/settings.cgi", 10000, kLiveWithinS, [&] {
        return Comms().GetTcpPort() == m_Peer.TcpPort() && Pane() == QStringLiteral("Ready");
    })) << Pane().toStdString();
    EXPECT_EQ(PageControls(), 2);
    EXPECT_EQ(Address(), PageUrl("page1.xml"));
    EXPECT_TRUE(m_Boxes.boxes().empty());
}

// A picture of the page that its web server trickles, a byte every 5 s,
// holds the page's live values back in nothing: the readout shows the
// logger's value and the status bar says "Ready" while the picture comes.
TEST_F(PageLinkTest, ThePagesLiveValuesComeWhileItsPictureTrickles)
{
    PageSetup setup;
    setup.width = 320;
    setup.height = 200;
    const std::vector<PageControl> controls = {
        {"", 22, 10, 10, 150, 56, "<VALUES><ProbePoint>7</ProbePoint></VALUES>"},
        {"", 25, 10, 100, 30, 30, "<VALUES><Filename>boiler.gif</Filename></VALUES>"},
    };
    std::string page = WritePageText(controls, setup);
    AppendChecksum(page);
    ServeFile("/custom/boiler.xml", page);
    const std::string picture(2000, 'g');
    m_Web.SetAnswer("/custom/boiler.gif",
                    loggersim::WebAnswer::Stall(loggersim::Bytes(picture.begin(), picture.end()), 10));
    // What the readout shows: its instrument's value; 0 before any.
    const auto shown = [&] {
        const std::intptr_t key = Doc().GetPageView()->GetWindowKey();
        int length = 0;
        if (Doc().GetControlLibrary().GetLengthOfWindowControlXmlString(key, 0, &length) != 0 || length <= 0)
            return 0.0;
        std::string text(static_cast<std::size_t>(length), '\0');
        Doc().GetControlLibrary().GetWindowControlXmlSettingsString(key, 0, text.data(), length);
        const std::size_t at = text.find("\n2 d ");
        return at == std::string::npos ? 0.0 : decimal::Leading(std::string_view(text).substr(at + 5));
    };
    Start();
    TypeAddress(PageUrl("boiler.xml"));
    ASSERT_TRUE(StepUntil([&] { return PageControls() == 2 && Comms().GetDownloadedBytes() == 10; }));
    ASSERT_TRUE(TrickleUntil(m_Web, "/custom/boiler.gif", 5000, kLiveWithinS,
                             [&] { return shown() == 20.0 && Pane() == QStringLiteral("Ready"); }))
        << shown() << " " << Pane().toStdString();
    EXPECT_EQ(Comms().GetCurrentPath(), "/custom/boiler.gif");
    EXPECT_TRUE(Comms().HasDownloads()) << "the picture still comes";

    m_Web.SendMore("/custom/boiler.gif", picture.size());
    ASSERT_TRUE(StepUntil([&] { return !Comms().HasDownloads(); }));
    EXPECT_EQ(ReadWholeFile(Work() / "FileCache" / "boiler.gif"), picture);
    EXPECT_EQ(shown(), 20.0);
}

}  // namespace
