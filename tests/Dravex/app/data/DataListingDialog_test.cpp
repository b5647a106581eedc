// The data listing dialog against the logger peer: the session rows in both
// record sizes, selection, erasing, and downloads of every output kind
// compared with the converter's golden files, with faults at each step.

#include "DataDownloadTestSupport.h"
#include "FullDisk.h"
#include "GoldenSessions.h"
#include "LoggerTextSessions.h"

#include "Screenshot.h"
#include "ScopedLocale.h"

#include "plat/ErrorText.h"

#include "loggersim/DemoLogger.h"
#include "loggersim/MessageCodes.h"

#include <optional>

using loggersim::SessionChannelDescription;
using loggersim::SessionDescription;
using loggersim::SessionFault;
using loggersim::SessionValueKind;
using plat::ui::Answer;

using namespace sessiontest;

namespace {

// Several data files of two blocks each.
SessionDescription ManyFiles(std::uint32_t start, std::uint32_t scans = 600)
{
    SessionDescription d;
    d.startSeconds = start;
    d.scans = scans;
    d.interval = 200;
    d.blocksPerFile = 2;
    for (int c = 0; c < 8; ++c)
        d.channels.push_back({static_cast<std::uint16_t>(c + 1), 0, "Ch" + std::to_string(c + 1), "V",
                              SessionValueKind::Float, c * 0.5, 0.01});
    return d;
}

// The stop time of a session: the second after its last scan.
std::uint32_t StopOf(const SessionDescription& d)
{
    return loggersim::SessionScanAt(d, d.scans - 1).seconds + 1;
}

class DataListingTest : public DataDownloadTest {
protected:
    // Connects to a logger holding one closed session and opens its listing.
    CDataListingDialog* OpenListingOfOneSession()
    {
        const SessionDescription a = TicksAndEvents();
        connect();
        AddSession(a, StopOf(a));
        return OpenListing();
    }
    // Connects to a logger that is still logging a rotary session of many
    // files into the last one; answers the session's name.
    std::string AddRotarySessionStillLogging()
    {
        SessionDescription desc = ManyFiles(kStart, 600);
        desc.sessionKind = 1;
        connect();
        const std::string name = AddSession(desc, 0, 1);
        peer.WithModel([](loggersim::LoggerModel& m) { m.currentDataFile = m.sessions[0].files.back().name; });
        return name;
    }
    // The save dialog has refused its name in one box, box, and stays;
    // cancelled, it leaves the listing as it was, nothing fetched.
    void ExpectRefusedAndNothingFetched(CDataListingDialog* d, CFileChildDialog* save, const QString& box)
    {
        ASSERT_EQ(m_boxes.boxes().size(), 1u) << boxTexts().join('\n').toStdString();
        EXPECT_EQ(boxTexts()[0].toStdString(), box.toStdString());
        EXPECT_EQ(m_boxes.boxes()[0].icon, plat::ui::Icon::Warning);
        ASSERT_EQ(d->GetSaveDialog(), save);
        EXPECT_TRUE(save->isVisible()) << "the dialog stays for another name";
        qobject_cast<QPushButton*>(plat::ui::findControl(save, 2))->click();
        pumpEvents();
        EXPECT_EQ(RequestCodes(), std::vector<std::uint16_t>{}) << "nothing is fetched";
        EXPECT_EQ(d->GetStatusText(), QStringLiteral("Session List Retrieved"));
    }
    // Downloads the selected session into name in folder, which is locked
    // once the session's data comes in; the dialog that then asks for
    // another name, or none.
    CFileChildDialog* AskedAgainAfter(LockableFolder& folder, StatusTap& tap, const std::string& name)
    {
        tap.onText = [&folder](const QString& text) {
            if (text.contains(QStringLiteral(" Downloading ")))
                folder.Lock();
        };
        Press(Listing(), CDataListingDialog::IDC_DOWNLOAD);
        Save(folder.In(name), -1, true);
        return SecondNameAsked() ? Listing()->GetSaveDialog() : nullptr;
    }
};

}  // namespace

TEST_F(DataListingTest, ListsSessionsWithEighteenByteRecordsAfterTheirFiles)
{
    const SessionDescription closed = TicksAndEvents();
    SessionDescription logging = ManyFiles(kStart + 86400, 40);
    SessionDescription headerOnly = ManyFiles(kStart + 2 * 86400, 0);
    connect();
    const std::string a = AddSession(closed, StopOf(closed));
    const std::string b = AddSession(logging, 0, 1);
    AddSession(headerOnly, kStart + 2 * 86400 + 10);
    peer.WithModel([](loggersim::LoggerModel& m) { m.listRecordsPerReply = 1; });

    CDataListingDialog* d = OpenListing();
    ASSERT_NE(d, nullptr);
    // The closed session without data files gets no row.
    const QStringList rows = RowTexts(d);
    ASSERT_EQ(rows.size(), 2) << rows.join('\n').toStdString();
    EXPECT_TRUE(rows[0].startsWith(QStringLiteral("    C\t Sequential\t 01/17/17 20:30:05  01/17/17 20:30:08\t ")))
        << rows[0].toStdString();
    EXPECT_TRUE(rows[0].endsWith(QString::fromStdString("\t " + a)));
    EXPECT_TRUE(rows[1].startsWith(QStringLiteral("    R\t Sequential\t 01/18/17 20:30:05  **/**/** **:**:**\t ~")))
        << rows[1].toStdString();
    EXPECT_TRUE(rows[1].endsWith(QString::fromStdString("\t " + b)));
    EXPECT_EQ(d->RowEntry(0), 0);
    EXPECT_EQ(d->RowEntry(1), 1);
    EXPECT_EQ(Rows(d)->selectionModel()->selectedRows().size(), 2);
    EXPECT_TRUE(m_boxes.boxes().empty()) << boxTexts().join('\n').toStdString();
    SaveScreenshot(*d, QStringLiteral("data_listing_dialog"));
}

TEST_F(DataListingTest, DownloadsOneSessionAsCsvMatchingTheGoldenFile)
{
    ASSERT_TRUE(DownloadFits(m_out.path(), "one.csv"));
    const SessionDescription d0 = TicksAndEvents();
    connect();
    AddSession(d0, StopOf(d0));
    CDataListingDialog* d = OpenListing();
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(RowTexts(d).size(), 1);
    Press(d, CDataListingDialog::IDC_DOWNLOAD);
    // One session: no naming group, and the path is used as chosen.
    ASSERT_NE(d->GetSaveDialog(), nullptr);
    EXPECT_FALSE(plat::ui::findControl(d->GetSaveDialog(), CFileChildDialog::IDC_INCREMENTING)->isVisible());
    EXPECT_TRUE(plat::ui::findControl(d->GetSaveDialog(), CFileChildDialog::IDC_ERASE_AFTER)->isVisible());
    EXPECT_EQ(d->GetSaveDialog()->windowTitle(), QStringLiteral("Download File Save"));
    ASSERT_NO_FATAL_FAILURE(Save(Output("one.csv")));
    ASSERT_TRUE(WaitForDownload());
    EXPECT_EQ(ReadFile(Output("one.csv")), Golden("ticks_events.csv"));
    EXPECT_TRUE(WorkFiles().empty());
    EXPECT_EQ(OutputFiles(), std::vector<std::string> {"one.csv"});
    EXPECT_EQ(SessionsOnLogger(), 1u);
    EXPECT_TRUE(boxTexts().contains(QStringLiteral("Data Download: Selected data file download completed successfully")))
        << boxTexts().join('\n').toStdString();
}

TEST_F(DataListingTest, TheDemoLoggersSessionsListAndDownload)
{
    ASSERT_TRUE(DownloadFits(m_out.path(), "tanks.csv"));
    connect();
    peer.WithModel([](loggersim::LoggerModel& m) { loggersim::SetUpDemoLogger(m, kStart + 4 * 86400); });
    CDataListingDialog* d = OpenListing();
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(RowTexts(d).size(), 3) << RowTexts(d).join('\n').toStdString();
    SelectOnly(d, {1});
    Press(d, CDataListingDialog::IDC_DOWNLOAD);
    ASSERT_NO_FATAL_FAILURE(Save(Output("tanks.csv")));
    ASSERT_TRUE(WaitForDownload());
    EXPECT_TRUE(boxTexts().contains(QStringLiteral("Data Download: Selected data file download completed successfully")))
        << boxTexts().join('\n').toStdString();
    const std::string csv = ReadFile(Output("tanks.csv"));
    EXPECT_NE(csv.find("Tank 1 Level"), std::string::npos);
    // The serial number as the header writes it: "%ld", no leading zero.
    EXPECT_NE(csv.find("SERIAL NUMBER:,50317204,"), std::string::npos) << csv.substr(0, 200);
    EXPECT_GT(std::count(csv.begin(), csv.end(), '\n'), 4320) << "a row for every scan";
}

