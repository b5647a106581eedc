/*
 * Drives the card manager's listing, download and erase requests against a made-up card and checks
 * the files, the posted messages and the notices that come of them. In most tests the worker has
 * no thread of its own: requests are queued first and then handled on the test's thread by pumping
 * the queue, so results can be checked straight after. A recording window keeps what the worker
 * posts, and its callback can cancel a run from the middle of a download. Expected text comes from
 * converting the same session directly. The row, name and percentage helpers are tested on their
 * own, without a card.
 */
#include "CardDownloadNames.h"
#include "CardFolders.h"
#include "CardManager.h"
#include "CardManagerWorkerThread.h"
#include "CardTestSupport.h"
#include "DownloadRoom.h"
#include "LoggerTextSessions.h"
#include "ScopedLocale.h"
#include "ScopedTimeZone.h"
#include "UserLocale.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;
using cardtest::Card;
using cardtest::ReadText;
using cardtest::SetCardSetting;

namespace {

constexpr std::uint32_t kJan = 1484685005;   // 2017-01-17 20:30:05 UTC

class CardManagerTest : public ::testing::Test {
protected:
    // Runs after the fixture's members are built and before the test body. The manager is made on
    // demand in the body, so it finds the profile folder already set.
    void SetUp() override
    {
        setenv("BRACKWEN_PROFILE_DIR", (m_Profile.path() / "config").string().c_str(), 1);
        fs::create_directories(m_Profile.path() / "config");
    }
    void TearDown() override { unsetenv("BRACKWEN_PROFILE_DIR"); }

    // The manager with its worker left to the test, reporting to m_Window.
    CCardManager& Manager()
    {
        // Made on the first call and not in SetUp, so that a test can fill the card or change
        // settings before the manager exists.
        if (!m_Manager) {
            m_Manager = std::make_unique<CCardManager>(false);
            m_Manager->SetNoticeSink([this](const std::string& text, const std::string& title) {
                m_Notices.push_back(title + ": " + text);
            });
            // The window's handle reaches the worker as a queued message. Pumping it here means
            // the worker knows its target before a test queues its first request.
            m_Manager->Worker()->postThreadMessage(WM_CARD_SET_TARGET, 0,
                                                   static_cast<plat::LPARAM>(m_Window.Handle()));
            m_Manager->Worker()->pumpPending();
        }
        return *m_Manager;
    }
    // Handles the queued requests on the calling thread. The window's callback therefore runs
    // inside this call, and the tests need no waiting before they check the outcome.
    void Run() { Manager().Worker()->pumpPending(); }

    // The result tells whether the request was queued, not whether the download worked: 0 comes
    // back even for an output folder that does not exist, and the failure follows as
    // WM_CARD_ABORTED during Run.
    int Download(const std::string& name, const std::string& output, int kind, int erase = 0, CardRun run = 0)
    {
        CardDownloadRequest request;
        request.run = run;
        // A name longer than the fixed array is cut, and the array is still ended with a null.
        std::snprintf(request.sessionName, sizeof request.sessionName, "%s", name.c_str());
        request.outputPath = output;
        request.outputKind = kind;
        return Manager().QueueDownload(request, erase);
    }
    std::string Out(const std::string& name) const { return (m_Out.path() / name).string(); }
    std::vector<std::string> OutputFiles() const
    {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(m_Out.path()))
            names.push_back(e.path().filename().string());
        // A directory is read in no set order. Part numbers are padded to six digits, so sorting
        // by name also puts the parts in their own order.
        std::sort(names.begin(), names.end());
        return names;
    }
    std::string Converted(const std::string& name, char mode) const
    {
        // Reads the session from the card folder, so it must be called before a download that
        // erases the session has run.
        return sessiontest::Convert((m_Card.Log() / name).string(), mode).text;
    }

    sessiontest::TempFolder m_Profile;
    sessiontest::TempFolder m_Out;
    Card m_Card;
    cardtest::RecordingWindow m_Window;
    // Declared after the folders, the card and the window, so it is destroyed before them and
    // never outlives the window it posts to.
    std::unique_ptr<CCardManager> m_Manager;
    std::vector<std::string> m_Notices;
};

