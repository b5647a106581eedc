// The filtered download: offline on a session folder on disk, and online for
// a session on the logger peer, whose header comes in several blocks.

#include "DataDownloadTestSupport.h"
#include "GoldenSessions.h"
#include "LoggerTextSessions.h"

#include "AppFolders.h"
#include "MainFrame.h"
#include "OwnerDrawStatusBar.h"
#include "Screenshot.h"
#include "TabStopDelegate.h"

#include "plat/ErrorText.h"

#include "loggersim/DefaultReplies.h"
#include "loggersim/MessageCodes.h"

#include <QDateEdit>
#include <QLabel>
#include <QRegularExpression>
#include <QTimeEdit>
#include <QThread>
#include <QTimer>

#include <condition_variable>
#include <mutex>
#include <set>

using loggersim::SessionDescription;
using loggersim::SessionValueKind;

using namespace sessiontest;

namespace {

// A day of one scan a minute over several data files.
SessionDescription Day(std::uint32_t start)
{
    SessionDescription d;
    d.startSeconds = start;
    d.ticks = false;
    d.interval = 60;
    d.scans = 24 * 60;
    d.blocksPerFile = 1;
    d.channels = {{1, 0, "Level", "m", SessionValueKind::Float, 1, 0.001},
                  {2, 0, "Flow", "l/s", SessionValueKind::Float, 10, 0.01},
                  {3, 0, "Pump", "", SessionValueKind::Digital, 1, 0}};
    return d;
}

class FilteredDownloadTest : public DataDownloadTest {
protected:
    // A session folder written where the program keeps its work folders.
    std::string WriteWorkFolder(const std::string& name, const SessionDescription& d)
    {
        std::string temp;
        EXPECT_TRUE(GetTempFolder(temp));
        const std::string folder = temp + "BKW/" + name;
        loggersim::WriteSessionFolder(folder, d);
        return folder;
    }
    template <class T = QWidget>
    static T* Control(QWidget* d, int id)
    {
        auto* c = qobject_cast<T*>(plat::ui::findControl(d, id));
        EXPECT_NE(c, nullptr) << "control " << id;
        return c;
    }
    static QStringList Lines(CFilteredDownloadDialog* d)
    {
        QStringList lines;
        auto* list = Control<QListWidget>(d, CFilteredDownloadDialog::IDC_CHANNELS);
        for (int i = 0; i < list->count(); ++i)
            lines << list->item(i)->text();
        return lines;
    }
    static void SelectLines(CFilteredDownloadDialog* d, std::vector<int> rows)
    {
        auto* list = Control<QListWidget>(d, CFilteredDownloadDialog::IDC_CHANNELS);
        list->clearSelection();
        for (int row : rows)
            list->item(row)->setSelected(true);
    }
    static void SetWindow(CFilteredDownloadDialog* d, std::uint32_t start, std::uint32_t stop)
    {
        const QDateTime a = QDateTime::fromSecsSinceEpoch(start, Qt::UTC);
        const QDateTime b = QDateTime::fromSecsSinceEpoch(stop, Qt::UTC);
        Control<QDateEdit>(d, CFilteredDownloadDialog::IDC_START_DATE)->setDate(a.date());
        Control<QTimeEdit>(d, CFilteredDownloadDialog::IDC_START_TIME)->setTime(a.time());
        Control<QDateEdit>(d, CFilteredDownloadDialog::IDC_STOP_DATE)->setDate(b.date());
        Control<QTimeEdit>(d, CFilteredDownloadDialog::IDC_STOP_TIME)->setTime(b.time());
    }
    // What the status line says once an output is written.
    QString StatusLine() { return m_app->GetMainFrame()->GetStatusBar()->GetPaneText(1); }
    // The rows of values of a comma-separated output: those that begin with
    // a date; not the header, heading, event text or message rows.
    static int DataRows(const std::string& text)
    {
        static const QRegularExpression kDateRow(QStringLiteral("^\\d\\d/\\d\\d/\\d{4},"),
                                                 QRegularExpression::MultilineOption);
        int rows = 0;
        for (auto it = kDateRow.globalMatch(QString::fromStdString(text)); it.hasNext(); it.next())
            ++rows;
        return rows;
    }
    static QString WrittenLine(const std::string& path, int rows)
    {
        return QStringLiteral("%1 rows written to %2").arg(rows).arg(QString::fromStdString(path));
    }
    // The save dialog on show.
    static CFileChildDialog* ShownSave(CFilteredDownloadDialog* d)
    {
        CFileChildDialog* save = nullptr;
        for (CFileChildDialog* c : d->findChildren<CFileChildDialog*>())
            if (c->isVisible())
                save = c;
        return save;
    }
    void SaveFiltered(CFilteredDownloadDialog* d, const std::string& path)
    {
        Press(d, CFilteredDownloadDialog::IDC_SAVE_AS);
        CFileChildDialog* save = ShownSave(d);
        ASSERT_NE(save, nullptr);
        AnswerSave(save, path);
    }
    // Filter Download pressed for the one session listed; its dialog once
    // the session's header is in, or none.
    CFilteredDownloadDialog* OpenFilteredOnline()
    {
        CDataListingDialog* listing = OpenListing();
        if (!listing)
            return nullptr;
        Press(listing, CDataListingDialog::IDC_FILTER);
        CFilteredDownloadDialog* filtered = listing->GetFilteredDialog();
        const bool headerIn = filtered && waitUntil([&] {
            return filtered->GetStatusText() == QStringLiteral("Session header download completed");
        });
        return headerIn ? filtered : nullptr;
    }
};

}  // namespace

