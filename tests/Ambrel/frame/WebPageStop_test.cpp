// The frame's Stop, from its toolbar, ends a web page still coming into the
// browser view: its transfer is dropped at once and the globe rests, and the
// page on screen stays with its own address: in the address bar, a
// favourite, Refresh and the history's Back.

#include "FrameFixture.h"

#include "AviAnimWnd.h"
#include "BrowserView.h"

#include "plat/ui/FileDialog.h"

#include <QLineEdit>

using namespace frametest;

namespace {

class WebPageStop : public FrameFixture {};

TEST_F(WebPageStop, TheFramesStopEndsAWebPageStillComing)
{
    const std::string body = "<html><body>" + std::string(100000, 'w') + "</body></html>";
    m_Web.SetAnswer("/slow.htm", loggersim::WebAnswer::Stall(loggersim::Bytes(body.begin(), body.end()), 12));
    Start();
    TypeAddress("http://127.0.0.1:" + std::to_string(m_Web.Port()) + "/slow.htm");
    CBrowserView* view = Frame().GetBrowserView();
    ASSERT_TRUE(processEventsUntil([&] { return view->GetPageBytesUnderWay() == 12; }, ambreltest::kGuard));
    EXPECT_TRUE(Frame().GetGlobe()->IsPlaying());
    QAction* stop = Frame().GetCommandAction(CMainFrame::ID_VIEW_STOP);
    ASSERT_TRUE(stop->isEnabled());
    stop->trigger();
    EXPECT_FALSE(view->IsBusy());
    EXPECT_EQ(view->GetPageBytesUnderWay(), 0);
    EXPECT_FALSE(Frame().GetGlobe()->IsPlaying());
}

// Stop before the next web page comes, whether it was typed or reached by
// Back: the page on screen stays, and everything names it again. The bar
// shows its address, a favourite added holds it, Refresh asks for it, the
// history holds no entry for the page stopped and Back goes to the page
// before the one on screen.
TEST_F(WebPageStop, AfterStopTheAddressIsThatOfThePageOnScreen)
{
    const auto url = [this](const std::string& path) { return "http://127.0.0.1:" + std::to_string(m_Web.Port()) + path; };
    for (const char* name : {"X", "A", "B"})
        ServeFile("/" + QString::fromLatin1(name).toLower().toStdString() + ".htm",
                  std::string("<html><head><title>Page ") + name + "</title></head><body>" + name + "</body></html>");
    plat::ui::FileDialogRecorder files;
    Start();
    CBrowserView* view = Frame().GetBrowserView();
    const auto shown = [&](const std::string& address) {
        return processEventsUntil(
            [&] { return Frame().GetViewState() == 2 && !view->IsBusy() && view->GetLocationUrl() == address; },
            ambreltest::kGuard);
    };
    const std::string pageX = url("/x.htm");
    const std::string pageA = url("/a.htm");
    const struct {
        const char* how;
        const char* late;  // the page asked for and stopped
        std::function<void()> ask;
    } rows[] = {
        {"typed", "/b.htm", [&] { TypeAddress(url("/b.htm")); }},
        {"Back", "/x.htm", [&] { Frame().OnCommand(CMainFrame::ID_GO_BACK); }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.how);
        TypeAddress(pageX);
        ASSERT_TRUE(shown(pageX));
        TypeAddress(pageA);
        ASSERT_TRUE(shown(pageA));
        const std::vector<std::string> history = Doc().GetHistory();
        const int at = Doc().GetHistoryIndex();
        ASSERT_EQ(history.at(static_cast<std::size_t>(at)), pageA);

        m_Web.Hold(row.late);
        m_Web.ClearRequests();
        row.ask();
        ASSERT_TRUE(processEventsUntil([&] { return m_Web.RequestCount() == 1; }, ambreltest::kGuard));
        ASSERT_TRUE(view->IsBusy());
        Frame().updateCommandStates();
        QAction* stop = Frame().GetCommandAction(CMainFrame::ID_VIEW_STOP);
        ASSERT_TRUE(stop->isEnabled());
        stop->trigger();
        Settle();
        EXPECT_FALSE(view->IsBusy());
        EXPECT_EQ(view->GetLocationName(), QStringLiteral("Page A"));
        EXPECT_EQ(Frame().GetAddressBar().lineEdit()->text().toStdString(), pageA);
        EXPECT_EQ(Frame().GetCurrentUrl(), pageA);
        EXPECT_EQ(view->GetLocationUrl(), pageA);
        EXPECT_EQ(Doc().GetHistory(), history);
        EXPECT_EQ(Doc().GetHistoryIndex(), at);

        // A favourite, by the page's title, of its address.
        const std::filesystem::path shortcut = Work() / "Favorites" / (std::string(row.how) + " Page A.url");
        files.scriptAnswer({QString::fromStdString(shortcut.string())});
        EXPECT_TRUE(Frame().OnCommand(CBrowserView::ID_ADD_TO_FAVORITES));
        ASSERT_FALSE(files.requests().empty());
        EXPECT_EQ(files.requests().back().selected, QStringLiteral("Page A.url"));
        EXPECT_NE(ReadWholeFile(shortcut).find("URL=" + pageA + "\r\n"), std::string::npos) << ReadWholeFile(shortcut);

        m_Web.ClearRequests();
        Frame().GetCommandAction(CMainFrame::ID_VIEW_REFRESH)->trigger();
        ASSERT_TRUE(shown(pageA));
        EXPECT_EQ(RequestedPaths(), std::vector<std::string>{"/a.htm"});
        EXPECT_EQ(Frame().GetAddressBar().lineEdit()->text().toStdString(), pageA);

        m_Web.Release(row.late);
        Frame().updateCommandStates();
        ASSERT_TRUE(Frame().IsCommandEnabled(CMainFrame::ID_GO_BACK));
        Frame().OnCommand(CMainFrame::ID_GO_BACK);
        ASSERT_TRUE(shown(pageX));
        EXPECT_EQ(Frame().GetAddressBar().lineEdit()->text().toStdString(), pageX);
        EXPECT_EQ(Doc().GetHistoryIndex(), at - 1);
    }
}

}  // namespace
