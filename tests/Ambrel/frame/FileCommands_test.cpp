// The framework's commands of the single-document program: File New empties
// the one document and shows it in the view on show, Print Setup chooses for
// the next print; and commands go to the view on show only.

#include "FrameFixture.h"

#include "BrowserView.h"
#include "Screenshot.h"

#include "plat/ui/FileDialog.h"
#include "plat/ui/PrintDialog.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPageLayout>
#include <QPrinter>
#include <QRegularExpression>

#include <filesystem>
#include <fstream>
#include <string>

using namespace frametest;

namespace {

class FileCommandsTest : public FrameFixture {
protected:
    int Count(const std::string& line) const
    {
        const std::string log = Log();
        int count = 0;
        for (std::size_t at = log.find(line); at != std::string::npos; at = log.find(line, at + 1))
            ++count;
        return count;
    }
    void OpenPage(int controls)
    {
        ServeFile("/custom/page1.xml", PageBytes(controls));
        TypeAddress(PageUrl("page1.xml"));
        ASSERT_TRUE(StepUntil([&] { return PageControls() == controls; }));
    }
};

TEST_F(FileCommandsTest, NewEmptiesTheOneDocumentAndShowsItInThePageView)
{
    Start();
    OpenPage(3);
    CAmbrelDoc* doc = &Doc();
    CAmbrelView* pageView = doc->GetPageView();
    ASSERT_EQ(doc->GetPageWidth(), 320);
    ASSERT_FALSE(doc->GetTrackers().empty());
    QAction* fileNew = Frame().GetCommandAction(CMainFrame::ID_FILE_NEW);
    ASSERT_NE(fileNew, nullptr);
    ASSERT_FALSE(Frame().menuBar()->actions().isEmpty());
    QMenu* file = Frame().menuBar()->actions().at(0)->menu();
    ASSERT_NE(file, nullptr);
    ASSERT_FALSE(file->actions().isEmpty());
    EXPECT_EQ(file->actions().at(0), fileNew);
    // The menu as it opens over the page view.
    file->popup(Frame().mapToGlobal(QPoint(0, 20)));
    Settle();
    ASSERT_TRUE(fileNew->isEnabled());
    EXPECT_FALSE(SaveScreenshot(*file, QStringLiteral("ambrel_file_menu")).isEmpty());
    file->hide();

    fileNew->trigger();
    Settle();
    EXPECT_EQ(&Doc(), doc) << "the one document, reset";
    EXPECT_EQ(PageControls(), 0);
    EXPECT_TRUE(doc->GetTrackers().empty());
    EXPECT_EQ(doc->GetPageWidth(), 0);
    EXPECT_EQ(doc->GetPageHeight(), 0);
    EXPECT_EQ(doc->title(), QStringLiteral("Untitled"));
    EXPECT_FALSE(doc->isModified());
    // Shown in the view on show: the page view, now of an empty page.
    EXPECT_EQ(Frame().GetViewState(), 1);
    EXPECT_EQ(Frame().GetActiveView(), pageView);
    EXPECT_TRUE(pageView->isVisible());
    EXPECT_EQ(pageView->GetPageWidget()->size(), QSize(0, 0));
    EXPECT_TRUE(m_Boxes.boxes().empty());
    Frame().resize(800, 560);
    Settle();
    EXPECT_FALSE(SaveScreenshot(Frame(), QStringLiteral("ambrel_main_frame_new")).isEmpty());

    // The next page opens into the same document.
    TypeAddress(PageUrl("page1.xml"));
    ASSERT_TRUE(StepUntil([&] { return PageControls() == 3; }));
    EXPECT_EQ(&Doc(), doc);
}

TEST_F(FileCommandsTest, NewInTheBrowserViewKeepsItOnShow)
{
    Start();
    OpenPage(2);
    Frame().OnCommand(CMainFrame::ID_VIEW_BROWSER);
    CBrowserView* browser = Frame().GetBrowserView();
    ASSERT_EQ(Frame().GetActiveView(), browser);
    Doc().setTitle(QStringLiteral("Boiler house"));

    EXPECT_TRUE(Frame().OnCommand(CMainFrame::ID_FILE_NEW));
    Settle();
    EXPECT_EQ(Doc().title(), QStringLiteral("Untitled"));
    EXPECT_EQ(PageControls(), 0);
    EXPECT_EQ(Frame().GetViewState(), 2);
    EXPECT_EQ(Frame().GetActiveView(), browser);
    EXPECT_TRUE(browser->isVisible());
    EXPECT_EQ(Doc().views(), std::vector<plat::ui::View*>{browser});
    EXPECT_TRUE(m_Boxes.boxes().empty()) << "the library's check comes once a run";
}

// Each view carries its own commands: the frame enables and routes them as
// the view on show says.
TEST_F(FileCommandsTest, CommandsGoToTheViewOnShowOnly)
{
    Start();
    struct Expect {
        int id;
        bool inBrowser;
        bool inPage;
    };
    const Expect commands[] = {
        {CMainFrame::ID_FILE_NEW, true, true},
        {CMainFrame::ID_FILE_PRINT_SETUP, true, true},
        {CMainFrame::ID_APP_ABOUT, true, true},
        {CMainFrame::ID_VIEW_REFRESH, true, true},
        {CMainFrame::ID_GO_START_PAGE, true, true},
        {CMainFrame::ID_FILE_OPEN, true, true},
        {CMainFrame::ID_FILE_PRINT, true, false},
        {CMainFrame::ID_FILE_PRINT_PREVIEW, true, false},
        {CMainFrame::ID_VIEW_STOP, true, false},
        {CMainFrame::ID_FONT_DROPDOWN, true, false},
        {CMainFrame::ID_FONT_LARGEST, true, false},
    };
    for (const bool page : {false, true}) {
        if (page)
            OpenPage(1);
        Frame().updateCommandStates();
        for (const Expect& e : commands) {
            SCOPED_TRACE(std::to_string(e.id) + (page ? " page view" : " browser view"));
            const bool enabled = page ? e.inPage : e.inBrowser;
            EXPECT_EQ(Frame().IsCommandEnabled(e.id), enabled);
            ASSERT_NE(Frame().GetCommandAction(e.id), nullptr);
            EXPECT_EQ(Frame().GetCommandAction(e.id)->isEnabled(), enabled);
        }
    }

    // Reload goes to the page view only; in the browser view to the browser only.
    const std::string pageReload = "*****************Reload*************\r\n";
    const std::string browserRefresh = "*************Refresh*********************\r\n";
    Frame().GetCommandAction(CMainFrame::ID_VIEW_REFRESH)->trigger();
    Settle();
    EXPECT_EQ(Count(pageReload), 1);
    EXPECT_EQ(Count(browserRefresh), 0);
    Frame().OnCommand(CMainFrame::ID_VIEW_BROWSER);
    Frame().GetCommandAction(CMainFrame::ID_VIEW_REFRESH)->trigger();
    Settle();
    EXPECT_EQ(Count(pageReload), 1);
    EXPECT_EQ(Count(browserRefresh), 1);
}

// In the page view File Open is the program's: the page file chosen is read
// into the one document, shown in the page view on show with the file as its
// address; a file that cannot be read is told, and what is shown stays.
TEST_F(FileCommandsTest, OpenInThePageViewReadsAPageFileIntoTheOneDocument)
{
    Start();
    OpenPage(1);
    CAmbrelDoc* doc = &Doc();
    const std::filesystem::path saved = Work() / "saved-page.xml";
    std::ofstream(saved, std::ios::binary) << PageBytes(3);

    plat::ui::FileDialogRecorder files;
    files.scriptAnswer({QString::fromStdString(saved.string())});
    Frame().GetCommandAction(CMainFrame::ID_FILE_OPEN)->trigger();
    Settle();
    ASSERT_EQ(files.requests().size(), 1u);
    EXPECT_EQ(files.requests()[0].mode, plat::ui::FileDialogRequest::Mode::Open);
    EXPECT_EQ(&Doc(), doc) << "still the one document";
    EXPECT_EQ(Frame().GetViewState(), 1);
    EXPECT_EQ(PageControls(), 3);
    EXPECT_EQ(doc->pathName().toStdString(), saved.string());
    // The address is the file's, not the logger page's shown before.
    EXPECT_EQ(Frame().GetAddressBar().currentText().toStdString(), saved.string());
    EXPECT_EQ(Frame().GetCurrentUrl(), saved.string());

    const std::size_t before = m_Boxes.boxes().size();
    files.scriptAnswer({QString::fromStdString((Work() / "missing.xml").string())});
    Frame().GetCommandAction(CMainFrame::ID_FILE_OPEN)->trigger();
    Settle();
    ASSERT_EQ(m_Boxes.boxes().size(), before + 1) << "the file that cannot be read is told";
    EXPECT_TRUE(m_Boxes.boxes().back().text.contains(QStringLiteral("missing.xml")))
        << m_Boxes.boxes().back().text.toStdString();
    EXPECT_EQ(doc->pathName().toStdString(), saved.string()) << "the document keeps the name of what it shows";
    EXPECT_EQ(Frame().GetAddressBar().currentText().toStdString(), saved.string());
    EXPECT_EQ(PageControls(), 3);
}

// The set-up's orientation is the next print's: both use the program's printer.
TEST_F(FileCommandsTest, PrintSetupChoosesTheOrientationOfTheNextPrint)
{
    Start();
    QPrinter& printer = plat::ui::applicationPrinter();
    printer.setPageOrientation(QPageLayout::Portrait);
    printer.setOutputFormat(QPrinter::PdfFormat);
    const std::filesystem::path pdf = m_Folder / "printed.pdf";
    printer.setOutputFileName(QString::fromStdString(pdf.string()));

    plat::ui::PrintDialogRecorder printing;
    printing.scriptPageSetup([](QPrinter& p) {
        p.setPageOrientation(QPageLayout::Landscape);
        return true;
    });
    printing.scriptAnswer(true);
    QAction* setup = Frame().GetCommandAction(CMainFrame::ID_FILE_PRINT_SETUP);
    ASSERT_NE(setup, nullptr);
    EXPECT_EQ(setup->text(), QStringLiteral("P&rint Setup..."));
    setup->trigger();
    EXPECT_EQ(printing.pageSetupCount(), 1);
    Frame().GetCommandAction(CMainFrame::ID_FILE_PRINT)->trigger();
    EXPECT_EQ(printing.dialogCount(), 1);

    // The page printed is wider than high.
    const std::string bytes = ReadWholeFile(pdf);
    const QRegularExpression box(QStringLiteral("/MediaBox \\[\\s*0 0 ([0-9.]+) ([0-9.]+)"));
    const QRegularExpressionMatch match = box.match(QString::fromLatin1(bytes.data(), qsizetype(bytes.size())));
    ASSERT_TRUE(match.hasMatch()) << "no page printed";
    EXPECT_GT(match.captured(1).toDouble(), match.captured(2).toDouble());

    printer.setPageOrientation(QPageLayout::Portrait);
    printer.setOutputFileName(QString());
}

}  // namespace