TEST_F(FilteredDownloadTest, OfflineConvertsTheWindowAndTheChosenChannels)
{
    ASSERT_TRUE(DownloadFits(m_out.path(), "subset.csv"));
    start();
    const SessionDescription d = Subset();
    WriteWorkFolder("SUBSET", d);
    SessionListEntry entry;
    entry.startTime = d.startSeconds;
    entry.stopTime = d.startSeconds + 10;
    auto* dialog = new CFilteredDownloadDialog(0, 0, &entry, QStringLiteral("SUBSET"), nullptr, nullptr);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<CFilteredDownloadDialog> alive(dialog);
    dialog->open();
    pumpEvents();
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Filtered Download of SUBSET Data"));
    // Channel 5 has three descriptors and is listed once; 8 has none.
    EXPECT_EQ(Lines(dialog), (QStringList {QStringLiteral("5\tZone 0\tdegC"), QStringLiteral("6\tValve\t%"),
                                           QStringLiteral("7\tAlarm\t")}));
    EXPECT_EQ(Control<QListWidget>(dialog, CFilteredDownloadDialog::IDC_CHANNELS)->selectedItems().size(), 3);
    EXPECT_FALSE(Control<QLabel>(dialog, CFilteredDownloadDialog::IDC_CURRENT_NOTE)->isVisible());
    SaveScreenshot(*dialog, QStringLiteral("filtered_download_dialog"));
    SelectLines(dialog, {0, 2});
    SetWindow(dialog, d.startSeconds + 1, d.startSeconds + 3);
    ASSERT_NO_FATAL_FAILURE(SaveFiltered(dialog, Output("subset.csv")));
    EXPECT_TRUE(alive.isNull() || !alive->isVisible());
    const std::vector<std::uint16_t> selection {5, 7, 0};
    EXPECT_EQ(ReadFile(Output("subset.csv")),
              sessiontest::Convert(WriteWorkFolder("SUBSET2", d), ',', {d.startSeconds + 1, 0, d.startSeconds + 3, 0},
                                   &selection)
                  .text);
    EXPECT_EQ(ReadFile(Output("subset.csv")), Golden("channel_subset.csv"));
    // The end is told: the file and its rows of values, not its header,
    // heading and event rows.
    EXPECT_EQ(DataRows(ReadFile(Output("subset.csv"))), 5);
    EXPECT_EQ(StatusLine(), WrittenLine(Output("subset.csv"), 5));
    EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join('\n').toStdString();
}