TEST_F(CardManagerTest, ListsEverySessionFolderWithItsKindTimesAndSize)
{
    const std::string a = m_Card.AddSession(Card::Session(kJan, 600, 0), kJan + 600);
    // No second argument here, so this session has no stop time and its entry is expected to show
    // 0.
    const std::string b = m_Card.AddSession(Card::Session(kJan + 86400, 100, 1));
    const std::string c = m_Card.AddSession(Card::Session(kJan + 2 * 86400, 5000, 2), kJan + 2 * 86400 + 5000);
    std::ofstream(m_Card.Log() / "NOTES") << "not a session";
    fs::create_directories(m_Card.Log() / "TOOLONGNAME");   // does not fit the entry's name

    CCardManager& card = Manager();
    // Three sessions and the plain file NOTES make four; the folder with the long name is not
    // counted.
    EXPECT_EQ(card.CountLoggerFolders(), 4);
    EXPECT_TRUE(card.HasLoggerFolders());
    EXPECT_FALSE(card.IsBusy());
    ASSERT_EQ(card.ListLoggerFolders(), 0);
    ASSERT_EQ(card.GetFolderCount(), 4);

    struct Expected {
        std::string name;
        std::uint32_t kind;
        std::uint32_t start;
        std::uint32_t stop;
    };
    const Expected expected[] = {{a, 0x8200, kJan, kJan + 600},
                                 {b, 0x8201, kJan + 86400, 0},
                                 {c, 0x8202, kJan + 2 * 86400, kJan + 2 * 86400 + 5000}};
    // Entries are checked by index, so this also fixes the order of the list: the three sessions
    // by their start, then NOTES at index 3.
    for (int i = 0; i < 3; ++i) {
        CCardFolderEntry entry;
        ASSERT_EQ(card.GetFolderEntry(i, entry), 0);
        SCOPED_TRACE(expected[i].name);
        EXPECT_STREQ(entry.m_Name, expected[i].name.c_str());
        // The mask drops bits 4 to 7, so an id such as 0x8230 would still match 0x8200.
        EXPECT_EQ(entry.m_SessionId & 0xFF0F, expected[i].kind);
        EXPECT_EQ(entry.m_StartTime, expected[i].start);
        EXPECT_EQ(entry.m_StopTime, expected[i].stop);
        std::uint32_t size = 0;
        // The expected size is the sum of the .TSD files; other files in the session folder do not
        // count.
        for (const auto& f : fs::directory_iterator(m_Card.Log() / expected[i].name))
            if (f.path().extension() == ".TSD")
                size += static_cast<std::uint32_t>(f.file_size());
        EXPECT_EQ(entry.m_DataSize, size);
        // Without this, a session with no data files would pass the comparison above as 0 equal to
        // 0.
        EXPECT_GT(size, 0u);
    }
    // A plain file is listed like a folder, with getSessionID's failure.
    CCardFolderEntry file;
    ASSERT_EQ(card.GetFolderEntry(3, file), 0);
    EXPECT_STREQ(file.m_Name, "NOTES");
    EXPECT_EQ(file.m_SessionId, 0xFFFFFFFFu);
    EXPECT_EQ(file.m_DataSize, 0u);
    // Four entries have the indexes 0 to 3, so 4 is the first one refused.
    EXPECT_EQ(card.GetFolderEntry(4, file), 1);
    EXPECT_TRUE(m_Notices.empty());
}

TEST_F(CardManagerTest, TheDriveComesFromTheSettingsAndItsLogFolderInAnyCase)
{
    // From here the card has its folder in capitals, and the returned path must carry the name as
    // it stands on the card.
    fs::rename(m_Card.Log(), m_Card.Folder() / "LOG");
    CCardManager& card = Manager();
    EXPECT_EQ(card.GetLogFolder(), 0);   // "F:" when the key is missing
    EXPECT_EQ(card.GetLogFolderText(), (m_Card.Folder() / "LOG").string());
    EXPECT_TRUE(card.IsDriveRemovable());
    EXPECT_TRUE(card.IsCardInstalled());

    // Another letter with no medium of its own and no map entry: the one card.
    SetCardSetting("DriveLetter", "G:");
    EXPECT_EQ(card.GetLogFolder(), 0);
    EXPECT_EQ(card.GetLogFolderText(), (m_Card.Folder() / "LOG").string());

    // Mapped elsewhere: a folder that is no mount point.
    std::ofstream(m_Card.Root() / "card-drives.conf") << "G:=" << m_Out.str() << "\n";
    EXPECT_FALSE(card.IsDriveRemovable());
    EXPECT_FALSE(card.IsCardInstalled());
    // The list has not been cleared since the start, so this single notice is all that the calls
    // up to here have given.
    EXPECT_EQ(m_Notices, std::vector<std::string>{"Compact Flash Card: Card not installed"});
    m_Notices.clear();

    // Taken out of the reader.
    SetCardSetting("DriveLetter", "F:");
    m_Card.Unmount();
    EXPECT_FALSE(card.IsDriveRemovable());
    EXPECT_FALSE(card.IsCardInstalled());
    // The result is not looked at: what matters is the text and the hint that can be read after
    // the look-up on a missing card.
    card.GetLogFolder();
    // Named as this system looks for it, not as a Windows drive.
    EXPECT_EQ(card.GetLogFolderText(), "Log on a card under " + (m_Card.Root() / "media/user").string());
    EXPECT_EQ(card.GetLogFolderHint(), "A card folder is set for F: in " + (m_Card.Root() / "card-drives.conf").string() +
                                           ", as F:=" + (m_Card.Root() / "media/user").string() + "/CARD");
    // A missing card counts as no folders, not as an error value.
    EXPECT_EQ(card.CountLoggerFolders(), 0);
}

