// Packed session files from the communications window's Data Processing
// menu: unpacked state by state on the manual clock, verified, converted
// through the filtered download, and plotted in the data-file plotter with
// the display-control library (the real one, and a stand-in that records
// every point).

#include "DataDownloadTestSupport.h"
#include "DataFilePlotterDialog.h"
#include "DataProcessingDialog.h"
#include "LoggerTextSessions.h"
#include "PackedSessionSupport.h"
#include "StubLibrary.h"

#include "AppFolders.h"
#include "Screenshot.h"

#include <QDateEdit>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QTimeEdit>

#include <cmath>

using loggersim::SessionDescription;
using loggersim::SessionValueKind;

using namespace sessiontest;

namespace {

// 1485000000 is 17187.5 days after the start of 1970, which is 12:00:00 UTC on 21 January 2017.
// The conversion test checks that date and time in the dialog's stop fields, so both places have
// to change together.
constexpr std::uint32_t kStop = 1485000000;

// Scans a second apart, so that every row has a time of its own.
SessionDescription Logged(std::uint32_t scans)
{
    // Builds the session that most tests here pack. Only the number of scans varies: a few for a
    // quick run, 60000 where the copying has to last over several ticks so that a test can look at
    // it or cancel it midway.
    SessionDescription d;
    d.startSeconds = 1484685005;
    d.ticks = false;
    d.interval = 1;
    d.scans = scans;
    d.blocksPerFile = 16;
    d.channels = {{1, 0, "Flow", "l/s", SessionValueKind::Float, 10, 0.5},
                  {2, 0, "Level", "m", SessionValueKind::Float, 3, -0.001},
                  {3, 0, "Starts", "count", SessionValueKind::Integer, 100, 1, 3}};
    return d;
}

// Each test packs a session with Pack, starts a menu command on it with Run and then moves the
// dialog on with Tick. The dialog works in steps on the manual clock, so a test can stop between
// two states and look at the controls and the work folder.
class DataProcessingTest : public DataDownloadTest {
protected:
    void SetUp() override
    {
        DataDownloadTest::SetUp();
        Stub().Reset();
    }

    // The session packed into the output folder as name; its logged folder.
    std::filesystem::path Pack(const std::string& name, const SessionDescription& d, std::uint32_t stop = kStop)
    {
        // The unpacked original stays in a folder named after the packed file, so several sessions
        // can be packed in one test. It is what the unpacked or converted result is later compared
        // with.
        const std::filesystem::path folder = m_sessions.path() / (name + ".logged");
        m_files_of[name] = WritePackedSession(folder, d, stop, Output(name));
        return folder;
    }

    // The command chosen and its file dialog answered with path.
    QPointer<CDataProcessingDialog> Run(int command, const std::string& path)
    {
        // The answer has to be waiting before the command is sent, because the command opens the
        // file dialog itself.
        m_files.scriptAnswer({QString::fromStdString(path)});
        // The window the user chooses the command in.
        m_app->GetMainFrame()->ShowWorkspace(0);
        // A failure is only recorded here, not fatal, since gtest's ASSERT macros cannot be used
        // in a function that returns a value. Callers check the returned pointer with ASSERT or
        // Ended.
        EXPECT_TRUE(this->command(command));
        // The view may still hold dialogs from earlier runs. Children are listed in the order they
        // were added, so the last one belongs to this command. With no dialog at all the result is
        // null.
        const auto dialogs = view().findChildren<CDataProcessingDialog*>();
        return dialogs.isEmpty() ? nullptr : dialogs.back();
    }

    // Moves the clock by one step interval of the dialog, the unit in which the tests count its
    // progress.
    void Tick() { advance(CDataProcessingDialog::kStepMs); }
    // Asks done before each tick, so nothing moves if the condition already holds, and asks it
    // once more for the result. A condition with side effects must allow for that last call. The
    // limit on ticks turns a dialog that never gets there into a failed test and not an endless
    // loop.
    bool TickUntil(const std::function<bool()>& done, int most = 5000)
    {
        for (int i = 0; i < most && !done(); ++i)
            Tick();
        return done();
    }
    // A dialog that was deleted and one that was only hidden both count as ended; the QPointer
    // becomes null by itself on deletion. This does not suit a plot, where the dialog is hidden
    // while still at work: use WatchFinished there.
    static bool Ended(const QPointer<CDataProcessingDialog>& d) { return d.isNull() || !d->isVisible(); }
    // Whether the dialog has finished, also while it is hidden behind its plot.
    static std::shared_ptr<bool> WatchFinished(CDataProcessingDialog* d)
    {
        // The flag is shared between the test and the connected lambda, so it can still be read
        // after the dialog has been deleted.
        auto finished = std::make_shared<bool>(false);
        QObject::connect(d, &QDialog::finished, [finished] { *finished = true; });
        return finished;
    }

