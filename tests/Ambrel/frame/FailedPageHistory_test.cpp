// Back and Forward after a logger's page that did not come: Back shows the
// page the user left, its logger's link with it, and Forward and the
// history stay as a browser's.

#include "FrameFixture.h"

#include "AviAnimWnd.h"
#include "LoggerString.h"

#include <QStatusBar>

#include <functional>

using namespace frametest;

namespace {

// How C's page ends.
enum class FailedPageEnd {
    Told,          // its failure is told in a box
    ToldThenStop,  // told, then Stop is pressed
    StopBefore,    // Stop is pressed while its settings are still asked for
    Opened,
};

struct FailedPageRoadCase {
    const char* name;
    // C's page, and what C's web server and logger do.
    const char* page;
    std::function<void(loggersim::WebServer&, loggersim::LoggerPeer&)> serve;
    FailedPageEnd end;
    // The box each request for C's page gives; empty for none.
    std::string box;
};

void PrintTo(const FailedPageRoadCase& road, std::ostream* out)
{
    *out << road.name;
}

// Logger B (the fixture's) with its pages supply.xml and boiler.xml, and
// logger C with a boiler.xml of its own, at another web port.
class FailedPageRoad : public FrameFixture, public ::testing::WithParamInterface<FailedPageRoadCase> {
protected:
    FailedPageRoad()
    {
        EXPECT_TRUE(m_PeerC.ListenTcp());
        EXPECT_TRUE(m_WebC.Listen());
        AlsoSettle(m_PeerC, m_WebC);
        for (loggersim::LoggerPeer* peer : {&m_Peer, &m_PeerC})
            peer->WithModel([](loggersim::LoggerModel& m) {
                loggersim::LoggerModel::ProbePoint p;
                p.id = 7;
                p.time = 1;
                m.probes.push_back(p);
            });
        ServeFile("/custom/supply.xml", PageBytes(2));
        ServeFile("/custom/boiler.xml", PageBytes(3));
        const std::string page = PageBytes(4);
        m_PeerC.WithModel([&](loggersim::LoggerModel& m) {
            m.files["/custom/boiler.xml"] = loggersim::Bytes(page.begin(), page.end());
        });
    }

    std::string Address() { return Frame().GetAddressBar().currentText().toStdString(); }
    bool GlobeRests() { return !Frame().GetGlobe()->IsPlaying(); }
    bool StopEnabled()
    {
        Frame().updateCommandStates();
        return Frame().GetCommandAction(CMainFrame::ID_VIEW_STOP)->isEnabled();
    }
    std::vector<std::string> BarList()
    {
        std::vector<std::string> list;
        for (int i = 0; i < Frame().GetAddressBar().count(); ++i)
            list.push_back(Frame().GetAddressBar().itemText(i).toStdString());
        return list;
    }
    // The page of so many controls is on show under its address, live over
    // its own logger's link, the globe at rest.
    bool Live(int controls, const std::string& address, const loggersim::LoggerPeer& peer,
              const loggersim::WebServer& web)
    {
        return StepUntil([&] {
            return PageControls() == controls && Address() == address && Frame().GetCurrentUrl() == address &&
                   Comms().GetWebPort() == web.Port() && Comms().GetTcpPort() == peer.TcpPort() &&
                   Frame().statusBar()->currentMessage() == QStringLiteral("Ready") && !Comms().HasDownloads() &&
                   GlobeRests();
        });
    }