TEST_F(CardManagerTest, AnEmptyDriveLetterIsToldAndQueuesNothing)
{
    m_Card.AddSession(Card::Session(kJan, 10));
    SetCardSetting("DriveLetter", "");
    CCardManager& card = Manager();
    EXPECT_EQ(card.GetLogFolder(), 1);
    EXPECT_FALSE(card.IsDriveRemovable());
    EXPECT_FALSE(card.IsCardInstalled());
    // Refused while queuing, so there is nothing for Run to handle and no message for the window.
    EXPECT_EQ(Download(loggersim::SessionTimeCode(kJan), Out("x.csv"), kCardOutputCsv), 1);
    Run();
    EXPECT_TRUE(m_Window.Codes().empty());
    // Four calls were made without a drive letter: the folder look-up, the two drive checks and
    // the download. Each is expected to tell the user once.
    EXPECT_EQ(m_Notices.size(), 4u);
    for (const std::string& n : m_Notices)
        EXPECT_EQ(n, "Compact Flash Card: Drive not Specified");
    EXPECT_TRUE(OutputFiles().empty());
}

TEST_F(CardManagerTest, TextDownloadsAreTheConvertersOutputInOnePart)
{
    ASSERT_TRUE(DownloadFits(m_Out.path(), "Jan-000000.csv"));
    const std::string name = m_Card.AddSession(Card::Session(kJan, 3000));
    for (const auto& [kind, mode, file] :
         {std::tuple{kCardOutputCsv, ',', "Jan.csv"}, std::tuple{kCardOutputText, '\t', "Jan.txt"}}) {
        // Cleared for each round, so that the message codes and the progress belong to one
        // download.
        m_Window.Clear();
        ASSERT_EQ(Download(name, Out(file), kind), 0);
        Run();
        // Codes leaves out the progress messages, which are asked for separately below; Messages
        // holds both kinds.
        EXPECT_EQ(m_Window.Codes(), (std::vector<std::uint32_t>{WM_CARD_DOWNLOADING, WM_CARD_DOWNLOAD_DONE}));
        EXPECT_EQ(m_Window.Messages().front().name, name);
        const std::vector<int> progress = m_Window.Progress();
        ASSERT_FALSE(progress.empty());
        EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
        EXPECT_LE(progress.back(), 100);
        std::string part = file;
        // The number goes before the four characters of the ending, so Jan.csv becomes
        // Jan-000000.csv. An output in one part carries its number too.
        part.insert(part.size() - 4, "-000000");
        EXPECT_EQ(ReadText(Out(part)), Converted(name, mode)) << part;
    }
    EXPECT_EQ(OutputFiles(), (std::vector<std::string>{"Jan-000000.csv", "Jan-000000.txt"}));
    EXPECT_TRUE(fs::exists(m_Card.Log() / name));
}

TEST_F(CardManagerTest, ALimitSplitsTheTextAtLineEndsAndRepeatsTheHeader)
{
    ASSERT_TRUE(DownloadFits(m_Out.path(), "Jan-000000.csv"));
    const std::string name = m_Card.AddSession(Card::Session(kJan, 800));
    const std::string whole = Converted(name, ',');
    std::size_t headerEnd = 0;
    for (int i = 0; i < 17; ++i)
        headerEnd = whole.find('\n', headerEnd) + 1;
    const std::string header = whole.substr(0, headerEnd);

    for (const char* limit : {"4", "0"}) {
        SCOPED_TRACE(limit);
        // Parts left from the round before would be listed with the new ones and upset the count
        // and the joined text.
        for (const auto& f : fs::directory_iterator(m_Out.path()))
            fs::remove(f.path());
        SetCardSetting("LimitOutputFileSize", "1");
        SetCardSetting("OutputFileSizeLimit", limit);
        ASSERT_EQ(Download(name, Out("Jan.csv"), kCardOutputCsv), 0);
        Run();
        const std::vector<std::string> parts = OutputFiles();
        // More than three parts prove that the limit took effect, also for a limit of 0.
        ASSERT_GT(parts.size(), 3u);
        std::string joined;
        for (std::size_t i = 0; i < parts.size(); ++i) {
            char expectedName[32];
            std::snprintf(expectedName, sizeof expectedName, "Jan-%06d.csv", static_cast<int>(i));
            ASSERT_EQ(parts[i], expectedName);
            const std::string text = ReadText(Out(parts[i]));
            if (i > 0) {
                ASSERT_EQ(text.compare(0, header.size(), header), 0) << parts[i];
                // Later parts open with a copy of the header. It is cut off here, so that the
                // joined parts can equal the unsplit text.
                joined += text.substr(header.size());
            } else {
                joined += text;
            }
            // The last part is left out, as it ends wherever the session's text ends.
            if (i + 1 < parts.size()) {
                EXPECT_EQ(text.back(), '\n') << parts[i];
            }
            if (std::string(limit) == "4") {
                // A part may pass the limit of 4 KB by up to 1 KB, so 5120 bytes is the most
                // allowed.
                EXPECT_LE(text.size(), 4096u + 1024u) << parts[i];
            }
        }
        EXPECT_EQ(joined, whole);
    }
}