    std::string Temp()
    {
        // WorkFolder appends "BKW/" directly to this string, so it relies on the returned folder
        // ending in a separator.
        std::string temp;
        EXPECT_TRUE(GetTempFolder(temp));
        return temp;
    }
    std::string WorkFolder(const std::string& name) { return Temp() + "BKW/" + name; }

    // Finds a control by its resource id and casts it to the expected widget class. A wrong id or
    // a wrong class gives null, and the recorded failure names the id.
    template <class T>
    static T* Control(QWidget* d, int id)
    {
        auto* c = qobject_cast<T*>(plat::ui::findControl(d, id));
        EXPECT_NE(c, nullptr) << "control " << id;
        return c;
    }

    // What WritePackedSession returned for each packed name. DataPart takes it together with the
    // logged folder to build the bytes expected in the unpacked data file.
    std::map<std::string, std::vector<std::string>> m_files_of;
};

// The OLE date of whole seconds since 1970.
double OleDate(std::uint32_t seconds)
{
    // 25569 is the number of days from 30 December 1899, day zero of OLE dates, to 1 January 1970.
    // Dividing by a double keeps the time of day: 1484685005 gives 25569 + 17183.854225 =
    // 42752.854225, which is 20:30:05.
    return 25569.0 + seconds / 86400.0;
}

}  // namespace

// Follows one verification through its states 1 to 6 and on to done, checking the status text and
// the buttons on the way, and the work folder before and after closing.
TEST_F(DataProcessingTest, VerifyUnpacksStateByStateAndStaysOpenWithClose)
{
    ASSERT_TRUE(DownloadFits(m_out.path(), "SESSION.XID"));
    start();
    const SessionDescription d = Logged(60000);
    const std::filesystem::path logged = Pack("SESSION.XID", d);
    QPointer<CDataProcessingDialog> dialog = Run(ID_VERIFY_DATA_FILE, Output("SESSION.XID"));
    ASSERT_FALSE(dialog.isNull());
    ASSERT_EQ(m_files.requests().size(), 1u);
    EXPECT_EQ(m_files.requests()[0].filter, QStringLiteral("Raw Data Files (*.xid)"));
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Data Processing"));
    // State 1 is where the dialog stands before the first tick; nothing has been read yet, so
    // neither the progress bar nor the button shows.
    EXPECT_EQ(dialog->GetState(), 1);
    auto* progress = Control<QProgressBar>(dialog, CDataProcessingDialog::IDC_PROGRESS);
    auto* close = Control<QPushButton>(dialog, 2);
    EXPECT_FALSE(progress->isVisible());
    EXPECT_FALSE(close->isVisible());

    // One entry per tick. State 4 is listed twice because copying goes on over several ticks; with
    // 60000 scans it is still unfinished after the second, which the progress checks below the
    // loop rely on.
    const struct {
        int state;
        const char* status;
    } steps[] = {
        {2, "Locating Header..."},
        {3, "Analyzing - Please Wait..."},
        {4, "Copying Data - Please Wait..."},
        {4, "Copying Data - Please Wait..."},
    };
    for (const auto& s : steps) {
        Tick();
        EXPECT_EQ(dialog->GetState(), s.state);
        EXPECT_EQ(dialog->GetStatusText(), QString::fromLatin1(s.status));
        EXPECT_EQ(Control<QLabel>(dialog, CDataProcessingDialog::IDC_STATUS)->text(), QString::fromLatin1(s.status));
    }
    EXPECT_TRUE(progress->isVisible());
    EXPECT_TRUE(close->isVisible());
    // The same button, id 2, serves as Cancel while work is going on and as Close once the dialog
    // has finished or failed.
    EXPECT_EQ(close->text(), QStringLiteral("Cancel"));
    EXPECT_GT(progress->value(), 0);
    EXPECT_LT(progress->value(), progress->maximum());
    SaveScreenshot(*dialog, QStringLiteral("data_processing_copying"));

    // Waits for the state to leave 4 and not for state 5 itself, so that a copy that failed would
    // show at once in the next line with its actual state.
    ASSERT_TRUE(TickUntil([&] { return dialog->GetState() != 4; }));
    EXPECT_EQ(dialog->GetState(), 5);
    EXPECT_EQ(dialog->GetStatusText(), QStringLiteral("Preparing Validation"));
    // The unpacked folder: the session's header and its data files back to back.
    const std::string work = WorkFolder("SESSION");
    EXPECT_EQ(dialog->GetWorkFolder().toStdString(), work);
    EXPECT_EQ(dialog->GetTempWorkFolder(), work);
    // These comparisons have to come before the dialog is closed, because closing it removes the
    // work folder.
    EXPECT_EQ(ReadBytes(work + "/HEADER"), ReadBytes(logged / "HEADER"));
    EXPECT_TRUE(ReadBytes(work + "/00000000.TSD") == DataPart(logged, m_files_of["SESSION.XID"]));
    EXPECT_EQ(dialog->GetStopTime(), kStop);

    Tick();
    EXPECT_EQ(dialog->GetState(), 6);
    EXPECT_EQ(dialog->GetStatusText(), QStringLiteral("Validating Data - Please Wait..."));
    ASSERT_TRUE(TickUntil([&] { return dialog->GetState() != 6; }));
    EXPECT_EQ(dialog->GetState(), CDataProcessingDialog::kStateDone);
    EXPECT_EQ(dialog->GetStatusText(), QStringLiteral("Data Validation Successful"));
    // One more tick after the end: it updates the buttons and shows that the dialog does not close
    // by itself.
    Tick();
    EXPECT_TRUE(dialog->isVisible()) << "a verification stays open";
    EXPECT_FALSE(progress->isVisible());
    EXPECT_TRUE(close->isVisible());
    EXPECT_EQ(close->text(), QStringLiteral("Close"));
    SaveScreenshot(*dialog, QStringLiteral("data_processing_done"));
    EXPECT_TRUE(m_boxes.boxes().empty()) << boxTexts().join('\n').toStdString();

    close->click();
    pumpEvents();
    EXPECT_TRUE(Ended(dialog));
    EXPECT_FALSE(std::filesystem::exists(work)) << "the opener deletes the work folder";
    // Only the session's own folder goes; the BKW folder above it stays.
    EXPECT_TRUE(std::filesystem::is_directory(Temp() + "BKW"));
}

