// The output of a downloaded session: written under a temporary name and
// renamed when complete, the raw copy with its closing time record.

#include "DownloadRoom.h"
#include "GoldenSessions.h"
#include "LoggerTextSessions.h"
#include "SessionTestSupport.h"
#include "SessionTranslation.h"

#include "ScopedUnprivileged.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>
#include <iterator>
#include <sys/stat.h>
#include <unistd.h>

using namespace sessiontest;

namespace {

std::string Read(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::size_t FilesIn(const std::filesystem::path& folder)
{
    std::size_t n = 0;
    for (const auto& e : std::filesystem::directory_iterator(folder)) {
        (void)e;
        ++n;
    }
    return n;
}

}  // namespace

TEST(SessionOutputFile, TheChosenNameChangesOnlyWhenTheOutputIsComplete)
{
    TempFolder folder;
    ASSERT_TRUE(DownloadFits(folder.path(), "missing/out.csv"));
    const std::string path = (folder.path() / "out.csv").string();
    std::ofstream(path) << "earlier";
    {
        SessionOutputFile out;
        ASSERT_TRUE(out.Open(path));
        ASSERT_TRUE(out.Write("new", 3));
        EXPECT_EQ(Read(path), "earlier");
        // Abandoned: the earlier file stays and nothing else is left.
    }
    EXPECT_EQ(Read(path), "earlier");
    EXPECT_EQ(FilesIn(folder.path()), 1u);
    SessionOutputFile out;
    ASSERT_TRUE(out.Open(path));
    ASSERT_TRUE(out.Write("new", 3));
    ASSERT_TRUE(out.Commit());
    EXPECT_EQ(Read(path), "new");
    EXPECT_EQ(FilesIn(folder.path()), 1u);

    SessionOutputFile refused;
    EXPECT_FALSE(refused.Open((folder.path() / "missing" / "out.csv").string()));
    EXPECT_FALSE(refused.Open("/" + std::string(kMaxOutputPath, 'x')));
    EXPECT_FALSE(refused.Open(""));
}

// The longest names the folder allows are written like any other; one
// character more is refused before anything is created. (Relative paths, so
// that the whole path stays within kMaxOutputPath.)
TEST(SessionOutputFile, NamesUpToTheFoldersLimitAreWritten)
{
    TempFolder folder;
    struct InFolder {
        std::filesystem::path before = std::filesystem::current_path();
        ~InFolder() { std::filesystem::current_path(before); }
    } back;
    std::filesystem::current_path(folder.path());
    const long nameMax = pathconf(".", _PC_NAME_MAX);
    ASSERT_GT(nameMax, 8);
    ASSERT_LE(std::size_t(nameMax), kMaxOutputPath);
    for (std::size_t length : {std::size_t(nameMax) - 6, std::size_t(nameMax) - 1, std::size_t(nameMax)}) {
        SCOPED_TRACE(length);
        const std::string path = std::string(length - 4, 'n') + ".csv";
        SessionOutputFile out;
        EXPECT_TRUE(out.Open(path));
        EXPECT_TRUE(out.Write("data", 4));
        EXPECT_TRUE(out.Commit());
        EXPECT_EQ(Read(folder.path() / path), "data");
        EXPECT_EQ(FilesIn(folder.path()), 1u);
        std::filesystem::remove(folder.path() / path);
    }
    SessionOutputFile refused;
    EXPECT_FALSE(refused.Open(std::string(std::size_t(nameMax) + 1, 'n')));
    EXPECT_EQ(FilesIn(folder.path()), 0u);
}

// Whether an output can be written is tried in its folder as the user the
// thread runs as (root's rights given up): each refusal says why, a name too
// long for the folder before a path too long for the output, and nothing is
// left behind, nor is what stands under the name touched.
TEST(SessionOutputFile, EachPathThatCannotBeWrittenIsRefusedWithItsReason)
{
    TempFolder folder;
    ASSERT_TRUE(DownloadFits(folder.path(), "standing.csv/neu.csv"));
    const std::string inFolder = folder.path().string() + "/";
    const std::size_t nameMax = static_cast<std::size_t>(pathconf(folder.path().c_str(), _PC_NAME_MAX));
    ASSERT_GT(inFolder.size() + nameMax, kMaxOutputPath) << "the folder's longest name makes too long a path";
    const std::filesystem::path readOnly = folder.path() / "nur-lesen";
    std::filesystem::create_directory(readOnly);
    std::ofstream((readOnly / "kept.csv").string()) << "kept";
    ASSERT_EQ(::chmod(readOnly.c_str(), 0555), 0);
    std::filesystem::create_directory(folder.path() / "ordner.csv");
    std::ofstream((folder.path() / "standing.csv").string()) << "standing";
    // The longest path and one byte past it; the folder's longest name,
    // which makes too long a path, and one byte past it.
    const std::string longest(nameMax - 4, 'n');
    const std::string fitting = inFolder + std::string(kMaxOutputPath - inFolder.size() - 4, 'p') + ".csv";
    // A path far past the bound, each of its names short.
    std::string deep = inFolder;
    for (int i = 0; i < 1000; ++i)
        deep += "f/";
    deep += "x.csv";
    struct Case {
        std::string path;
        OutputRefusal refusal;
        int error;
        std::size_t limit;
    };
    const Case cases[] = {
        {inFolder + "standing.csv", OutputRefusal::None, 0, 0},
        {fitting, OutputRefusal::None, 0, 0},
        {fitting.substr(0, fitting.size() - 4) + "p.csv", OutputRefusal::PathTooLong, 0, kMaxOutputPath},
        {inFolder + longest + ".csv", OutputRefusal::PathTooLong, 0, kMaxOutputPath},
        {deep, OutputRefusal::PathTooLong, 0, kMaxOutputPath},
        {inFolder + longest + "n.csv", OutputRefusal::NameTooLong, 0, nameMax},
        {inFolder + std::string(4000, 'n') + ".csv", OutputRefusal::NameTooLong, 0, nameMax},
        {inFolder + "ordner.csv", OutputRefusal::Folder, 0, 0},
        {inFolder + "ordner.csv/", OutputRefusal::NoName, 0, 0},
        {"", OutputRefusal::NoName, 0, 0},
        {readOnly.string() + "/neu.csv", OutputRefusal::NotCreated, EACCES, 0},
        {readOnly.string() + "/kept.csv", OutputRefusal::NotCreated, EACCES, 0},
        {inFolder + "fehlt/neu.csv", OutputRefusal::NotCreated, ENOENT, 0},
        {inFolder + "standing.csv/neu.csv", OutputRefusal::NotCreated, ENOTDIR, 0},
    };
    {
        ScopedUnprivileged unprivileged;
        ASSERT_TRUE(unprivileged.IsHeld()) << kRootsRightsKept;
        for (const Case& c : cases) {
            SCOPED_TRACE(c.path.substr(0, 300));
            const OutputCheck check = CheckOutputPath(c.path);
            EXPECT_EQ(check.refusal, c.refusal);
            EXPECT_EQ(check.error, c.error);
            EXPECT_EQ(check.limit, c.limit);
            EXPECT_EQ(check.Passed(), c.refusal == OutputRefusal::None);
            SessionOutputFile out;
            EXPECT_EQ(out.Open(c.path), c.refusal == OutputRefusal::None);
            EXPECT_EQ(out.Refusal().refusal, c.refusal);
        }
    }
    ::chmod(readOnly.c_str(), 0755);
    EXPECT_EQ(FilesIn(folder.path()), 3u) << "nothing left beside what stood there";
    EXPECT_EQ(FilesIn(readOnly), 1u);
    EXPECT_EQ(Read(folder.path() / "standing.csv"), "standing");
    EXPECT_EQ(Read(readOnly / "kept.csv"), "kept");
    EXPECT_TRUE(std::filesystem::is_directory(folder.path() / "ordner.csv"));
}

// A text conversion counts its rows of values: not the header, padding and
// heading rows, the event texts, the "CRC ERROR" rows or the no-data row.
TEST(SessionTranslation, ATextConversionCountsItsRowsOfValues)
{
    loggersim::SessionDescription broken = Subset();
    broken.brokenBlocks = {0};
    std::vector<std::uint16_t> subset {5, 7, 8, 0};
    const struct {
        const char* name;
        loggersim::SessionDescription session;
        std::uint32_t start, stop;
        std::vector<std::uint16_t>* selection;
        std::size_t rows;
        const char* shown;  // a row the output holds besides the rows of values
    } cases[] = {
        {"events", TicksAndEvents(), kGoldenStart, 0, nullptr, 12, "Burner off,"},
        {"window and channels", Subset(), kGoldenStart + 1, kGoldenStart + 3, &subset, 5, "Setpoint changed,"},
        {"check failed", broken, kGoldenStart, 0, nullptr, 8, "CRC ERROR,"},
        {"nothing in the window", Subset(), kGoldenStart + 3600, kGoldenStart + 7200, nullptr, 0,
         "NO LOGGED DATA -OR- NO DATA WITHIN SPECIFIED TIME RANGE,"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder work;
        loggersim::WriteSessionFolder(work.path(), c.session);
        SessionListEntry entry;
        entry.startTime = c.start;
        entry.stopTime = c.stop;
        if (c.selection) {
            entry.channels = c.selection->data();
            entry.channelCount = static_cast<std::uint32_t>(c.selection->size() - 1);
        }
        TempFolder out;
        ASSERT_TRUE(DownloadFits(out.path(), "out.csv"));
        SessionOutputFile file;
        ASSERT_TRUE(file.Open((out.path() / "out.csv").string()));
        EXPECT_EQ(WriteTextSession(entry, work.str(), ',', file), c.rows);
        ASSERT_TRUE(file.Commit());
        EXPECT_NE(Read(out.path() / "out.csv").find(c.shown), std::string::npos) << Read(out.path() / "out.csv");
    }
}

TEST(SessionTranslation, RawCopyOfAHeaderOnlySessionHasNoClosingRecord)
{
    TempFolder work;
    loggersim::SessionDescription d;
    loggersim::WriteSessionFolder(work.path(), d);
    SessionListEntry entry;
    entry.name = LoggerText::FromLoggersOwnBytes("X");
    entry.stopTime = d.startSeconds + 5;
    entry.File(0).name = "HEADER";
    entry.fileCount = 1;
    TempFolder out;
    ASSERT_TRUE(DownloadFits(out.path(), "h.xid"));
    SessionOutputFile file;
    ASSERT_TRUE(file.Open((out.path() / "h.xid").string()));
    std::string failed;
    EXPECT_EQ(WriteRawSession(entry, work.str(), 1, 0, file, failed), 1);
    ASSERT_TRUE(file.Commit());
    EXPECT_EQ(Read(out.path() / "h.xid"), Read(work.path() / "HEADER"));

    // A data file the download did not bring is a failure, named.
    entry.File(1).name = "11111111.TSD";
    entry.fileCount = 2;
    SessionOutputFile second;
    ASSERT_TRUE(second.Open((out.path() / "d.xid").string()));
    EXPECT_EQ(WriteRawSession(entry, work.str(), 1, 0, second, failed), 0);
    EXPECT_EQ(failed, work.str() + "/11111111.TSD");
}

TEST(SessionTranslation, RawCopyClosesWithTheLastRecordTimeWhenNoStopIsKnown)
{
    TempFolder work;
    loggersim::SessionDescription d;
    d.scans = 50;
    d.interval = 200;
    d.sessionKind = 1;  // rotary: the current-data time is not used
    d.channels = {{1, 0, "A", "V", loggersim::SessionValueKind::Float, 1, 0.5}};
    const std::vector<std::string> names = loggersim::WriteSessionFolder(work.path(), d);
    SessionListEntry entry;
    entry.name = LoggerText::FromLoggersOwnBytes("X");
    entry.stopTime = 0;
    entry.kind = 1;
    entry.File(0).name = "HEADER";
    for (std::size_t i = 0; i < names.size(); ++i)
        entry.File(i + 1).name = names[i];
    entry.fileCount = static_cast<std::uint32_t>(names.size() + 1);
    TempFolder out;
    ASSERT_TRUE(DownloadFits(out.path(), "r.xid"));
    SessionOutputFile file;
    ASSERT_TRUE(file.Open((out.path() / "r.xid").string()));
    std::string failed;
    ASSERT_EQ(WriteRawSession(entry, work.str(), 1, d.startSeconds + 999, file, failed), 1);
    ASSERT_TRUE(file.Commit());
    const std::string raw = Read(out.path() / "r.xid");
    std::uint8_t closing[kClosingRecordLength];
    makeCheckedValueRecord(loggersim::SessionScanAt(d, d.scans - 1).seconds, closing);
    ASSERT_GE(raw.size(), sizeof closing);
    EXPECT_EQ(raw.substr(raw.size() - sizeof closing), std::string(reinterpret_cast<char*>(closing), sizeof closing));
}

// The converted text is a file for people: UTF-8 throughout, in every mode,
// the header's unit id, unit name, calibration note, program name, channel
// names and units and the event texts all converted from the logger's
// Windows-1252, each cut in whole characters to its field; a space-justified
// cell is 35 characters, whatever its bytes.
TEST(SessionTranslation, TheConvertedTextIsUtf8InEveryRowAndField)
{
    for (const SessionTexts& t : LoggerTextSessions()) {
        TempFolder work;
        loggersim::WriteSessionFolder(work.path(), WithTexts(t));
        for (const char mode : {',', '\t', ' '}) {
            SCOPED_TRACE(t.what + " mode '" + std::string(1, mode) + "'");
            SessionListEntry entry;
            entry.startTime = 1484685005;
            TempFolder out;
            ASSERT_TRUE(DownloadFits(out.path(), "out"));
            SessionOutputFile file;
            ASSERT_TRUE(file.Open((out.path() / "out").string()));
            ASSERT_EQ(WriteTextSession(entry, work.str(), mode, file), std::optional<std::size_t>(4));
            ASSERT_TRUE(file.Commit());
            const std::string text = Read(out.path() / "out");
            ASSERT_TRUE(IsUtf8(text)) << text;
            bool cells = true;
            const auto rows = ConvertedRows(text, mode, &cells);
            EXPECT_TRUE(cells) << "every space-justified cell is 35 characters";
            EXPECT_EQ(RowOf(rows, "UNIT ID:"), (std::vector<std::string>{"UNIT ID:", Shown(t.unitId, kHeaderTextChars)}));
            EXPECT_EQ(RowOf(rows, "UNIT NAME:"),
                      (std::vector<std::string>{"UNIT NAME:", Shown(t.unitName, kHeaderTextChars)}));
            EXPECT_EQ(RowOf(rows, "CALIBRATION NOTE:"),
                      (std::vector<std::string>{"CALIBRATION NOTE:", Shown(t.note, kHeaderTextChars)}));
            EXPECT_EQ(RowOf(rows, "PROGRAM NAME:"),
                      (std::vector<std::string>{"PROGRAM NAME:", Shown(t.program, kHeaderTextChars)}));
            EXPECT_EQ(RowOf(rows, "DATE"), (std::vector<std::string>{"DATE", "TIME", "ELAPSED TIME",
                                                                     Shown(t.names[0], kHeaderTextChars),
                                                                     Shown(t.names[1], kHeaderTextChars)}));
            EXPECT_EQ(RowOf(rows, "MM/DD/YYYY"),
                      (std::vector<std::string>{"MM/DD/YYYY", "HH:MM:SS", "SECONDS", Shown(t.units[0], kUnitsChars),
                                                Shown(t.units[1], kUnitsChars)}));
            EXPECT_EQ(RowOf(rows, Shown(t.event, kEventChars)),
                      (std::vector<std::string>{Shown(t.event, kEventChars)}));
        }
    }
}

// The raw copy is the logger's files, not a text: the HEADER's bytes go out
// unchanged, high bytes and all.
TEST(SessionTranslation, TheRawCopyKeepsTheHeadersBytes)
{
    const SessionTexts t = LoggerTextSessions().back();
    TempFolder work;
    loggersim::WriteSessionFolder(work.path(), WithTexts(t));
    SessionListEntry entry;
    entry.stopTime = 1484685100;
    entry.File(0).name = "HEADER";
    entry.fileCount = 1;
    TempFolder out;
    ASSERT_TRUE(DownloadFits(out.path(), "h.xid"));
    SessionOutputFile file;
    ASSERT_TRUE(file.Open((out.path() / "h.xid").string()));
    std::string failed;
    ASSERT_EQ(WriteRawSession(entry, work.str(), 1, 0, file, failed), 1);
    ASSERT_TRUE(file.Commit());
    const std::string header = Read(work.path() / "HEADER");
    EXPECT_NE(header.find(t.unitName), std::string::npos);
    EXPECT_EQ(Read(out.path() / "h.xid"), header);
}