// A card's session converted to text is a file for people: UTF-8, the
// logger's texts of its header and events converted; split into parts at
// the file's own line ends, each part UTF-8 and opening with the header.
TEST_F(CardManagerTest, ConvertedCardSessionsAreUtf8InEveryPart)
{
    ASSERT_TRUE(DownloadFits(m_Out.path(), "run-000000.csv"));
    std::uint32_t day = 0;
    for (const sessiontest::SessionTexts& t : sessiontest::LoggerTextSessions()) {
        SCOPED_TRACE(t.what);
        loggersim::SessionDescription d = sessiontest::WithTexts(t);
        // Each session starts a day after the one before, so that all of them can lie on the card
        // side by side.
        d.startSeconds = kJan + 86400 * day++;
        d.scans = 300;
        const std::string name = m_Card.AddSession(d);
        const std::string whole = Cp1252ToUtf8(Converted(name, ','));
        ASSERT_TRUE(IsUtf8(whole));
        // Makes sure the session's special text really is in the output; the comparisons below
        // would prove little about it otherwise.
        ASSERT_NE(whole.find(sessiontest::Shown(t.unitName, sessiontest::kHeaderTextChars)), std::string::npos);
        std::size_t headerEnd = 0;
        for (int i = 0; i < 17; ++i)
            headerEnd = whole.find('\n', headerEnd) + 1;
        const std::string header = whole.substr(0, headerEnd);
        for (const char* limit : {"16", "0"}) {
            SCOPED_TRACE(limit);
            for (const auto& f : fs::directory_iterator(m_Out.path()))
                fs::remove(f.path());
            SetCardSetting("LimitOutputFileSize", "1");
            SetCardSetting("OutputFileSizeLimit", limit);
            ASSERT_EQ(Download(name, Out("run.csv"), kCardOutputCsv), 0);
            Run();
            const std::vector<std::string> parts = OutputFiles();
            // These short sessions fit within a limit of 16 and give one part, while a limit of 0
            // must split them.
            ASSERT_EQ(parts.size() > 1, std::string(limit) == "0");
            std::string joined;
            for (std::size_t i = 0; i < parts.size(); ++i) {
                const std::string text = ReadText(Out(parts[i]));
                EXPECT_TRUE(IsUtf8(text)) << parts[i];
                if (i == 0) {
                    joined += text;
                    continue;
                }
                // Every later part repeats the header and headings.
                ASSERT_EQ(text.compare(0, header.size(), header), 0) << parts[i];
                joined += text.substr(header.size());
            }
            EXPECT_EQ(joined, whole);
        }
        // Only the switch is turned off. The size limit still stands at 0 from the last round, so
        // the single whole file below shows that it has no effect then.
        SetCardSetting("LimitOutputFileSize", "0");
        for (const auto& f : fs::directory_iterator(m_Out.path()))
            fs::remove(f.path());
        ASSERT_EQ(Download(name, Out("run.csv"), kCardOutputCsv), 0);
        Run();
        EXPECT_EQ(ReadText(Out("run-000000.csv")), whole);
    }
}

TEST_F(CardManagerTest, PartNamesHeaderLinesAndSplits)
{
    EXPECT_EQ(CCardManagerWorkerThread::PartFileName("/d/Jan.csv", 0), "/d/Jan-000000.csv");
    EXPECT_EQ(CCardManagerWorkerThread::PartFileName("/d/Jan.csv", 3), "/d/Jan-000003.csv");
    // The number is put four characters from the end. This name has just three, so it goes to the
    // front.
    EXPECT_EQ(CCardManagerWorkerThread::PartFileName("a.b", 12), "-000012a.b");

    // A header longer than a block is gathered across blocks.
    std::string header;
    std::string lines;
    for (int i = 0; i < 20; ++i)
        lines += "line " + std::to_string(i) + "\r\n";
    EXPECT_FALSE(CCardManagerWorkerThread::ExtractHeaderLines(header, lines.data(), 30));
    EXPECT_TRUE(CCardManagerWorkerThread::ExtractHeaderLines(header, lines.data() + 30, lines.size() - 30));
    EXPECT_EQ(header, lines.substr(0, lines.find("line 17")));

    // The result is the number of bytes up to and including the last line end: it is at index 5
    // here, so 6 bytes can be written and "ef" is held back.
    EXPECT_EQ(CCardManagerWorkerThread::SplitAtLastLineEnd("ab\ncd\nef", 8), 6u);
    EXPECT_EQ(CCardManagerWorkerThread::SplitAtLastLineEnd("ab\ncd\n", 6), 6u);
    // With no line end in the block there is no place to split, and the result is 0.
    EXPECT_EQ(CCardManagerWorkerThread::SplitAtLastLineEnd("abcdef", 6), 0u);
}