// Both files unpack well enough to reach the validation and fail there, each with its own code
// from the converter in the message.
TEST_F(DataProcessingTest, VerifyReportsWhatTheConverterRefuses)
{
    ASSERT_TRUE(DownloadFits(m_out.path(), "refused.xid"));
    start();
    SessionDescription refused = Logged(100);
    refused.extraHeader = {0x85};  // a header record the converter refuses
    // Growing the vector keeps 0x85 as its first byte and fills the other 22 with 'x'.
    refused.extraHeader.resize(23, 'x');
    SessionDescription broken = Logged(2000);
    broken.brokenBlocks = {1};
    const struct {
        const char* name;
        SessionDescription session;
        int code;
    } table[] = {
        {"refused.xid", refused, kSessionRecordRefused},
        {"broken.xid", broken, kSessionCheckFailed},
    };
    for (const auto& c : table) {
        SCOPED_TRACE(c.name);
        // The box texts are compared as a whole list, so boxes from the round before have to go
        // first.
        m_boxes.clear();
        Pack(c.name, c.session);
        QPointer<CDataProcessingDialog> dialog = Run(ID_VERIFY_DATA_FILE, Output(c.name));
        ASSERT_FALSE(dialog.isNull());
        ASSERT_TRUE(TickUntil([&] { return dialog->GetState() == CDataProcessingDialog::kStateFailed; }));
        EXPECT_EQ(dialog->GetStatusText(), QStringLiteral("Problem Validating Data"));
        EXPECT_EQ(boxTexts(), QStringList{QStringLiteral("Data Processing: Problem Verifying File\n\nThe selected file "
                                                         "may be corrupt\n\nError Code %1")
                                              .arg(c.code)});
        EXPECT_EQ(m_boxes.boxes()[0].icon, plat::ui::Icon::Warning);
        Tick();
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(Control<QPushButton>(dialog, 2)->text(), QStringLiteral("Close"));
        Control<QPushButton>(dialog, 2)->click();
        pumpEvents();
        EXPECT_TRUE(Ended(dialog));
        // The work folder is named after the file without its extension: "refused.xid" was
        // unpacked into "refused".
        EXPECT_FALSE(std::filesystem::exists(WorkFolder(std::filesystem::path(c.name).stem())));
    }
}