// The channel lines' id, name and units stand in columns at the list's tab
// stops; a name that would reach the next stop ("Cold Junction" did, then
// ran into "degC") moves the units on, never into it.
TEST_F(FilteredDownloadTest, ChannelNamesAndUnitsStandApart)
{
    start();
    SessionDescription d = Subset();
    d.channels = {{1, 0, "Level", "m", SessionValueKind::Float, 1, 0.001},
                  {301, 0, "Supply Voltage", "V", SessionValueKind::Float, 12, 0.01},
                  {302, 0, "Cold Junction", "degC", SessionValueKind::Float, 21, 0.01},
                  {303, 0, "Enclosure Temperature", "degC", SessionValueKind::Float, 25, 0.01}};
    WriteWorkFolder("PLANT", d);
    SessionListEntry entry;
    entry.startTime = d.startSeconds;
    entry.stopTime = d.startSeconds + 10;
    CFilteredDownloadDialog dialog(0, 0, &entry, QStringLiteral("PLANT"), nullptr, nullptr);
    dialog.open();
    pumpEvents();
    EXPECT_EQ(Lines(&dialog), (QStringList {QStringLiteral("1\tLevel\tm"), QStringLiteral("301\tSupply Voltage\tV"),
                                            QStringLiteral("302\tCold Junction\tdegC"),
                                            QStringLiteral("303\tEnclosure Temperature\tdegC")}));
    auto* list = Control<QListWidget>(&dialog, CFilteredDownloadDialog::IDC_CHANNELS);
    const auto* columns = dynamic_cast<const CTabStopDelegate*>(list->itemDelegate());
    ASSERT_NE(columns, nullptr);
    const QFontMetrics metrics = list->fontMetrics();
    const qreal blank = metrics.horizontalAdvance(QLatin1Char(' '));
    for (const QString& line : Lines(&dialog)) {
        SCOPED_TRACE(line.toStdString());
        // Where each field is drawn: each tab goes to the first stop after
        // the text before it.
        qreal x = 0;
        const QStringList fields = line.split(QLatin1Char('\t'));
        for (qsizetype i = 0; i + 1 < fields.size(); ++i) {
            const qreal end = x + metrics.horizontalAdvance(fields[i]);
            const auto stop = std::find_if(columns->Stops().begin(), columns->Stops().end(),
                                           [&](qreal s) { return s > end; });
            ASSERT_NE(stop, columns->Stops().end());
            EXPECT_GE(*stop, end + blank) << fields[i].toStdString() << " runs into " << fields[i + 1].toStdString();
            x = *stop;
        }
    }
    SaveScreenshot(dialog, QStringLiteral("filtered_download_channels"));
}

// The channels' names and units are the logger's text: listed as the logger
// keeps them, and written to the output as UTF-8.
TEST_F(FilteredDownloadTest, ChannelNamesAndUnitsShowAsTheLoggerKeepsThem)
{
    ASSERT_TRUE(
        DownloadFits(m_out.path(), "TEXTS" + std::to_string(sessiontest::LoggerTextSessions().size() - 1) + ".csv"));
    start();
    int n = 0;
    for (const sessiontest::SessionTexts& t : sessiontest::LoggerTextSessions()) {
        SCOPED_TRACE(t.what);
        const std::string folder = "TEXTS" + std::to_string(n++);
        const SessionDescription d = sessiontest::WithTexts(t);
        WriteWorkFolder(folder, d);
        SessionListEntry entry;
        entry.startTime = d.startSeconds;
        entry.stopTime = d.startSeconds + 10;
        auto* dialog = new CFilteredDownloadDialog(0, 0, &entry, QString::fromStdString(folder), nullptr, nullptr);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->open();
        pumpEvents();
        const auto line = [&](int id, int k) {
            return QStringLiteral("%1\t%2\t%3")
                .arg(id)
                .arg(QString::fromStdString(sessiontest::Shown(t.names[k], sessiontest::kHeaderTextChars)),
                     QString::fromStdString(sessiontest::Shown(t.units[k], sessiontest::kUnitsChars)));
        };
        EXPECT_EQ(Lines(dialog), (QStringList{line(1, 0), line(2, 1)}));
        if (t.what == "Kuehlhalle")
            SaveScreenshot(*dialog, QStringLiteral("filtered_download_logger_texts"));
        ASSERT_NO_FATAL_FAILURE(SaveFiltered(dialog, Output(folder + ".csv")));
        const std::string text = ReadFile(Output(folder + ".csv"));
        EXPECT_TRUE(IsUtf8(text));
        EXPECT_EQ(sessiontest::RowOf(sessiontest::ConvertedRows(text, ','), "DATE"),
                  (std::vector<std::string>{"DATE", "TIME", "ELAPSED TIME",
                                            sessiontest::Shown(t.names[0], sessiontest::kHeaderTextChars),
                                            sessiontest::Shown(t.names[1], sessiontest::kHeaderTextChars)}));
    }
    EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join('\n').toStdString();
}