TEST_F(CardManagerTest, ARawCopyJoinsTheFilesOldestFirst)
{
    ASSERT_TRUE(DownloadFits(m_Out.path(), "Jan.xid"));
    loggersim::SessionDescription d = Card::Session(kJan, 4000);
    // Small files make the session spread over several, so that the order of joining can be seen.
    d.blocksPerFile = 2;
    const std::string name = m_Card.AddSession(d, kJan + 4000);
    const fs::path folder = m_Card.Log() / name;
    std::vector<fs::path> files;
    for (const auto& f : fs::directory_iterator(folder))
        files.push_back(f.path());
    ASSERT_GE(files.size(), 4u);
    // Dates in the reverse of the name order.
    std::sort(files.begin(), files.end(), std::greater<>());
    const auto now = fs::file_time_type::clock::now();
    std::string expected;
    for (std::size_t i = 0; i < files.size(); ++i) {
        // File i is dated i minutes after a point 100 hours ago. All dates lie in the past, and
        // the last name gets the oldest date, so joining by name would give a different result.
        fs::last_write_time(files[i], now - std::chrono::hours(100) + std::chrono::minutes(i));
        expected += ReadText(files[i]);
    }
    ASSERT_EQ(Download(name, Out("Jan.xid"), kCardOutputRaw, 1), 0);
    Run();
    // The erase starts after the download is reported done, never before it.
    EXPECT_EQ(m_Window.Codes(), (std::vector<std::uint32_t>{WM_CARD_DOWNLOADING, WM_CARD_DOWNLOAD_DONE,
                                                            WM_CARD_DELETING, WM_CARD_DELETE_DONE}));
    EXPECT_EQ(ReadText(Out("Jan.xid")), expected);
    for (int p : m_Window.Progress()) {
        EXPECT_GE(p, 0);
        EXPECT_LE(p, 100);
    }
    // Erased after the success, and wholly.
    EXPECT_FALSE(fs::exists(folder));
    // For an erase that is done, a wParam of 0 means that nothing stayed behind.
    EXPECT_EQ(m_Window.Messages().back().wParam, 0u);
}

TEST_F(CardManagerTest, AFileDatedAheadIsLeftOutAndTheCopyFailsSoNothingIsErased)
{
    ASSERT_TRUE(DownloadFits(m_Out.path(), "Jan.xid"));
    const std::string name = m_Card.AddSession(Card::Session(kJan, 200), kJan + 200);
    const fs::path event = m_Card.Log() / name / (loggersim::SessionTimeCode(kJan + 200) + ".TSE");
    // Two hours ahead of the clock, while the session's other files keep dates that are not in the
    // future.
    fs::last_write_time(event, fs::file_time_type::clock::now() + std::chrono::hours(2));
    ASSERT_EQ(Download(name, Out("Jan.xid"), kCardOutputRaw, 1), 0);
    Run();
    EXPECT_EQ(m_Window.Codes(), (std::vector<std::uint32_t>{WM_CARD_DOWNLOADING, WM_CARD_ABORTED}));
    EXPECT_EQ(m_Window.Messages().back().wParam, kCardFailed);
    EXPECT_TRUE(fs::exists(event));
    // What could be copied is kept.
    EXPECT_EQ(ReadText(Out("Jan.xid")).find("event"), std::string::npos);
    // An empty output would also pass the check above, so this makes sure that something was
    // copied.
    EXPECT_GT(ReadText(Out("Jan.xid")).size(), 0u);
}