TEST_F(DataListingTest, ListsSessionsWithTwentySixByteRecordsAtOnce)
{
    const SessionDescription a = TicksAndEvents();
    const SessionDescription b = ManyFiles(kStart + 3600, 200);
    connect([](loggersim::LoggerModel& m) { m.state.version = 0x01030000u; });
    session().SetInterfaceVersion(0x01030000u);
    const std::string nameA = AddSession(a, StopOf(a));
    const std::string nameB = AddSession(b, StopOf(b), 0xF001);  // all top bits: continuous
    CDataListingDialog* d = OpenListing();
    ASSERT_NE(d, nullptr);
    const QStringList rows = RowTexts(d);
    ASSERT_EQ(rows.size(), 2) << rows.join('\n').toStdString();
    const auto kb = [&](const std::string& name) {
        const loggersim::LoggedSession* s = nullptr;
        const loggersim::LoggerModel m = model();
        for (const auto& x : m.sessions)
            if (x.name == name)
                s = &x;
        return s ? (s->Size() + 1023) / 1024 : 0u;
    };
    EXPECT_TRUE(rows[0].endsWith(QStringLiteral("\t %1\t %2").arg(kb(nameA)).arg(QString::fromStdString(nameA))))
        << rows[0].toStdString();
    EXPECT_TRUE(rows[1].startsWith(QStringLiteral("    C\t Sequential\t 01/17/17 21:30:05")));
    EXPECT_TRUE(rows[1].endsWith(QStringLiteral("\t %1\t %2").arg(kb(nameB)).arg(QString::fromStdString(nameB))));
}

TEST_F(DataListingTest, EraseActsOnTheSessionsTheSelectedRowsShow)
{
    const SessionDescription a = TicksAndEvents();
    const SessionDescription empty = ManyFiles(kStart + 86400, 0);
    const SessionDescription c = ManyFiles(kStart + 2 * 86400, 30);
    connect();
    const std::string nameA = AddSession(a, StopOf(a));
    const std::string nameB = AddSession(empty, kStart + 86400 + 5);
    const std::string nameC = AddSession(c, StopOf(c));
    CDataListingDialog* d = OpenListing();
    ASSERT_NE(d, nullptr);
    // The session without data files has no row: row 1 shows entry 2.
    ASSERT_EQ(RowTexts(d).size(), 2);
    ASSERT_EQ(d->RowEntry(1), 2);
    SelectOnly(d, {1});
    m_boxes.scriptAnswer(Answer::Ok);
    Press(d, CDataListingDialog::IDC_ERASE);
    ASSERT_TRUE(waitUntil([&] { return Listing() == nullptr; }));
    std::vector<std::string> left;
    for (const auto& s : model().sessions)
        left.push_back(s.name);
    EXPECT_EQ(left, (std::vector<std::string> {nameA, nameB}));
    ASSERT_FALSE(m_boxes.boxes().empty());
    EXPECT_EQ(m_boxes.boxes()[0].title, QStringLiteral("WARNING:"));
    EXPECT_EQ(m_boxes.boxes()[0].text, QStringLiteral("Are you absolutely certain you want to permanently remove all "
                                                      "data from all selected sessions on the logger?"));
}

TEST_F(DataListingTest, CancelledEraseLeavesEverySession)
{
    CDataListingDialog* d = OpenListingOfOneSession();
    ASSERT_NE(d, nullptr);
    m_boxes.scriptAnswer(Answer::Cancel);
    Press(d, CDataListingDialog::IDC_ERASE);
    ASSERT_TRUE(peertest::Quiet(peer));
    EXPECT_EQ(SessionsOnLogger(), 1u);
    EXPECT_NE(Listing(), nullptr);
}

TEST_F(DataListingTest, SelectionButtonsAndFilterDownload)
{
    CDataListingDialog* d = OpenListingOfOneSession();
    ASSERT_NE(d, nullptr);
    QWidget* filter = plat::ui::findControl(d, CDataListingDialog::IDC_FILTER);
    EXPECT_TRUE(filter->isEnabled());
    Press(d, CDataListingDialog::IDC_DESELECT_ALL);
    EXPECT_FALSE(filter->isEnabled());
    Press(d, CDataListingDialog::IDC_DOWNLOAD);
    EXPECT_TRUE(boxTexts().contains(QStringLiteral("Download Data: Nothing selected")));
    Press(d, CDataListingDialog::IDC_SELECT_ALL);
    EXPECT_TRUE(filter->isEnabled());
}

// Each output kind of one session, compared with the golden file or with the
// converter's own output of the logger's folder.
TEST_F(DataListingTest, DownloadsEachOutputKind)
{
    ASSERT_TRUE(DownloadFits(m_out.path(), "a.csv"));
    struct Case {
        const char* file;
        std::function<SessionDescription()> session;
        const char* golden;  // null: the converter's own output
        char mode;
    };
    const Case cases[] = {
        {"a.csv", TicksAndEvents, "ticks_events.csv", ','},
        {"b.tsv", SecondsWithGap, "seconds_gap.txt", '\t'},
        {"c.txt", [] { return ManyFiles(1484685005 + 7200, 300); }, nullptr, ' '},
        {"d.CSV", [] { return ManyFiles(1484685005 + 9000, 300); }, nullptr, ','},
    };
    connect();
    for (const Case& c : cases) {
        const SessionDescription desc = c.session();
        const std::string name = AddSession(desc, StopOf(desc));
        CDataListingDialog* d = OpenListing();
        ASSERT_NE(d, nullptr) << c.file;
        Press(d, CDataListingDialog::IDC_DOWNLOAD);
        ASSERT_NO_FATAL_FAILURE(Save(Output(c.file)));
        ASSERT_TRUE(WaitForDownload()) << c.file;
        const std::string expected = c.golden ? Golden(c.golden) : Converted(SessionFolder(name), c.mode);
        EXPECT_EQ(ReadFile(Output(c.file)), expected) << c.file;
        EXPECT_TRUE(WorkFiles().empty()) << c.file;
        if (Listing())
            Press(Listing(), 1);
        ASSERT_TRUE(waitUntil([&] { return Listing() == nullptr; }));
        peer.WithModel([](loggersim::LoggerModel& m) { m.sessions.clear(); });
        m_boxes.clear();
    }
}

// The raw copy: the logger's files back to back and the closing time record.
TEST_F(DataListingTest, RawCopyEndsWithTheClosingTimeRecord)
{
    ASSERT_TRUE(DownloadFits(m_out.path(), "raw.xid"));
    const SessionDescription desc = ManyFiles(kStart, 600);
    connect();
    const std::string name = AddSession(desc, StopOf(desc));
    CDataListingDialog* d = OpenListing();
    ASSERT_NE(d, nullptr);
    Press(d, CDataListingDialog::IDC_DOWNLOAD);
    ASSERT_NO_FATAL_FAILURE(Save(Output("raw.xid")));
    ASSERT_TRUE(WaitForDownload());
    const loggersim::LoggerModel m = model();
    std::string expected;
    for (const auto& f : m.sessions[0].files)
        expected.append(f.data.begin(), f.data.end());
    std::uint8_t closing[kClosingRecordLength];
    makeCheckedValueRecord(StopOf(desc), closing);
    expected.append(reinterpret_cast<const char*>(closing), sizeof closing);
    EXPECT_GT(m.sessions[0].files.size(), 3u);
    EXPECT_TRUE(SameBytes(ReadFile(Output("raw.xid")), expected));
}

TEST_F(DataListingTest, SeveralSessionsTakeTheirNumberOrStartTimeInTheName)
{
    ASSERT_TRUE(DownloadFits(m_out.path(), "t2017_01_17_203005.csv"));
    const SessionDescription a = TicksAndEvents();
    const SessionDescription b = ManyFiles(kStart + 86400, 30);
    connect();
    const std::string nameA = AddSession(a, StopOf(a));
    AddSession(ManyFiles(kStart + 43200, 0), kStart + 43210);  // no row
    const std::string nameC = AddSession(b, StopOf(b));
    CDataListingDialog* d = OpenListing();
    ASSERT_NE(d, nullptr);
    Press(d, CDataListingDialog::IDC_DOWNLOAD);
    ASSERT_NE(d->GetSaveDialog(), nullptr);
    // Several sessions: the naming group shows, date and time first.
    EXPECT_TRUE(plat::ui::findControl(d->GetSaveDialog(), CFileChildDialog::IDC_INCREMENTING)->isVisible());
    EXPECT_TRUE(qobject_cast<QRadioButton*>(plat::ui::findControl(d->GetSaveDialog(), CFileChildDialog::IDC_DATE_TIME))
                    ->isChecked());
    SaveScreenshot(*d->GetSaveDialog(), QStringLiteral("download_file_save"));
    ASSERT_NO_FATAL_FAILURE(Save(Output("n.csv"), 1));
    ASSERT_TRUE(WaitForDownload());
    // The suffix is the entry's index in the table, not a running count.
    EXPECT_EQ(OutputFiles(), (std::vector<std::string> {"n0.csv", "n2.csv"}));
    EXPECT_EQ(ReadFile(Output("n0.csv")), Golden("ticks_events.csv"));
    EXPECT_EQ(ReadFile(Output("n2.csv")), Converted(SessionFolder(nameC), ','));
    if (Listing())
        Press(Listing(), 1);
    ASSERT_TRUE(waitUntil([&] { return Listing() == nullptr; }));

    d = OpenListing();
    ASSERT_NE(d, nullptr);
    Press(d, CDataListingDialog::IDC_DOWNLOAD);
    ASSERT_NO_FATAL_FAILURE(Save(Output("t.csv"), 0));
    ASSERT_TRUE(WaitForDownload());
    EXPECT_EQ(ReadFile(Output("t2017_01_17_203005.csv")), Golden("ticks_events.csv"));
    EXPECT_TRUE(std::filesystem::exists(Output("t2017_01_18_203005.csv")));
}