// The dialog's name is cut to 48 characters, never inside one: a pair of
// UTF-16 surrogates stays whole or goes whole.
TEST_F(FilteredDownloadTest, TheNameIsCutInWholeCharacters)
{
    start();
    const QString fire = QStringLiteral("\U0001F525");
    const struct {
        QString name;
        QString shown;
    } cases[] = {
        {QString(47, QLatin1Char('a')) + fire, QString(47, QLatin1Char('a')) + fire},
        {QString(48, QLatin1Char('a')) + fire, QString(48, QLatin1Char('a'))},
        {QString(46, QLatin1Char('a')) + fire + fire, QString(46, QLatin1Char('a')) + fire + fire},
        {QString(47, QLatin1Char('a')) + fire + QStringLiteral("b"), QString(47, QLatin1Char('a')) + fire},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        SessionListEntry entry;
        entry.startTime = kStart;
        entry.stopTime = kStart + 10;
        CFilteredDownloadDialog dialog(0, 0, &entry, c.name, nullptr, nullptr);
        dialog.open();
        pumpEvents();
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Filtered Download of %1 Data").arg(c.shown));
        dialog.reject();
        pumpEvents();
    }
}

TEST_F(FilteredDownloadTest, OfflineAnUnknownExtensionIsRefusedAndTheDialogStaysUsable)
{
    ASSERT_TRUE(DownloadFits(m_out.path(), "out.txt"));
    start();
    const SessionDescription d = Subset();
    WriteWorkFolder("SUBSET", d);
    SessionListEntry entry;
    entry.startTime = d.startSeconds;
    entry.stopTime = d.startSeconds + 10;
    CFilteredDownloadDialog dialog(0, 0, &entry, QStringLiteral("SUBSET"), nullptr, nullptr, &m_app->GetFolderSettings());
    dialog.open();
    pumpEvents();
    const std::string remembered = RememberedDownload();
    ASSERT_NO_FATAL_FAILURE(SaveFiltered(&dialog, Output("out.dat")));
    EXPECT_EQ(boxTexts(), QStringList{QStringLiteral(
                              "Format Conversion of SUBSET: out.dat names no format the download writes.\n\n"
                              "Choose a name ending in one of these:\nComma separated (*.csv)\nTab separated (*.tsv)\n"
                              "Space justified (*.txt)")});
    EXPECT_TRUE(OutputFiles().empty());
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(RememberedDownload(), remembered);
    // The same save dialog takes another name.
    CFileChildDialog* save = ShownSave(&dialog);
    ASSERT_NE(save, nullptr);
    AnswerSave(save, Output("out.txt"));
    EXPECT_EQ(ReadFile(Output("out.txt")), Converted(WriteWorkFolder("SUBSET2", d), ' '));
    EXPECT_EQ(RememberedDownload(), Output("x.csv")) << "the folder written in";
}

