// "Diagnostic Log Viewer" on real files: the log read a block per timer
// step while the dialog stays up, the rows, the "Error" box of a bad time,
// the copy and the saved text against the golden export, an empty file and
// a file that cannot be opened.

#include "DiagnosticLogBuilder.h"
#include "DiagnosticLogViewer.h"
#include "LoggerTextCases.h"
#include "Screenshot.h"
#include "ShellTestFolders.h"
#include "ShellTestSupport.h"
#include "TestPaths.h"

#include "plat/Clock.h"
#include "plat/ui/ControlId.h"
#include "plat/ui/FileDialog.h"
#include "plat/ui/MessageBox.h"

#include <QApplication>
#include <QClipboard>
#include <QPushButton>
#include <QTreeWidget>

#include <fstream>
#include <iterator>

namespace {

// Reads in binary so that line ends are compared byte for byte. A file that cannot be opened gives
// an empty string, which is why the golden text is checked for being non-empty before use.
std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Runs the viewer on real files in a temporary folder while the clock is moved by hand, so a test
// decides when the next piece of the log is read. Message boxes and file dialogs go to recorders,
// so nothing waits for a user.
class DiagnosticLogViewerTest : public ShellTestFolders {
protected:
    void SetUp() override
    {
        ShellTestFolders::SetUp();
        // Must come before the dialog is made, because a widget needs the application object to
        // exist.
        shellTestApp();
        m_Dialog = std::make_unique<CDiagnosticLogViewer>();
    }
    void TearDown() override
    {
        // The dialog goes first, while the folders, the clock and the recorders it works with are
        // still there.
        m_Dialog.reset();
        ShellTestFolders::TearDown();
    }

    // Writes to the same name each time, so a second log in one test replaces the first.
    std::string WriteLog(const std::vector<std::uint8_t>& bytes)
    {
        const std::string path = m_root + "/log.DLF";
        // The temporary stream is closed at the end of this statement, so the file is complete
        // before its path is handed out.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return path;
    }
    // Shows the dialog; returns the number of clock steps the reading took.
    int ShowAndRead(const std::string& path)
    {
        m_Dialog->SetFilePath(QString::fromStdString(path));
        m_Dialog->show();
        QCoreApplication::processEvents();
        int steps = 0;
        // The limit of 1000 turns a reading that never ends into a failed expectation instead of a
        // hang.
        while (!m_Dialog->IsReadingDone() && steps < 1000) {
            // Advances by exactly one interval, so the returned count equals the pieces read after
            // the first; the timer fires when the events are processed next.
            m_Clock.advance(CDiagnosticLogViewer::kPieceIntervalMs);
            QCoreApplication::processEvents();
            ++steps;
        }
        return steps;
    }
    // Gives null if the id is not there or belongs to a control of another type.
    template <typename T>
    T* Control(int id)
    {
        return qobject_cast<T*>(plat::ui::findControl(m_Dialog.get(), id));
    }

    // Declared ahead of the scoped clock that refers to it, so it is built first and destroyed
    // after it.
    plat::ManualClock m_Clock;
    plat::ScopedClock m_ScopedClock{m_Clock};
    plat::ui::MessageBoxRecorder m_Boxes;
    plat::ui::FileDialogRecorder m_Files;
    std::unique_ptr<CDiagnosticLogViewer> m_Dialog;
};

TEST_F(DiagnosticLogViewerTest, ReadsTheLogABlockAStepAndExportsIt)
{
    const std::string golden = ReadText(std::string(testpaths::kGoldenDir) + "/sample-log.txt");
    ASSERT_FALSE(golden.empty());
    // Four pieces: the first at once, one per step after that.
    EXPECT_EQ(ShowAndRead(WriteLog(dlftest::SampleLog())), 3);

    auto* list = Control<QTreeWidget>(CDiagnosticLogViewer::IDC_EVENT_LIST);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->topLevelItemCount(), 5);
    EXPECT_EQ(list->topLevelItem(1)->text(0), "01/17/2017  20:30:06.100  [   0.000005]");
    EXPECT_EQ(list->topLevelItem(1)->text(1), "Reflash");
    EXPECT_TRUE(list->isVisible());
    // A bad time costs one box but not the reading: the five rows above are listed all the same.
    ASSERT_EQ(m_Boxes.boxes().size(), 1u);
    EXPECT_EQ(m_Boxes.boxes()[0].text, "Error");
    EXPECT_TRUE(Control<QPushButton>(CDiagnosticLogViewer::IDC_COPY_TO_CLIPBOARD)->isVisible());
    SaveScreenshot(*m_Dialog, QStringLiteral("diagnostic-log-viewer"));

    Control<QPushButton>(CDiagnosticLogViewer::IDC_COPY_TO_CLIPBOARD)->click();
    // The clipboard must match the golden file exactly, line ends included.
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), golden);

    const std::string saved = m_root + "/events.txt";
    // The answer is queued before the click, because the file dialog is asked for while the click
    // is being handled.
    m_Files.scriptAnswer({QString::fromStdString(saved)});
    Control<QPushButton>(CDiagnosticLogViewer::IDC_SAVE_TO_FILE)->click();
    ASSERT_EQ(m_Files.requests().size(), 1u);
    EXPECT_EQ(m_Files.requests()[0].defaultSuffix, "txt");
    EXPECT_EQ(ReadText(saved), golden);
}

