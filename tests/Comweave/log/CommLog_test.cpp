#include "log/CommLog.h"

#include "ScopedUnprivileged.h"
#include "TimeZone.h"

#include "plat/Clock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

namespace fs = std::filesystem;
using comweave::CCommLog;

namespace {

// The manual clock starts at 1'800'000'000 s: 08:00:00 UTC on 15 January 2027.
const std::string kStamp = "8:00:00.000 1/15/2027";
const std::string kStartLine = "--    " + kStamp + "    Communications Library Logging Started\r\n";

std::string eventLine(const std::string& text, const std::string& mark = "--")
{
    return mark + "    " + kStamp + "    " + text + "\r\n";
}

std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void writeFile(const fs::path& path, const std::string& content)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
}

// A hex column as the log lays it out: "%02X " per byte, padded to 55.
std::string hexColumn(const std::vector<std::uint8_t>& bytes)
{
    std::string s;
    char cell[4];
    for (std::uint8_t b : bytes) {
        std::snprintf(cell, sizeof cell, "%02X ", b);
        s += cell;
    }
    s.resize(55, ' ');
    return s;
}

std::string fileName(const std::string& prefix, char letter, int number)
{
    char tail[16];
    std::snprintf(tail, sizeof tail, "%c%03d.log", letter, number);
    return prefix + tail;
}

using testsupport::TimeZone;

class CommLogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string tmpl = (fs::temp_directory_path() / "commlog-XXXXXX").string();
        ASSERT_NE(nullptr, mkdtemp(tmpl.data()));
        m_dir = tmpl;
    }
    void TearDown() override
    {
        std::error_code ec;
        fs::remove_all(m_dir, ec);
    }

    std::string prefix(const std::string& base = "Serial") const { return (m_dir / base).string(); }

    // Writes event lines until the set has wrapped from its last file back to
    // 001, checking that each line goes to the file the size rule names.
    void writeThroughWrap(CCommLog& log, const std::string& pfx, long maxSize, int filesPerSet,
                          std::size_t textLength)
    {
        int number = 1;
        std::uintmax_t size = fs::file_size(fileName(pfx, 'A', 1));
        int highest = 1;
        for (int i = 0;; ++i) {
            const std::string text = "line " + std::to_string(i) + " " + std::string(textLength, '.');
            const bool roll = size > static_cast<std::uintmax_t>(maxSize);
            ASSERT_EQ(1, log.AddEvent(text, comweave::LOG_DIRECTION_EVENT, comweave::LOG_CATEGORY_DEBUG));
            if (roll)
                number = number % filesPerSet + 1;
            highest = std::max(highest, number);
            const std::string name = fileName(pfx, 'A', number);
            ASSERT_EQ(name, log.GetFileName()) << "after line " << i;
            if (roll) {
                // A rolled-to file starts with the line itself, no start line,
                // and a reused file has lost its old content.
                ASSERT_EQ(eventLine(text), readFile(name)) << name;
                if (number == 1)
                    break;
            }
            size = fs::file_size(name);
        }
        EXPECT_EQ(filesPerSet, highest);
    }

    fs::path m_dir;
    plat::ManualClock m_clock;
    plat::ScopedClock m_scopedClock{m_clock};
    TimeZone m_zone{"UTC0"};
};

TEST_F(CommLogTest, DefaultsAndSetterLimits)
{
    CCommLog log;
    EXPECT_EQ(15, log.GetLoggingFlags());
    EXPECT_EQ("Serial", log.GetPrefix());
    EXPECT_EQ(20480, log.GetMaxFileSize());
    EXPECT_EQ(50, log.GetFilesPerSet());
    EXPECT_EQ(5, log.GetNumberOfSets());
    EXPECT_EQ("", log.GetFileName());

    struct Case {
        long value;
        long expected;
    };
    for (Case c : {Case{1024, 1024}, Case{1023, 20480}, Case{0, 20480}, Case{-1, 20480}, Case{100000, 100000}}) {
        log.SetMaxFileSize(4096);
        log.SetMaxFileSize(c.value);
        EXPECT_EQ(c.expected, log.GetMaxFileSize()) << c.value;
    }
    for (Case c : {Case{1, 1}, Case{50, 50}, Case{0, 50}, Case{51, 50}, Case{-3, 50}}) {
        log.SetFilesPerSet(7);
        log.SetFilesPerSet(static_cast<int>(c.value));
        EXPECT_EQ(c.expected, log.GetFilesPerSet()) << c.value;
    }
    for (Case c : {Case{2, 2}, Case{26, 26}, Case{1, 5}, Case{27, 5}, Case{0, 5}}) {
        log.SetNumberOfSets(9);
        log.SetNumberOfSets(static_cast<int>(c.value));
        EXPECT_EQ(c.expected, log.GetNumberOfSets()) << c.value;
    }

    // An empty prefix means the default one (logging off, so nothing is
    // opened in the working folder).
    log.SetLoggingFlags(0);
    log.SetPrefix(prefix());
    log.SetPrefix("");
    EXPECT_EQ("Serial", log.GetPrefix());
    EXPECT_EQ("", log.GetFileName());
}