TEST_F(FilteredDownloadTest, TimePickersFollowAmAndPmAndTheStopTimesState)
{
    start();
    WriteWorkFolder("S", Subset());
    const std::uint32_t twoAm = 1484618400;  // 01/17/2017 02:00:00
    SessionListEntry running;
    running.startTime = twoAm;
    running.stopTime = 0;
    CFilteredDownloadDialog a(twoAm + 3600, 0, &running, QStringLiteral("S"), nullptr, nullptr);
    a.open();
    pumpEvents();
    auto* startTime = Control<QTimeEdit>(&a, CFilteredDownloadDialog::IDC_START_TIME);
    EXPECT_EQ(startTime->time(), QTime(2, 0, 0));
    Control<QRadioButton>(&a, CFilteredDownloadDialog::IDC_START_PM)->click();
    EXPECT_EQ(startTime->time(), QTime(14, 0, 0));
    Control<QRadioButton>(&a, CFilteredDownloadDialog::IDC_START_AM)->click();
    EXPECT_EQ(startTime->time(), QTime(2, 0, 0));
    // A session without stop time shows the note and the default stop.
    EXPECT_TRUE(Control<QLabel>(&a, CFilteredDownloadDialog::IDC_CURRENT_NOTE)->isVisible());
    EXPECT_EQ(Control<QTimeEdit>(&a, CFilteredDownloadDialog::IDC_STOP_TIME)->time(), QTime(3, 0, 0));
    EXPECT_TRUE(Control<QRadioButton>(&a, CFilteredDownloadDialog::IDC_STOP_AM)->isChecked());

    SessionListEntry unknown;
    unknown.startTime = twoAm;
    unknown.stopTime = 0x7FFFFFFFu;
    CFilteredDownloadDialog b(0, 0, &unknown, QStringLiteral("S"), nullptr, nullptr);
    b.open();
    pumpEvents();
    EXPECT_TRUE(Control<QLabel>(&b, CFilteredDownloadDialog::IDC_TIME_ERROR)->isVisible());
    EXPECT_FALSE(Control<QTimeEdit>(&b, CFilteredDownloadDialog::IDC_STOP_TIME)->isVisible());
    EXPECT_FALSE(Control<QLabel>(&b, CFilteredDownloadDialog::IDC_CURRENT_NOTE)->isVisible());
}

// Online: the header in three blocks, then one hour of a day-long session
// and two of its three channels; only the files of that hour are fetched.
TEST_F(FilteredDownloadTest, OnlineFetchesTheHeaderThenOnlyTheWindowsFiles)
{
    ASSERT_TRUE(DownloadFits(m_out.path(), "hour.csv"));
    const SessionDescription d = Day(kStart);
    const std::uint32_t stop = d.startSeconds + 24 * 3600;
    connect();
    const std::string name = AddSession(d, stop);
    const std::size_t headerSize = std::filesystem::file_size(SessionFolder(name) / "HEADER");
    peer.WithModel([&](loggersim::LoggerModel& m) { m.fileBlockLength = headerSize / 3 + 1; });
    CDataListingDialog* listing = OpenListing();
    ASSERT_NE(listing, nullptr);
    peer.ClearRequests();
    Press(listing, CDataListingDialog::IDC_FILTER);
    CFilteredDownloadDialog* filtered = listing->GetFilteredDialog();
    ASSERT_NE(filtered, nullptr);
    ASSERT_TRUE(waitUntil([&] { return filtered->GetStatusText() == QStringLiteral("Session header download completed"); }))
        << filtered->GetStatusText().toStdString();
    std::vector<std::uint32_t> headerOffsets;
    for (const auto& r : peer.Requests()) {
        if (r.code != loggersim::TSM_FILEGET)
            continue;
        headerOffsets.push_back(std::uint32_t(r.payload[0]) << 24 | std::uint32_t(r.payload[1]) << 16 |
                                std::uint32_t(r.payload[2]) << 8 | r.payload[3]);
    }
    const std::uint32_t block = static_cast<std::uint32_t>(headerSize / 3 + 1);
    EXPECT_EQ(headerOffsets, (std::vector<std::uint32_t> {0, block, 2 * block}));
    EXPECT_EQ(Lines(filtered), (QStringList {QStringLiteral("1\tLevel\tm"), QStringLiteral("2\tFlow\tl/s"),
                                             QStringLiteral("3\tPump\t")}));
    SaveScreenshot(*filtered, QStringLiteral("filtered_download_online"));

    peer.WithModel([](loggersim::LoggerModel& m) { m.fileBlockLength = 1000; });
    peer.ClearRequests();
    const std::uint32_t from = d.startSeconds + 6 * 3600;
    SelectLines(filtered, {0, 2});
    SetWindow(filtered, from, from + 3600);
    m_boxes.clear();
    ASSERT_NO_FATAL_FAILURE(SaveFiltered(filtered, Output("hour.csv")));
    ASSERT_TRUE(waitUntil([&] { return Listing() == nullptr; }));
    const std::vector<std::uint16_t> selection {1, 3, 0};
    EXPECT_EQ(ReadFile(Output("hour.csv")),
              sessiontest::Convert(SessionFolder(name).string(), ',', {from, 0, from + 3600, 0}, &selection).text);
    // Both dialogs have closed, and the end is told: the file and its rows
    // in the status line, and the box of a completed download.
    pumpEvents();
    EXPECT_EQ(StatusLine(), WrittenLine(Output("hour.csv"), DataRows(ReadFile(Output("hour.csv")))));
    EXPECT_EQ(boxTexts(), QStringList {QStringLiteral("Data Download: Selected data file download completed successfully")});
    std::set<std::string> fetched;
    for (const auto& r : peer.Requests())
        if (r.code == loggersim::TSM_FILEGET)
            fetched.insert(std::string(reinterpret_cast<const char*>(r.payload.data()) + 12,
                                       strnlen(reinterpret_cast<const char*>(r.payload.data()) + 12, 12)));
    const std::size_t files = model().sessions[0].files.size();
    EXPECT_GT(files, 6u);
    EXPECT_LT(fetched.size(), files);
    EXPECT_TRUE(fetched.count("HEADER"));
    EXPECT_TRUE(WorkFiles().empty());
    EXPECT_EQ(SessionsOnLogger(), 1u);
}