TEST_F(DataListingTest, EraseAfterTransferErasesEachSessionAfterItsTranslation)
{
    ASSERT_TRUE(DownloadFits(m_out.path(), "e0.csv"));
    const SessionDescription a = TicksAndEvents();
    const SessionDescription b = ManyFiles(kStart + 86400, 30);
    connect();
    AddSession(a, StopOf(a));
    AddSession(b, StopOf(b));
    CDataListingDialog* d = OpenListing();
    ASSERT_NE(d, nullptr);
    Press(d, CDataListingDialog::IDC_DOWNLOAD);
    ASSERT_NO_FATAL_FAILURE(Save(Output("e.csv"), 1, true));
    ASSERT_TRUE(waitUntil([&] { return Listing() == nullptr; }));
    EXPECT_EQ(SessionsOnLogger(), 0u);
    EXPECT_EQ(OutputFiles(), (std::vector<std::string> {"e0.csv", "e1.csv"}));
    // Each erase came after that session's last file.
    const auto requests = peer.Requests();
    std::vector<std::uint16_t> codes;
    for (const auto& r : requests)
        if (r.code == loggersim::TSM_ERASESESSION || r.code == loggersim::TSM_LISTSESSIONS)
            codes.push_back(r.code);
    EXPECT_EQ(std::count(codes.begin(), codes.end(), loggersim::TSM_ERASESESSION), 2);
    EXPECT_TRUE(WorkFiles().empty());
}

// With several sessions, the question before replacing names the files the
// download writes, each session's own, and never the name typed, which none
// of them takes: kept, they stay as they were and nothing is fetched;
// replaced, they hold the sessions, the name typed left as it stood.
TEST_F(DataListingTest, SeveralSessionsAskBeforeReplacingTheFilesTheyWrite)
{
    ASSERT_TRUE(DownloadFits(m_out.path(), "e0.csv"));
    const SessionDescription a = TicksAndEvents();
    const SessionDescription b = ManyFiles(kStart + 86400, 30);
    connect();
    AddSession(a, StopOf(a));
    const std::string nameB = AddSession(b, StopOf(b));
    std::ofstream(Output("e.csv")) << "typed";
    std::ofstream(Output("e1.csv")) << "kept";
    CDataListingDialog* d = OpenListing();
    ASSERT_NE(d, nullptr);
    peer.ClearRequests();
    Press(d, CDataListingDialog::IDC_DOWNLOAD);
    CFileChildDialog* save = d->GetSaveDialog();
    ASSERT_NE(save, nullptr);
    const QString one = QStringLiteral("Download File Save: e1.csv already exists.\nDo you want to replace it?");
    const QString both =
        QStringLiteral("Download File Save: These files already exist:\ne0.csv\ne1.csv\nDo you want to replace them?");
    for (const QString& question : {one, both}) {
        m_boxes.clear();
        m_boxes.scriptAnswer(Answer::No);
        AnswerSave(save, Output("e.csv"), 1);
        EXPECT_EQ(boxTexts(), QStringList{question});
        EXPECT_EQ(m_boxes.boxes().back().defaultButton, Answer::No);
        ASSERT_EQ(d->GetSaveDialog(), save);
        EXPECT_TRUE(save->isVisible()) << "the dialog stays for another name";
        EXPECT_EQ(RequestCodes(), std::vector<std::uint16_t>{}) << "nothing is fetched";
        EXPECT_EQ(ReadFile(Output("e1.csv")), "kept");
        std::ofstream(Output("e0.csv")) << "kept";
    }
    m_boxes.clear();
    m_boxes.scriptAnswer(Answer::Yes);
    AnswerSave(save, Output("e.csv"), 1);
    ASSERT_TRUE(WaitForDownload());
    EXPECT_EQ(boxTexts().value(0), both);
    EXPECT_EQ(ReadFile(Output("e0.csv")), Golden("ticks_events.csv"));
    EXPECT_EQ(ReadFile(Output("e1.csv")), Converted(SessionFolder(nameB), ','));
    EXPECT_EQ(ReadFile(Output("e.csv")), "typed");
}

// A fault at each step of a download: the output never appears under its
// name, the work folder goes, and the session stays on the logger.
TEST_F(DataListingTest, FailedDownloadsLeaveNoOutputAndEraseNothing)
{
    ASSERT_TRUE(DownloadFits(m_out.path(), "f.csv"));
    struct Case {
        std::uint16_t code;
        int nth;
        SessionFault fault;
        const char* box;  // part of the text of the box expected, or null
    };
    const Case cases[] = {
        {loggersim::TSM_FILEGET, 1, SessionFault::Error, "Error (0001) while getting file.\n\nFault"},
        {loggersim::TSM_FILEGET, 3, SessionFault::Error, "Error (0001) while getting file.\n\nFault"},
        {loggersim::TSM_FILEGET, 2, SessionFault::Short, nullptr},
        {loggersim::TSM_FILEGET, 4, SessionFault::TimeOut, "Unable to complete data download"},
    };
    connect();
    const SessionDescription desc = ManyFiles(kStart, 600);
    AddSession(desc, StopOf(desc));
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.nth << " " << int(c.fault));
        CDataListingDialog* d = OpenListing();
        ASSERT_NE(d, nullptr);
        loggersim::InjectSessionFault(peer, c.code, c.nth, c.fault);
        Press(d, CDataListingDialog::IDC_DOWNLOAD);
        ASSERT_NO_FATAL_FAILURE(Save(Output("f.csv"), -1, true));
        if (c.fault == SessionFault::TimeOut) {
            ASSERT_TRUE(runUntil([&] { return Listing() == nullptr; }, 5000, 1000));
        } else {
            ASSERT_TRUE(WaitForDownload());
            EXPECT_EQ(Listing() ? Listing()->GetStatusText() : QString(), QStringLiteral("Download Failed"));
        }
        if (c.box) {
            EXPECT_TRUE(boxTexts().join('\n').contains(QString::fromLatin1(c.box)))
                << boxTexts().join('\n').toStdString();
        }
        EXPECT_FALSE(std::filesystem::exists(Output("f.csv")));
        EXPECT_TRUE(OutputFiles().empty());
        EXPECT_TRUE(WorkFiles().empty());
        EXPECT_EQ(SessionsOnLogger(), 1u);
        if (Listing())
            Press(Listing(), 1);
        ASSERT_TRUE(waitUntil([&] { return Listing() == nullptr; }));
        peer.ResetReply(c.code);
        m_boxes.clear();
    }
}

// The converted file cannot take its name (a folder of that name comes
// there while it is converted): the download ends failed, and no box says it
// succeeded.
TEST_F(DataListingTest, ADownloadWhoseConversionCannotBeWrittenEndsFailed)
{
    ASSERT_TRUE(DownloadFits(m_out.path(), "taken.csv"));
    CDataListingDialog* d = OpenListingOfOneSession();
    ASSERT_NE(d, nullptr);
    StatusTap tap;
    tap.onText = [&](const QString& text) {
        if (text == QStringLiteral("Converting"))
            std::filesystem::create_directories(Output("taken.csv") + "/inside");
    };
    Press(d, CDataListingDialog::IDC_DOWNLOAD);
    ASSERT_NO_FATAL_FAILURE(Save(Output("taken.csv"), -1, true));
    ASSERT_TRUE(WaitForDownload());
    ASSERT_NE(Listing(), nullptr);
    EXPECT_EQ(Listing()->GetStatusText(), QStringLiteral("Download Failed"));
    const QString texts = boxTexts().join('\n');
    EXPECT_TRUE(texts.contains(QStringLiteral("Unable to write to ") + QString::fromStdString(Output("taken.csv"))))
        << texts.toStdString();
    EXPECT_FALSE(texts.contains(QStringLiteral("successfully"))) << texts.toStdString();
    EXPECT_EQ(SessionsOnLogger(), 1u);
}

// The output's folder can no longer be written when the session has come
// in (taken from the user's rights after the save dialog's check): the box
// says why the output cannot be opened, as the check says it, in the
// language and character set of the user's messages; the user is asked for
// another name, and giving it up leaves the session on the logger; the
// download is told as not written, naming the session, never as a success,
// and the folder is not remembered. Each row: whether the user's messages
// are German in Latin-1.
class DataListingOutputGivenUp : public DataListingTest, public testing::WithParamInterface<bool> {};

