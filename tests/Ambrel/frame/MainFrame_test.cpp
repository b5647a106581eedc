// Ambrel as a program against the logger peer: addresses typed into the
// address bar open the logger's pages live, others go to the browser view.

#include "FrameFixture.h"

#include "AmbrelIconColours.h"
#include "AviAnimWnd.h"
#include "BrowserView.h"
#include "HttpDownload.h"

#include "loggersim/MessageCodes.h"
#include "Screenshot.h"

#include "plat/ui/ControlId.h"

#include <QTextBrowser>
#include <QMenu>
#include <QToolBar>

#include <algorithm>

using namespace frametest;

namespace {

class MainFrameTest : public FrameFixture {};

TEST_F(MainFrameTest, APlainStartShowsTheBrowserViewAndHome)
{
    Start();
    EXPECT_EQ(Frame().GetViewState(), 2);
    ASSERT_NE(Frame().GetBrowserView(), nullptr);
    EXPECT_EQ(Frame().GetActiveView(), Frame().GetBrowserView());
    EXPECT_EQ(Frame().GetBrowserView()->GetLocationUrl(), Work().string() + "/index.htm");
    EXPECT_TRUE(std::filesystem::exists(Work() / "index.htm"));
    EXPECT_EQ(Log(), "**Ambrel App Startup**\r\nOnGoHome \r\n");
    EXPECT_EQ(Frame().GetToolBar()->actions().size(), CMainFrame::kButtonCount + 2);
    EXPECT_EQ(Frame().windowIcon().pixmap(32).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied),
              PaintAppIcon(32, AmbrelIconColours()));
}

TEST_F(MainFrameTest, ATypedPageAddressOpensThePageLive)
{
    ServeFile("/custom/page1.xml", PageBytes(2));
    ServeFile("/custom/page2.xml", PageBytes(3));
    Start();
    const std::string url = PageUrl("page1.xml");
    TypeAddress(url);
    EXPECT_EQ(Frame().GetViewState(), 1);
    EXPECT_EQ(Frame().GetCurrentHost(), "127.0.0.1");
    ASSERT_TRUE(StepUntil([&] { return PageControls() == 2; }));
    const auto paths = RequestedPaths();
    EXPECT_NE(std::find(paths.begin(), paths.end(), "/settings.cgi"), paths.end());
    EXPECT_NE(std::find(paths.begin(), paths.end(), "/custom/page1.xml"), paths.end());
    EXPECT_EQ(Frame().GetAddressBar().currentText().toStdString(), url);
    EXPECT_NE(Log().find("Setting NewAddress:  " + url + "\r\n"), std::string::npos);
    Frame().resize(800, 560);
    Settle();
    EXPECT_FALSE(SaveScreenshot(Frame(), QStringLiteral("ambrel_main_frame")).isEmpty());

    // A second page of the same logger: no new host.
    m_Web.ClearRequests();
    TypeAddress(PageUrl("page2.xml"));
    ASSERT_TRUE(StepUntil([&] { return PageControls() == 3; }));
    for (const auto& path : RequestedPaths())
        EXPECT_NE(path, "/settings.cgi");
}

TEST_F(MainFrameTest, ACustomFolderInAnyCaseOpensThePage)
{
    ServeFile("/custom/page1.xml", PageBytes(2));
    Start();
    TypeAddress("http://127.0.0.1:" + std::to_string(m_Web.Port()) + "/Custom/Page1.XML");
    ASSERT_TRUE(StepUntil([&] { return PageControls() == 2; }));
    EXPECT_EQ(Frame().GetAddressBar().currentText().toStdString(), PageUrl("Page1.XML"));
}

TEST_F(MainFrameTest, AnotherWebPortOfTheSameHostIsSwitchedTo)
{
    loggersim::WebServer second{m_Peer};
    ASSERT_TRUE(second.Listen());
    AlsoSettle(m_Peer, second);
    ServeFile("/custom/page1.xml", PageBytes(2));
    ServeFile("/custom/page2.xml", PageBytes(3));
    Start();
    TypeAddress(PageUrl("page1.xml"));
    ASSERT_TRUE(StepUntil([&] { return PageControls() == 2; }));
    const std::string other = "http://127.0.0.1:" + std::to_string(second.Port()) + "/custom/page2.xml";
    TypeAddress(other);
    ASSERT_TRUE(StepUntil([&] { return PageControls() == 3; }));
    std::vector<std::string> paths;
    for (const auto& r : second.Requests())
        paths.push_back(r.path);
    EXPECT_NE(std::find(paths.begin(), paths.end(), "/custom/page2.xml"), paths.end());
    EXPECT_EQ(Frame().GetAddressBar().currentText().toStdString(), other);
}