// Online, the save dialog refuses a name of no format a filtered download
// writes (the raw copy is none: it would hold the whole session) and a name
// under which no file can be written, with its reason, before anything is
// fetched; the dialog stays for another name, and the download folder is
// remembered only once the output is written.
TEST_F(FilteredDownloadTest, OnlineANameThatCannotBeWrittenIsRefusedBeforeAnythingIsFetched)
{
    ASSERT_TRUE(DownloadFits(m_out.path(), "nur-lesen/messung.csv"));
    const SessionDescription d = Day(kStart);
    connect();
    const std::string name = AddSession(d, d.startSeconds + 24 * 3600);
    CFilteredDownloadDialog* filtered = OpenFilteredOnline();
    ASSERT_NE(filtered, nullptr);
    CDataListingDialog* listing = Listing();
    LockableFolder readOnly(Output("nur-lesen"));
    readOnly.Lock();
    std::filesystem::create_directory(Output("ordner.csv"));
    const auto nameMax = static_cast<std::size_t>(pathconf(m_out.str().c_str(), _PC_NAME_MAX));
    const std::string longestName(nameMax - 4, 'n');
    const std::string longName(nameMax - 3, 'n');
    const std::string remembered = RememberedDownload();
    const std::vector<std::string> standing = OutputFiles();
    const QString formats = QStringLiteral("Choose a name ending in one of these:\nComma separated (*.csv)\n"
                                           "Tab separated (*.tsv)\nSpace justified (*.txt)");
    const struct {
        std::string typed;
        QString box;
    } cases[] = {
        {Output("messung.dat"), QStringLiteral("messung.dat names no format the download writes.\n\n") + formats},
        {Output("messung.xid"), QStringLiteral("messung.xid names no format the download writes.\n\n") + formats},
        {Output("messung.csv."), QStringLiteral("messung.csv. names no format the download writes.\n\n") + formats},
        {readOnly.In("messung.csv"),
         QStringLiteral("messung.csv cannot be written in %1:\n%2")
             .arg(QString::fromStdString(readOnly.str()), QString::fromStdString(plat::errorText(EACCES)))},
        {Output(longName + ".csv"),
         QStringLiteral("%1.csv cannot be written: its name is %2 bytes long, longer than the %3 its folder allows.")
             .arg(QString::fromStdString(longName))
             .arg(nameMax + 1)
             .arg(nameMax)},
        {Output(longestName + ".csv"),
         QStringLiteral("%1.csv cannot be written: its path is %2 bytes long, longer than the 259 a download takes.")
             .arg(QString::fromStdString(longestName))
             .arg(Output(longestName + ".csv").size())},
        {Output("ordner.csv"), QStringLiteral("ordner.csv is a folder.\n\nChoose the name of a file.")},
    };
    ScopedUnprivileged unprivileged;
    ASSERT_TRUE(unprivileged.IsHeld()) << kRootsRightsKept;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed.substr(0, 300));
        peer.ClearRequests();
        m_boxes.clear();
        ASSERT_NO_FATAL_FAILURE(SaveFiltered(filtered, c.typed));
        EXPECT_EQ(boxTexts(), QStringList{QStringLiteral("Filtered Data Save: ") + c.box});
        CFileChildDialog* save = ShownSave(filtered);
        ASSERT_NE(save, nullptr) << "the dialog stays for another name";
        qobject_cast<QPushButton*>(plat::ui::findControl(save, 2))->click();
        pumpEvents();
        EXPECT_EQ(RequestCodes(), std::vector<std::uint16_t>{}) << "nothing is fetched";
        ASSERT_EQ(Listing(), listing);
        ASSERT_EQ(listing->GetFilteredDialog(), filtered);
        EXPECT_EQ(OutputFiles(), standing);
        EXPECT_EQ(readOnly.Files(), std::vector<std::string>{});
        EXPECT_EQ(RememberedDownload(), remembered);
    }
    m_boxes.clear();
    ASSERT_NO_FATAL_FAILURE(SaveFiltered(filtered, Output("tag.csv")));
    ASSERT_TRUE(waitUntil([&] { return Listing() == nullptr; }));
    pumpEvents();
    EXPECT_EQ(boxTexts(), QStringList {QStringLiteral("Data Download: Selected data file download completed successfully")});
    EXPECT_EQ(ReadFile(Output("tag.csv")), Converted(SessionFolder(name), ','));
    EXPECT_EQ(RememberedDownload(), Output("x.csv"));
}