TEST_P(DataListingOutputGivenUp, AtTheSecondNameIsToldAsNotWritten)
{
    ASSERT_TRUE(DownloadFits(m_out.path(), "nur-lesen/messung.csv"));
    CDataListingDialog* d = OpenListingOfOneSession();
    ASSERT_NE(d, nullptr);
    const QString session = QString::fromStdString(model().sessions[0].name);
    const std::string remembered = RememberedDownload();
    LockableFolder folder(Output("nur-lesen"));
    ScopedUnprivileged unprivileged;
    ASSERT_TRUE(unprivileged.IsHeld()) << kRootsRightsKept;
    std::optional<ScopedLatin1Messages> latin1;
    if (GetParam()) {
        latin1.emplace();
        ASSERT_TRUE(latin1->IsSet()) << kMissingLatin1Locale;
    }
    const std::string reason = GetParam() ? GermanErrorText(EACCES) : plat::errorText(EACCES);
    StatusTap tap;
    CFileChildDialog* again = AskedAgainAfter(folder, tap, "messung.csv");
    ASSERT_NE(again, nullptr);
    const QString unopened = QStringLiteral("Writing Translated File: Unable to open %1.\n\nmessung.csv cannot be "
                                            "written in %2:\n%3")
                                 .arg(QString::fromStdString(folder.In("messung.csv")),
                                      QString::fromStdString(folder.str()), QString::fromStdString(reason));
    EXPECT_EQ(boxTexts(), QStringList{unopened});
    qobject_cast<QPushButton*>(plat::ui::findControl(again, 2))->click();
    pumpEvents();
    ASSERT_TRUE(WaitForDownload());
    ASSERT_NE(Listing(), nullptr);
    EXPECT_EQ(Listing()->GetStatusText(), QStringLiteral("Download Failed"));
    EXPECT_EQ(boxTexts(), (QStringList{
                              unopened,
                              QStringLiteral("Writing Translated File: Will NOT delete session %1.").arg(session),
                              QStringLiteral("Data Download: Not written: the data of session %1 was not saved.")
                                  .arg(session),
                          }));
    EXPECT_EQ(m_boxes.boxes().back().icon, plat::ui::Icon::Warning);
    EXPECT_EQ(SessionsOnLogger(), 1u);
    EXPECT_EQ(folder.Files(), std::vector<std::string>{});
    EXPECT_TRUE(WorkFiles().empty());
    EXPECT_EQ(RememberedDownload(), remembered) << "nothing was written there";
}

INSTANTIATE_TEST_SUITE_P(Messages, DataListingOutputGivenUp, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "GermanInLatin1" : "TheUsers");
                         });

// Of several sessions, one given up at the second name is named as not
// written, the others are saved (and erased), and the folder is remembered
// once a file is written there. The last session's erase closes the dialog:
// the window that stays tells what was not written.
TEST_F(DataListingTest, OfSeveralSessionsThoseGivenUpAreNamedAndTheOthersSaved)
{
    ASSERT_TRUE(DownloadFits(m_out.path(), "daten/n1.csv"));
    const SessionDescription first = ManyFiles(kStart, 300);
    const SessionDescription second = ManyFiles(kStart + 86400, 40);
    connect();
    const std::string nameA = AddSession(first, StopOf(first));
    const std::string nameB = AddSession(second, StopOf(second));
    CDataListingDialog* d = OpenListing();
    ASSERT_NE(d, nullptr);
    SelectOnly(d, {0, 1});
    LockableFolder folder(Output("daten"));
    ScopedUnprivileged unprivileged;
    ASSERT_TRUE(unprivileged.IsHeld()) << kRootsRightsKept;
    // The folder takes no file while the first session comes in and is
    // translated, and takes the second.
    StatusTap tap;
    tap.onText = [&](const QString& text) {
        if (text.startsWith(QString::fromStdString(nameA) + QStringLiteral(" Downloading ")))
            folder.Lock();
        else if (text.startsWith(QString::fromStdString(nameB) + QStringLiteral(" Downloading ")))
            folder.Unlock();
    };
    Press(d, CDataListingDialog::IDC_DOWNLOAD);
    ASSERT_NO_FATAL_FAILURE(Save(folder.In("n.csv"), 1, true));
    ASSERT_TRUE(SecondNameAsked());
    EXPECT_NE(RememberedDownload(), folder.In("x.csv"));
    qobject_cast<QPushButton*>(plat::ui::findControl(Listing()->GetSaveDialog(), 2))->click();
    pumpEvents();
    ASSERT_TRUE(waitUntil([&] { return Listing() == nullptr; }));
    ASSERT_TRUE(peertest::Quiet(peer));
    pumpEvents();
    const QStringList texts = boxTexts();
    EXPECT_TRUE(texts.contains(QStringLiteral("Data Download: Not written: the data of session %1 was not saved.")
                                   .arg(QString::fromStdString(nameA))))
        << texts.join('\n').toStdString();
    EXPECT_FALSE(texts.join('\n').contains(QString::fromStdString(nameB))) << texts.join('\n').toStdString();
    EXPECT_FALSE(texts.join('\n').contains(QStringLiteral("successfully"))) << texts.join('\n').toStdString();
    EXPECT_EQ(folder.Files(), std::vector<std::string>{"n1.csv"});
    EXPECT_TRUE(SameBytes(ReadFile(folder.In("n1.csv")), Converted(SessionFolder(nameB), ',')));
    const loggersim::LoggerModel m = model();
    ASSERT_EQ(m.sessions.size(), 1u);
    EXPECT_EQ(m.sessions[0].name, nameA) << "the session not saved stays on the logger";
    EXPECT_EQ(RememberedDownload(), folder.In("x.csv"));
    EXPECT_TRUE(WorkFiles().empty());
}

// Of several sessions downloaded with their erase, one the disk has no room
// for is told in its box and stays on the logger, the other is saved and
// erased; the erase closes the dialog, and the end, in the window that stays,
// names the session not written and never says the download succeeded.
TEST_F(DataListingTest, OfSeveralSessionsErasedOneOutOfDiskSpaceIsToldAtTheEnd)
{
    ASSERT_TRUE(DownloadFits(m_out.path(), "n0.csv"));
    const SessionDescription first = ManyFiles(kStart, 600);
    const SessionDescription second = ManyFiles(kStart + 86400, 40);
    connect();
    const std::string nameA = AddSession(first, StopOf(first));
    const std::string nameB = AddSession(second, StopOf(second));
    // Room for every file the logger sends and for the second session's
    // output, not for the first's.
    std::size_t room = Converted(SessionFolder(nameB), ',').size();
    for (const std::string& name : {nameA, nameB})
        for (const auto& e : std::filesystem::directory_iterator(SessionFolder(name)))
            room = std::max<std::size_t>(room, e.file_size());
    ++room;
    ASSERT_GT(Converted(SessionFolder(nameA), ',').size(), room);
    CDataListingDialog* d = OpenListing();
    ASSERT_NE(d, nullptr);
    SelectOnly(d, {0, 1});
    StatusTap tap;
    QStringList shown;
    tap.onText = [&](const QString& text) { shown << text; };
    {
        FullDisk disk(room);
        Press(d, CDataListingDialog::IDC_DOWNLOAD);
        ASSERT_NO_FATAL_FAILURE(Save(Output("n.csv"), 1, true));
        ASSERT_TRUE(waitUntil([&] { return Listing() == nullptr; }));
        ASSERT_TRUE(peertest::Quiet(peer));
        pumpEvents();
    }
    const QString a = QString::fromStdString(nameA);
    EXPECT_EQ(boxTexts().join(QStringLiteral("\n---\n")).toStdString(),
              QStringList({QStringLiteral("Writing Translated File: Unable to write to %1. Will NOT delete session %2.")
                               .arg(QString::fromStdString(Output("n0.csv")), a),
                           QStringLiteral("Data Download: Not written: the data of session %1 was not saved.").arg(a)})
                  .join(QStringLiteral("\n---\n"))
                  .toStdString());
    EXPECT_EQ(m_boxes.boxes().back().icon, plat::ui::Icon::Warning);
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_EQ(shown.back().toStdString(), "Download Failed");
    EXPECT_EQ(OutputFiles(), std::vector<std::string>{"n1.csv"});
    EXPECT_TRUE(SameBytes(ReadFile(Output("n1.csv")), Converted(SessionFolder(nameB), ',')));
    const loggersim::LoggerModel m = model();
    ASSERT_EQ(m.sessions.size(), 1u);
    EXPECT_EQ(m.sessions[0].name, nameA) << "the session not saved stays on the logger";
    EXPECT_TRUE(WorkFiles().empty());
}