TEST_F(MainFrameTest, RefreshFetchesThePageAgain)
{
    ServeFile("/custom/page1.xml", PageBytes(2));
    Start();
    TypeAddress(PageUrl("page1.xml"));
    ASSERT_TRUE(StepUntil([&] { return PageControls() == 2; }));
    m_Web.ClearRequests();
    Frame().OnCommand(CMainFrame::ID_VIEW_REFRESH);
    ASSERT_TRUE(StepUntil([&] {
        const auto paths = RequestedPaths();
        return std::find(paths.begin(), paths.end(), "/custom/page1.xml") != paths.end() && PageControls() == 2;
    }));
    EXPECT_NE(Log().find("*****************Reload*************\r\n"), std::string::npos);
    EXPECT_EQ(Frame().GetAddressBar().currentText().toStdString(), PageUrl("page1.xml"));
}

// A page that cannot come gives the box and leaves nothing in the cache: one
// the server does not have, and one whose body never ends (up to a close
// that never comes, or announced past the download's size limit), which is
// cut at the limit so that the disk stays the user's; the box names the
// limit, or why the server's answer is none: its status, the server not
// having the page too, a reply that is not HTTP.
TEST_F(MainFrameTest, APageThatCannotComeGivesTheBoxAndNoCachedFile)
{
    const std::string ok = "HTTP/1.1 200 OK\r\n";
    const std::string past = std::to_string(CHttpDownload::kSizeLimitBytes + 1);
    const QString limit = QStringLiteral(": It is larger than 16 MB, the most a download may take.");
    const struct {
        const char* name;
        std::string head;  // an endless body after it; empty: not served
        QString told;      // after the file's name
    } rows[] = {
        {"gone.xml", "", QStringLiteral(": The server answered with status 404.")},
        {"endless.xml", ok + "Content-Type: text/xml\r\n\r\n", limit},
        {"huge.xml", ok + "Content-Length: " + past + "\r\n\r\n", limit},
        {"denied.xml", "HTTP/1.1 403 Forbidden\r\nContent-Length: 0\r\n\r\n",
         QStringLiteral(": The server answered with status 403.")},
        {"garbled.xml", "SSH-2.0-OpenSSH\r\n\r\n", QStringLiteral(": The server's reply is not HTTP/1.x.")},
    };
    Start();
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        m_Boxes.clear();
        if (!row.head.empty())
            m_Web.SetAnswer(std::string("/custom/") + row.name,
                            loggersim::WebAnswer::Endless(loggersim::Bytes(row.head.begin(), row.head.end())));
        TypeAddress(PageUrl(row.name));
        ASSERT_TRUE(StepUntil([&] { return !m_Boxes.boxes().empty(); }));
        ASSERT_EQ(m_Boxes.boxes().size(), 1u);
        EXPECT_EQ(m_Boxes.boxes().front().title, QStringLiteral("File Download Failed"));
        EXPECT_EQ(m_Boxes.boxes().front().text,
                  QStringLiteral("Error downloading file '%1'").arg(QString::fromLatin1(row.name)) + row.told);
        EXPECT_EQ(m_Boxes.boxes().front().icon, plat::ui::Icon::Warning);
        std::vector<std::string> cached;
        for (const auto& entry : std::filesystem::directory_iterator(Work() / "FileCache"))
            cached.push_back(entry.path().filename().string());
        EXPECT_EQ(cached, std::vector<std::string>{"settings.cgi"}) << "nothing of the page, under any name";
    }
}

// A page whose server goes silent mid-body gives the box naming the silence,
// once the silence limit has passed on the clock.
TEST_F(MainFrameTest, APageWhoseServerGoesSilentGivesTheBoxNamingTheSilence)
{
    const std::string body(5000, 'x');
    m_Web.SetAnswer("/custom/silent.xml", loggersim::WebAnswer::Stall(loggersim::Bytes(body.begin(), body.end()), 100));
    Start();
    TypeAddress(PageUrl("silent.xml"));
    ASSERT_TRUE(StepUntil([&] {
        const auto paths = RequestedPaths();
        return std::find(paths.begin(), paths.end(), "/custom/silent.xml") != paths.end();
    }));
    const std::int64_t asked = m_Clock.nowMs();
    ASSERT_TRUE(ambreltest::StepUntil(Sides(), m_Clock, [&] { return !m_Boxes.boxes().empty(); }, 1000, 100));
    EXPECT_GE(m_Clock.nowMs() - asked, std::int64_t{CHttpDownload::kSilenceLimitMs});
    ASSERT_EQ(m_Boxes.boxes().size(), 1u);
    EXPECT_EQ(m_Boxes.boxes().front().title, QStringLiteral("File Download Failed"));
    EXPECT_EQ(m_Boxes.boxes().front().text,
              QStringLiteral("Error downloading file 'silent.xml': The server sent nothing for 30 seconds."));
}