TEST_F(CardManagerTest, FailuresAndCancelsKeepTheSessionOnTheCard)
{
    ASSERT_TRUE(DownloadFits(m_Out.path(), "later-000000.csv"));
    const std::string name = m_Card.AddSession(Card::Session(kJan, 3000));
    CCardManager& card = Manager();

    // An output that cannot be made.
    EXPECT_EQ(Download(name, m_Out.str() + "/missing/run.csv", kCardOutputCsv, 1), 0);
    EXPECT_EQ(Download(name, m_Out.str() + "/missing/run.xid", kCardOutputRaw, 1), 0);
    // A session folder without its files.
    fs::create_directories(m_Card.Log() / "11111111");
    EXPECT_EQ(Download("11111111", Out("empty.csv"), kCardOutputCsv, 1), 0);
    EXPECT_EQ(Download("11111111", Out("empty.xid"), kCardOutputRaw, 1), 0);
    Run();
    for (const cardtest::Posted& p : m_Window.Messages()) {
        if (p.message == WM_CARD_ABORTED) {
            EXPECT_EQ(p.wParam, kCardFailed);
        }
    }
    const std::vector<std::uint32_t> codes = m_Window.Codes();
    // Four requests were queued, and each must end in one abort, with no erase although each asked
    // for it.
    EXPECT_EQ(std::count(codes.begin(), codes.end(), WM_CARD_ABORTED), 4);
    EXPECT_EQ(std::count(codes.begin(), codes.end(), WM_CARD_DELETING), 0);
    EXPECT_TRUE(OutputFiles().empty());

    // Cancelled during the conversion: the block in hand is written and kept.
    m_Window.Clear();
    const CardRun cancelled = card.BeginRun();
    // The callback is called while Run is handling the download, so the cancel comes after the
    // first progress message, in the middle of the work.
    m_Window.OnPosted([&](const cardtest::Posted& p) {
        if (p.message == WM_CARD_PROGRESS)
            card.CancelRun(cancelled);
    });
    EXPECT_EQ(Download(name, Out("cut.csv"), kCardOutputCsv, 1, cancelled), 0);
    // Belongs to the run that the first download's progress cancels, so it is dropped when its
    // turn comes: one abort, with no WM_CARD_DOWNLOADING before it.
    EXPECT_EQ(Download(name, Out("later.csv"), kCardOutputCsv, 1, cancelled), 0);
    Run();
    EXPECT_EQ(m_Window.Codes(),
              (std::vector<std::uint32_t>{WM_CARD_DOWNLOADING, WM_CARD_ABORTED, WM_CARD_ABORTED}));
    // Index 2 because Messages also holds the progress message: downloading, progress, abort of
    // the first request, abort of the second.
    EXPECT_EQ(m_Window.Messages()[2].wParam, kCardCancelledConversion);
    EXPECT_EQ(m_Window.Messages().back().wParam, kCardCancelledBeforeStart);
    const std::string cut = ReadText(Out("cut-000000.csv"));
    EXPECT_GT(cut.size(), 1024u);
    EXPECT_LE(cut.size(), 2048u);
    // What was kept must be an unchanged beginning of the full text, not merely text of the right
    // length.
    EXPECT_EQ(Converted(name, ',').compare(0, cut.size(), cut), 0);
    EXPECT_FALSE(fs::exists(Out("later-000000.csv")));

    // The cancel holds for its run, whatever run begins after, and for no
    // other; a raw copy stops before its next file.
    m_Window.Clear();
    m_Window.OnPosted({});
    EXPECT_EQ(Download(name, Out("still.xid"), kCardOutputRaw, 1, cancelled), 0);
    Run();
    EXPECT_EQ(m_Window.Codes(), (std::vector<std::uint32_t>{WM_CARD_ABORTED}));
    EXPECT_FALSE(fs::exists(Out("still.xid")));
    // HEADER gets the oldest date and is copied first. The cancel at the first progress message
    // then leaves exactly that file in the output.
    for (const auto& f : fs::directory_iterator(m_Card.Log() / name))
        fs::last_write_time(f.path(), fs::file_time_type::clock::now() -
                                          std::chrono::hours(f.path().filename() == "HEADER" ? 2 : 1));
    m_Window.Clear();
    const CardRun copy = card.BeginRun();
    m_Window.OnPosted([&](const cardtest::Posted& p) {
        if (p.message == WM_CARD_PROGRESS)
            card.CancelRun(copy);
    });
    EXPECT_EQ(Download(name, Out("part.xid"), kCardOutputRaw, 1, copy), 0);
    Run();
    EXPECT_EQ(m_Window.Codes(), (std::vector<std::uint32_t>{WM_CARD_DOWNLOADING, WM_CARD_ABORTED}));
    EXPECT_EQ(m_Window.Messages().back().wParam, kCardCancelledCopy);
    EXPECT_EQ(ReadText(Out("part.xid")), ReadText(m_Card.Log() / name / "HEADER"));
    EXPECT_TRUE(fs::exists(m_Card.Log() / name / "HEADER"));
}

TEST_F(CardManagerTest, ErasesTellWhatStayedAndKeepProgressInRange)
{
    const std::string a = m_Card.AddSession(Card::Session(kJan, 300), kJan + 300);
    const std::string b = m_Card.AddSession(Card::Session(kJan + 86400, 300));
    // A file the erase leaves alone, so that the folder cannot be emptied and has to stay.
    std::ofstream(m_Card.Log() / b / ".hidden") << "x";
    std::ofstream(m_Card.Log() / "PLAIN") << "x";
    CCardManager& card = Manager();
    EXPECT_EQ(card.QueueDelete(0, a), 0);   // less than 32 KB: no file expected
    EXPECT_EQ(card.QueueDelete(1, b), 0);
    EXPECT_EQ(card.QueueDelete(1, "PLAIN"), 0);
    // Taken as a path, this name would lead out of the log folder to the card itself. The request
    // is queued but must end with 1 and remove nothing.
    EXPECT_EQ(card.QueueDelete(1, ".."), 0);
    Run();
    std::vector<std::uint32_t> done;
    for (const cardtest::Posted& p : m_Window.Messages())
        if (p.message == WM_CARD_DELETE_DONE)
            done.push_back(static_cast<std::uint32_t>(p.wParam));
    // In the order of queuing: the first session went wholly, while the one with the hidden file,
    // the plain file and the parent folder each report 1.
    EXPECT_EQ(done, (std::vector<std::uint32_t>{0, 1, 1, 1}));
    for (int p : m_Window.Progress()) {
        EXPECT_GE(p, 0);
        EXPECT_LE(p, 100);
    }
    EXPECT_FALSE(fs::exists(m_Card.Log() / a));
    EXPECT_TRUE(fs::exists(m_Card.Log() / b / ".hidden"));
    // The erase does not stop at what it leaves: the session's other files are gone even though
    // its folder stays.
    EXPECT_FALSE(fs::exists(m_Card.Log() / b / "HEADER"));
    EXPECT_TRUE(fs::exists(m_Card.Log() / "PLAIN"));
    EXPECT_TRUE(fs::exists(m_Card.Log()));
}