// The file name has two dots on purpose. The work folder and the titles use "Boiler house", the
// part before the first dot, where std::filesystem's stem() would leave "Boiler house.2017".
TEST_F(DataProcessingTest, ConvertGoesThroughTheFilteredDownloadOfTheWorkFolder)
{
    ASSERT_TRUE(DownloadFits(m_out.path(), "Boiler house.2017.xid"));
    start();
    const SessionDescription d = Logged(600);
    const std::filesystem::path logged = Pack("Boiler house.2017.xid", d);
    QPointer<CDataProcessingDialog> dialog = Run(ID_CONVERT_XID_FILE, Output("Boiler house.2017.xid"));
    ASSERT_FALSE(dialog.isNull());
    // Here the dialog ends by itself, unlike a verification. The work folder has to outlive it,
    // since the filtered download reads from it; it is gone only after the save.
    ASSERT_TRUE(TickUntil([&] { return Ended(dialog); }));
    pumpEvents();
    // The folder made, written and handed on is the one the title names,
    // which is not a logger's session name.
    EXPECT_TRUE(std::filesystem::exists(WorkFolder("Boiler house") + "/HEADER"));

    CFilteredDownloadDialog* filtered = view().findChild<CFilteredDownloadDialog*>();
    ASSERT_NE(filtered, nullptr);
    EXPECT_TRUE(filtered->isVisible());
    EXPECT_EQ(filtered->windowTitle(), QStringLiteral("Filtered Download of Boiler house Data"));
    auto* list = Control<QListWidget>(filtered, CFilteredDownloadDialog::IDC_CHANNELS);
    ASSERT_EQ(list->count(), 3);
    EXPECT_EQ(list->item(2)->text(), QStringLiteral("3\tStarts\tcount"));
    // The stop time is the closing record's.
    EXPECT_EQ(Control<QDateEdit>(filtered, CFilteredDownloadDialog::IDC_STOP_DATE)->date(), QDate(2017, 1, 21));
    EXPECT_EQ(Control<QTimeEdit>(filtered, CFilteredDownloadDialog::IDC_STOP_TIME)->time(), QTime(12, 0, 0));
    SaveScreenshot(*filtered, QStringLiteral("data_processing_convert"));

    // Clears whatever the dialog had selected at first, so that exactly the first and third rows
    // are chosen.
    list->clearSelection();
    list->item(0)->setSelected(true);
    list->item(2)->setSelected(true);
    Press(filtered, CFilteredDownloadDialog::IDC_SAVE_AS);
    CFileChildDialog* save = nullptr;
    // The dialog may own more than one file child, hidden ones included; the one on screen is the
    // one to answer.
    for (CFileChildDialog* c : filtered->findChildren<CFileChildDialog*>())
        if (c->isVisible())
            save = c;
    ASSERT_NE(save, nullptr);
    EXPECT_EQ(save->windowTitle(), QStringLiteral("Format Conversion of Boiler house"));
    AnswerSave(save, Output("run.csv"));
    pumpEvents();

    // Rows 0 and 2 of the list are channels 1 and 3, and a 0 ends the list of channel numbers.
    const std::vector<std::uint16_t> selection {1, 3, 0};
    // The expected text is converted straight from the folder as it was before packing, with the
    // same start, stop and channels. Equal bytes therefore show that packing and unpacking lost
    // nothing the conversion needs.
    EXPECT_TRUE(SameBytes(ReadFile(Output("run.csv")),
                          Convert(logged.string(), ',', {d.startSeconds, 0, kStop, 0}, &selection).text));
    EXPECT_FALSE(std::filesystem::exists(WorkFolder("Boiler house")));
    EXPECT_TRUE(m_boxes.boxes().empty()) << boxTexts().join('\n').toStdString();
}

