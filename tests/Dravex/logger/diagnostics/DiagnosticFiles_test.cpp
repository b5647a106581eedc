// "Diagnostic Files" against the logger peer over loopback TCP (and once over
// a pseudo-terminal): the 64 KB log downloaded block by block into a .DLF
// file, a log that ends early, the roll position, an error reply and a
// time-out in the middle (no half file, and the next download works), a
// refused or short answer to the resume, the save dialog cancelled, and a
// saved file opened in the viewer.

#include "DiagnosticFilesDialog.h"
#include "DiagnosticLogViewer.h"

#include "DiagnosticDialogTestSupport.h"
#include "DiagnosticLogBuilder.h"
#include "Screenshot.h"

#include "loggersim/DefaultReplies.h"

#include <QLabel>
#include <QProgressBar>
#include <QTimer>

#include <cstdio>

using namespace diagtest;
using Dlg = CDiagnosticFilesDialog;
using plat::ui::FileDialogRequest;

namespace {

class DiagnosticFilesTest : public DiagnosticDialogTest {
protected:
    std::unique_ptr<Dlg> Open()
    {
        auto dialog = std::make_unique<Dlg>(nullptr, &folders);
        dialog->open();
        return dialog;
    }
    // Presses the download button with the save dialog answered by path,
    // and waits for the dialog to come back to rest.
    bool Download(Dlg& dialog, const std::string& path)
    {
        files.scriptAnswer({QString::fromStdString(path)});
        Press(dialog, Dlg::IDC_DOWNLOAD);
        return PumpUntil([&] { return dialog.GetStep() == Dlg::kStepIdle && !dialog.IsBusy(); });
    }
    static bool ProgressShown(Dlg& dialog) { return Control<QProgressBar>(dialog, Dlg::IDC_PROGRESS)->isVisible(); }