TEST_F(CommLogTest, NewPrefixStartsSetAWithTheStartLine)
{
    CCommLog log;
    log.SetPrefix(prefix());
    const std::string name = prefix() + "A001.log";
    EXPECT_EQ(name, log.GetFileName());
    EXPECT_EQ(kStartLine, readFile(name));

    EXPECT_EQ(1, log.AddEvent("hello", comweave::LOG_DIRECTION_EVENT, comweave::LOG_CATEGORY_DEBUG));
    EXPECT_EQ(kStartLine + eventLine("hello"), readFile(name));
}

TEST_F(CommLogTest, FirstLoggedLineOpensTheSet)
{
    CCommLog log;
    log.SetLoggingFlags(0);
    log.SetPrefix(prefix());
    const std::uint8_t byte = 0x41;
    EXPECT_EQ(0, log.AddEvent("dropped", comweave::LOG_DIRECTION_EVENT, comweave::LOG_CATEGORY_DEBUG));
    EXPECT_EQ(0, log.AddHexDump(&byte, 1, comweave::LOG_DIRECTION_RX, comweave::LOG_CATEGORY_COMMS));
    EXPECT_EQ("", log.GetFileName());
    EXPECT_TRUE(fs::is_empty(m_dir));

    log.SetLoggingFlags(15);
    EXPECT_EQ(1, log.AddEvent("first", comweave::LOG_DIRECTION_TX, comweave::LOG_CATEGORY_DEBUG));
    const std::string name = prefix() + "A001.log";
    EXPECT_EQ(name, log.GetFileName());
    EXPECT_EQ(kStartLine + eventLine("first", "TX"), readFile(name));
}

TEST_F(CommLogTest, TimeStampTakesLocalTimeAndTickMilliseconds)
{
    struct Case {
        const char* zone;
        std::int64_t wallMs;  // wall clock at start, ms since 1970
        std::int64_t advanceMs;
        const char* expected;
    };
    const Case cases[] = {
        // The millisecond field is the tick count, not the wall clock's.
        {"UTC0", 1'800'000'000'789, 0, "8:00:00.000 1/15/2027"},
        {"UTC0", 1'800'000'000'789, 3'723'456, "9:02:04.456 1/15/2027"},
        {"UTC0", 1'800'000'000'000, 57'600'000 + 999, "0:00:00.999 1/16/2027"},
        // A zone with summer time, in winter and in summer.
        {"CET-1CEST,M3.5.0,M10.5.0/3", 1'800'000'000'000, 0, "9:00:00.000 1/15/2027"},
        {"CET-1CEST,M3.5.0,M10.5.0/3", 1'783'199'107'000, 42, "23:05:07.042 7/04/2026"},
    };
    int n = 0;
    for (const Case& c : cases) {
        TimeZone zone(c.zone);
        plat::ManualClock clock{std::chrono::system_clock::time_point{std::chrono::milliseconds{c.wallMs}}};
        plat::ScopedClock scoped(clock);
        clock.advance(c.advanceMs);

        CCommLog log;
        log.SetLoggingFlags(0);
        log.SetPrefix(prefix("T" + std::to_string(n++) + "_"));
        log.SetLoggingFlags(1);
        ASSERT_EQ(1, log.AddEvent("x", 5, comweave::LOG_CATEGORY_DEBUG));
        const std::string stamp = c.expected;
        EXPECT_EQ("--    " + stamp + "    Communications Library Logging Started\r\n--    " + stamp + "    x\r\n",
                  readFile(log.GetFileName()))
            << c.zone << " " << c.wallMs << " +" << c.advanceMs;
    }
}

TEST_F(CommLogTest, DirectionMarks)
{
    const std::pair<int, std::string> cases[] = {{0, "RX"}, {1, "TX"}, {2, "--"}, {-1, "--"}, {7, "--"}};
    CCommLog log;
    log.SetPrefix(prefix());
    std::string expected = kStartLine;
    const std::uint8_t byte = 0x41;
    for (const auto& [direction, mark] : cases) {
        ASSERT_EQ(1, log.AddEvent("e", direction, comweave::LOG_CATEGORY_DEBUG));
        ASSERT_EQ(1, log.AddHexDump(&byte, 1, direction, comweave::LOG_CATEGORY_COMMS));
        expected += eventLine("e", mark);
        expected += mark + "    " + kStamp + "    " + hexColumn({0x41}) + "A\r\n";
    }
    EXPECT_EQ(expected, readFile(log.GetFileName()));
}