TEST_F(MainFrameTest, OtherAddressesGoToTheBrowserView)
{
    Start();
    // Hosts that are not the logger, on the loopback network so that no test
    // reaches out: nothing listens on the discard port there.
    for (const std::string url : {"http://127.0.0.2:9/index.htm", "http://127.0.0.3:9/pages/Page1.XML"}) {
        TypeAddress(url);
        EXPECT_EQ(Frame().GetViewState(), 2) << url;
        EXPECT_EQ(Frame().GetBrowserView()->GetLocationUrl(), url);
    }
}

TEST_F(MainFrameTest, BackAndForwardFollowTheHistory)
{
    ServeFile("/custom/page1.xml", PageBytes(2));
    ServeFile("/custom/page2.xml", PageBytes(3));
    Start();
    EXPECT_FALSE(Frame().IsCommandEnabled(CMainFrame::ID_GO_BACK));
    TypeAddress(PageUrl("page1.xml"));
    ASSERT_TRUE(StepUntil([&] { return PageControls() == 2; }));
    TypeAddress(PageUrl("page2.xml"));
    ASSERT_TRUE(StepUntil([&] { return PageControls() == 3; }));
    EXPECT_TRUE(Frame().IsCommandEnabled(CMainFrame::ID_GO_BACK));
    EXPECT_FALSE(Frame().IsCommandEnabled(CMainFrame::ID_GO_FORWARD));

    Frame().OnCommand(CMainFrame::ID_GO_BACK);
    ASSERT_TRUE(StepUntil([&] { return PageControls() == 2; }));
    EXPECT_EQ(Frame().GetAddressBar().currentText().toStdString(), PageUrl("page1.xml"));
    EXPECT_TRUE(Frame().IsCommandEnabled(CMainFrame::ID_GO_FORWARD));
    Frame().OnCommand(CMainFrame::ID_GO_FORWARD);
    ASSERT_TRUE(StepUntil([&] { return PageControls() == 3; }));
    EXPECT_NE(Log().find("OnGoBack \r\n"), std::string::npos);
    EXPECT_NE(Log().find("OnGoForward \r\n"), std::string::npos);
}

TEST_F(MainFrameTest, ClosingEndsTheStreamThenTheLinkAndKeepsTheHistory)
{
    ServeFile("/custom/page1.xml", PageBytes(1));
    Start();
    TypeAddress(PageUrl("page1.xml"));
    ASSERT_TRUE(StepUntil([&] { return PageControls() == 1; }));
    // The page comes over HTTP beside the link, which may come up after it:
    // the link is up once it has carried a request.
    ASSERT_TRUE(StepUntil([&] { return m_Peer.IsConnected() && !m_Peer.Requests().empty(); }));
    m_Peer.ClearRequests();
    Frame().close();
    // What the stream's last tick asked may come first.
    std::vector<std::uint16_t> codes;
    auto lastTwo = [&] {
        codes.clear();
        for (const auto& r : m_Peer.Requests())
            codes.push_back(r.code);
        return codes.size() >= 2 && codes.back() == loggersim::TSM_DISCO;
    };
    ASSERT_TRUE(StepUntil(lastTwo));
    EXPECT_EQ(codes[codes.size() - 2], loggersim::TSM_OOBS);
    m_App.reset();

    // The next run finds the page's address on top of the history.
    Start();
    EXPECT_EQ(Frame().GetAddressBar().itemText(0).toStdString(), PageUrl("page1.xml"));
}

// Settings that cannot be written at close are told, naming their file:
// the history is not lost without a word.
TEST_F(MainFrameTest, AHistoryTheSettingsCannotTakeAtCloseIsTold)
{
    Start();
    const std::filesystem::path settings = m_Folder / "registry" / "Brackwen Applications" / "Ambrel.conf";
    std::filesystem::remove_all(settings);
    std::filesystem::create_directories(settings);  // a folder where the file should be
    m_Boxes.clear();
    Frame().close();
    ASSERT_EQ(m_Boxes.boxes().size(), 1u);
    EXPECT_EQ(m_Boxes.boxes()[0].title, QStringLiteral("Ambrel"));
    EXPECT_EQ(m_Boxes.boxes()[0].text.toStdString(),
              "The address bar's history could not all be saved in " + settings.string() + ".");
}

class StartUpTest : public FrameFixture {};