// The descriptions are the logger's text (Windows-1252): the rows show them
// as the logger keeps them, and the copy and the saved text are UTF-8.
TEST_F(DiagnosticLogViewerTest, DescriptionsShowAsTheLoggerKeepsThem)
{
    dlftest::DiagnosticLogBuilder log;
    // One event per text, written as the logger's raw bytes; the same entry's UTF-8 form is what
    // the row must show.
    for (const loggertext::TextCase& c : loggertext::kKeptTexts)
        log.Long(dlftest::kEventTime, 0, 5, std::string(c.bytes));
    ShowAndRead(WriteLog(log.Bytes()));
    auto* list = Control<QTreeWidget>(CDiagnosticLogViewer::IDC_EVENT_LIST);
    ASSERT_NE(list, nullptr);
    // Rows and texts have the same count and order, so one index serves both in the loop below.
    ASSERT_EQ(list->topLevelItemCount(), static_cast<int>(std::size(loggertext::kKeptTexts)));
    QString expected;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        const loggertext::TextCase& c = loggertext::kKeptTexts[i];
        // Built from pointer and length, so it does not depend on a terminating zero.
        const QString shown = QString::fromUtf8(c.utf8.data(), static_cast<qsizetype>(c.utf8.size()));
        EXPECT_EQ(list->topLevelItem(i)->text(1), shown) << c.name;
        // An exported line is the time column, a tab, the description and CR LF. The expected text
        // is collected row by row and then serves for both the clipboard and the saved file.
        expected += list->topLevelItem(i)->text(0) + QStringLiteral("\t") + shown + QStringLiteral("\r\n");
    }
    SaveScreenshot(*m_Dialog, QStringLiteral("diagnostic-log-viewer-logger-texts"));
    Control<QPushButton>(CDiagnosticLogViewer::IDC_COPY_TO_CLIPBOARD)->click();
    EXPECT_EQ(QApplication::clipboard()->text(), expected);
    const std::string saved = m_root + "/texts.txt";
    m_Files.scriptAnswer({QString::fromStdString(saved)});
    Control<QPushButton>(CDiagnosticLogViewer::IDC_SAVE_TO_FILE)->click();
    EXPECT_EQ(ReadText(saved), expected.toStdString());
}

TEST_F(DiagnosticLogViewerTest, TheDialogAnswersWhileTheLogIsRead)
{
    dlftest::DiagnosticLogBuilder log;
    // Ending the block after each event puts one event in each block, so the number of rows tells
    // how many blocks have been read.
    for (int block = 0; block < 64; ++block)
        log.Short(dlftest::kEventTime + block, 0, "block " + std::to_string(block)).EndBlock();
    m_Dialog->SetFilePath(QString::fromStdString(WriteLog(log.Bytes())));
    m_Dialog->show();
    QCoreApplication::processEvents();
    // The first block is in; the rest wait for the timer, and the events
    // of the dialog are handled meanwhile.
    EXPECT_FALSE(m_Dialog->IsReadingDone());
    EXPECT_EQ(m_Dialog->GetRows().size(), 1u);
    // The list stays hidden while the reading goes on, although its first row is already held in
    // the dialog.
    EXPECT_FALSE(Control<QTreeWidget>(CDiagnosticLogViewer::IDC_EVENT_LIST)->isVisible());
    // One block came in on showing, so 63 steps are just enough for the 64 rows. A viewer needing
    // more than one step per block would fail the check after the loop.
    for (int i = 0; i < 63 && !m_Dialog->IsReadingDone(); ++i) {
        m_Clock.advance(CDiagnosticLogViewer::kPieceIntervalMs);
        QCoreApplication::processEvents();
    }
    EXPECT_TRUE(m_Dialog->IsReadingDone());
    EXPECT_EQ(m_Dialog->GetRows().size(), 64u);
}

TEST_F(DiagnosticLogViewerTest, AnEmptyFileListsNothingAndOffersTheButtons)
{
    // Zero steps: the reading is already done after the first round of events, without the clock
    // moving.
    EXPECT_EQ(ShowAndRead(WriteLog({})), 0);
    EXPECT_EQ(Control<QTreeWidget>(CDiagnosticLogViewer::IDC_EVENT_LIST)->topLevelItemCount(), 0);
    EXPECT_TRUE(Control<QPushButton>(CDiagnosticLogViewer::IDC_SAVE_TO_FILE)->isVisible());
    EXPECT_TRUE(m_Boxes.boxes().empty());
}

TEST_F(DiagnosticLogViewerTest, AFileThatCannotBeOpenedIsTold)
{
    ShowAndRead(m_root + "/missing.DLF");
    ASSERT_EQ(m_Boxes.boxes().size(), 1u);
    EXPECT_EQ(m_Boxes.boxes()[0].title, "File open problem");
    EXPECT_EQ(m_Boxes.boxes()[0].text, "Problem opening selected file");
    // With nothing read there is nothing to export, so the button stays hidden, unlike for an
    // empty file that did open.
    EXPECT_FALSE(Control<QPushButton>(CDiagnosticLogViewer::IDC_COPY_TO_CLIPBOARD)->isVisible());
}

TEST_F(DiagnosticLogViewerTest, ASaveThatFailsKeepsNothingHalfWritten)
{
    ShowAndRead(WriteLog(dlftest::SampleLog()));
    // The sample log has already raised its own box; clearing it makes the first box below the one
    // from the save.
    m_Boxes.clear();
    // The folder does not exist, so the file cannot be created.
    m_Files.scriptAnswer({QString::fromStdString(m_root + "/no-such-folder/events.txt")});
    Control<QPushButton>(CDiagnosticLogViewer::IDC_SAVE_TO_FILE)->click();
    ASSERT_EQ(m_Boxes.boxes().size(), 1u);
    EXPECT_EQ(m_Boxes.boxes()[0].title, "File Error");
    EXPECT_EQ(m_Boxes.boxes()[0].text, "Problem Opening File");
}

}  // namespace