TEST_F(CardManagerTest, MessagesForAWindowThatIsGoneAreFreedAndNothingIsPosted)
{
    ASSERT_TRUE(DownloadFits(m_Out.path(), "Jan-000000.csv"));
    const std::string name = m_Card.AddSession(Card::Session(kJan, 300));
    CCardManager& card = Manager();
    // Destroyed after the worker was given its handle, so the worker still holds a target that no
    // longer exists.
    m_Window.Destroy();
    EXPECT_EQ(Download(name, Out("Jan.csv"), kCardOutputCsv, 1), 0);
    Run();
    EXPECT_TRUE(m_Window.Messages().empty());
    EXPECT_TRUE(fs::exists(Out("Jan-000000.csv")));
    // The download and the erase are carried through without a window to report to.
    EXPECT_FALSE(fs::exists(m_Card.Log() / name));
    // Requests still queued when the manager goes are freed with the queue.
    EXPECT_EQ(card.QueueDelete(1, name), 0);
    EXPECT_EQ(Download(name, Out("Feb.csv"), kCardOutputCsv), 0);
    m_Manager.reset();
}

TEST_F(CardManagerTest, TheRunningWorkerStopsPromptlyAndIsJoined)
{
    const std::string name = m_Card.AddSession(Card::Session(kJan, 20000));
    // Made without the false argument, so this manager starts a worker thread of its own. It has
    // no window and no notice sink.
    auto card = std::make_unique<CCardManager>();
    ASSERT_NE(card->GetWorkerThreadId(), 0u);
    // Twenty long downloads are queued so that the stop can come while there is still work
    // waiting.
    for (int i = 0; i < 20; ++i) {
        CardDownloadRequest request;
        std::snprintf(request.sessionName, sizeof request.sessionName, "%s", name.c_str());
        request.outputPath = Out("run" + std::to_string(i) + ".csv");
        ASSERT_EQ(card->QueueDownload(request, 0), 0);
    }
    EXPECT_EQ(card->StopWorker(), 0);
    EXPECT_EQ(card->GetWorkerThreadId(), 0u);
    // Once the worker is stopped, a new request is refused with 1 instead of waiting in a queue
    // that nobody reads.
    EXPECT_EQ(card->QueueDownload({}, 0), 1);
    // Whatever ran ended whole or not at all: no temporary file is left.
    for (const std::string& f : OutputFiles())
        EXPECT_EQ(f.find(".dvxout"), std::string::npos) << f;
}

TEST(CardRows, ColumnsShowKindTypeTimesSizeAndName)
{
    const ScopedTimeZone utc("UTC0");
    CCardFolderEntry entry;
    std::strcpy(entry.m_Name, "H1HK1E05");
    entry.m_StartTime = kJan;
    const struct {
        std::uint32_t id;
        std::uint32_t size;
        const char* kind;
        const char* type;
        // The size is shown as whole KB plus one: 1023 bytes give 1, 1024 and 2047 give 2, and
        // 5120 give 6.
        const char* kb;
    } cases[] = {{0x8200, 0, "Log To Full", "Sequential", "1"},   {0x8301, 1023, "Rotary", "Sequential", "1"},
                 {0x8202, 1024, "N/A", "Histogram", "2"},          {0x8203, 2047, "N/A", "N/A", "2"},
                 {0xFFFFFFFF, 5 * 1024, "N/A", "N/A", "6"}};
    for (const auto& c : cases) {
        entry.m_SessionId = c.id;
        entry.m_DataSize = c.size;
        const auto row = CardFolderRow(entry);
        EXPECT_EQ(row[0], c.kind) << c.id;
        EXPECT_EQ(row[1], c.type) << c.id;
        EXPECT_EQ(row[4], c.kb) << c.size;
        EXPECT_EQ(row[5], "H1HK1E05");
    }
    EXPECT_EQ(CardFolderRow(entry)[3], "");   // no event file: unknown
}