TEST_F(CommLogTest, EventTextIsCutInWholeCharactersThenCleaned)
{
    struct Case {
        std::string text;
        std::string written;
    };
    const Case cases[] = {
        {"a\r\nb\nc\r", "abc"},
        {"", ""},
        {std::string(300, 'x'), std::string(260, 'x')},
        {std::string(260, 'y'), std::string(260, 'y')},
        // The cut comes first, so the line ends lost to the cleaning are not
        // made up from the text behind them.
        {std::string(259, 'z') + "\r\nabc", std::string(259, 'z')},
        // The cut keeps whole characters: one over the 260th byte is left out.
        {std::string(258, 'u') + "\xE2\x80\x93" + "v", std::string(258, 'u')},
        {std::string(258, 'u') + "\xC3\xBC" + "v", std::string(258, 'u') + "\xC3\xBC"},
    };
    CCommLog log;
    log.SetPrefix(prefix());
    std::string expected = kStartLine;
    for (const Case& c : cases) {
        ASSERT_EQ(1, log.AddEvent(c.text, comweave::LOG_DIRECTION_EVENT, comweave::LOG_CATEGORY_DEBUG));
        expected += eventLine(c.written);
    }
    EXPECT_EQ(expected, readFile(log.GetFileName()));
}

TEST_F(CommLogTest, FortyByteDumpTakesThreeGroups)
{
    std::vector<std::uint8_t> bytes;
    for (int i = 0; i < 16; ++i)
        bytes.push_back(static_cast<std::uint8_t>(i));
    for (char ch : std::string("0123456789ABCDEF"))
        bytes.push_back(static_cast<std::uint8_t>(ch));
    for (std::uint8_t b : {0x7E, 0x7F, 0x80, 0xFF, 0x20, 0x41, 0x0D, 0x0A})
        bytes.push_back(b);
    ASSERT_EQ(40u, bytes.size());

    CCommLog log;
    log.SetPrefix(prefix());
    ASSERT_EQ(1, log.AddHexDump(bytes.data(), bytes.size(), comweave::LOG_DIRECTION_TX, comweave::LOG_CATEGORY_COMMS));

    const std::string indent = "TX" + std::string(30, ' ');
    const std::string expected =
        kStartLine +
        "TX    8:00:00.000 1/15/2027    00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F        ................\r\n" +
        indent + "30 31 32 33 34 35 36 37 38 39 41 42 43 44 45 46        0123456789ABCDEF\r\n" + indent +
        "7E 7F 80 FF 20 41 0D 0A                                ~... A..\r\n";
    EXPECT_EQ(expected, readFile(log.GetFileName()));
}

TEST_F(CommLogTest, StuffingBytesAreLeftOut)
{
    struct Case {
        std::vector<std::uint8_t> bytes;
        std::vector<std::string> groups;  // hex column and character column of each group
    };
    std::vector<std::uint8_t> boundary(15, 0x30);
    boundary.push_back(0x10);
    boundary.push_back(0x14);
    boundary.push_back(0x43);
    std::vector<std::uint8_t> onlyStuffing(boundary.begin(), boundary.end() - 1);
    const Case cases[] = {
        {{0x41, 0x10, 0x14, 0x42}, {hexColumn({0x41, 0x10, 0x42}) + "A.B"}},
        // Only the byte straight after a 0x10 is a stuffing byte.
        {{0x10, 0x14, 0x14}, {hexColumn({0x10, 0x14}) + ".."}},
        {{0x10, 0x10, 0x14}, {hexColumn({0x10, 0x10}) + ".."}},
        {{0x14, 0x41}, {hexColumn({0x14, 0x41}) + ".A"}},
        // A pair split by the group boundary.
        {boundary,
         {hexColumn(std::vector<std::uint8_t>(boundary.begin(), boundary.begin() + 16)) + "000000000000000.",
          hexColumn({0x43}) + "C"}},
        {onlyStuffing,
         {hexColumn(std::vector<std::uint8_t>(boundary.begin(), boundary.begin() + 16)) + "000000000000000.",
          hexColumn({})}},
    };
    CCommLog log;
    log.SetPrefix(prefix());
    std::string expected = kStartLine;
    for (const Case& c : cases) {
        ASSERT_EQ(1, log.AddHexDump(c.bytes.data(), c.bytes.size(), comweave::LOG_DIRECTION_RX,
                                    comweave::LOG_CATEGORY_COMMS));
        expected += "RX    " + kStamp + "    ";
        for (std::size_t i = 0; i < c.groups.size(); ++i)
            expected += (i ? "\r\nRX" + std::string(30, ' ') : std::string()) + c.groups[i];
        expected += "\r\n";
    }
    EXPECT_EQ(expected, readFile(log.GetFileName()));
}