// The save dialog refuses a name whose ending is none of the formats the
// download writes, before anything is fetched: the box names the formats,
// the dialog stays for another name, nothing is created, erased or written
// over, and nothing is said to have succeeded. A name without an ending takes
// the default one; a good ending in any letter case, under a locale whose "i"
// and "I" are not one letter, downloads as before.
TEST_F(DataListingTest, ANameOfNoFormatTheDownloadWritesIsRefusedBeforeAnythingIsFetched)
{
    ASSERT_TRUE(DownloadFits(m_out.path(), "daten.cssssssv"));
    const ScopedLocale turkish(kTurkishLocale);
    ASSERT_TRUE(turkish.IsSet()) << kMissingTurkishLocale;
    const SessionDescription first = ManyFiles(kStart, 300);
    const SessionDescription second = ManyFiles(kStart + 86400, 40);
    connect();
    const std::string name = AddSession(first, StopOf(first));
    AddSession(second, StopOf(second));
    const QString formats = QStringLiteral(
        "Choose a name ending in one of these:\nComma separated (*.csv)\nTab separated (*.tsv)\n"
        "Space justified (*.txt)\nRaw data (*.xid)");

    const char* const refused[] = {"messung.dat", "daten.cssssssv", "daten.csvx", "daten.", "daten.csv."};
    for (const char* typed : refused) {
        SCOPED_TRACE(typed);
        CDataListingDialog* d = OpenListing();
        ASSERT_NE(d, nullptr);
        // Both sessions, with their erase: each would have had a file of its own.
        SelectOnly(d, {0, 1});
        // What stands under the name stays as it is.
        const std::string standing = Output(typed);
        std::ofstream(standing) << "kept";
        peer.ClearRequests();
        Press(d, CDataListingDialog::IDC_DOWNLOAD);
        CFileChildDialog* save = d->GetSaveDialog();
        ASSERT_NE(save, nullptr);
        AnswerSave(save, standing, 1, true);
        ASSERT_NO_FATAL_FAILURE(ExpectRefusedAndNothingFetched(
            d, save,
            QStringLiteral("Download File Save: %1 names no format the download writes.\n\n").arg(QString::fromLatin1(typed)) +
                formats));
        EXPECT_EQ(OutputFiles(), std::vector<std::string>{std::filesystem::path(standing).filename().string()});
        EXPECT_EQ(ReadFile(standing), "kept");
        EXPECT_TRUE(WorkFiles().empty());
        EXPECT_EQ(SessionsOnLogger(), 2u);
        EXPECT_FALSE(boxTexts().join('\n').contains(QStringLiteral("successfully")));
        Press(d, 1);
        ASSERT_TRUE(waitUntil([&] { return Listing() == nullptr; }));
        std::filesystem::remove(standing);
        m_boxes.clear();
    }

    // Refused, then another name in the same dialog: the download goes on.
    {
        CDataListingDialog* d = OpenListing();
        ASSERT_NE(d, nullptr);
        SelectOnly(d, {0});
        Press(d, CDataListingDialog::IDC_DOWNLOAD);
        CFileChildDialog* save = d->GetSaveDialog();
        ASSERT_NE(save, nullptr);
        AnswerSave(save, Output("messung.dat"));
        ASSERT_EQ(d->GetSaveDialog(), save);
        AnswerSave(save, Output("messung.csv"));
        ASSERT_TRUE(WaitForDownload());
        EXPECT_TRUE(SameBytes(ReadFile(Output("messung.csv")), Converted(SessionFolder(name), ',')));
        EXPECT_EQ(OutputFiles(), std::vector<std::string>{"messung.csv"});
        EXPECT_TRUE(boxTexts().contains(QStringLiteral("Data Download: Selected data file download completed successfully")))
            << boxTexts().join('\n').toStdString();
        Press(Listing(), 1);
        ASSERT_TRUE(waitUntil([&] { return Listing() == nullptr; }));
        std::filesystem::remove(Output("messung.csv"));
        m_boxes.clear();
    }

    struct Good {
        const char* typed;
        const char* saved;
        char mode;  // 'x' the raw copy
    };
    const Good good[] = {
        {"messung", "messung.csv", ','}, {"daten.cSv", "daten.cSv", ','}, {"daten.TsV", "daten.TsV", '\t'},
        {"daten.tXT", "daten.tXT", ' '}, {"daten.XiD", "daten.XiD", 'x'}, {"DATEN.CSV", "DATEN.CSV", ','},
    };
    for (const Good& g : good) {
        SCOPED_TRACE(g.typed);
        CDataListingDialog* d = OpenListing();
        ASSERT_NE(d, nullptr);
        SelectOnly(d, {0});
        Press(d, CDataListingDialog::IDC_DOWNLOAD);
        ASSERT_NO_FATAL_FAILURE(Save(Output(g.typed)));
        ASSERT_TRUE(WaitForDownload());
        std::string expected;
        if (g.mode == 'x') {
            const loggersim::LoggerModel m = model();
            for (const auto& f : m.sessions[0].files)
                expected.append(f.data.begin(), f.data.end());
            std::uint8_t closing[kClosingRecordLength];
            makeCheckedValueRecord(StopOf(first), closing);
            expected.append(reinterpret_cast<const char*>(closing), sizeof closing);
        } else {
            expected = Converted(SessionFolder(name), g.mode);
        }
        EXPECT_TRUE(SameBytes(ReadFile(Output(g.saved)), expected));
        EXPECT_EQ(OutputFiles(), std::vector<std::string>{g.saved});
        EXPECT_EQ(boxTexts(), QStringList{QStringLiteral("Data Download: Selected data file download completed successfully")});
        if (Listing())
            Press(Listing(), 1);
        ASSERT_TRUE(waitUntil([&] { return Listing() == nullptr; }));
        std::filesystem::remove(Output(g.saved));
        m_boxes.clear();
    }
}

// The save dialog refuses a name under which no file can be written, before
// anything is fetched, in a box that says why: a folder its user may not
// write in (by its mode, the test's thread held to it as any user is), a name
// longer than the folder takes, a path longer than a download takes, a name
// of a folder (never offered for replacement), and with several sessions
// each name the download would write. The dialog stays for another name;
// nothing is created, erased or remembered.
TEST_F(DataListingTest, ANameThatCannotBeWrittenIsRefusedBeforeAnythingIsFetched)
{
    ASSERT_TRUE(DownloadFits(m_out.path(), "nur-lesen/messung0.csv"));
    const SessionDescription first = ManyFiles(kStart, 300);
    const SessionDescription second = ManyFiles(kStart + 86400, 40);
    connect();
    AddSession(first, StopOf(first));
    AddSession(second, StopOf(second));
    LockableFolder readOnly(Output("nur-lesen"));
    readOnly.Lock();
    std::filesystem::create_directory(Output("ordner.csv"));
    std::filesystem::create_directory(Output("teil1.csv"));
    // The folder's longest name (255 bytes on Linux's own file systems),
    // whose path is too long for a download, and one byte past it.
    const auto nameMax = static_cast<std::size_t>(pathconf(m_out.str().c_str(), _PC_NAME_MAX));
    const std::string longestName(nameMax - 4, 'n');
    const std::string longName(nameMax - 3, 'n');
    ASSERT_GT(Output(longestName + ".csv").size(), kMaxOutputPath);
    const std::string remembered = RememberedDownload();
    const std::vector<std::string> standing = OutputFiles();
    const SaveRefusal cases[] = {
        {"read-only folder", {0}, readOnly.In("messung.csv"), -1,
         QStringLiteral("messung.csv cannot be written in %1:\n%2")
             .arg(QString::fromStdString(readOnly.str()), QString::fromStdString(plat::errorText(EACCES)))},
        {"name past the folder's limit", {0}, Output(longName + ".csv"), -1,
         QStringLiteral("%1.csv cannot be written: its name is %2 bytes long, longer than the %3 its folder allows.")
             .arg(QString::fromStdString(longName))
             .arg(nameMax + 1)
             .arg(nameMax)},
        {"path past the download's limit", {0}, Output(longestName + ".csv"), -1,
         QStringLiteral("%1.csv cannot be written: its path is %2 bytes long, longer than the 259 a download takes.")
             .arg(QString::fromStdString(longestName))
             .arg(Output(longestName + ".csv").size())},
        {"folder", {0}, Output("ordner.csv"), -1,
         QStringLiteral("ordner.csv is a folder.\n\nChoose the name of a file.")},
        {"folder, the ending added", {0}, Output("ordner"), -1,
         QStringLiteral("ordner.csv is a folder.\n\nChoose the name of a file.")},
        {"folder of a session's own name", {0, 1}, Output("teil.csv"), 1,
         QStringLiteral("teil1.csv is a folder.\n\nChoose the name of a file.")},
        {"read-only folder, several sessions", {0, 1}, readOnly.In("messung.csv"), 1,
         QStringLiteral("messung0.csv cannot be written in %1:\n%2")
             .arg(QString::fromStdString(readOnly.str()), QString::fromStdString(plat::errorText(EACCES)))},
    };
    ScopedUnprivileged unprivileged;
    ASSERT_TRUE(unprivileged.IsHeld()) << kRootsRightsKept;
    for (const SaveRefusal& c : cases) {
        SCOPED_TRACE(c.label);
        CDataListingDialog* d = OpenListing();
        ASSERT_NE(d, nullptr);
        SelectOnly(d, c.rows);
        peer.ClearRequests();
        Press(d, CDataListingDialog::IDC_DOWNLOAD);
        CFileChildDialog* save = d->GetSaveDialog();
        ASSERT_NE(save, nullptr);
        AnswerSave(save, c.typed, c.naming, true);
        ASSERT_NO_FATAL_FAILURE(ExpectRefusedAndNothingFetched(d, save, QStringLiteral("Download File Save: ") + c.box));
        EXPECT_EQ(OutputFiles(), standing);
        EXPECT_EQ(readOnly.Files(), std::vector<std::string>{});
        EXPECT_TRUE(std::filesystem::is_empty(Output("ordner.csv")));
        EXPECT_TRUE(WorkFiles().empty());
        EXPECT_EQ(SessionsOnLogger(), 2u);
        EXPECT_EQ(RememberedDownload(), remembered);
        Press(d, 1);
        ASSERT_TRUE(waitUntil([&] { return Listing() == nullptr; }));
        m_boxes.clear();
    }
}