// The times as the user's locale writes them, as Qt knows it, in UTF-8
// whatever the C library's locale and its character set: "%c" under
// de_DE.ISO-8859-1 wrote "Mär" in one byte for "ä".
TEST(CardRows, TimesShowInTheUsersLocaleWhateverTheCLibrarysCharacterSet)
{
    // Fixes the zone, so that the expected hours and the "UTC" at their end do not depend on the
    // machine.
    const ScopedTimeZone utc("UTC0");
    constexpr std::uint32_t kMar = 1489782605;   // 2017-03-17 20:30:05 UTC
    const struct {
        const char* user;
        const char* library;
        std::uint32_t stop;
        const char* start;
        const char* stopText;
    } cases[] = {
        {"de_DE", kLatin1Locale, kMar, "17.01.17 20:30:05 UTC", "17.03.17 20:30:05 UTC"},
        {"de_DE", kDecimalCommaLocale, kMar, "17.01.17 20:30:05 UTC", "17.03.17 20:30:05 UTC"},
        {"fr_FR", "C", kMar, "17/01/2017 20:30:05 UTC", "17/03/2017 20:30:05 UTC"},
        {"de_DE", kLatin1Locale, 0, "17.01.17 20:30:05 UTC", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.user) + " under " + c.library);
        // The user's locale and the C library's are set apart from each other. The expected texts
        // follow the first, whatever the second is.
        const ScopedUserLocale user(c.user);
        const ScopedLocale library(c.library);
        ASSERT_TRUE(library.IsSet()) << "the locale " << c.library << " is missing: scripts/setup generates it";
        CCardFolderEntry entry;
        std::strcpy(entry.m_Name, "H1HK1E05");
        entry.m_StartTime = kJan;
        entry.m_StopTime = c.stop;
        const auto row = CardFolderRow(entry);
        EXPECT_EQ(row[2], c.start);
        EXPECT_EQ(row[3], c.stopText);
    }
}

// A folder name is the logger's, in its code page: every byte its own
// character, also where the bytes happen to read as UTF-8 ("Ã¼" is not "ü").
TEST(CardRows, SessionNamesAreReadInTheLoggersCodePage)
{
    std::vector<loggertext::TextCase> cases(std::begin(loggertext::kKeptTexts), std::end(loggertext::kKeptTexts));
    // The bytes C3 BC are "ü" in UTF-8 but two characters in the logger's code page, and the two
    // are what must be shown. The literals are split before "ber" because "b" and "e" are hex
    // digits and would be read as part of the escape.
    cases.push_back({"LooksLikeUtf8", "\xC3\x83\xC2\xBC" "ber", "\xC3\xBC" "ber", 0});
    cases.push_back({"DashLooksLikeUtf8", "\xC3\xA2\xE2\x82\xAC\xE2\x80\x9C", "\xE2\x80\x93", 0});
    for (const loggertext::TextCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CardSessionNameText(c.bytes), c.utf8);
    }
    CCardFolderEntry entry;
    // FC becomes "ü" and 80 the euro sign, which take two and three bytes in UTF-8.
    std::strcpy(entry.m_Name, "K\xFChl\x80");
    EXPECT_EQ(CardFolderRow(entry)[5], "K\xC3\xBChl\xE2\x82\xAC");
    std::strcpy(entry.m_Name, "\xC3\xBC" "ber");
    EXPECT_EQ(CardFolderRow(entry)[5], "\xC3\x83\xC2\xBC" "ber");
}

TEST(CardRows, OutputKindsNamesAndExpectedFiles)
{
    // Any ASCII letter case; the card writes no .tsv.
    const std::pair<const char*, int> kinds[] = {
        {"csv", kCardOutputCsv}, {"CSV", kCardOutputCsv}, {"Txt", kCardOutputText}, {"TXT", kCardOutputText},
        {"xid", kCardOutputRaw}, {"XID", kCardOutputRaw}, {"tsv", -1},  {"TSV", -1},
        {"dat", -1},             {"", -1},                {"cs", -1},   {"csvx", -1},
        {"xcsv", -1},
    };
    for (const auto& [ending, kind] : kinds)
        EXPECT_EQ(CardOutputKindOf(ending), kind) << ending;
    const std::string name = loggersim::SessionTimeCode(1237125901);   // 2009-03-15 14:05:01
    EXPECT_EQ(CardTimeStem(name), "2009_03_15_140501");
    // With 1 as the third argument the chosen path is kept as it is. With 3, the number 2 or the
    // session's time goes in before the ending, so that the outputs do not share one name.
    EXPECT_EQ(CardOutputPath("/cf/one.csv", "csv", 1, 0, 1, name), "/cf/one.csv");
    EXPECT_EQ(CardOutputPath("/cf/run.csv", "csv", 3, 2, 1, name), "/cf/run2.csv");
    EXPECT_EQ(CardOutputPath("/cf/run.csv", "csv", 3, 0, 0, name), "/cf/run2009_03_15_140501.csv");
    // The size is given as text, and whole units of 32 are counted: 1 gives 0, and 100 gives 3
    // with the rest dropped.
    EXPECT_EQ(CardExpectedFiles("1"), 0);
    EXPECT_EQ(CardExpectedFiles("32"), 1);
    EXPECT_EQ(CardExpectedFiles("100"), 3);
    // A total of 0 counts as finished, which avoids dividing by it. More than the total is held at
    // 100, and 1 of 3 is cut down to 33.
    EXPECT_EQ(CardPercent(5, 0), 100);
    EXPECT_EQ(CardPercent(0, 10), 0);
    EXPECT_EQ(CardPercent(30, 10), 100);
    EXPECT_EQ(CardPercent(1, 3), 33);
}

}  // namespace