TEST_F(CommLogTest, EmptyAndMissingDumps)
{
    CCommLog log;
    log.SetPrefix(prefix());
    EXPECT_EQ(1, log.AddHexDump(nullptr, 0, comweave::LOG_DIRECTION_RX, comweave::LOG_CATEGORY_COMMS));
    EXPECT_EQ(0, log.AddHexDump(nullptr, 4, comweave::LOG_DIRECTION_RX, comweave::LOG_CATEGORY_COMMS));
    EXPECT_EQ(kStartLine + "RX    " + kStamp + "    \r\n", readFile(log.GetFileName()));
}

TEST_F(CommLogTest, CategoryMask)
{
    struct Case {
        std::uint16_t mask;
        std::uint16_t category;
        bool dump;
        int expected;
    };
    const Case cases[] = {
        {4, comweave::LOG_CATEGORY_DEBUG, false, 0}, {4, comweave::LOG_CATEGORY_COMMS, true, 0},
        {4, comweave::LOG_CATEGORY_COMMS, false, 0}, {4, comweave::LOG_CATEGORY_ERRORS, false, 1},
        {4, 8, false, 0},                            {15, 8, false, 1},
        {0xFFFF, 8, true, 1},                        {2, comweave::LOG_CATEGORY_COMMS, true, 1},
        {2, comweave::LOG_CATEGORY_DEBUG, false, 0}, {1, comweave::LOG_CATEGORY_DEBUG, false, 1},
        {1, 0, false, 0},
    };
    CCommLog log;
    log.SetPrefix(prefix());
    std::string expected = kStartLine;
    const std::uint8_t byte = 0x5A;
    for (const Case& c : cases) {
        log.SetLoggingFlags(c.mask);
        EXPECT_EQ(c.mask, log.GetLoggingFlags());
        const int written = c.dump ? log.AddHexDump(&byte, 1, comweave::LOG_DIRECTION_TX, c.category)
                                   : log.AddEvent("text", comweave::LOG_DIRECTION_EVENT, c.category);
        EXPECT_EQ(c.expected, written) << "mask " << c.mask << " category " << c.category;
        if (written)
            expected += c.dump ? "TX    " + kStamp + "    " + hexColumn({0x5A}) + "Z\r\n" : eventLine("text");
    }
    EXPECT_EQ(expected, readFile(log.GetFileName()));
}

TEST_F(CommLogTest, MaskZeroWritesNothingAtAll)
{
    CCommLog log;
    log.SetLoggingFlags(0);
    log.SetPrefix(prefix());
    const std::uint8_t byte = 1;
    for (std::uint16_t category : {1, 2, 4, 8, 0xFFFF}) {
        EXPECT_EQ(0, log.AddEvent("text", comweave::LOG_DIRECTION_EVENT, category));
        EXPECT_EQ(0, log.AddHexDump(&byte, 1, comweave::LOG_DIRECTION_RX, category));
    }
    EXPECT_TRUE(fs::is_empty(m_dir));
}

TEST_F(CommLogTest, SixthStartReusesTheOldestSet)
{
    const std::string p = prefix();
    for (int i = 0; i < 5; ++i) {
        CCommLog log;
        log.SetPrefix(p);
        ASSERT_EQ(fileName(p, static_cast<char>('A' + i), 1), log.GetFileName());
        ASSERT_EQ(1, log.AddEvent("start " + std::to_string(i), comweave::LOG_DIRECTION_EVENT,
                                  comweave::LOG_CATEGORY_DEBUG));
    }
    const auto now = fs::file_time_type::clock::now();
    const int hoursAgo[] = {5, 4, 9, 2, 1};
    for (int i = 0; i < 5; ++i)
        fs::last_write_time(fileName(p, static_cast<char>('A' + i), 1), now - std::chrono::hours(hoursAgo[i]));
    writeFile(fileName(p, 'C', 2), "older file of set C\r\n");

    CCommLog log;
    log.SetPrefix(p);
    EXPECT_EQ(fileName(p, 'C', 1), log.GetFileName());
    EXPECT_EQ(kStartLine, readFile(fileName(p, 'C', 1)));
    EXPECT_EQ("older file of set C\r\n", readFile(fileName(p, 'C', 2)));
    for (int i : {0, 1, 3, 4})
        EXPECT_EQ(kStartLine + eventLine("start " + std::to_string(i)),
                  readFile(fileName(p, static_cast<char>('A' + i), 1)));
}