    loggersim::LoggerPeer m_PeerC;
    loggersim::WebServer m_WebC{m_PeerC};
};

const std::string kAsksForLoginBox = "Error downloading file 'boiler.xml': The server asks for a user name and "
                                     "password: give them in the address.";

const FailedPageRoadCase kFailedPageRoads[] = {
    {"SettingsRefused", "boiler.xml",
     [](loggersim::WebServer& web, loggersim::LoggerPeer&) { web.RequireLogin("/", "plant:pw", "Plant floor"); },
     FailedPageEnd::Told, kAsksForLoginBox},
    {"PageMissing", "boiler.xml",
     [](loggersim::WebServer&, loggersim::LoggerPeer& peer) {
         peer.WithModel([](loggersim::LoggerModel& m) { m.files.erase("/custom/boiler.xml"); });
     },
     FailedPageEnd::Told, "Error downloading file 'boiler.xml': The server answered with status 404."},
    {"RefusedThenStopped", "boiler.xml",
     [](loggersim::WebServer& web, loggersim::LoggerPeer&) { web.RequireLogin("/", "plant:pw", "Plant floor"); },
     FailedPageEnd::ToldThenStop, kAsksForLoginBox},
    {"ANameNoLoggerKeeps", "a%2Fb.xml", [](loggersim::WebServer&, loggersim::LoggerPeer&) {}, FailedPageEnd::Told,
     "The page 'a%2Fb.xml' cannot be on a logger: a page's name cannot hold the character " +
         NameCharacter(U'/').toStdString() + "."},
    {"StoppedBeforeItWasRefused", "boiler.xml",
     [](loggersim::WebServer& web, loggersim::LoggerPeer&) {
         web.RequireLogin("/", "plant:pw", "Plant floor");
         web.Hold("/settings.cgi");
     },
     FailedPageEnd::StopBefore, ""},
    {"Opened", "boiler.xml", [](loggersim::WebServer&, loggersim::LoggerPeer&) {}, FailedPageEnd::Opened, ""},
};

// B's supply page, then B's boiler page, then C's page on each road into
// it; then Back, then Forward. A page that did not come is on show as its
// failure under its address, the history's entry on show as a page that
// opened is: Back shows B's boiler page over B's link, and Forward asks for
// C's page again. Stop before C's page was refused leaves B's boiler page
// on show as if C's had never been asked for: Back goes to B's supply page.
// The address bar's list keeps the addresses typed, as they were typed.
TEST_P(FailedPageRoad, BackShowsThePageLeftAndForwardThePageAfterIt)
{
    const FailedPageRoadCase& road = GetParam();
    Start();
    const std::string home = Doc().GetHistory().at(0);
    const std::string supply = PageUrl("supply.xml");
    const std::string boiler = PageUrl("boiler.xml");
    const std::string pageOfC = "http://127.0.0.1:" + std::to_string(m_WebC.Port()) + "/custom/" + road.page;
    TypeAddress(supply);
    ASSERT_TRUE(Live(2, supply, m_Peer, m_Web));
    TypeAddress(boiler);
    ASSERT_TRUE(Live(3, boiler, m_Peer, m_Web));
    road.serve(m_WebC, m_PeerC);

    // C's page, then its end. A failure is the page view's on show, under
    // C's address, C's box told once, the link with C's web server.
    const auto failedOnShow = [&]() -> ::testing::AssertionResult {
        if (!StepUntil([&] {
                return m_Boxes.boxes().size() == 1 && GlobeRests() && !Comms().HasDownloads() && !Comms().IsBusy();
            }))
            return ::testing::AssertionFailure() << "boxes told: " << m_Boxes.boxes().size();
        if (Frame().GetViewState() != 1 || PageControls() != 0 || Address() != pageOfC ||
            Frame().GetCurrentUrl() != pageOfC || Comms().GetWebPort() != m_WebC.Port() ||
            m_Boxes.boxes()[0].text.toStdString() != road.box)
            return ::testing::AssertionFailure()
                   << "view " << Frame().GetViewState() << ", controls " << PageControls() << ", address "
                   << Address() << ", current " << Frame().GetCurrentUrl() << ", web port " << Comms().GetWebPort()
                   << ", box " << m_Boxes.boxes()[0].text.toStdString();
        return ::testing::AssertionSuccess();
    };
    TypeAddress(pageOfC);
    switch (road.end) {
    case FailedPageEnd::Told: ASSERT_TRUE(failedOnShow()); break;
    case FailedPageEnd::ToldThenStop:
        ASSERT_TRUE(failedOnShow());
        EXPECT_FALSE(StopEnabled()) << "nothing is loading";
        Frame().OnCommand(CMainFrame::ID_VIEW_STOP);
        ASSERT_TRUE(failedOnShow());
        break;
    case FailedPageEnd::StopBefore:
        ASSERT_TRUE(StepUntil([&] { return m_WebC.RequestCount() == 1; }));
        ASSERT_TRUE(StopEnabled());
        EXPECT_TRUE(Frame().OnCommand(CMainFrame::ID_VIEW_STOP));
        Settle();
        m_WebC.Release("/settings.cgi");
        ASSERT_TRUE(Live(3, boiler, m_Peer, m_Web));
        EXPECT_TRUE(m_Boxes.boxes().empty());
        break;
    case FailedPageEnd::Opened:
        ASSERT_TRUE(Live(4, pageOfC, m_PeerC, m_WebC));
        EXPECT_TRUE(m_Boxes.boxes().empty());
        break;
    }
    const bool stopped = road.end == FailedPageEnd::StopBefore;
    std::vector<std::string> history{home, supply, boiler};
    if (!stopped)
        history.push_back(pageOfC);
    EXPECT_EQ(Doc().GetHistory(), history);
    EXPECT_EQ(Doc().GetHistoryIndex(), static_cast<int>(history.size()) - 1);
    const std::vector<std::string> typed = BarList();
    ASSERT_GE(typed.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(typed.begin(), typed.begin() + 3),
              (std::vector<std::string>{pageOfC, boiler, supply}));

    // Back: the page left, over its own logger's link.
    m_Boxes.clear();
    ASSERT_TRUE(Frame().IsCommandEnabled(CMainFrame::ID_GO_BACK));
    Frame().OnCommand(CMainFrame::ID_GO_BACK);
    if (stopped)
        ASSERT_TRUE(Live(2, supply, m_Peer, m_Web));
    else
        ASSERT_TRUE(Live(3, boiler, m_Peer, m_Web));
    EXPECT_TRUE(m_Boxes.boxes().empty());
    EXPECT_EQ(Doc().GetHistory(), history);
    EXPECT_EQ(Doc().GetHistoryIndex(), static_cast<int>(history.size()) - 2);
    EXPECT_EQ(BarList(), typed);

    // Forward: the page after it again, C's failing again as it did.
    ASSERT_TRUE(Frame().IsCommandEnabled(CMainFrame::ID_GO_FORWARD));
    Frame().OnCommand(CMainFrame::ID_GO_FORWARD);
    if (stopped)
        ASSERT_TRUE(Live(3, boiler, m_Peer, m_Web));
    else if (road.end == FailedPageEnd::Opened)
        ASSERT_TRUE(Live(4, pageOfC, m_PeerC, m_WebC));
    else
        ASSERT_TRUE(failedOnShow());
    EXPECT_EQ(Doc().GetHistory(), history);
    EXPECT_EQ(Doc().GetHistoryIndex(), static_cast<int>(history.size()) - 1);
    EXPECT_FALSE(Frame().IsCommandEnabled(CMainFrame::ID_GO_FORWARD));
    EXPECT_EQ(BarList(), typed);
}

INSTANTIATE_TEST_SUITE_P(EveryRoad, FailedPageRoad, ::testing::ValuesIn(kFailedPageRoads),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