// The output cannot be opened once the session has come in: the name asked
// for again is held to the formats a filtered download writes, as the first
// was (a raw copy would hold every file fetched, not the window), and the
// session is written under the one taken.
TEST_F(FilteredDownloadTest, OnlineTheNameAskedForAgainTakesOnlyAFormatAFilteredDownloadWrites)
{
    ASSERT_TRUE(DownloadFits(m_out.path(), "nur-lesen/messung.csv"));
    const SessionDescription d = Day(kStart);
    connect();
    const std::string name = AddSession(d, d.startSeconds + 24 * 3600);
    CFilteredDownloadDialog* filtered = OpenFilteredOnline();
    ASSERT_NE(filtered, nullptr);
    LockableFolder folder(Output("nur-lesen"));
    ScopedUnprivileged unprivileged;
    ASSERT_TRUE(unprivileged.IsHeld()) << kRootsRightsKept;
    StatusTap tap;
    tap.onText = [&folder](const QString& text) {
        if (text.startsWith(QStringLiteral("Filtering ")))
            folder.Lock();
    };
    ASSERT_NO_FATAL_FAILURE(SaveFiltered(filtered, folder.In("messung.csv")));
    ASSERT_TRUE(SecondNameAsked());
    CFileChildDialog* again = Listing()->GetSaveDialog();
    m_boxes.clear();
    AnswerSave(again, Output("messung.xid"));
    EXPECT_EQ(boxTexts(), QStringList{QStringLiteral("Filtered Data Save: messung.xid names no format the download "
                                                     "writes.\n\nChoose a name ending in one of these:\n"
                                                     "Comma separated (*.csv)\nTab separated (*.tsv)\n"
                                                     "Space justified (*.txt)")});
    ASSERT_EQ(Listing()->GetSaveDialog(), again);
    EXPECT_TRUE(again->isVisible()) << "the dialog stays for another name";
    EXPECT_FALSE(std::filesystem::exists(Output("messung.xid")));
    m_boxes.clear();
    AnswerSave(again, Output("tag.csv"));
    ASSERT_TRUE(waitUntil([&] { return Listing() == nullptr; }));
    pumpEvents();
    EXPECT_EQ(ReadFile(Output("tag.csv")), Converted(SessionFolder(name), ','));
    EXPECT_EQ(folder.Files(), std::vector<std::string>{});
    EXPECT_EQ(OutputFiles(), (std::vector<std::string>{"nur-lesen", "tag.csv"}));
}