TEST_F(CommLogTest, OldestSetSearchStopsAtTheFirstMissingFirstFile)
{
    struct Case {
        std::vector<std::pair<std::string, int>> files;  // name tail and hours since last write
        char expected;
    };
    const Case cases[] = {
        // B has no 001, so C to E are never compared.
        {{{"A001.log", 1}, {"B002.log", 50}, {"C001.log", 9}, {"D001.log", 8}, {"E001.log", 7}}, 'A'},
        {{{"A001.log", 1}, {"B001.log", 3}, {"C017.log", 50}, {"D001.log", 9}, {"E001.log", 7}}, 'B'},
        {{{"A002.log", 1}, {"B001.log", 3}, {"C001.log", 9}, {"D001.log", 9}, {"E001.log", 7}}, 'A'},
        {{{"A001.log", 4}, {"B001.log", 3}, {"C001.log", 9}, {"D001.log", 9}, {"E001.log", 10}}, 'E'},
        // Ties keep the earlier letter; letters beyond the number of sets do not count.
        {{{"A001.log", 4}, {"B001.log", 6}, {"C001.log", 6}, {"D001.log", 2}, {"E001.log", 2}, {"F001.log", 99}},
         'B'},
    };
    int n = 0;
    for (const Case& c : cases) {
        const std::string p = prefix("S" + std::to_string(n++) + "_");
        const auto now = fs::file_time_type::clock::now();
        for (const auto& [tail, hours] : c.files) {
            writeFile(p + tail, "old\r\n");
            fs::last_write_time(p + tail, now - std::chrono::hours(hours));
        }
        CCommLog log;
        log.SetPrefix(p);
        EXPECT_EQ(fileName(p, c.expected, 1), log.GetFileName()) << "case " << n - 1;
    }
}

TEST_F(CommLogTest, NumberOfSetsLimitsTheLetters)
{
    const std::string p = prefix();
    for (char letter : {'A', 'B'}) {
        CCommLog log;
        log.SetNumberOfSets(2);
        log.SetPrefix(p);
        ASSERT_EQ(fileName(p, letter, 1), log.GetFileName());
    }
    fs::last_write_time(fileName(p, 'B', 1), fs::file_time_type::clock::now() - std::chrono::hours(1));
    CCommLog log;
    log.SetNumberOfSets(2);
    log.SetPrefix(p);
    EXPECT_EQ(fileName(p, 'B', 1), log.GetFileName());
    EXPECT_FALSE(fs::exists(fileName(p, 'C', 1)));
}

TEST_F(CommLogTest, RollOverBySizeAndWrap)
{
    CCommLog log;
    log.SetMaxFileSize(1024);
    log.SetFilesPerSet(3);
    log.SetPrefix(prefix());
    writeThroughWrap(log, prefix(), 1024, 3, 100);
}

TEST_F(CommLogTest, RollOverOnlyOnceTheSizeIsExceeded)
{
    CCommLog log;
    log.SetMaxFileSize(1024);
    log.SetPrefix(prefix());
    const std::string first = fileName(prefix(), 'A', 1);
    for (std::size_t length : {260, 260, 260, 41})
        ASSERT_EQ(1, log.AddEvent(std::string(length, 'w'), comweave::LOG_DIRECTION_EVENT,
                                  comweave::LOG_CATEGORY_DEBUG));
    ASSERT_EQ(1024u, fs::file_size(first));

    // Exactly at the limit the file still takes the next line ...
    ASSERT_EQ(1, log.AddEvent("at limit", comweave::LOG_DIRECTION_EVENT, comweave::LOG_CATEGORY_DEBUG));
    EXPECT_EQ(first, log.GetFileName());
    // ... and only the line after that goes to the next file.
    ASSERT_EQ(1, log.AddEvent("next", comweave::LOG_DIRECTION_EVENT, comweave::LOG_CATEGORY_DEBUG));
    EXPECT_EQ(fileName(prefix(), 'A', 2), log.GetFileName());
    EXPECT_EQ(eventLine("next"), readFile(log.GetFileName()));
}