TEST_F(DataProcessingTest, FilesThatCannotBeProcessed)
{
    ASSERT_TRUE(DownloadFits(m_out.path(), "nocheck.xid"));
    start();
    Pack("good.xid", Logged(10));
    // The content is a good session, so only the extension can be the reason for the refusal.
    // ".xidx" begins with ".xid", which a check of the first characters alone would let through.
    std::filesystem::copy_file(Output("good.xid"), Output("data.xidx"));
    WriteBytes(Output("nocheck.xid"), std::vector<std::uint8_t>(64, 0xF0));
    std::vector<std::uint8_t> cut(64, 0xF0);
    // The file ends right after the byte that opens the check record, where the file without one
    // has no 0xC0 at all.
    cut.push_back(0xC0);
    WriteBytes(Output("cut.xid"), cut);
    // A header without a session record: no session id.
    std::vector<std::uint8_t> bare(20, 0xF0);
    // Here four more bytes follow 0xC0, so the check record is whole and the dialog gets past the
    // analysis that stops the cut file.
    for (std::uint8_t b : {0xC0, 0x00, 0x00, 0x01, 0x02})
        bare.push_back(b);
    WriteBytes(Output("bare.xid"), bare);

    const struct {
        const char* what;
        int command;
        std::string path;
        QStringList boxes;
        const char* status;        // of the failed state; none: the dialog ends at once
        bool accepted;
    } table[] = {
        {"not an .xid file", ID_VERIFY_DATA_FILE, Output("data.xidx"),
         {QStringLiteral("Select Filename: Only XID format files may be selected for this operation")}, nullptr, false},
        {"no file chosen", ID_PLOT_XID_FILE, "", {}, nullptr, false},
        {"gone before it is read", ID_VERIFY_DATA_FILE, Output("gone.xid"),
         {QStringLiteral("Data Processing: Unable to open XID file\n\nThe file may be corrupt or in use.")},
         "Problem Locating Header", true},
        {"no check record", ID_CONVERT_XID_FILE, Output("nocheck.xid"),
         {QStringLiteral("Data Processing: Unable to detect file header\n\nThe file may be corrupt or in use.")},
         "Problem Locating Header", true},
        {"cut in its check record", ID_VERIFY_DATA_FILE, Output("cut.xid"), {}, "Problem Analyzing Data", true},
        {"no session id to plot", ID_PLOT_XID_FILE, Output("bare.xid"), {}, "Problem Preparing Data", true},
    };
    // Two kinds of rows: those without a status end before any work starts, the others run until
    // the failed state and must then stay open until the button is clicked.
    for (const auto& c : table) {
        SCOPED_TRACE(c.what);
        m_boxes.clear();
        QPointer<CDataProcessingDialog> dialog;
        if (c.path.empty()) {
            // An empty list of names stands for a cancelled file dialog. Run cannot be used for
            // this, as it would answer with a list holding one empty name.
            m_files.scriptAnswer({});
            m_app->GetMainFrame()->ShowWorkspace(0);
            ASSERT_TRUE(command(c.command));
            const auto dialogs = view().findChildren<CDataProcessingDialog*>();
            dialog = dialogs.isEmpty() ? nullptr : dialogs.back();
        } else {
            dialog = Run(c.command, c.path);
        }
        // The command was turned down at the file dialog, so there is no state or status to look
        // at. Ended also accepts a null pointer, which is what remains if no dialog was left
        // behind.
        if (!c.status) {
            EXPECT_TRUE(Ended(dialog));
            EXPECT_EQ(boxTexts(), c.boxes);
            if (!c.boxes.isEmpty()) {
                EXPECT_EQ(m_boxes.boxes()[0].icon, plat::ui::Icon::Error);
            }
            continue;
        }
        ASSERT_FALSE(dialog.isNull());
        // These files are tiny, so 50 ticks are ample and a dialog that hangs is noticed early.
        ASSERT_TRUE(TickUntil([&] { return dialog->GetState() == CDataProcessingDialog::kStateFailed; }, 50));
        EXPECT_EQ(dialog->GetStatusText(), QString::fromLatin1(c.status));
        EXPECT_EQ(boxTexts(), c.boxes);
        Tick();
        EXPECT_TRUE(dialog->isVisible()) << "a failure stays on screen";
        EXPECT_EQ(Control<QPushButton>(dialog, 2)->text(), QStringLiteral("Close"));
        Control<QPushButton>(dialog, 2)->click();
        pumpEvents();
        EXPECT_TRUE(Ended(dialog));
    }
    EXPECT_TRUE(view().findChildren<CFilteredDownloadDialog*>().isEmpty());
    // The file dialog opens where the last file was chosen.
    EXPECT_EQ(m_files.requests().back().folder.toStdString(), m_out.str());
    // Has to be checked before the next conversion, which unpacks a file of its own.
    EXPECT_TRUE(WorkFiles().empty()) << "nothing is left behind";

    // Unpacked, a header without a session id ends the conversion there.
    QPointer<CDataProcessingDialog> dialog = Run(ID_CONVERT_XID_FILE, Output("bare.xid"));
    ASSERT_FALSE(dialog.isNull());
    ASSERT_TRUE(TickUntil([&] { return Ended(dialog); }, 50));
    pumpEvents();
    // The same file that stops a plot with "Problem Preparing Data" ends a conversion without a
    // message: the dialog closes and no filtered download opens.
    EXPECT_TRUE(view().findChildren<CFilteredDownloadDialog*>().isEmpty());
    EXPECT_TRUE(m_boxes.boxes().empty()) << boxTexts().join('\n').toStdString();
}