// The name asked for again, when the output cannot be opened, is held to the
// same formats: a refused one leaves the dialog for another name, and the
// session fetched is written under it.
TEST_F(DataListingTest, TheNameAskedForAgainTakesOnlyAFormatTheDownloadWrites)
{
    ASSERT_TRUE(DownloadFits(m_out.path(), "nur-lesen/zweiter.csv"));
    const SessionDescription desc = ManyFiles(kStart, 300);
    connect();
    const std::string name = AddSession(desc, StopOf(desc));
    CDataListingDialog* d = OpenListing();
    ASSERT_NE(d, nullptr);
    LockableFolder folder(Output("nur-lesen"));
    ScopedUnprivileged unprivileged;
    ASSERT_TRUE(unprivileged.IsHeld()) << kRootsRightsKept;
    StatusTap tap;
    CFileChildDialog* again = AskedAgainAfter(folder, tap, "messung.csv");
    ASSERT_NE(again, nullptr);
    m_boxes.clear();
    AnswerSave(again, Output("messung.dat"));
    ASSERT_EQ(boxTexts().size(), 1);
    EXPECT_TRUE(boxTexts()[0].startsWith(QStringLiteral("Download File Save: messung.dat names no format the download writes.")))
        << boxTexts()[0].toStdString();
    ASSERT_EQ(Listing()->GetSaveDialog(), again);
    EXPECT_TRUE(again->isVisible());
    // Nor a name where it cannot be written.
    m_boxes.clear();
    AnswerSave(again, folder.In("zweiter.csv"));
    EXPECT_EQ(boxTexts(), QStringList{QStringLiteral("Download File Save: zweiter.csv cannot be written in %1:\n%2")
                                          .arg(QString::fromStdString(folder.str()),
                                               QString::fromStdString(plat::errorText(EACCES)))});
    ASSERT_EQ(Listing()->GetSaveDialog(), again);
    EXPECT_TRUE(again->isVisible());
    EXPECT_EQ(OutputFiles(), std::vector<std::string>{"nur-lesen"});
    AnswerSave(again, Output("messung.tsv"));
    ASSERT_TRUE(WaitForDownload());
    EXPECT_TRUE(SameBytes(ReadFile(Output("messung.tsv")), Converted(SessionFolder(name), '\t')));
    EXPECT_EQ(OutputFiles(), (std::vector<std::string>{"messung.tsv", "nur-lesen"}));
    EXPECT_EQ(folder.Files(), std::vector<std::string>{});
    EXPECT_TRUE(WorkFiles().empty());
    EXPECT_EQ(SessionsOnLogger(), 0u) << "erased after its translation";
    EXPECT_EQ(RememberedDownload(), Output("x.csv")) << "the folder written in";
}

// A session still logging: the logger lists it again up to the file it is
// writing, and its raw copy ends with the logger's clock.
TEST_F(DataListingTest, SessionStillLoggingIsListedAgainAndClosedWithTheLoggersClock)
{
    ASSERT_TRUE(DownloadFits(m_out.path(), "live.xid"));
    SessionDescription desc = ManyFiles(kStart, 600);
    connect();
    const std::string name = AddSession(desc, 0);
    const std::uint32_t clock = kStart + 5000;
    std::string writing;
    peer.WithModel([&](loggersim::LoggerModel& m) {
        m.state.clock = clock;
        // The logger is still writing its second data file.
        writing = m.sessions[0].files[2].name;
        m.currentDataFile = writing;
    });
    CDataListingDialog* d = OpenListing();
    ASSERT_NE(d, nullptr);
    Press(d, CDataListingDialog::IDC_DOWNLOAD);
    ASSERT_NO_FATAL_FAILURE(Save(Output("live.xid")));
    ASSERT_TRUE(WaitForDownload());
    const loggersim::LoggerModel m = model();
    std::string expected;
    for (std::size_t i = 0; i < 3; ++i)
        expected.append(m.sessions[0].files[i].data.begin(), m.sessions[0].files[i].data.end());
    std::uint8_t closing[kClosingRecordLength];
    makeCheckedValueRecord(clock, closing);
    expected.append(reinterpret_cast<const char*>(closing), sizeof closing);
    EXPECT_TRUE(SameBytes(ReadFile(Output("live.xid")), expected));
    bool askedCurrent = false;
    for (const auto& r : peer.Requests())
        askedCurrent = askedCurrent || r.code == loggersim::TSM_LOGCURRENTDATA;
    EXPECT_TRUE(askedCurrent);
}

// The current-data step fails or times out: its wait ends, the files listed
// earlier are downloaded, and the session is not erased.
TEST_F(DataListingTest, FailedCurrentDataStepEndsItsWaitAndKeepsTheSession)
{
    ASSERT_TRUE(DownloadFits(m_out.path(), "cur.csv"));
    struct Case {
        std::uint16_t code;
        SessionFault fault;
    };
    const Case cases[] = {{loggersim::TSM_LOGCURRENTDATA, SessionFault::Error},
                          {loggersim::TSM_LOGCURRENTDATA, SessionFault::TimeOut}};
    SessionDescription desc = ManyFiles(kStart, 100);
    connect();
    const std::string name = AddSession(desc, 0);
    peer.WithModel([&](loggersim::LoggerModel& m) { m.currentDataFile = m.sessions[0].files[1].name; });
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.code << " " << int(c.fault));
        CDataListingDialog* d = OpenListing();
        ASSERT_NE(d, nullptr);
        loggersim::InjectSessionFault(peer, c.code, 1, c.fault);
        Press(d, CDataListingDialog::IDC_DOWNLOAD);
        ASSERT_NO_FATAL_FAILURE(Save(Output("cur.csv"), -1, true));
        QStringList seen;
        ASSERT_TRUE(runUntil([&] {
            if (Listing() && (seen.isEmpty() || seen.back() != Listing()->GetStatusText()))
                seen << Listing()->GetStatusText();
            return !Listing() || Listing()->GetStatusText() == QStringLiteral("Download Complete");
        }, 2000, 1000));
        ASSERT_NE(Listing(), nullptr) << boxTexts().join('\n').toStdString() << seen.join('|').toStdString();
        EXPECT_EQ(ReadFile(Output("cur.csv")), Converted(SessionFolder(name), ','));
        EXPECT_EQ(SessionsOnLogger(), 1u);
        Press(Listing(), 1);
        ASSERT_TRUE(waitUntil([&] { return Listing() == nullptr; }));
        peer.ResetReply(c.code);
        std::filesystem::remove(Output("cur.csv"));
        m_boxes.clear();
    }
}

// The logger refuses to read further back in a rotary session: what came is
// translated, and the download ends there.
TEST_F(DataListingTest, RotaryLimitTranslatesWhatCame)
{
    ASSERT_TRUE(DownloadFits(m_out.path(), "limit.csv"));
    AddRotarySessionStillLogging();
    CDataListingDialog* d = OpenListing();
    ASSERT_NE(d, nullptr);
    const loggersim::LoggerModel m = model();
    const auto& files = m.sessions[0].files;
    // HEADER and the newest file come whole; the next one is refused.
    std::uint32_t requests = 0;
    for (std::size_t i : {std::size_t(0), files.size() - 1})
        requests += static_cast<std::uint32_t>((files[i].data.size() + 999) / 1000);
    loggersim::InjectSessionFault(peer, loggersim::TSM_FILEGET, static_cast<int>(requests) + 1, SessionFault::Error);
    peer.ClearRequests();
    m_boxes.clear();
    Press(d, CDataListingDialog::IDC_DOWNLOAD);
    ASSERT_NO_FATAL_FAILURE(Save(Output("limit.csv")));
    ASSERT_TRUE(WaitForDownload());
    pumpEvents();
    // The refusal is the end of the session, not an error: no word of one,
    // and nothing is asked for after it.
    EXPECT_EQ(boxTexts(), QStringList{QStringLiteral("Data Download: Selected data file download completed successfully")});
    ASSERT_NE(Listing(), nullptr);
    EXPECT_EQ(Listing()->GetStatusText(), QStringLiteral("Download Complete"));
    // A session still logging: its file is flushed and listed again first.
    std::vector<std::uint16_t> codes = {loggersim::TSM_STATEGET, loggersim::TSM_LOGCURRENTDATA,
                                        loggersim::TSM_LISTSEQUENTIAL};
    codes.insert(codes.end(), requests + 1, loggersim::TSM_FILEGET);
    EXPECT_EQ(RequestCodes(), codes);
    sessiontest::TempFolder came;
    for (std::size_t i : {std::size_t(0), files.size() - 1})
        std::ofstream(came.path() / files[i].name, std::ios::binary)
            .write(reinterpret_cast<const char*>(files[i].data.data()), static_cast<std::streamsize>(files[i].data.size()));
    EXPECT_EQ(ReadFile(Output("limit.csv")), Converted(came.path(), ','));
    EXPECT_TRUE(WorkFiles().empty());
}