// The window keeps answering while a session comes in, and closing it
// mid-download leaves no output and no work files. The peer holds each
// block until the test lets it go; the program's event loop must turn (at
// its own level, not in a loop nested in a handler) while every block is
// awaited.
TEST_F(FilteredDownloadTest, DialogsStayResponsiveDuringADownload)
{
    ASSERT_TRUE(DownloadFits(m_out.path(), "slow.csv"));
    const SessionDescription d = Day(kStart);
    connect();
    AddSession(d, d.startSeconds + 24 * 3600);
    CDataListingDialog* listing = OpenListing();
    ASSERT_NE(listing, nullptr);
    struct Gate {
        std::mutex mutex;
        std::condition_variable changed;
        int arrived = 0;   // block requests the peer has received
        int released = 0;  // answers the test has let go
        bool open = false;
    };
    auto gate = std::make_shared<Gate>();
    const loggersim::ReplyHandler standard = loggersim::DefaultReplyTable()[loggersim::TSM_FILEGET];
    peer.SetHandler(loggersim::TSM_FILEGET, [gate, standard](const loggersim::ReceivedRequest& request,
                                                            loggersim::ReplyContext& context) {
        std::unique_lock lock(gate->mutex);
        const int mine = ++gate->arrived;
        gate->changed.wait(lock, [&] { return gate->open || gate->released >= mine; });
        lock.unlock();
        return standard(request, context);
    });
    auto let = [&](auto&& f) {
        {
            const std::lock_guard lock(gate->mutex);
            f(*gate);
        }
        gate->changed.notify_all();
    };
    auto arrived = [&] {
        const std::lock_guard lock(gate->mutex);
        return gate->arrived;
    };
    // Each turn of the event loop notes which block was awaited, and at what depth of loops.
    const int level = QThread::currentThread()->loopLevel();
    std::set<int> awaitedWhileTurning;
    int deepest = level;
    QTimer beat;
    QObject::connect(&beat, &QTimer::timeout, [&] {
        awaitedWhileTurning.insert(arrived());
        deepest = std::max(deepest, QThread::currentThread()->loopLevel());
    });
    beat.start(0);
    Press(listing, CDataListingDialog::IDC_DOWNLOAD);
    ASSERT_NO_FATAL_FAILURE(Save(Output("slow.csv")));
    constexpr int kBlocks = 8;
    for (int block = 1; block <= kBlocks; ++block) {
        ASSERT_TRUE(waitUntil([&] { return awaitedWhileTurning.count(block) != 0; }))
            << "no turn of the event loop while block " << block << " was awaited";
        let([&](Gate& g) { g.released = block; });
    }
    EXPECT_EQ(deepest, level) << "no event loop nested in a handler";
    ASSERT_NE(Listing(), nullptr);
    // Close is disabled while busy; the window's close still ends the download.
    Listing()->close();
    pumpEvents();
    ASSERT_TRUE(waitUntil([&] { return Listing() == nullptr; }));
    beat.stop();
    let([](Gate& g) { g.open = true; });
    // The answer held last is still on its way: it finds no dialog.
    ASSERT_TRUE(peertest::Quiet(peer));
    pumpEvents();
    peer.ResetReply(loggersim::TSM_FILEGET);
    EXPECT_TRUE(OutputFiles().empty());
    EXPECT_TRUE(WorkFiles().empty());
    EXPECT_EQ(SessionsOnLogger(), 1u);
}
