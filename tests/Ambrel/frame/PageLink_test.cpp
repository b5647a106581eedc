// Ambrel as a program with a page whose logger link does not do what it
// should: an address where no logger ever answers the link, the Stop
// command while a page downloads, and what the status bar's first pane says
// of the page's link.

#include "FrameFixture.h"

#include "ClosedPort.h"

#include "AviAnimWnd.h"
#include "Screenshot.h"

#include <QAction>
#include <QStatusBar>
#include <QStatusTipEvent>


using namespace frametest;

namespace {

class PageLinkTest : public FrameFixture {
protected:
    PageLinkTest()
    {
        EXPECT_TRUE(m_Other.Listen());
        m_Other.SetSettingsText(std::to_string(ambreltest::ClosedLoopbackPort()) + "\r\n");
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
            ASSERT_TRUE(ambreltest::Settle(m_Peer, m_Other, m_Clock));
            m_Clock.advance(CCommsWindow::kTickMs);
        }
        ASSERT_TRUE(ambreltest::Settle(m_Peer, m_Other, m_Clock));
    }
    // As many ticks as given or until done holds, what the last one sets
    // off settled.
    bool TicksUntil(int n, const std::function<bool()>& done)
    {
        return ambreltest::StepUntil(m_Peer, m_Other, m_Clock, done, CCommsWindow::kTickMs, n);
    }

    loggersim::WebServer m_Other{m_Peer};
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

    ASSERT_TRUE(TicksUntil(CCommsWindow::kWaitTicks, [&] { return !m_Boxes.boxes().empty(); }));
    ASSERT_EQ(m_Boxes.boxes().size(), 1u);
    EXPECT_EQ(m_Boxes.boxes().front().title, QStringLiteral("File Download Failed"));
    EXPECT_EQ(m_Boxes.boxes().front().text, QStringLiteral("Error downloading file 'x.xml'"));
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
    EXPECT_FALSE(StopEnabled());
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
    EXPECT_EQ(m_Boxes.boxes().front().text, QStringLiteral("Error downloading file 'y.xml'"));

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

}  // namespace