// Faults while listing and erasing end the dialog with their messages.
TEST_F(DataListingTest, ListingAndEraseFaults)
{
    struct Case {
        std::uint16_t code;
        SessionFault fault;
        bool erase;
        const char* box;
    };
    const Case cases[] = {
        {loggersim::TSM_LISTSESSIONS, SessionFault::Error, false,
         "Communication Error: Error (0001) while processing request.\n\nFault"},
        {loggersim::TSM_LISTSESSIONS, SessionFault::TimeOut, false, "Communication error: Unable to complete data download"},
        {loggersim::TSM_LISTSEQUENTIAL, SessionFault::Error, false,
         "Communication Error: Error (0001) while processing request.\n\nFault"},
        {loggersim::TSM_ERASESESSION, SessionFault::Error, true,
         "Unable to clear memory: Error while attempting to clear memory."},
        {loggersim::TSM_ERASESESSION, SessionFault::TimeOut, true,
         "Communication error: Unable to complete requested command"},
    };
    const SessionDescription a = TicksAndEvents();
    connect();
    AddSession(a, StopOf(a));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.box);
        loggersim::InjectSessionFault(peer, c.code, 1, c.fault);
        ASSERT_TRUE(command(ID_DOWNLOAD_DATA));
        if (c.erase) {
            ASSERT_TRUE(waitUntil([&] {
                return Listing() && Listing()->GetStatusText() == QStringLiteral("Session List Retrieved");
            }));
            m_boxes.scriptAnswer(Answer::Ok);
            Press(Listing(), CDataListingDialog::IDC_ERASE);
        }
        if (c.fault == SessionFault::TimeOut)
            runUntil([&] { return Listing() == nullptr; }, 3000, 1000);
        else
            waitUntil([&] { return !m_boxes.boxes().empty() && Listing() == nullptr; });
        EXPECT_TRUE(boxTexts().contains(QString::fromLatin1(c.box))) << boxTexts().join('\n').toStdString();
        EXPECT_EQ(Listing(), nullptr);
        EXPECT_EQ(SessionsOnLogger(), 1u);
        if (Listing())
            Listing()->close();
        ASSERT_TRUE(waitUntil([&] { return Listing() == nullptr; }));
        peer.ResetReply(c.code);
        m_boxes.clear();
    }
}

// A logger without sessions: the listing says so at once and no file is
// listed. Sessions without data (a closed session with only its HEADER gets
// no row): the file passes end with no row, the view says there is nothing
// to download and the dialog closes.
TEST_F(DataListingTest, ALoggerWithoutDataHasNothingToDownload)
{
    struct Case {
        bool headerOnlySession;
        const char* box;
        std::vector<std::uint16_t> requests;  // what the logger is asked, in order
    };
    const Case cases[] = {
        {false, "Data Download: No data to download", {loggersim::TSM_LISTSESSIONS}},
        {true, "Data Download: There is no data to download",
         {loggersim::TSM_LISTSESSIONS, loggersim::TSM_LISTSEQUENTIAL, loggersim::TSM_LISTSPECIALICON}},
    };
    connect();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.headerOnlySession);
        if (c.headerOnlySession) {
            const SessionDescription a = TicksAndEvents();
            AddSession(a, StopOf(a));
            peer.WithModel([](loggersim::LoggerModel& m) { m.sessions[0].files.resize(1); });
        }
        peer.ClearRequests();
        ASSERT_TRUE(command(ID_DOWNLOAD_DATA));
        ASSERT_TRUE(waitUntil([&] { return Listing() == nullptr; }));
        EXPECT_EQ(boxTexts(), c.box ? QStringList {QString::fromLatin1(c.box)} : QStringList {});
        EXPECT_EQ(RequestCodes(), c.requests);
        m_boxes.clear();
    }
}

// A rotary session still logging comes newest file first after its HEADER.
TEST_F(DataListingTest, RotarySessionIsFetchedNewestFirst)
{
    ASSERT_TRUE(DownloadFits(m_out.path(), "rot.csv"));
    const std::string name = AddRotarySessionStillLogging();
    CDataListingDialog* d = OpenListing();
    ASSERT_NE(d, nullptr);
    peer.ClearRequests();
    Press(d, CDataListingDialog::IDC_DOWNLOAD);
    ASSERT_NO_FATAL_FAILURE(Save(Output("rot.csv")));
    ASSERT_TRUE(WaitForDownload());
    std::vector<std::string> fetched;
    for (const auto& r : peer.Requests()) {
        if (r.code != loggersim::TSM_FILEGET || r.payload.size() < 24)
            continue;
        std::uint32_t offset = 0;
        for (int i = 0; i < 4; ++i)
            offset = offset << 8 | r.payload[static_cast<std::size_t>(i)];
        if (offset == 0)
            fetched.emplace_back(reinterpret_cast<const char*>(r.payload.data()) + 12,
                                 strnlen(reinterpret_cast<const char*>(r.payload.data()) + 12, 12));
    }
    const loggersim::LoggerModel m = model();
    std::vector<std::string> expected {"HEADER"};
    for (std::size_t i = m.sessions[0].files.size() - 1; i >= 1; --i)
        expected.push_back(m.sessions[0].files[i].name);
    EXPECT_EQ(fetched, expected);
    EXPECT_EQ(ReadFile(Output("rot.csv")), Converted(SessionFolder(name), ','));
}

// Names from the logger never reach outside the work folder.
TEST_F(DataListingTest, UnsafeFileNamesFromTheLoggerAreNotWritten)
{
    ASSERT_TRUE(DownloadFits(m_out.path(), "u.csv"));
    const SessionDescription desc = ManyFiles(kStart, 100);
    connect();
    AddSession(desc, StopOf(desc));
    const std::string outside = m_root + "/tmp/escaped";
    peer.WithModel([](loggersim::LoggerModel& m) { m.sessions[0].files[1].name = "../../esc"; });
    CDataListingDialog* d = OpenListing();
    ASSERT_NE(d, nullptr);
    Press(d, CDataListingDialog::IDC_DOWNLOAD);
    ASSERT_NO_FATAL_FAILURE(Save(Output("u.csv"), -1, true));
    ASSERT_TRUE(WaitForDownload());
    EXPECT_FALSE(std::filesystem::exists(m_root + "/tmp/esc"));
    EXPECT_FALSE(std::filesystem::exists(m_root + "/esc"));
    EXPECT_TRUE(WorkFiles().empty());
    // What came is translated, but an incomplete session is never erased.
    EXPECT_EQ(SessionsOnLogger(), 1u);
}

// The same download over a serial line: the peer on a pseudo-terminal.
TEST_F(DataListingTest, DownloadsOverASerialLine)
{
    ASSERT_TRUE(DownloadFits(m_out.path(), "s0.csv"));
    const SessionDescription a = TicksAndEvents();
    const SessionDescription b = ManyFiles(kStart + 86400, 300);
    ASSERT_NO_FATAL_FAILURE(connectPty());
    AddSession(a, StopOf(a));
    const std::string nameB = AddSession(b, StopOf(b));
    CDataListingDialog* d = OpenListing();
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(RowTexts(d).size(), 2);
    Press(d, CDataListingDialog::IDC_DOWNLOAD);
    ASSERT_NO_FATAL_FAILURE(Save(Output("s.csv"), 1, true));
    ASSERT_TRUE(waitUntil([&] { return Listing() == nullptr; }));
    EXPECT_EQ(ReadFile(Output("s0.csv")), Golden("ticks_events.csv"));
    EXPECT_EQ(ReadFile(Output("s1.csv")), Converted(SessionFolder(nameB), ','));
    EXPECT_EQ(SessionsOnLogger(), 0u);
    EXPECT_EQ(peer.Requests().back().channel, loggersim::Channel::Pty);
}

// A lost answer is asked for again on the retry, and the download completes.
TEST_F(DataListingTest, ALostAnswerIsRetriedAndTheDownloadCompletes)
{
    ASSERT_TRUE(DownloadFits(m_out.path(), "drop.csv"));
    CDataListingDialog* d = OpenListingOfOneSession();
    ASSERT_NE(d, nullptr);
    loggersim::InjectSessionFault(peer, loggersim::TSM_FILEGET, 2, SessionFault::Drop);
    Press(d, CDataListingDialog::IDC_DOWNLOAD);
    ASSERT_NO_FATAL_FAILURE(Save(Output("drop.csv")));
    ASSERT_TRUE(runUntil([&] { return !Listing() || Listing()->GetStatusText() == QStringLiteral("Download Complete"); },
                         2000, 1000));
    EXPECT_EQ(ReadFile(Output("drop.csv")), Golden("ticks_events.csv"));
}