TEST_F(StartUpTest, TheCacheIsEmptiedAndTheLogBeginsAfresh)
{
    std::filesystem::create_directories(Work() / "FileCache" / "a" / "b");
    std::ofstream(Work() / "FileCache" / "old.xml") << "x";
    std::ofstream(Work() / "FileCache" / "a" / "b" / "pic.gif") << "y";
    Start();
    EXPECT_TRUE(std::filesystem::is_directory(Work() / "FileCache"));
    EXPECT_TRUE(std::filesystem::is_empty(Work() / "FileCache"));
    m_App->DebugLog("first run");
    m_App.reset();
    Start();
    EXPECT_EQ(Log().rfind("**Ambrel App Startup**\r\n", 0), 0u);
    EXPECT_EQ(Log().find("first run"), std::string::npos);
}

TEST_F(StartUpTest, AnOwnStartPageIsKept)
{
    std::filesystem::create_directories(Work());
    std::ofstream(Work() / "index.htm") << "mine";
    Start();
    EXPECT_EQ(ReadWholeFile(Work() / "index.htm"), "mine");
}

TEST_F(MainFrameTest, TheGlobeTurnsWhileAWebPageLoadsAndCustomLinksOpenLive)
{
    ServeFile("/index.htm",
              "<html><head><title>Boiler house</title></head><body><h1>Boiler house</h1>"
              "<p><a href=\"/custom/page1.xml\">Live page</a></p></body></html>");
    ServeFile("/custom/page1.xml", PageBytes(2));
    Start();
    CAviAnimWnd* globe = Frame().GetGlobe();
    ASSERT_TRUE(globe->IsOpen());
    EXPECT_EQ(plat::ui::findControl(&Frame(), 0xE803), globe);
    EXPECT_EQ(globe->objectName(), QStringLiteral("Globe"));
    EXPECT_FALSE(globe->IsPlaying());
    const std::string index = "http://127.0.0.1:" + std::to_string(m_Web.Port()) + "/index.htm";
    // The globe turns from the navigation's start: on loopback the page may
    // be in before the next events have run.
    Frame().GetAddressBar().setEditText(QString::fromStdString(index));
    Frame().OnAddressEnter();
    EXPECT_TRUE(globe->IsPlaying());
    Settle();
    m_Clock.advance(300);
    ASSERT_TRUE(processEventsUntil([&] { return !globe->IsPlaying(); }, std::chrono::seconds(60)));
    EXPECT_EQ(globe->GetCurrentFrame(), 0u);
    EXPECT_EQ(Frame().GetAddressBar().currentText().toStdString(), index);
    EXPECT_EQ(Doc().title(), QStringLiteral("Boiler house"));
    Frame().resize(800, 400);
    globe->Play(false);
    m_Clock.advance(500);
    Settle();
    EXPECT_FALSE(SaveScreenshot(Frame(), QStringLiteral("ambrel_main_frame_browser")).isEmpty());
    globe->Stop(true);

    // The page's custom link opens the page view without the HTML view asking for it.
    m_Web.ClearRequests();
    emit Frame().GetBrowserView()->GetHtmlView()->anchorClicked(QUrl(QStringLiteral("/custom/page1.xml")));
    ASSERT_TRUE(StepUntil([&] { return PageControls() == 2; }));
    EXPECT_EQ(Frame().GetViewState(), 1);
    EXPECT_EQ(Frame().GetAddressBar().currentText().toStdString(), PageUrl("page1.xml"));
    EXPECT_FALSE(globe->IsPlaying());
    const auto paths = RequestedPaths();
    EXPECT_EQ(std::count(paths.begin(), paths.end(), "/custom/page1.xml"), 1);
}

TEST_F(MainFrameTest, TheFontButtonDropsTheFiveTextSizesForTheBrowserView)
{
    Start();
    QAction* font = Frame().GetCommandAction(CMainFrame::ID_FONT_DROPDOWN);
    ASSERT_NE(font->menu(), nullptr);
    QStringList texts;
    for (QAction* action : font->menu()->actions())
        texts << action->text();
    ASSERT_EQ(texts, (QStringList{QStringLiteral("Largest"), QStringLiteral("Large"), QStringLiteral("Medium"),
                                  QStringLiteral("Small"), QStringLiteral("Smallest")}));
    EXPECT_TRUE(font->isEnabled());
    font->menu()->actions()[3]->trigger();
    EXPECT_EQ(Frame().GetBrowserView()->GetTextSize(), 1);
    font->menu()->actions()[0]->trigger();
    EXPECT_EQ(Frame().GetBrowserView()->GetTextSize(), 4);

    // The page view has no text sizes.
    ServeFile("/custom/page1.xml", PageBytes(1));
    TypeAddress(PageUrl("page1.xml"));
    EXPECT_FALSE(font->isEnabled());
}

}  // namespace