TEST_F(DataProcessingTest, CancelWhileCopyingEndsWithOkAndTheFolderGoes)
{
    ASSERT_TRUE(DownloadFits(m_out.path(), "big.xid"));
    start();
    Pack("big.xid", Logged(60000));
    QPointer<CDataProcessingDialog> dialog = Run(ID_PLOT_XID_FILE, Output("big.xid"));
    ASSERT_FALSE(dialog.isNull());
    // The session is large enough for copying to go on after this tick and the next, so the click
    // lands in the middle of it, with the data file already begun.
    ASSERT_TRUE(TickUntil([&] { return dialog->GetState() == 4; }));
    Tick();
    EXPECT_TRUE(std::filesystem::exists(WorkFolder("big") + "/00000000.TSD"));
    Control<QPushButton>(dialog, 2)->click();
    pumpEvents();
    EXPECT_TRUE(Ended(dialog));
    // Cancelling has to remove the partly written folder as well, not only a finished one.
    EXPECT_FALSE(std::filesystem::exists(WorkFolder("big")));
    EXPECT_TRUE(WorkFiles().empty());
}

// The plot fed to a stand-in library: a plotter channel and a floating-point
// probe point per channel, a point per row at the row's own time (rows
// split between the converter's blocks included), then the window let go.
TEST_F(DataProcessingTest, PlotRegistersChannelsAndARowAPointThenLetsTheWindowGo)
{
    ASSERT_TRUE(DownloadFits(m_out.path(), "plant.xid"));
    m_app = std::make_unique<CDravexApp>([] { return std::make_unique<plat::MessageThread>(); }, kRecordingStub);
    m_started = m_app->InitInstance({"-nosplash"});
    ASSERT_TRUE(m_started);
    pumpEvents();
    const SessionDescription d = Logged(4000);
    Pack("plant.xid", d);
    QPointer<CDataProcessingDialog> dialog = Run(ID_PLOT_XID_FILE, Output("plant.xid"));
    ASSERT_FALSE(dialog.isNull());
    // Has to be connected before the plot appears, because from then on the hidden dialog no
    // longer shows whether it has finished.
    const auto finished = WatchFinished(dialog);
    ASSERT_TRUE(TickUntil([&] { return dialog->GetState() == 8; }));
    EXPECT_EQ(dialog->GetStatusText(), QStringLiteral("Processing Plotter Data - Please Wait..."));
    // Counts the ticks from state 8 to state 10. The comma expression adds one for each check that
    // finds the plot not ready and still yields false; once state 10 is reached the left side is
    // true and the count stands still.
    int blocks = 0;
    ASSERT_TRUE(TickUntil([&] { return dialog->GetState() == 10 || (++blocks, false); }));
    EXPECT_GT(blocks, 4) << "the rows come in several blocks";
    CDataFilePlotterDialog* plot = dialog->GetPlotWindow();
    ASSERT_NE(plot, nullptr);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_TRUE(plot->isVisible());
    EXPECT_TRUE(plot->IsPlaced());

    // Kept as text before the plot is closed, since the check for DetachWindow at the end needs
    // the key when the window may be gone.
    const std::string key = std::to_string(plot->WindowKey());
    // A reference, not a copy: calls recorded later, such as DetachWindow on closing, are seen by
    // the same lambda.
    const auto& calls = Stub().calls;
    const auto has = [&](const std::string& call) { return std::count(calls.begin(), calls.end(), call); };
    EXPECT_EQ(has("AttachWindow(" + key + ",16384)"), 1);
    EXPECT_EQ(has("RemoveAllProbePoints()"), 1);
    EXPECT_EQ(has("AddControlToWindow(" + key + ",7,1,1,&)"), 1);
    EXPECT_EQ(has("SetFilename(" + key + ",0,\"plant\")"), 1);
    EXPECT_EQ(has("SetEditMode(1)"), 1);
    // Probe points are numbered by position from 0, not by the logger's channel number: channel 1,
    // "Flow", is expected as AddProbePoint(0,"Flow","l/s",2,0).
    for (std::size_t k = 0; k < d.channels.size(); ++k) {
        const auto& c = d.channels[k];
        EXPECT_EQ(has("AddPlotterChannel(" + key + ",0,&,\"" + c.name + "\")"), 1) << c.name;
        EXPECT_EQ(has("AddProbePoint(" + std::to_string(k) + ",\"" + c.name + "\",\"" + c.units + "\",2,0)"), 1);
    }
    // The points, row by row.
    const auto& rows = Stub().dataArrays;
    // One recorded row per scan. The sizes are asserted, here and for each row, because the
    // indexing after them depends on it.
    ASSERT_EQ(rows.size(), d.scans);
    for (std::uint32_t scan = 0; scan < d.scans; ++scan) {
        const auto& row = rows[scan];
        ASSERT_EQ(row.values.size(), 3u);
        // One second is about 1.16e-5 of a day, so a tolerance of 1e-7, under 9 milliseconds,
        // tells neighbouring rows apart.
        ASSERT_NEAR(row.x, OleDate(loggersim::SessionScanAt(d, scan).seconds), 1e-7) << "scan " << scan;
        for (std::size_t k = 0; k < 3; ++k) {
            // A channel logged only every few scans keeps its last value in the rows between: with
            // every = 3, scan 5 is compared with scan 5 - 2 = 3. Rounding to 6 digits is off by at
            // most 5e-6 of the value, which the relative tolerance of 1e-5 covers; the floor of
            // 1e-6 is for values at or near zero.
            const double logged = loggersim::SessionValueAt(d.channels[k], scan - scan % d.channels[k].every);
            // Written with 6 significant digits.
            ASSERT_NEAR(row.values[k], logged, std::max(std::abs(logged) * 1e-5, 1e-6))
                << "scan " << scan << " channel " << k;
        }
    }

    plot->close();
    pumpEvents();
    // Nothing happens while the plot is up; closing it ends the dialog.
    ASSERT_TRUE(TickUntil([&] { return *finished; }, 10));
    EXPECT_EQ(has("DetachWindow(" + key + ")"), 1);
    EXPECT_FALSE(std::filesystem::exists(WorkFolder("plant")));
}