TEST_F(CommLogTest, RollOverAtDefaultSizes)
{
    CCommLog log;
    log.SetPrefix(prefix());
    writeThroughWrap(log, prefix(), 20480, 50, 250);
    EXPECT_TRUE(fs::exists(fileName(prefix(), 'A', 50)));
    EXPECT_FALSE(fs::exists(fileName(prefix(), 'A', 51)));
}

TEST_F(CommLogTest, DumpsRollOverToo)
{
    CCommLog log;
    log.SetMaxFileSize(1024);
    log.SetPrefix(prefix());
    const std::vector<std::uint8_t> bytes(100, 0x55);
    while (log.GetFileName() == fileName(prefix(), 'A', 1))
        ASSERT_EQ(1, log.AddHexDump(bytes.data(), bytes.size(), comweave::LOG_DIRECTION_RX,
                                    comweave::LOG_CATEGORY_COMMS));
    EXPECT_EQ(fileName(prefix(), 'A', 2), log.GetFileName());
    EXPECT_GT(fs::file_size(fileName(prefix(), 'A', 1)), 1024u);
    EXPECT_EQ(0, readFile(log.GetFileName()).rfind("RX    " + kStamp + "    55 55 ", 0));
}

TEST_F(CommLogTest, DigitsInThePrefixDoNotAffectNumbering)
{
    const fs::path folder = m_dir / "run050";
    fs::create_directory(folder);
    const std::string p = (folder / "Port3").string();
    CCommLog log;
    log.SetMaxFileSize(1024);
    log.SetFilesPerSet(4);
    log.SetPrefix(p);
    EXPECT_EQ(p + "A001.log", log.GetFileName());
    writeThroughWrap(log, p, 1024, 4, 60);
}

TEST_F(CommLogTest, MissingFolderDropsLinesUntilItExists)
{
    const fs::path folder = m_dir / "later";
    const std::string p = (folder / "Serial").string();
    CCommLog log;
    log.SetPrefix(p);
    EXPECT_EQ("", log.GetFileName());
    EXPECT_EQ(0, log.AddEvent("lost", comweave::LOG_DIRECTION_EVENT, comweave::LOG_CATEGORY_DEBUG));
    const std::uint8_t byte = 0;
    EXPECT_EQ(0, log.AddHexDump(&byte, 1, comweave::LOG_DIRECTION_RX, comweave::LOG_CATEGORY_COMMS));

    fs::create_directory(folder);
    EXPECT_EQ(1, log.AddEvent("kept", comweave::LOG_DIRECTION_EVENT, comweave::LOG_CATEGORY_DEBUG));
    EXPECT_EQ(p + "A001.log", log.GetFileName());
    EXPECT_EQ(kStartLine + eventLine("kept"), readFile(p + "A001.log"));
}

TEST_F(CommLogTest, FailedRollOverDropsTheLineAndTheNextStartsANewSet)
{
    const std::string p = prefix();
    CCommLog log;
    log.SetMaxFileSize(1024);
    log.SetPrefix(p);
    fs::create_directory(p + "A002.log");  // cannot be opened as a file
    const std::string text(200, 'q');
    while (fs::file_size(p + "A001.log") <= 1024)
        ASSERT_EQ(1, log.AddEvent(text, comweave::LOG_DIRECTION_EVENT, comweave::LOG_CATEGORY_DEBUG));
    const std::string full = readFile(p + "A001.log");
    EXPECT_EQ(0, log.AddEvent("dropped", comweave::LOG_DIRECTION_EVENT, comweave::LOG_CATEGORY_DEBUG));
    EXPECT_EQ("", log.GetFileName());
    EXPECT_EQ(full, readFile(p + "A001.log"));

    EXPECT_EQ(1, log.AddEvent("again", comweave::LOG_DIRECTION_EVENT, comweave::LOG_CATEGORY_DEBUG));
    EXPECT_EQ(p + "B001.log", log.GetFileName());
    EXPECT_EQ(kStartLine + eventLine("again"), readFile(p + "B001.log"));
}

