/*
 * Checks how the log file is turned back into rows, from a single line up to a whole file. The
 * first tests give parseCommLogLine and commLogKind made-up lines; the fixture's tests give
 * readCommLog real files, one written by CCommLog itself and others byte by byte. The results tell
 * three things apart: a file that could not be opened, one that was read whole, and one of which
 * only the tail was taken. Expected values are spelled out in full, so a change in the writer's
 * format shows up here as well.
 */
#include "dialogs/CommLogReader.h"
#include "log/CommLog.h"

#include "DialogTestSupport.h"
#include "ScopedUnprivileged.h"

#include "plat/Clock.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using namespace comweave;
using dialogtest::TempDir;
using dialogtest::TimeZone;

namespace {

// One hex-dump group as the log writes it: the hex column padded to 55
// characters, then the characters.
std::string group(const std::string& hex, const std::string& chars)
{
    // Sixteen bytes at three characters each take 48 characters, so even a full group leaves
    // blanks before its characters. resize would also cut a longer column, but the groups in these
    // tests are far shorter.
    std::string s = hex;
    s.resize(55, ' ');
    return s + chars;
}

const std::string kCommLogReaderStamp = "8:00:00.123 1/15/2027";

// A line and the fields expected from it. The name appears only in the trace of a failure.
struct LineCase {
    const char* name;
    std::string text;
    CommLogKind kind;
    bool continuation;
    std::string time;
    std::string data;
    std::string ascii;
};

TEST(CommLogReader, SplitsLinesAtTheWritersSeparators)
{
    const std::string indent(30, ' ');
    // A dump is known by its fixed columns, not by its blanks: "61 20 20 20 20 62" has four blanks
    // among its characters and must not be split there. Text counts as a dump only if the number
    // of characters fits the number of hex bytes; "41 42" with the one character "A" stays plain
    // data, padding included. Four blanks end the stamp and further ones belong to the text, so
    // six leave "  two blanks". Blanks in place of the stamp mark a continuation, even one without
    // any bytes.
    const std::vector<LineCase> cases = {
        {"event", "--    " + kCommLogReaderStamp + "    Communications Library Logging Started", CommLogKind::Other, false, kCommLogReaderStamp,
         "Communications Library Logging Started", ""},
        {"received dump", "RX    " + kCommLogReaderStamp + "    " + group("10 02 41 ", "..A"), CommLogKind::Received, false, kCommLogReaderStamp,
         "10 02 41", "..A"},
        {"sent dump, lower-case mark", "tx    " + kCommLogReaderStamp + "    " + group("7E 20 ", "~ "), CommLogKind::Sent, false,
         kCommLogReaderStamp, "7E 20", "~ "},
        {"characters holding four blanks",
         "RX    " + kCommLogReaderStamp + "    " + group("61 20 20 20 20 62 ", "a    b"), CommLogKind::Received, false, kCommLogReaderStamp,
         "61 20 20 20 20 62", "a    b"},
        {"continuation", "RX" + indent + group("00 7F ", ".."), CommLogKind::Received, true, "", "00 7F", ".."},
        {"continuation without a mark", indent + group("41 ", "A"), CommLogKind::Other, true, "", "41", "A"},
        {"continuation whose only byte was a stuffing byte", "TX" + indent + std::string(55, ' '), CommLogKind::Sent,
         true, "", "", ""},
        {"empty dump", "TX    " + kCommLogReaderStamp + "    ", CommLogKind::Sent, false, kCommLogReaderStamp, "", ""},
        {"event text led by blanks", "--    " + kCommLogReaderStamp + "      two blanks", CommLogKind::Other, false, kCommLogReaderStamp,
         "  two blanks", ""},
        {"event text that is short of a dump", "RX    " + kCommLogReaderStamp + "    41 42 43", CommLogKind::Received, false, kCommLogReaderStamp,
         "41 42 43", ""},
        {"hex column with characters of the wrong count", "RX    " + kCommLogReaderStamp + "    " + group("41 42 ", "A"),
         CommLogKind::Received, false, kCommLogReaderStamp, group("41 42 ", "A"), ""},
        {"no separators", "RX\t" + kCommLogReaderStamp + "\ttabbed", CommLogKind::Received, false, "", "", ""},
        {"plain text", "garbage", CommLogKind::Other, false, "", "", ""},
        {"one separator", "TX    " + kCommLogReaderStamp, CommLogKind::Sent, false, kCommLogReaderStamp, "", ""},
        {"one character", "R", CommLogKind::Other, false, "", "", ""},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The kind comes from the mark alone, so a line whose separators are missing still has its
        // kind while time, data and ascii stay empty.
        const CommLogLine line = parseCommLogLine(c.text);
        EXPECT_EQ(c.kind, line.kind);
        EXPECT_EQ(c.continuation, line.continuation);
        EXPECT_EQ(c.time, line.time);
        EXPECT_EQ(c.data, line.data);
        EXPECT_EQ(c.ascii, line.ascii);
    }
}

TEST(CommLogReader, KindFollowsTheFirstTwoCharacters)
{
    EXPECT_EQ(CommLogKind::Received, commLogKind("RX"));
    EXPECT_EQ(CommLogKind::Received, commLogKind("rX    x"));
    EXPECT_EQ(CommLogKind::Sent, commLogKind("Tx"));
    EXPECT_EQ(CommLogKind::Other, commLogKind("--    x"));
    // The mark has to stand at the very start; a leading blank makes the line one of the other
    // kind.
    EXPECT_EQ(CommLogKind::Other, commLogKind(" RX"));
    EXPECT_EQ(CommLogKind::Other, commLogKind(""));
}

class CommLogFileTest : public ::testing::Test {
protected:
    // Binary mode keeps the line ends exactly as given. The stream is a temporary, closed at the
    // end of its statement, so the bytes are in the file before the path is returned.
    std::string write(const std::string& name, const std::string& bytes)
    {
        const std::string path = (m_dir / name).string();
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    TempDir m_dir;
};

TEST_F(CommLogFileTest, ReadsWhatTheLogWrote)
{
    TimeZone zone("UTC0");
    plat::ManualClock clock;
    plat::ScopedClock scoped(clock);
    // Moves the stamps to .123, so that the milliseconds are seen to be written and read and are
    // not just zeros.
    clock.advance(123);

    CCommLog log;
    log.SetPrefix((m_dir / "Serial").string());
    log.AddEvent("Opening serial port COM3", LOG_DIRECTION_EVENT, LOG_CATEGORY_DEBUG);
    // Twenty bytes: the first 16 end with the 'd' of "world", and 00 7F 10 03 make the
    // continuation. The four blanks in the text are as wide as the separator between columns.
    const std::vector<std::uint8_t> rx = {0x10, 0x02, 'H', 'e', 'l', 'l', 'o', ' ', ' ', ' ',
                                          ' ',  'w',  'o', 'r', 'l', 'd', 0x00, 0x7F, 0x10, 0x03};
    log.AddHexDump(rx.data(), rx.size(), LOG_DIRECTION_RX, LOG_CATEGORY_COMMS);
    // The 14 after the second 10 is a stuffing byte, so the seven bytes are logged as six: 10 02
    // 10 41 10 03.
    const std::vector<std::uint8_t> tx = {0x10, 0x02, 0x10, 0x14, 'A', 0x10, 0x03};
    log.AddHexDump(tx.data(), tx.size(), LOG_DIRECTION_TX, LOG_CATEGORY_COMMS);
    // The second group holds only a stuffing byte, which the dump leaves out.
    std::vector<std::uint8_t> stuffed(15, 'A');
    // Fifteen 'A' and this 10 fill the first group of 16, which leaves the 14 alone in the second.
    stuffed.push_back(0x10);
    stuffed.push_back(0x14);
    log.AddHexDump(stuffed.data(), stuffed.size(), LOG_DIRECTION_RX, LOG_CATEGORY_COMMS);
    log.AddEvent("Timeout", LOG_DIRECTION_EVENT, LOG_CATEGORY_COMMS);

    const std::string path = log.GetFileName();
    {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream raw;
        raw << in.rdbuf();
        // Makes sure that the file really has the line ends the reader must remove; without them
        // the comparison below would not test that.
        ASSERT_NE(std::string::npos, raw.str().find("\r\n")) << "the writer ends lines with CR LF";
    }

    const CommLogContents contents = readCommLog(path);
    EXPECT_TRUE(contents.opened);
    EXPECT_FALSE(contents.truncated);
    struct Expected {
        CommLogKind kind;
        bool continuation;
        std::string time;
        std::string data;
        std::string ascii;
    };
    // Five records and the log's start line give eight rows, because the 20-byte dump and the
    // stuffed one take two each. The second row of the stuffed dump stays, with nothing in it, as
    // a continuation of its kind.
    const std::vector<Expected> expected = {
        {CommLogKind::Other, false, kCommLogReaderStamp, "Communications Library Logging Started", ""},
        {CommLogKind::Other, false, kCommLogReaderStamp, "Opening serial port COM3", ""},
        {CommLogKind::Received, false, kCommLogReaderStamp, "10 02 48 65 6C 6C 6F 20 20 20 20 77 6F 72 6C 64", "..Hello    world"},
        {CommLogKind::Received, true, "", "00 7F 10 03", "...."},
        {CommLogKind::Sent, false, kCommLogReaderStamp, "10 02 10 41 10 03", "...A.."},
        {CommLogKind::Received, false, kCommLogReaderStamp, "41 41 41 41 41 41 41 41 41 41 41 41 41 41 41 10", "AAAAAAAAAAAAAAA."},
        {CommLogKind::Received, true, "", "", ""},
        {CommLogKind::Other, false, kCommLogReaderStamp, "Timeout", ""},
    };
    // Stops here on a wrong count, since the loop indexes both lists.
    ASSERT_EQ(expected.size(), contents.lines.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE("line " + std::to_string(i));
        const CommLogLine& line = contents.lines[i];
        EXPECT_EQ(expected[i].kind, line.kind);
        EXPECT_EQ(expected[i].continuation, line.continuation);
        EXPECT_EQ(expected[i].time, line.time);
        EXPECT_EQ(expected[i].data, line.data);
        EXPECT_EQ(expected[i].ascii, line.ascii);
    }
}

TEST_F(CommLogFileTest, LineEndsAndEmptyLines)
{
    // CR LF, bare LF, stray CRs, empty lines and a last line without an end.
    const std::string path = write("mixed.log", "RX    a    one\r\n\r\n\nTX    b    two\n--    c    three\r\r\n\r\nRX    d    four");
    // Seven line ends or pieces come down to four lines: the empty ones give no row, "three" loses
    // both of its CRs, and "four" counts although nothing ends it.
    const CommLogContents contents = readCommLog(path);
    ASSERT_EQ(4u, contents.lines.size());
    const char* texts[] = {"one", "two", "three", "four"};
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_EQ(texts[i], contents.lines[i].data);
    EXPECT_EQ(CommLogKind::Sent, contents.lines[1].kind);

    // An empty file is opened and has no lines, which is not the same as a file that cannot be
    // read.
    const CommLogContents empty = readCommLog(write("empty.log", ""));
    EXPECT_TRUE(empty.opened);
    EXPECT_TRUE(empty.lines.empty());
}

TEST_F(CommLogFileTest, FilesThatCannotBeReadGiveNoLines)
{
    EXPECT_FALSE(readCommLog("").opened);
    EXPECT_FALSE(readCommLog((m_dir / "missing.log").string()).opened);
    EXPECT_FALSE(readCommLog(m_dir.path().string()).opened) << "a folder";

    // A FIFO in the log's place: opened without waiting for a writer, and refused.
    const std::string fifo = (m_dir / "fifo.log").string();
    ASSERT_EQ(0, ::mkfifo(fifo.c_str(), 0600));
    const CommLogContents fromFifo = readCommLog(fifo);
    EXPECT_FALSE(fromFifo.opened);
    EXPECT_TRUE(fromFifo.lines.empty());

    const std::string locked = write("locked.log", "RX    a    one\r\n");
    ASSERT_EQ(0, ::chmod(locked.c_str(), 0));
    // Root may read a file whatever its mode, so the rights are given up for the last check. This
    // comes after the file was written and its mode set, and lasts to the end of the test.
    ScopedUnprivileged unprivileged;
    ASSERT_TRUE(unprivileged.IsHeld()) << kRootsRightsKept;
    EXPECT_FALSE(readCommLog(locked).opened);
}

TEST_F(CommLogFileTest, OnlyTheTailOfALargeFileIsRead)
{
    // Lines of exactly 20 bytes: "--    x    line 0001\n" less one blank.
    std::string text;
    for (int i = 1; i <= 50; ++i) {
        char line[32];
        std::snprintf(line, sizeof line, "--    x    line%04d\n", i);
        // The byte limits below are worked out from this length: 50 lines of 20 bytes are 1000
        // bytes.
        ASSERT_EQ(20u, std::string(line).size());
        text += line;
    }
    const std::string path = write("big.log", text);

    const CommLogContents whole = readCommLog(path);
    EXPECT_EQ(50u, whole.lines.size());
    EXPECT_FALSE(whole.truncated);

    const CommLogContents capped = readCommLog(path, 10);
    ASSERT_EQ(10u, capped.lines.size());
    EXPECT_TRUE(capped.truncated);
    EXPECT_EQ("line0041", capped.lines.front().data);
    EXPECT_EQ("line0050", capped.lines.back().data);

    // A byte cap that ends on a line start keeps that line; one that cuts a
    // line drops the cut piece.
    struct Case {
        std::size_t maxBytes;
        std::size_t lines;
        const char* first;
    };
    for (Case c : {Case{60, 3, "line0048"}, Case{59, 2, "line0049"}, Case{61, 3, "line0048"}, Case{19, 0, ""},
                   Case{1000, 50, "line0001"}}) {
        SCOPED_TRACE(c.maxBytes);
        // The limit of 1000 lines is out of reach here, so only the byte limit acts.
        const CommLogContents tail = readCommLog(path, 1000, c.maxBytes);
        ASSERT_EQ(c.lines, tail.lines.size());
        EXPECT_EQ(c.maxBytes < 1000, tail.truncated);
        // front() may not be called on an empty list, which the 19-byte case gives.
        if (c.lines) {
            EXPECT_EQ(c.first, tail.lines.front().data);
        }
    }
}

}  // namespace