// The legend's names and the probe points' units are the logger's text: the
// library, which takes UTF-8, is handed them converted, whatever the bytes.
TEST_F(DataProcessingTest, ThePlotLegendTakesTheChannelsAsTheLoggerKeepsThem)
{
    // The last index has the most digits, so its name is the longest; if that one fits, the names
    // of all the rounds do.
    ASSERT_TRUE(DownloadFits(m_out.path(), "texts" + std::to_string(LoggerTextSessions().size() - 1) + ".xid"));
    m_app = std::make_unique<CDravexApp>([] { return std::make_unique<plat::MessageThread>(); }, kRecordingStub);
    m_started = m_app->InitInstance({"-nosplash"});
    ASSERT_TRUE(m_started);
    pumpEvents();
    int n = 0;
    for (const SessionTexts& t : LoggerTextSessions()) {
        SCOPED_TRACE(t.what);
        // Each round expects every call exactly once, so the calls of the session before must not
        // be counted with it.
        Stub().Reset();
        const std::string file = "texts" + std::to_string(n++) + ".xid";
        Pack(file, WithTexts(t));
        QPointer<CDataProcessingDialog> dialog = Run(ID_PLOT_XID_FILE, Output(file));
        ASSERT_FALSE(dialog.isNull());
        const auto finished = WatchFinished(dialog);
        ASSERT_TRUE(TickUntil([&] { return dialog->GetState() == 10; }));
        CDataFilePlotterDialog* plot = dialog->GetPlotWindow();
        ASSERT_NE(plot, nullptr);
        const std::string key = std::to_string(plot->WindowKey());
        const auto& calls = Stub().calls;
        for (int k = 0; k < 2; ++k) {
            // The expected texts are held to the length limits of the header's name and units
            // fields, so a text longer than its field is compared in its shortened form.
            const std::string name = Shown(t.names[k], kHeaderTextChars);
            const std::string units = Shown(t.units[k], kUnitsChars);
            EXPECT_EQ(std::count(calls.begin(), calls.end(), "AddPlotterChannel(" + key + ",0,&,\"" + name + "\")"), 1)
                << name;
            EXPECT_EQ(std::count(calls.begin(), calls.end(),
                                 "AddProbePoint(" + std::to_string(k) + ",\"" + name + "\",\"" + units + "\",2,0)"),
                      1)
                << units;
        }
        plot->close();
        pumpEvents();
        // Each round waits for its dialog to finish before the next one packs and plots a session
        // of its own.
        ASSERT_TRUE(TickUntil([&] { return *finished; }, 10));
    }
}

