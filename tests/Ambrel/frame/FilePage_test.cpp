// A page opened from a file of this computer goes on as a page: its address
// (the path, or a "file:" URL), typed, reloaded or reached by Back and
// Forward, reads the file again into the page view; it joins the history as
// a fetched page does; its hyperlinks lead from the file's folder.

#include "FrameFixture.h"

#include "AviAnimWnd.h"
#include "BrowserView.h"
#include "Screenshot.h"
#include "TestPaths.h"

#include "plat/ui/FileDialog.h"

#include <QMouseEvent>
#include <QUrl>

using namespace frametest;

namespace {

class FilePageTest : public FrameFixture {
protected:
    std::filesystem::path Folder() const { return m_Folder / "pages" / "boiler room"; }

    // A page file of that many controls in the folder of pages.
    std::filesystem::path WritePage(const std::string& name, int controls)
    {
        std::filesystem::create_directories(Folder());
        const std::filesystem::path path = Folder() / name;
        std::ofstream(path, std::ios::binary | std::ios::trunc) << PageBytes(controls);
        return path;
    }

    // File Open in the page view, the file chosen in the dialog.
    void OpenFromMenu(const std::filesystem::path& path)
    {
        Frame().OnCommand(CMainFrame::ID_VIEW_PAGE);
        plat::ui::FileDialogRecorder files;
        files.scriptAnswer({QString::fromStdString(path.string())});
        Frame().OnCommand(CMainFrame::ID_FILE_OPEN);
        Settle();
    }