// The system alone bounds a log's name: far past Windows' 259 bytes, up to
// the longest path it takes (PATH_MAX with its terminator) and a name in a
// folder as long as that folder's file system takes; one byte more is
// refused with the system's reason, and nothing is written.
TEST_F(CommLogTest, FileNamesAreBoundOnlyByWhatTheSystemTakes)
{
    const std::size_t tail = std::string("A001.log").size();
    // A prefix whose set's first file name is `length` bytes, in folders of
    // 200-byte names made below the test's folder as far as a folder's path
    // fits the system.
    const auto prefixOfNameLength = [&](std::size_t length) {
        std::string folder = m_dir.string();
        if (length < folder.size() + 1 + 1 + tail) {
            ADD_FAILURE() << "the test's folder is too long for a name of " << length << " bytes";
            return std::string();
        }
        while (length - folder.size() > 1 + 200) {
            const std::size_t remaining = length - folder.size();
            folder += "/" + std::string(std::min<std::size_t>(200, remaining - 1 - (1 + 1 + tail)), 'd');
        }
        if (folder.size() < PATH_MAX)
            fs::create_directories(folder);
        return folder + "/" + std::string(length - folder.size() - 1 - tail, 'p');
    };
    const long nameMax = ::pathconf(m_dir.c_str(), _PC_NAME_MAX);
    ASSERT_GT(nameMax, static_cast<long>(tail));
    const auto prefixOfLastName = [&](std::size_t length) {
        return (m_dir / std::string(length - tail, 'n')).string();
    };

    struct Case {
        std::string what;
        std::string prefix;
        int error;  // 0: written
    };
    const Case cases[] = {
        {"a name of 300 bytes", prefixOfNameLength(300), 0},
        {"a name of 1000 bytes", prefixOfNameLength(1000), 0},
        {"a name of 4000 bytes", prefixOfNameLength(4000), 0},
        {"the longest path", prefixOfNameLength(PATH_MAX - 1), 0},
        {"a name the length of a folder's longest", prefixOfLastName(static_cast<std::size_t>(nameMax)), 0},
        {"one byte past the longest path", prefixOfNameLength(PATH_MAX), ENAMETOOLONG},
        {"three times the longest path", prefixOfNameLength(3 * PATH_MAX), ENAMETOOLONG},
        {"one byte past a folder's longest name", prefixOfLastName(static_cast<std::size_t>(nameMax) + 1),
         ENAMETOOLONG},
        {"four times a folder's longest name", prefixOfLastName(4 * static_cast<std::size_t>(nameMax)),
         ENAMETOOLONG},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string name = c.prefix + "A001.log";
        CCommLog log;
        EXPECT_EQ(c.error, log.SetPrefix(c.prefix));
        EXPECT_EQ(c.prefix, log.GetPrefix());
        const int written = log.AddEvent("line", comweave::LOG_DIRECTION_EVENT, comweave::LOG_CATEGORY_DEBUG);
        if (c.error == 0) {
            EXPECT_EQ(1, written);
            EXPECT_EQ(name, log.GetFileName());
            EXPECT_EQ(kStartLine + eventLine("line"), readFile(name));
        } else {
            EXPECT_EQ(0, written);
            EXPECT_EQ("", log.GetFileName());
        }
    }
    // The refused names left nothing behind, not even a shortened one.
    std::size_t files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(m_dir))
        files += entry.is_regular_file();
    EXPECT_EQ(5u, files);
}

