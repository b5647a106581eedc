// Each fault at each step of the data download, end to end against the
// logger peer: a dropped answer (asked again), an error answer, a short
// answer, no answer at all, and a request that cannot go out. Each case
// checks what the user is left with: the boxes shown, the dialog's state,
// the output, the logger's sessions and the work folders.

#include "DataDownloadTestSupport.h"

#include "loggersim/MessageCodes.h"
#include "plat/ui/QtWindow.h"

#include <QCoreApplication>

using loggersim::SessionDescription;
using loggersim::SessionFault;
using loggersim::SessionValueKind;
using plat::ui::Answer;

namespace {

enum class Step {
    SessionList,      // 96 while the dialog opens
    FileList,         // 98 in the first file pass
    SpecialList,      // 99 in the second file pass
    StateRequest,     // 0 at the start of the current-data step of a download
    FlushRequest,     // the flush request after the state answer cannot go out
    CurrentFiles,     // 98 in the current-data step
    FilteredHeader,   // 101 of the filtered dialog's header
    EraseAfter,       // 103 of an erase after a download
    NextFileRequest,  // the request for the next file cannot go out
    BlockRequest,     // the request for a file's next block cannot go out
};

enum class End {
    Listed,      // the dialog lists the session and waits for the user
    Closed,      // the dialog has closed
    Failed,      // "Download Failed"
    Completed,   // "Download Complete"
    FilterOpen,  // the filtered dialog stays, without channels
};

struct FaultCase {
    const char* name;
    Step step;
    std::uint16_t code;  // the request that meets the fault (none for a request that cannot go out)
    int nth;             // counted from the start of the step
    SessionFault fault;
    bool pty;  // over the serial line rather than loopback TCP
    End end;
    QStringList boxes;  // every box shown, as "title: text"
    bool output;        // the output holds the whole session
};

const QString kCommError = QStringLiteral("Communication Error: Error (0001) while processing request.\n\nFault");
const QString kNoDownload = QStringLiteral("Communication error: Unable to complete data download");
const QString kFileError = QStringLiteral("Error transferring file: Error (0001) while getting file.\n\nFault");
const QString kCompleted = QStringLiteral("Data Download: Selected data file download completed successfully");
const QString kNotSent = QStringLiteral("Data Download: Unable to download data");
const QString kShortAnswer = QStringLiteral("Data Download: Communication Error");

const FaultCase kCases[] = {
    {"SessionListDropped", Step::SessionList, loggersim::TSM_LISTSESSIONS, 1, SessionFault::Drop, false, End::Listed,
     {}, false},
    {"SessionListShort", Step::SessionList, loggersim::TSM_LISTSESSIONS, 1, SessionFault::Short, false, End::Closed,
     {QStringLiteral("Data Download: No data to download")}, false},
    {"SessionListDroppedOverSerial", Step::SessionList, loggersim::TSM_LISTSESSIONS, 1, SessionFault::Drop, true,
     End::Listed, {}, false},
    {"FileListError", Step::FileList, loggersim::TSM_LISTSEQUENTIAL, 1, SessionFault::Error, false, End::Closed,
     {kCommError, QStringLiteral("Data Download: There is no data to download")}, false},
    {"FileListShort", Step::FileList, loggersim::TSM_LISTSEQUENTIAL, 1, SessionFault::Short, false, End::Closed,
     {kShortAnswer, QStringLiteral("Data Download: There is no data to download")}, false},
    {"FileListTimeOut", Step::FileList, loggersim::TSM_LISTSEQUENTIAL, 1, SessionFault::TimeOut, false, End::Closed,
     {kNoDownload}, false},
    {"FileListDropped", Step::FileList, loggersim::TSM_LISTSEQUENTIAL, 1, SessionFault::Drop, false, End::Listed, {},
     false},
    {"SpecialListError", Step::SpecialList, loggersim::TSM_LISTSPECIALICON, 1, SessionFault::Error, false,
     End::Listed, {kCommError}, false},
    {"SpecialListShort", Step::SpecialList, loggersim::TSM_LISTSPECIALICON, 1, SessionFault::Short, false,
     End::Listed, {kShortAnswer}, false},
    {"SpecialListTimeOut", Step::SpecialList, loggersim::TSM_LISTSPECIALICON, 1, SessionFault::TimeOut, false,
     End::Closed, {kNoDownload}, false},
    {"StateError", Step::StateRequest, loggersim::TSM_STATEGET, 1, SessionFault::Error, false, End::Completed,
     {kCommError, kCompleted}, true},
    {"StateShort", Step::StateRequest, loggersim::TSM_STATEGET, 1, SessionFault::Short, false, End::Completed,
     {kCompleted}, true},
    {"FlushNotSent", Step::FlushRequest, 0, 0, SessionFault::Drop, false, End::Closed,
     {QStringLiteral("Data Download: Unable to flush buffer"), kNotSent}, false},
    {"CurrentFilesError", Step::CurrentFiles, loggersim::TSM_LISTSEQUENTIAL, 1, SessionFault::Error, false,
     End::Completed, {kCommError, kCompleted}, true},
    {"CurrentFilesShort", Step::CurrentFiles, loggersim::TSM_LISTSEQUENTIAL, 1, SessionFault::Short, false,
     End::Completed, {kCompleted}, true},
    {"CurrentFilesErrorOverSerial", Step::CurrentFiles, loggersim::TSM_LISTSEQUENTIAL, 1, SessionFault::Error, true,
     End::Completed, {kCommError, kCompleted}, true},
    {"FilteredHeaderError", Step::FilteredHeader, loggersim::TSM_FILEGET, 1, SessionFault::Error, false,
     End::FilterOpen, {kFileError}, false},
    {"FilteredHeaderShort", Step::FilteredHeader, loggersim::TSM_FILEGET, 2, SessionFault::Short, false,
     End::Listed, {}, false},
    {"FilteredHeaderTimeOut", Step::FilteredHeader, loggersim::TSM_FILEGET, 2, SessionFault::TimeOut, false,
     End::Closed, {kNoDownload}, false},
    {"FilteredHeaderDropped", Step::FilteredHeader, loggersim::TSM_FILEGET, 2, SessionFault::Drop, false,
     End::Listed, {}, false},
    {"EraseError", Step::EraseAfter, loggersim::TSM_ERASESESSION, 1, SessionFault::Error, false, End::Closed,
     {QStringLiteral("Unable to clear memory: Error while attempting to clear memory.")}, true},
    {"EraseTimeOut", Step::EraseAfter, loggersim::TSM_ERASESESSION, 1, SessionFault::TimeOut, false, End::Closed,
     {QStringLiteral("Communication error: Unable to complete requested command")}, true},
    {"EraseErrorOverSerial", Step::EraseAfter, loggersim::TSM_ERASESESSION, 1, SessionFault::Error, true,
     End::Closed, {QStringLiteral("Unable to clear memory: Error while attempting to clear memory.")}, true},
    {"NextFileNotSent", Step::NextFileRequest, 0, 0, SessionFault::Drop, false, End::Failed, {kNotSent}, false},
    {"NextBlockNotSent", Step::BlockRequest, 0, 0, SessionFault::Drop, false, End::Failed, {kNotSent}, false},
};

// Takes the link down at once: the program selects a serial port that
// cannot be opened, so that every request after this answers "not started".
void CutLink()
{
    CxSetCommunicationType(0);
    CxSetComPort(250);
    CxStartupComms();
}

// Takes the link down just before the next message for window is handled:
// that message (an answer already received) is handled with no link left.
class CutBeforeNextMessage final : public QObject {
public:
    explicit CutBeforeNextMessage(plat::WindowHandle window) : m_window(window)
    {
        QCoreApplication::instance()->installEventFilter(this);
    }
    bool armed = false;
    bool done = false;

protected:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (armed && !done && event->type() >= QEvent::User) {
            auto* window = dynamic_cast<plat::ui::QtWindow*>(object);
            if (window && window->handle() == m_window) {
                done = true;
                CutLink();
            }
        }
        return false;
    }

private:
    plat::WindowHandle m_window;
};