    std::string Address() { return Frame().GetAddressBar().currentText().toStdString(); }


};

// Reload reads the file again, and its address in any form, typed, opens it
// in the page view: never the browser view with the file's text. A file that
// is not there is told, and the page shown stays.
TEST_F(FilePageTest, AFilePagesAddressReadsTheFileAgainInThePageView)
{
    Start();
    const std::string home = Frame().GetBrowserView()->GetLocationUrl();
    const std::filesystem::path first = WritePage("first page.xml", 2);
    const std::filesystem::path second = WritePage("second.xml", 3);
    OpenFromMenu(first);
    ASSERT_EQ(PageControls(), 2);
    ASSERT_EQ(Address(), first.string());

    WritePage("first page.xml", 4);
    Frame().OnCommand(CMainFrame::ID_VIEW_REFRESH);
    Settle();
    EXPECT_EQ(Frame().GetViewState(), 1);
    EXPECT_EQ(PageControls(), 4) << "the file read again";
    EXPECT_EQ(Address(), first.string());
    EXPECT_EQ(Frame().GetBrowserView()->GetLocationUrl(), home);
    EXPECT_FALSE(Frame().GetGlobe()->IsPlaying());

    const QString secondPath = QString::fromStdString(second.string());
    const std::string forms[] = {
        second.string(),
        QUrl::fromLocalFile(secondPath).toString(QUrl::FullyEncoded).toStdString(),
        "FILE://localhost" + QUrl::toPercentEncoding(secondPath, "/").toStdString(),
    };
    for (const std::string& form : forms) {
        SCOPED_TRACE(form);
        TypeAddress(first.string());
        ASSERT_EQ(PageControls(), 4);
        TypeAddress(form);
        EXPECT_EQ(Frame().GetViewState(), 1);
        EXPECT_EQ(PageControls(), 3);
        EXPECT_EQ(Address(), second.string());
        EXPECT_EQ(Frame().GetCurrentUrl(), second.string());
        EXPECT_EQ(Doc().pathName().toStdString(), second.string());
        EXPECT_FALSE(Frame().GetGlobe()->IsPlaying());
    }
    EXPECT_EQ(Frame().GetBrowserView()->GetLocationUrl(), home);
    EXPECT_TRUE(m_Boxes.boxes().empty());
    EXPECT_TRUE(m_Web.Requests().empty()) << "nothing asked of a logger";

    TypeAddress((Folder() / "missing.xml").string());
    ASSERT_EQ(m_Boxes.boxes().size(), 1u);
    EXPECT_TRUE(m_Boxes.boxes().front().text.contains(QStringLiteral("missing.xml")));
    EXPECT_EQ(Frame().GetViewState(), 1);
    EXPECT_EQ(PageControls(), 3);
    EXPECT_EQ(Frame().GetCurrentUrl(), second.string());
    EXPECT_FALSE(Frame().GetGlobe()->IsPlaying());
}

// A page file opened takes its place in the history among fetched pages:
// Back and Forward reach it, and read it in the page view.
TEST_F(FilePageTest, AFilePageJoinsTheHistoryOfFetchedPages)
{
    ServeFile("/custom/page1.xml", PageBytes(2));
    Start();
    const std::filesystem::path first = WritePage("first page.xml", 3);
    const std::filesystem::path second = WritePage("second.xml", 4);
    TypeAddress(PageUrl("page1.xml"));
    ASSERT_TRUE(StepUntil([&] { return PageControls() == 2; }));
    OpenFromMenu(first);
    ASSERT_EQ(PageControls(), 3);
    TypeAddress(second.string());
    ASSERT_EQ(PageControls(), 4);
    const std::vector<std::string> history = Doc().GetHistory();
    ASSERT_GE(history.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(history.end() - 3, history.end()),
              (std::vector<std::string>{PageUrl("page1.xml"), first.string(), second.string()}));
    EXPECT_TRUE(Frame().IsCommandEnabled(CMainFrame::ID_GO_BACK));
    EXPECT_FALSE(Frame().IsCommandEnabled(CMainFrame::ID_GO_FORWARD));

    Frame().OnCommand(CMainFrame::ID_GO_BACK);
    Settle();
    EXPECT_EQ(PageControls(), 3);
    EXPECT_EQ(Address(), first.string());
    Frame().OnCommand(CMainFrame::ID_GO_BACK);
    ASSERT_TRUE(StepUntil([&] { return PageControls() == 2; }));
    EXPECT_EQ(Address(), PageUrl("page1.xml"));
    Frame().OnCommand(CMainFrame::ID_GO_FORWARD);
    Settle();
    EXPECT_EQ(Frame().GetViewState(), 1);
    EXPECT_EQ(PageControls(), 3);
    EXPECT_EQ(Address(), first.string());
    EXPECT_TRUE(Frame().IsCommandEnabled(CMainFrame::ID_GO_FORWARD)) << "the second file is still ahead";
    Frame().OnCommand(CMainFrame::ID_GO_FORWARD);
    Settle();
    EXPECT_EQ(PageControls(), 4);
    EXPECT_EQ(Doc().GetHistory(), history) << "walking the history adds nothing";
    EXPECT_TRUE(m_Boxes.boxes().empty());
}

// The demo's pages opened from its folder: each hyperlink opens the other
// page from that folder, nothing asked of a logger. A page's link to a
// logger's address goes to that logger.
TEST_F(FilePageTest, AFilePagesHyperlinksLeadFromItsFolder)
{
    ServeFile("/custom/page1.xml", PageBytes(2));
    Start();
    const std::filesystem::path demo = std::filesystem::path(testpaths::kExamplesDir) / "ambrel" / "custom";
    OpenFromMenu(demo / "boiler.xml");
    ASSERT_EQ(PageControls(), 8);
    PressControl(ControlOfType(4));
    ASSERT_TRUE(StepUntil([&] { return PageControls() == 6; })) << PageControls();
    EXPECT_EQ(Frame().GetViewState(), 1);
    EXPECT_EQ(Address(), (demo / "supply.xml").string());
    Frame().resize(800, 500);
    Settle();
    EXPECT_FALSE(SaveScreenshot(Frame(), QStringLiteral("ambrel_file_page_linked")).isEmpty());
    PressControl(ControlOfType(4));
    ASSERT_TRUE(StepUntil([&] { return PageControls() == 8; })) << PageControls();
    EXPECT_EQ(Address(), (demo / "boiler.xml").string());
    EXPECT_TRUE(m_Web.Requests().empty());

    PageSetup setup;
    setup.width = 320;
    setup.height = 200;
    std::string text = WritePageText({{"", 4, 10, 10, 100, 30,
                                       "<VALUES><SelectedURL>" + PageUrl("page1.xml") + "</SelectedURL></VALUES>"}},
                                     setup);
    AppendChecksum(text);
    std::filesystem::create_directories(Folder());
    std::ofstream(Folder() / "to logger.xml", std::ios::binary) << text;
    OpenFromMenu(Folder() / "to logger.xml");
    ASSERT_EQ(PageControls(), 1);
    PressControl(0);
    ASSERT_TRUE(StepUntil([&] { return PageControls() == 2; })) << PageControls();
    EXPECT_EQ(Address(), PageUrl("page1.xml"));
    EXPECT_TRUE(m_Boxes.boxes().empty());
}

}  // namespace