// A set that cannot be opened at once is told with the system's reason; with
// every category off nothing is opened and nothing is told.
TEST_F(CommLogTest, ASetThatCannotBeOpenedAnswersTheSystemsReason)
{
    const fs::path locked = m_dir / "locked";
    fs::create_directory(locked);
    fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
    const ScopedUnprivileged unprivileged;
    ASSERT_TRUE(unprivileged.IsHeld()) << kRootsRightsKept;

    struct Case {
        std::string what;
        std::string prefix;
        std::uint16_t flags;
        int error;
    };
    const Case cases[] = {
        {"a folder not writable", (locked / "Serial").string(), 15, EACCES},
        {"a missing folder", (m_dir / "missing" / "Serial").string(), 15, ENOENT},
        {"a folder not writable, logging off", (locked / "Serial").string(), 0, 0},
        {"a missing folder, logging off", (m_dir / "missing" / "Serial").string(), 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CCommLog log;
        log.SetLoggingFlags(c.flags);
        EXPECT_EQ(c.error, log.SetPrefix(c.prefix));
        EXPECT_EQ("", log.GetFileName());
    }
    EXPECT_TRUE(fs::is_empty(locked));
    fs::permissions(locked, fs::perms::owner_all);
}

TEST_F(CommLogTest, AFileHeldByAnotherLogIsNeitherTruncatedNorShared)
{
    const std::string p = prefix();
    auto first = std::make_unique<CCommLog>();
    first->SetPrefix(p);
    ASSERT_EQ(1, first->AddEvent("mine", comweave::LOG_DIRECTION_EVENT, comweave::LOG_CATEGORY_DEBUG));
    writeFile(p + "B001.log", "set B\r\n");
    const auto now = fs::file_time_type::clock::now();
    fs::last_write_time(p + "A001.log", now - std::chrono::hours(2));
    fs::last_write_time(p + "B001.log", now - std::chrono::hours(1));

    // Both sets are taken and A is the oldest, but the first log holds it.
    CCommLog second;
    second.SetNumberOfSets(2);
    second.SetPrefix(p);
    EXPECT_EQ("", second.GetFileName());
    EXPECT_EQ(0, second.AddEvent("theirs", comweave::LOG_DIRECTION_EVENT, comweave::LOG_CATEGORY_DEBUG));
    EXPECT_EQ(1, first->AddEvent("still mine", comweave::LOG_DIRECTION_EVENT, comweave::LOG_CATEGORY_DEBUG));
    EXPECT_EQ(kStartLine + eventLine("mine") + eventLine("still mine"), readFile(p + "A001.log"));

    first.reset();
    fs::last_write_time(p + "A001.log", now - std::chrono::hours(2));
    EXPECT_EQ(1, second.AddEvent("theirs", comweave::LOG_DIRECTION_EVENT, comweave::LOG_CATEGORY_DEBUG));
    EXPECT_EQ(p + "A001.log", second.GetFileName());
    EXPECT_EQ(kStartLine + eventLine("theirs"), readFile(p + "A001.log"));
}

TEST_F(CommLogTest, ConcurrentWritersProduceWholeLines)
{
    constexpr int kThreads = 8;
    constexpr int kEvents = 150;
    constexpr int kDumpEvery = 5;
    const std::string p = prefix();
    CCommLog log;
    log.SetMaxFileSize(4096);
    log.SetPrefix(p);

    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&log, t] {
            const std::vector<std::uint8_t> dump(40, static_cast<std::uint8_t>('a' + t));
            for (int i = 0; i < kEvents; ++i) {
                log.AddEvent("thread " + std::to_string(t) + " line " + std::to_string(i),
                             comweave::LOG_DIRECTION_EVENT, comweave::LOG_CATEGORY_DEBUG);
                if (i % kDumpEvery == 0)
                    log.AddHexDump(dump.data(), dump.size(), comweave::LOG_DIRECTION_RX, comweave::LOG_CATEGORY_COMMS);
            }
        });
    for (std::thread& th : threads)
        th.join();

    // Rolling over happens only between lines, so every dump lies within one
    // file; the files of the set never wrapped (fewer than 50 were needed).
    std::vector<std::string> lines;
    int files = 0;
    for (int number = 1; fs::exists(fileName(p, 'A', number)); ++number, ++files) {
        const std::string content = readFile(fileName(p, 'A', number));
        ASSERT_TRUE(content.size() >= 2 && content.compare(content.size() - 2, 2, "\r\n") == 0);
        std::size_t at = 0;
        while (at < content.size()) {
            const std::size_t end = content.find("\r\n", at);
            lines.push_back(content.substr(at, end - at));
            at = end + 2;
        }
    }
    ASSERT_GT(files, 1);
    ASSERT_LT(files, 50);

    const std::string indent = "RX" + std::string(30, ' ');
    std::map<std::string, int> events;
    int dumps[kThreads] = {};
    ASSERT_EQ(kStartLine, lines.at(0) + "\r\n");
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        ASSERT_EQ(std::string::npos, line.find_first_of("\r\n")) << line;
        if (line.rfind("--    " + kStamp + "    ", 0) == 0) {
            ++events[line.substr(6 + kStamp.size() + 4)];
            continue;
        }
        ASSERT_FALSE(line.empty());
        const int t = line.back() - 'a';
        ASSERT_TRUE(t >= 0 && t < kThreads) << line;
        const std::uint8_t b = static_cast<std::uint8_t>('a' + t);
        ASSERT_LT(i + 2, lines.size());
        EXPECT_EQ("RX    " + kStamp + "    " + hexColumn(std::vector<std::uint8_t>(16, b)) + std::string(16, 'a' + t),
                  line);
        EXPECT_EQ(indent + hexColumn(std::vector<std::uint8_t>(16, b)) + std::string(16, 'a' + t), lines[i + 1]);
        EXPECT_EQ(indent + hexColumn(std::vector<std::uint8_t>(8, b)) + std::string(8, 'a' + t), lines[i + 2]);
        ++dumps[t];
        i += 2;
    }
    EXPECT_EQ(static_cast<std::size_t>(kThreads * kEvents), events.size());
    for (int t = 0; t < kThreads; ++t) {
        EXPECT_EQ(kEvents / kDumpEvery, dumps[t]) << t;
        for (int i = 0; i < kEvents; ++i)
            EXPECT_EQ(1, events["thread " + std::to_string(t) + " line " + std::to_string(i)]);
    }
}

}  // namespace