SessionDescription Session(std::uint32_t start)
{
    SessionDescription d;
    d.startSeconds = start;
    d.scans = 300;
    d.interval = 200;
    d.blocksPerFile = 2;
    for (int c = 0; c < 4; ++c)
        d.channels.push_back({static_cast<std::uint16_t>(c + 1), 0, "Ch" + std::to_string(c + 1), "V",
                              SessionValueKind::Float, c * 0.5, 0.01});
    return d;
}

void PrintTo(const FaultCase& c, std::ostream* out)
{
    *out << c.name;
}

class DownloadFaultTest : public DataDownloadTest, public ::testing::WithParamInterface<FaultCase> {};

}  // namespace

TEST_P(DownloadFaultTest, EachFaultAtEachStepLeavesTheUserWithTheTruth)
{
    ASSERT_TRUE(DownloadFits(m_out.path(), "out.csv"));
    const FaultCase& c = GetParam();
    const bool logging = c.step == Step::StateRequest || c.step == Step::FlushRequest || c.step == Step::CurrentFiles;
    const bool download = logging || c.step == Step::EraseAfter || c.step == Step::NextFileRequest ||
                          c.step == Step::BlockRequest;
    const SessionDescription desc = Session(kStart);
    if (c.pty)
        ASSERT_NO_FATAL_FAILURE(connectPty());
    else
        connect();
    const std::string name = AddSession(desc, logging ? 0 : loggersim::SessionScanAt(desc, desc.scans - 1).seconds + 1);
    if (logging)
        peer.WithModel([](loggersim::LoggerModel& m) { m.currentDataFile = m.sessions[0].files.back().name; });
    if (c.step == Step::FilteredHeader || c.step == Step::BlockRequest) {
        // Files and the header come in several blocks.
        const std::size_t header = std::filesystem::file_size(SessionFolder(name) / "HEADER");
        peer.WithModel([&](loggersim::LoggerModel& m) { m.fileBlockLength = header / 3 + 1; });
    }
    // Dropped answers are asked for again, and time-outs end, only as the
    // clock runs; every other case ends without it.
    const bool cut = c.step == Step::FlushRequest || c.step == Step::NextFileRequest || c.step == Step::BlockRequest;
    const bool clockRuns = !cut && (c.fault == SessionFault::Drop || c.fault == SessionFault::TimeOut);
    auto settle = [&](const std::function<bool()>& done) {
        return clockRuns ? runUntil(done, 1000, 1000) : waitUntil(done);
    };
    auto listed = [&] { return Listing() && Listing()->GetStatusText() == QStringLiteral("Session List Retrieved"); };

    int shown = 0;  // the downloads the tap has seen begin; outlives the tap
    StatusTap tap;
    CutBeforeNextMessage cutter(view().handle());
    const bool listing = c.step == Step::SessionList || c.step == Step::FileList || c.step == Step::SpecialList;
    if (listing) {
        loggersim::InjectSessionFault(peer, c.code, c.nth, c.fault);
        ASSERT_TRUE(command(ID_DOWNLOAD_DATA));
    } else {
        ASSERT_NE(OpenListing(), nullptr);
        ASSERT_TRUE(listed());
        ASSERT_EQ(Rows(Listing())->count(), 1);
        if (!cut)
            loggersim::InjectSessionFault(peer, c.code, c.nth, c.fault);
    }
    if (c.step == Step::NextFileRequest) {
        // The first data file's request (after the HEADER) is the first "next file".
        tap.onText = [&](const QString& text) {
            if (text.contains(QStringLiteral(" Downloading ")) && ++shown == 1)
                CutLink();
        };
    } else if (c.step == Step::BlockRequest) {
        tap.onText = [&](const QString& text) {
            if (text.contains(QStringLiteral(" Downloading ")))
                cutter.armed = true;
        };
    }
    if (c.step == Step::FlushRequest) {
        // The state answer is the next message for the view.
        cutter.armed = true;
    }
    if (download) {
        Press(Listing(), CDataListingDialog::IDC_DOWNLOAD);
        ASSERT_NO_FATAL_FAILURE(Save(Output("out.csv"), -1, true));
    } else if (c.step == Step::FilteredHeader) {
        Press(Listing(), CDataListingDialog::IDC_FILTER);
        ASSERT_NE(Listing()->GetFilteredDialog(), nullptr);
    }

    auto filterSettled = [&] {
        CFilteredDownloadDialog* f = Listing() ? Listing()->GetFilteredDialog() : nullptr;
        return f && (f->GetStatusText() == QStringLiteral("Session header download completed") ||
                     !m_boxes.boxes().empty() || f->GetStatusText() == QStringLiteral("Filter"));
    };
    switch (c.end) {
    case End::Closed: EXPECT_TRUE(settle([&] { return Listing() == nullptr; })); break;
    case End::Listed:
        if (c.step == Step::FilteredHeader)
            EXPECT_TRUE(settle(filterSettled));
        else
            EXPECT_TRUE(settle(listed));
        break;
    case End::FilterOpen: EXPECT_TRUE(settle(filterSettled)); break;
    case End::Failed:
    case End::Completed: EXPECT_TRUE(settle([&] {
        return !Listing() || Listing()->GetStatusText() == QStringLiteral("Download Complete") ||
               Listing()->GetStatusText() == QStringLiteral("Download Failed");
    })); break;
    }
    // Whatever else would follow has come (over a cut link nothing can).
    if (!cut) {
        EXPECT_TRUE(peertest::Quiet(peer));
    }
    pumpEvents();

    EXPECT_EQ(boxTexts(), c.boxes);
    for (const QString& text : boxTexts())
        EXPECT_FALSE(c.end != End::Completed && text.contains(QStringLiteral("successfully"))) << text.toStdString();
    switch (c.end) {
    case End::Closed: EXPECT_EQ(Listing(), nullptr); break;
    case End::Listed:
        ASSERT_NE(Listing(), nullptr);
        EXPECT_EQ(Rows(Listing())->count(), 1);
        if (c.step == Step::FilteredHeader) {
            ASSERT_NE(Listing()->GetFilteredDialog(), nullptr);
            EXPECT_EQ(Listing()->GetFilteredDialog()->GetStatusText(), QStringLiteral("Session header download completed"));
        } else if (c.boxes.isEmpty()) {
            EXPECT_EQ(Listing()->GetStatusText(), QStringLiteral("Session List Retrieved"));
        }
        break;
    case End::FilterOpen:
        ASSERT_NE(Listing(), nullptr);
        ASSERT_NE(Listing()->GetFilteredDialog(), nullptr);
        EXPECT_NE(Listing()->GetFilteredDialog()->GetStatusText(), QStringLiteral("Session header download completed"));
        break;
    case End::Failed:
        ASSERT_NE(Listing(), nullptr);
        EXPECT_EQ(Listing()->GetStatusText(), QStringLiteral("Download Failed"));
        break;
    case End::Completed:
        ASSERT_NE(Listing(), nullptr);
        EXPECT_EQ(Listing()->GetStatusText(), QStringLiteral("Download Complete"));
        break;
    }
    if (c.output)
        EXPECT_EQ(ReadFile(Output("out.csv")), Converted(SessionFolder(name), ','));
    else
        EXPECT_TRUE(OutputFiles().empty());
    EXPECT_EQ(SessionsOnLogger(), 1u) << "nothing is erased after a fault";

    // However the dialogs end, no work files are left.
    if (Listing() && Listing()->GetFilteredDialog())
        Listing()->GetFilteredDialog()->reject();
    pumpEvents();
    EXPECT_TRUE(WorkFiles().empty()) << (WorkFiles().empty() ? std::string() : WorkFiles()[0]);
    if (Listing())
        Listing()->close();
    ASSERT_TRUE(waitUntil([&] { return Listing() == nullptr; }));
    EXPECT_TRUE(WorkFiles().empty());
}

INSTANTIATE_TEST_SUITE_P(Steps, DownloadFaultTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<FaultCase>& info) { return std::string(info.param.name); });