    std::string Out() const { return root + "/logs/diag.dlf"; }
};

TEST_F(DiagnosticFilesTest, DownloadsTheWholeLogInOrderAndRemembersTheFolder)
{
    const Bytes log = FullLog();
    peer.WithModel([&](loggersim::LoggerModel& m) { m.diagnosticLog = log; });
    Connect();
    auto dialog = Open();
    EXPECT_EQ(dialog->windowTitle(), "Diagnostic Files");
    EXPECT_EQ(Control<QPushButton>(*dialog, Dlg::IDC_VIEW)->text(), "View a Previouly Saved\nDiagnostic File");
    EXPECT_FALSE(ProgressShown(*dialog));

    files.scriptAnswer({QString::fromStdString(Out())});
    Press(*dialog, Dlg::IDC_DOWNLOAD);
    // A second press while the first download runs does nothing.
    Press(*dialog, Dlg::IDC_DOWNLOAD);
    bool progressSeen = false;
    ASSERT_TRUE(PumpUntil([&] {
        progressSeen = progressSeen || ProgressShown(*dialog);
        return dialog->GetStatusText() == "Diagnostic Log downloaded";
    }));
    EXPECT_TRUE(progressSeen);
    EXPECT_FALSE(ProgressShown(*dialog));
    EXPECT_FALSE(dialog->IsBusy());
    EXPECT_EQ(dialog->GetStep(), Dlg::kStepIdle);

    EXPECT_EQ(ReadFile(Out()), log);
    EXPECT_EQ(FilesIn(root + "/logs"), std::vector<std::string>{"diag.dlf"});
    std::vector<std::uint32_t> offsets;
    for (std::uint32_t o = 0; o < 65536; o += 1024)
        offsets.push_back(o);
    EXPECT_EQ(BlockReads(), offsets);
    EXPECT_EQ(Controls(), (std::vector<std::pair<std::uint8_t, std::uint32_t>>{{kQuery, 0}, {kFlush, 0}, {kResume, 0}}));
    EXPECT_FALSE(peer.Model().diagnosticPaused);
    EXPECT_FALSE(RollFileExists());

    ASSERT_EQ(files.requests().size(), 1u);
    const FileDialogRequest save = files.requests()[0];
    EXPECT_EQ(save.mode, FileDialogRequest::Mode::Save);
    EXPECT_EQ(save.filter, "Diagnostic Log Files (*.DLF)");
    EXPECT_EQ(save.defaultSuffix, "dlf");
    // The next dialog starts in the folder chosen.
    Press(*dialog, Dlg::IDC_VIEW);
    ASSERT_EQ(files.requests().size(), 2u);
    EXPECT_EQ(files.requests()[1].mode, FileDialogRequest::Mode::Open);
    EXPECT_EQ(files.requests()[1].folder, QString::fromStdString(root + "/logs"));
    EXPECT_TRUE(boxes.boxes().empty());
}

TEST_F(DiagnosticFilesTest, ALogThatEndsEarlyGivesTheBlocksBeforeItAndStillResumes)
{
    Bytes log = FullLog();
    std::fill(log.begin() + 10 * 1024, log.begin() + 10 * 1024 + 4, std::uint8_t{0});
    peer.WithModel([&](loggersim::LoggerModel& m) { m.diagnosticLog = log; });
    Connect();
    auto dialog = Open();
    ASSERT_TRUE(Download(*dialog, Out()));
    ASSERT_TRUE(PumpUntil([&] { return dialog->GetStatusText() == "Diagnostic Log downloaded"; }));
    EXPECT_EQ(ReadFile(Out()), Bytes(log.begin(), log.begin() + 10 * 1024));
    EXPECT_EQ(BlockReads().size(), 11u);
    EXPECT_EQ(Controls().back().first, kResume);
}

struct RollCase {
    const char* name;
    std::uint8_t rollKb;
    bool held;  // every block waits in the "Roll" file
};

class DiagnosticFilesRoll : public DiagnosticFilesTest, public ::testing::WithParamInterface<RollCase> {};

// Only a roll position beyond the log holds blocks back: all of them, which
// then go out in the order read.
TEST_P(DiagnosticFilesRoll, GivesTheBlocksInTheOrderRead)
{
    const Bytes log = FullLog();
    peer.WithModel([&](loggersim::LoggerModel& m) {
        m.diagnosticLog = log;
        m.diagnosticRoll = GetParam().rollKb;
    });
    Connect();
    auto dialog = Open();
    files.scriptAnswer({QString::fromStdString(Out())});
    Press(*dialog, Dlg::IDC_DOWNLOAD);
    bool rolled = false;
    bool rollFileSeen = false;
    ASSERT_TRUE(PumpUntil([&] {
        rolled = rolled || dialog->IsRolling();
        rollFileSeen = rollFileSeen || RollFileExists();
        return dialog->GetStatusText() == "Diagnostic Log downloaded";
    }));
    EXPECT_EQ(rolled, GetParam().held);
    EXPECT_EQ(rollFileSeen, GetParam().held);
    EXPECT_EQ(dialog->GetRollOffset(), GetParam().held ? GetParam().rollKb * 1024 : 0);
    EXPECT_EQ(ReadFile(Out()), log);
    EXPECT_FALSE(RollFileExists());
}

INSTANTIATE_TEST_SUITE_P(Positions, DiagnosticFilesRoll,
                         ::testing::Values(RollCase{"None", 0, false}, RollCase{"InsideTheLog", 64, false},
                                           RollCase{"JustBeyond", 65, true}, RollCase{"FarBeyond", 200, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The logger refuses a block part way: its text is shown, no half file is
// left (the older file of that name stays), and the next download works.
TEST_F(DiagnosticFilesTest, AnErrorPartWayLeavesNoHalfFileAndTheNextDownloadWorks)
{
    const Bytes log = FullLog();
    peer.WithModel([&](loggersim::LoggerModel& m) {
        m.diagnosticLog = log;
        m.diagnosticRoll = 70;
    });
    WriteFile(Out(), Bytes{'o', 'l', 'd'});
    Connect();
    peer.SetHandler(TSM_DBFGET, [&](const loggersim::ReceivedRequest& r, loggersim::ReplyContext& c) {
        const std::uint32_t offset = c.Read(r).U32(0);
        if (offset == 5 * 1024)
            return loggersim::Reply::Error(0x0FEF, "Log read failed");
        return loggersim::Reply::Data(Bytes(log.begin() + offset, log.begin() + offset + 1024));
    });
    auto dialog = Open();
    ASSERT_TRUE(Download(*dialog, Out()));
    EXPECT_EQ(dialog->GetStatusText(), "Log read failed");
    EXPECT_FALSE(ProgressShown(*dialog));
    EXPECT_EQ(ReadFile(Out()), (Bytes{'o', 'l', 'd'}));
    EXPECT_EQ(FilesIn(root + "/logs"), std::vector<std::string>{"diag.dlf"});
    EXPECT_FALSE(RollFileExists());
    EXPECT_EQ(BlockReads().size(), 6u);

    peer.ResetReply(TSM_DBFGET);
    ASSERT_TRUE(Download(*dialog, Out()));
    ASSERT_TRUE(PumpUntil([&] { return dialog->GetStatusText() == "Diagnostic Log downloaded"; }));
    EXPECT_EQ(ReadFile(Out()), log);
}

TEST_F(DiagnosticFilesTest, ATimeOutPartWayEndsTheDownloadAndTheNextOneWorks)
{
    const Bytes log = FullLog();
    peer.WithModel([&](loggersim::LoggerModel& m) {
        m.diagnosticLog = log;
        m.diagnosticRoll = 70;
    });
    Connect();
    peer.SetHandler(TSM_DBFGET, [&](const loggersim::ReceivedRequest& r, loggersim::ReplyContext& c) {
        const std::uint32_t offset = c.Read(r).U32(0);
        if (offset == 3 * 1024)
            return loggersim::Reply::Silent();
        return loggersim::Reply::Data(Bytes(log.begin() + offset, log.begin() + offset + 1024));
    });
    auto dialog = Open();
    files.scriptAnswer({QString::fromStdString(Out())});
    Press(*dialog, Dlg::IDC_DOWNLOAD);
    ASSERT_TRUE(PumpUntil([&] { return dialog->GetOffset() == 3 * 1024; }));
    EXPECT_TRUE(dialog->IsBusy());
    EXPECT_TRUE(RollFileExists());
    EXPECT_FALSE(SaveScreenshot(*dialog, "diagnostic_files_dialog").isEmpty());

    ASSERT_TRUE(AdvanceUntilBox());
    EXPECT_EQ(boxes.boxes()[0].title, "Communication Timeout");
    EXPECT_EQ(boxes.boxes()[0].text, "** TIMEOUT **");
    EXPECT_EQ(statusFrame.status, "Timeout");
    EXPECT_FALSE(dialog->IsBusy());
    EXPECT_EQ(dialog->GetStep(), Dlg::kStepIdle);
    EXPECT_FALSE(ProgressShown(*dialog));
    EXPECT_TRUE(FilesIn(root + "/logs").empty());
    EXPECT_FALSE(RollFileExists());

    peer.ResetReply(TSM_DBFGET);
    ASSERT_TRUE(Download(*dialog, Out()));
    ASSERT_TRUE(PumpUntil([&] { return dialog->GetStatusText() == "Diagnostic Log downloaded"; }));
    EXPECT_EQ(ReadFile(Out()), log);
}

TEST_F(DiagnosticFilesTest, ACancelledSaveDialogFlushesNothing)
{
    Connect();
    auto dialog = Open();
    files.scriptAnswer({});
    Press(*dialog, Dlg::IDC_DOWNLOAD);
    ASSERT_TRUE(PumpUntil([&] { return !files.requests().empty() && dialog->GetStep() == Dlg::kStepIdle; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(Controls(), (std::vector<std::pair<std::uint8_t, std::uint32_t>>{{kQuery, 0}}));
    EXPECT_TRUE(dialog->GetStatusText().isEmpty());
    EXPECT_TRUE(BlockReads().empty());
}

TEST_F(DiagnosticFilesTest, ARefusedQueryShowsTheLoggersText)
{
    Connect();
    peer.SetReply(TSM_DBFCTL, loggersim::Reply::Error(0x0FF0, "Diagnostic log not present"));
    auto dialog = Open();
    Press(*dialog, Dlg::IDC_DOWNLOAD);
    ASSERT_TRUE(PumpUntil([&] { return !dialog->GetStatusText().isEmpty(); }));
    EXPECT_EQ(dialog->GetStatusText(), "Diagnostic log not present");
    EXPECT_EQ(dialog->GetStep(), Dlg::kStepIdle);

    // An answer too short for the log's state stops there too.
    peer.SetReply(TSM_DBFCTL, loggersim::Reply::Data({0, 0, 0, 1}));
    Press(*dialog, Dlg::IDC_DOWNLOAD);
    ASSERT_TRUE(PumpUntil([&] { return dialog->GetStatusText() != "Diagnostic log not present"; }));
    EXPECT_EQ(dialog->GetStatusText(), "Problem downloading data from Logger\nUnable to continue");
    EXPECT_EQ(dialog->GetStep(), Dlg::kStepIdle);
    EXPECT_TRUE(files.requests().empty());
}

struct ResumeCase {
    const char* name;
    bool refused;       // an error reply, else an answer of these bytes
    Bytes answer;
    const char* status;
};

class DiagnosticFilesResume : public DiagnosticFilesTest, public ::testing::WithParamInterface<ResumeCase> {};

// The logger refuses the resume, or answers it too briefly: the file is kept,
// the user is told, and the next download works.
TEST_P(DiagnosticFilesResume, ABadAnswerToTheResumeIsToldAndTheNextDownloadWorks)
{
    const Bytes log = FullLog();
    peer.WithModel([&](loggersim::LoggerModel& m) { m.diagnosticLog = log; });
    Connect();
    const loggersim::ReplyHandler control = loggersim::DefaultReplyTable().at(TSM_DBFCTL);
    const ResumeCase param = GetParam();
    peer.SetHandler(TSM_DBFCTL, [control, param](const loggersim::ReceivedRequest& r, loggersim::ReplyContext& c) {
        loggersim::Reply usual = control(r, c);
        if (!c.Read(r).Has(0, 5) || c.Read(r).U8(4) != kResume)
            return usual;
        return param.refused ? loggersim::Reply::Error(0x0FF1, "Logging not resumed")
                             : loggersim::Reply::Data(param.answer);
    });
    auto dialog = Open();
    ASSERT_TRUE(Download(*dialog, Out()));
    EXPECT_EQ(dialog->GetStatusText(), param.status);
    EXPECT_FALSE(ProgressShown(*dialog));
    EXPECT_EQ(ReadFile(Out()), log);
    EXPECT_EQ(Controls(), (std::vector<std::pair<std::uint8_t, std::uint32_t>>{{kQuery, 0}, {kFlush, 0}, {kResume, 0}}));

    peer.ResetReply(TSM_DBFCTL);
    std::remove(Out().c_str());
    ASSERT_TRUE(Download(*dialog, Out()));
    EXPECT_EQ(dialog->GetStatusText(), "Diagnostic Log downloaded");
    EXPECT_EQ(ReadFile(Out()), log);
    EXPECT_EQ(Controls().size(), 6u);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, DiagnosticFilesResume,
    ::testing::Values(ResumeCase{"Refused", true, {}, "Logging not resumed"},
                      ResumeCase{"Empty", false, {}, "Problem restarting logging"},
                      ResumeCase{"Short", false, {0, 0, 0, 1, 0, 0}, "Problem restarting logging"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DiagnosticFilesTest, ASavedFileOpensInTheViewer)
{
    const std::string path = root + "/logs/saved.dlf";
    WriteFile(path, dlftest::SampleLog());
    auto dialog = Open();
    files.scriptAnswer({QString::fromStdString(path)});
    Press(*dialog, Dlg::IDC_VIEW);
    ASSERT_EQ(files.requests().size(), 1u);
    EXPECT_EQ(files.requests()[0].mode, FileDialogRequest::Mode::Open);
    EXPECT_EQ(files.requests()[0].filter, "Diagnostic Log Files (*.DLF)");
    auto* viewer = dialog->findChild<CDiagnosticLogViewer*>();
    ASSERT_NE(viewer, nullptr);
    EXPECT_TRUE(viewer->isVisible());
    {
        // The viewer reads a piece on each tick of its timer: the clock moves
        // to the next once the window waits for it.
        plat::AdvanceOnWait reading(clock, plat::ManualClock::kTimersOnly);
        ASSERT_TRUE(PumpUntil([&] { return viewer->IsReadingDone(); }));
    }
    EXPECT_FALSE(viewer->GetRows().empty());
    viewer->reject();
}

// The GUI thread handles its other events all through a download: nothing
// waits on the link.
TEST_F(DiagnosticFilesTest, TheWindowKeepsHandlingEventsDuringADownload)
{
    const Bytes log = FullLog();
    peer.WithModel([&](loggersim::LoggerModel& m) { m.diagnosticLog = log; });
    Connect();
    auto dialog = Open();
    int ticks = 0;
    int ticksWhileBusy = 0;
    QTimer other;
    QObject::connect(&other, &QTimer::timeout, [&] {
        ++ticks;
        ticksWhileBusy += dialog->IsBusy() ? 1 : 0;
    });
    other.start(0);
    files.scriptAnswer({QString::fromStdString(Out())});
    // Once the download runs, the logger answers only after the GUI thread
    // has gone round many times while the download waits for it.
    Press(*dialog, Dlg::IDC_DOWNLOAD);
    ASSERT_TRUE(PumpUntil([&] { return dialog->IsBusy(); }));
    peer.HoldReplies(true);
    ASSERT_TRUE(PumpUntil([&] { return ticksWhileBusy > 64; }));
    peer.HoldReplies(false);
    ASSERT_TRUE(PumpUntil([&] { return dialog->GetStatusText() == "Diagnostic Log downloaded"; }));
    other.stop();
    EXPECT_GT(ticksWhileBusy, 64);
    EXPECT_EQ(ReadFile(Out()), log);
}

using DiagnosticFilesSerialTest = DiagnosticFilesTest;

TEST_F(DiagnosticFilesSerialTest, DownloadsOverASerialLine)
{
    const Bytes log = FullLog();
    peer.WithModel([&](loggersim::LoggerModel& m) { m.diagnosticLog = log; });
    ASSERT_NO_FATAL_FAILURE(ConnectOverPty());
    auto dialog = Open();
    ASSERT_TRUE(Download(*dialog, Out()));
    ASSERT_TRUE(PumpUntil([&] { return dialog->GetStatusText() == "Diagnostic Log downloaded"; },
                          std::chrono::milliseconds(60000)));
    EXPECT_EQ(ReadFile(Out()), log);
    EXPECT_EQ(peer.Requests().front().channel, loggersim::Channel::Pty);
}

}  // namespace