TEST_F(DataProcessingTest, ThePlotterShowsASessionWithTheRealLibrary)
{
    ASSERT_TRUE(DownloadFits(m_out.path(), "Boiler house.xid"));
    start();
    CControlLibrary* library = m_app->GetMainFrame()->GetControlLibrary();
    ASSERT_NE(library, nullptr);
    // Without a bound library the plot could not work at all; asserting it here separates a
    // library that failed to load from a fault in the plotting.
    ASSERT_EQ(library->GetStatus(), CControlLibrary::kBound);
    // The channels are replaced below by two with non-ASCII text. The degree sign and the C stand
    // in two adjacent literals because a hex escape takes in every hex digit that follows, and C
    // is one.
    SessionDescription d = Logged(1800);
    // Names and units as a logger keeps them (Windows-1252): "Kühler" in "°C".
    d.channels = {{1, 0, "K\xFChler", "\xB0" "C", SessionValueKind::Float, 10, 0.01},
                  {2, 0, "Druck \x96 Nord", "\x80/h", SessionValueKind::Float, 30, -0.01}};
    Pack("Boiler house.xid", d);
    QPointer<CDataProcessingDialog> dialog = Run(ID_PLOT_XID_FILE, Output("Boiler house.xid"));
    ASSERT_FALSE(dialog.isNull());
    const auto finished = WatchFinished(dialog);
    ASSERT_TRUE(TickUntil([&] { return dialog->GetState() == 10; }));
    CDataFilePlotterDialog* plot = dialog->GetPlotWindow();
    ASSERT_NE(plot, nullptr);
    EXPECT_EQ(plot->windowTitle(), QStringLiteral("Data File Plotter"));
    EXPECT_EQ(plot->GetPlotControl(), 0);
    EXPECT_EQ(library->GetProbePointCount(), 2);
    int x = 0, y = 0, width = 0, height = 0;
    ASSERT_EQ(library->GetWindowControlLocationAndSize(plot->WindowKey(), 0, &x, &y, &width, &height), 0);
    // The plot leaves a margin of one pixel on each side, hence the offset of 1 and the size less
    // 2; at 700 by 480 that makes 698 by 478.
    EXPECT_EQ(QRect(x, y, width, height), QRect(1, 1, plot->width() - 2, plot->height() - 2));
    plot->resize(700, 480);
    ASSERT_EQ(library->GetWindowControlLocationAndSize(plot->WindowKey(), 0, &x, &y, &width, &height), 0);
    EXPECT_EQ(QRect(x, y, width, height), QRect(1, 1, 698, 478)) << "the plot follows the window once placed";
    SaveScreenshot(*plot, QStringLiteral("data_file_plotter"));

    // Read while the window still exists, to ask the library about it after it has closed.
    const std::intptr_t key = plot->WindowKey();
    plot->close();
    pumpEvents();
    // Nothing happens while the plot is up; closing it ends the dialog.
    ASSERT_TRUE(TickUntil([&] { return *finished; }, 10));
    // Before closing, the same query returned 0; any other result now means that the library no
    // longer knows the control under this key. The values passed out are of no interest here.
    EXPECT_NE(library->GetWindowControlLocationAndSize(key, 0, &x, &y, &width, &height), 0)
        << "the window was let go";
    EXPECT_TRUE(m_boxes.boxes().empty()) << boxTexts().join('\n').toStdString();
}

TEST_F(DataProcessingTest, WithoutTheLibraryThePlotFailsAndTheWindowStaysEmpty)
{
    ASSERT_TRUE(DownloadFits(m_out.path(), "plant.xid"));
    m_app = std::make_unique<CDravexApp>([] { return std::make_unique<plat::MessageThread>(); },
                                         m_root + "/libMissing.so");
    m_started = m_app->InitInstance({"-nosplash"});
    ASSERT_TRUE(m_started);
    pumpEvents();
    // Drops any message shown while the app started without its library, so that only the plot's
    // own course follows.
    m_boxes.clear();
    Pack("plant.xid", Logged(50));
    QPointer<CDataProcessingDialog> dialog = Run(ID_PLOT_XID_FILE, Output("plant.xid"));
    ASSERT_FALSE(dialog.isNull());
    ASSERT_TRUE(TickUntil([&] { return dialog->GetState() == CDataProcessingDialog::kStateFailed; }));
    EXPECT_EQ(dialog->GetStatusText(), QStringLiteral("Problem Processing Data"));
    // The plot window is created before the library is needed, so it exists even though the plot
    // failed; it has no control (-1) and is never shown. The processing dialog stays up to report
    // the problem.
    ASSERT_NE(dialog->GetPlotWindow(), nullptr);
    EXPECT_EQ(dialog->GetPlotWindow()->GetPlotControl(), -1);
    EXPECT_FALSE(dialog->GetPlotWindow()->isVisible());
    Control<QPushButton>(dialog, 2)->click();
    pumpEvents();
    EXPECT_TRUE(Ended(dialog));
    // A failed plot also leaves no unpacked files once the dialog is closed.
    EXPECT_TRUE(WorkFiles().empty());
}