// A histogram session gets a row in each file pass; both rows are the same
// session, which a command then takes once.
TEST_F(DataListingTest, HistogramSessionsHaveTwoRowsOfOneSession)
{
    const SessionDescription a = TicksAndEvents();
    const SessionDescription h = ManyFiles(kStart + 86400, 30);
    connect([](loggersim::LoggerModel& m) { m.state.version = 0x01030000u; });
    session().SetInterfaceVersion(0x01030000u);
    const std::string histogram = AddSession(h, StopOf(h), 2);
    const std::string plain = AddSession(a, StopOf(a));
    peer.WithModel([](loggersim::LoggerModel& m) {
        m.sessions[0].specialSize = 3000;
        m.sessions[0].specialFiles = {{"00000001.TSE", 1484771405u, loggersim::Bytes(100, 1), "Burner histogram"}};
    });
    CDataListingDialog* d = OpenListing();
    ASSERT_NE(d, nullptr);
    const QStringList rows = RowTexts(d);
    ASSERT_EQ(rows.size(), 3) << rows.join('\n').toStdString();
    // The plain session's row came with the session list, the histogram's in each file pass.
    EXPECT_TRUE(rows[0].endsWith(QString::fromStdString("\t " + plain)));
    EXPECT_TRUE(rows[1].contains(QStringLiteral("Sequential\t")) && rows[1].contains(QStringLiteral("\t 3\t ")));
    EXPECT_TRUE(rows[2].contains(QStringLiteral("Histogram \t")));
    EXPECT_EQ(d->RowEntry(0), 1);
    EXPECT_EQ(d->RowEntry(1), 0);
    EXPECT_EQ(d->RowEntry(2), 0);
    SelectOnly(d, {1, 2});
    m_boxes.scriptAnswer(Answer::Ok);
    Press(d, CDataListingDialog::IDC_ERASE);
    ASSERT_TRUE(waitUntil([&] { return Listing() == nullptr; }));
    ASSERT_EQ(SessionsOnLogger(), 1u);
    EXPECT_EQ(model().sessions[0].name, plain);
    int erases = 0;
    for (const auto& r : peer.Requests())
        erases += r.code == loggersim::TSM_ERASESESSION ? 1 : 0;
    EXPECT_EQ(erases, 1);
}

// A session's name is the logger's text: its row shows it as the logger
// keeps it (cut to the name's 8 characters), and an erase carries its very
// bytes back.
TEST_F(DataListingTest, SessionNamesShowAsTheLoggerKeepsThemAndGoBackAsTheirBytes)
{
    connect();
    std::vector<std::string> names;
    for (const loggertext::TextCase& c : loggertext::kKeptTexts) {
        const SessionDescription desc = ManyFiles(kStart + 86400 * static_cast<std::uint32_t>(names.size()), 30);
        AddSession(desc, StopOf(desc));
        names.emplace_back(c.bytes.substr(0, kSessionNameWidth));
    }
    peer.WithModel([&](loggersim::LoggerModel& m) {
        for (std::size_t i = 0; i < names.size(); ++i)
            m.sessions[i].name = names[i];
    });
    CDataListingDialog* d = OpenListing();
    ASSERT_NE(d, nullptr);
    const QStringList rows = RowTexts(d);
    ASSERT_EQ(rows.size(), static_cast<qsizetype>(names.size()));
    for (std::size_t i = 0; i < names.size(); ++i) {
        SCOPED_TRACE(loggertext::kKeptTexts[i].name);
        const QString shown = QString::fromStdString(Cp1252ToUtf8(names[i]));
        EXPECT_TRUE(rows[static_cast<qsizetype>(i)].endsWith(QStringLiteral("\t ") + shown))
            << rows[static_cast<qsizetype>(i)].toStdString();
    }
    EXPECT_TRUE(m_boxes.boxes().empty()) << boxTexts().join('\n').toStdString();
    SaveScreenshot(*d, QStringLiteral("data_listing_logger_names"));

    SelectOnly(d, {1, 4});
    m_boxes.scriptAnswer(Answer::Ok);
    Press(d, CDataListingDialog::IDC_ERASE);
    ASSERT_TRUE(waitUntil([&] { return Listing() == nullptr; }));
    std::vector<std::string> left;
    for (const auto& s : model().sessions)
        left.push_back(s.name);
    std::vector<std::string> expected = names;
    expected.erase(expected.begin() + 4);
    expected.erase(expected.begin() + 1);
    EXPECT_EQ(left, expected);
}

// A session whose header and events hold the logger's 8-bit text, downloaded
// and converted: a file for people, UTF-8 throughout.
TEST_F(DataListingTest, ADownloadedSessionsTextsAreUtf8InTheOutput)
{
    ASSERT_TRUE(DownloadFits(m_out.path(), "texts.tsv"));
    connect();
    for (const SessionTexts& t : LoggerTextSessions()) {
        SCOPED_TRACE(t.what);
        const SessionDescription desc = WithTexts(t);
        const std::string name = AddSession(desc, StopOf(desc));
        CDataListingDialog* d = OpenListing();
        ASSERT_NE(d, nullptr);
        Press(d, CDataListingDialog::IDC_DOWNLOAD);
        if (std::filesystem::exists(Output("texts.tsv")))
            m_boxes.scriptAnswer(Answer::Yes);  // the last case's file is replaced
        ASSERT_NO_FATAL_FAILURE(Save(Output("texts.tsv")));
        ASSERT_TRUE(WaitForDownload());
        const std::string text = ReadFile(Output("texts.tsv"));
        EXPECT_TRUE(IsUtf8(text));
        EXPECT_TRUE(SameBytes(text, Cp1252ToUtf8(Converted(SessionFolder(name), '\t'))));
        EXPECT_EQ(RowOf(ConvertedRows(text, '\t'), "UNIT NAME:"),
                  (std::vector<std::string>{"UNIT NAME:", Shown(t.unitName, kHeaderTextChars)}));
        if (Listing())
            Press(Listing(), 1);
        ASSERT_TRUE(waitUntil([&] { return Listing() == nullptr; }));
        peer.WithModel([](loggersim::LoggerModel& m) { m.sessions.clear(); });
        m_boxes.clear();
    }
}

// A download ends the dialog's busy state: a row chosen afterwards can be
// filtered.
TEST_F(DataListingTest, FilterDownloadIsOfferedAgainAfterADownload)
{
    ASSERT_TRUE(DownloadFits(m_out.path(), "first.csv"));
    const SessionDescription a = TicksAndEvents();
    const SessionDescription b = ManyFiles(kStart + 86400, 30);
    connect();
    AddSession(a, StopOf(a));
    AddSession(b, StopOf(b));
    CDataListingDialog* d = OpenListing();
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(RowTexts(d).size(), 2);
    QWidget* filter = plat::ui::findControl(d, CDataListingDialog::IDC_FILTER);
    SelectOnly(d, {0});
    EXPECT_TRUE(filter->isEnabled());
    Press(d, CDataListingDialog::IDC_DOWNLOAD);
    ASSERT_NO_FATAL_FAILURE(Save(Output("first.csv")));
    ASSERT_TRUE(WaitForDownload());
    ASSERT_EQ(Listing(), d);
    EXPECT_EQ(d->GetStatusText(), QStringLiteral("Download Complete"));
    EXPECT_FALSE(d->IsBusy());

    // Every row is cleared after a download; the user picks another one.
    SelectOnly(d, {1});
    EXPECT_TRUE(filter->isEnabled());
    SaveScreenshot(*d, QStringLiteral("data_listing_after_download"));
    Press(d, CDataListingDialog::IDC_FILTER);
    ASSERT_TRUE(waitUntil([&] { return !Listing() || Listing()->GetFilteredDialog() != nullptr; }));
    ASSERT_EQ(Listing(), d);
    EXPECT_FALSE(filter->isEnabled()) << "while the filtered download is open";
}

// The table keeps 1025 sessions; a selection takes the first 1024.
TEST_F(DataListingTest, TableAndSelectionLimits)
{
    const SessionDescription a = TicksAndEvents();
    connect([](loggersim::LoggerModel& m) { m.state.version = 0x01030000u; });
    session().SetInterfaceVersion(0x01030000u);
    AddSession(a, StopOf(a));
    peer.WithModel([](loggersim::LoggerModel& m) {
        const loggersim::LoggedSession first = m.sessions[0];
        for (int i = 1; i < 1030; ++i) {
            loggersim::LoggedSession s = first;
            s.startTime = first.startTime + 60 * static_cast<std::uint32_t>(i);
            s.name = loggersim::SessionTimeCode(s.startTime);
            m.sessions.push_back(s);
        }
    });
    CDataListingDialog* d = OpenListing();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->SessionCount(), 1025);
    EXPECT_EQ(Rows(d)->count(), 1025);
    Press(d, CDataListingDialog::IDC_DOWNLOAD);
    EXPECT_TRUE(boxTexts().contains(QStringLiteral("Data Download: Doing only the first 1024 at one time")))
        << boxTexts().join('\n').toStdString();
    ASSERT_NE(d->GetSaveDialog(), nullptr);
    qobject_cast<QPushButton*>(plat::ui::findControl(d->GetSaveDialog(), 2))->click();
    pumpEvents();
    EXPECT_NE(Listing(), nullptr);
}
