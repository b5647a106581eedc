/*
 * Pins the byte layouts, checksums, time codes and search results that the session file routines
 * must give, using GoogleTest cases. Record tests assemble raw bytes in memory, write them to a
 * real file in a temporary folder and reopen it as a C stream, because the search routines take a
 * FILE pointer. They then check both the returned code and where the stream was left, since that
 * position is how a found record is handed back. Tests of folder routines write files straight
 * into a folder of their own, so no test depends on data left by another.
 */
#include "Crc16.h"
#include "SessionFolder.h"
#include "SessionRecords.h"
#include "SessionTimeCode.h"

#include "ScopedLocale.h"
#include "SessionTestSupport.h"
#include "loggersim/Crc16.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

using sessiontest::TempFolder;
using sessiontest::WriteBytes;
using Bytes = std::vector<std::uint8_t>;

namespace {

// A C stream over bytes written to a real file.
class StreamFile {
public:
    explicit StreamFile(const Bytes& bytes)
    {
        // The file must be written before it is opened for reading. Binary mode matters because
        // record bytes may equal line-end or end-of-file characters, which text mode changes on
        // some platforms.
        WriteBytes(m_Folder.path() / "file.TSD", bytes);
        m_File = std::fopen((m_Folder.path() / "file.TSD").c_str(), "rb");
    }
    ~StreamFile()
    {
        // This body runs before m_Folder is destroyed, so the stream is closed while the folder
        // object still exists.
        if (m_File)
            std::fclose(m_File);
    }
    // Null if the open failed. The object keeps ownership, so callers must not close the stream or
    // use it after the object is gone.
    std::FILE* get() const { return m_File; }

private:
    TempFolder m_Folder;
    std::FILE* m_File = nullptr;
};

Bytes SessionRecordsCat(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const Bytes& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

Bytes Zeros(std::size_t n)
{
    // The parentheses matter: with braces this would be a list of two bytes, n and 0, instead of n
    // zero bytes.
    return Bytes(n, 0);
}

}  // namespace

TEST(SessionCrc, CheckValueAndAgreementWithThePeersCrc)
{
    const char* digits = "123456789";
    // 0x29B1 is the published check value of the CRC-16 with polynomial 0x1021, initial value
    // 0xFFFF and no final inversion, so another CRC-16 variant fails here.
    EXPECT_EQ(ComputeCrc16(digits, 9), 0x29B1);

    // Every length around the sixteen-byte stride, whole or in two pieces (as
    // the reader takes a file), as the byte-at-a-time definition and the
    // peer's own CRC, with which it writes session files, give it.
    std::vector<std::uint8_t> data(64);
    // 37 is odd, so the 64 values modulo 256 are all different, and a swapped or skipped byte
    // changes the input.
    for (std::size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<std::uint8_t>(i * 37 + 11);
    for (std::size_t n = 0; n <= data.size(); ++n) {
        std::uint16_t bytewise = kCrc16Initial;
        for (std::size_t i = 0; i < n; ++i)
            bytewise = UpdateCrc16Byte(bytewise, data[i]);
        EXPECT_EQ(ComputeCrc16(data.data(), n), bytewise) << n;
        EXPECT_EQ(ComputeCrc16(data.data(), n), loggersim::Crc16({data.data(), n})) << n;
        // The cut falls at a third of the length, so the second piece often starts off a
        // sixteen-byte boundary: 64 bytes split into 21 and 43. Lengths 0 to 2 give an empty first
        // piece, which must leave the initial value as it is.
        const std::size_t half = n / 3;
        EXPECT_EQ(UpdateCrc16(ComputeCrc16(data.data(), half), data.data() + half, n - half), bytewise) << n;
    }
}

TEST(SessionCrc, CheckedStretchRunsToZero)
{
    Bytes bytes = {0xD1, 0x00, 0x58, 0x7E, 0x7E, 0xCD, 0x20, 0x01, 0x41, 0xAC, 0x00, 0x00, 0xC0};
    const std::uint16_t crc = ComputeCrc16(bytes.data(), bytes.size());
    // The high byte goes first. With this CRC, running on over its own value in that order always
    // ends at 0, so a reader can check a stretch without picking out the stored value. The tag
    // 0xC0 before it is part of the checked bytes.
    bytes.push_back(static_cast<std::uint8_t>(crc >> 8));
    bytes.push_back(static_cast<std::uint8_t>(crc));
    EXPECT_EQ(ComputeCrc16(bytes.data(), bytes.size()), 0);
}

TEST(SessionClosingRecord, BytesAndCheck)
{
    struct Case {
        std::uint32_t seconds;
        std::array<std::uint8_t, 9> bytes;
    };
    // 1485000000 is 0x58834D40, stored from offset 2 as 40 4D 83 58. The CRC follows the tag 0xC0
    // with its high byte first, the opposite order to the time.
    const Case cases[] = {
        {1485000000u, {0xD2, 0x00, 0x40, 0x4D, 0x83, 0x58, 0xC0, 0xAA, 0x61}},
    };
    for (const Case& c : cases) {
        std::array<std::uint8_t, 9> out {};
        makeCheckedValueRecord(c.seconds, out.data());
        EXPECT_EQ(out, c.bytes);
        EXPECT_EQ(ComputeCrc16(out.data(), out.size()), 0);
    }
    // Any time: least significant byte first, and checked.
    for (std::uint32_t seconds : {0u, 0x7FFFFFFFu, 0xFFFFFFFFu, 0x01020304u}) {
        std::array<std::uint8_t, 9> out {};
        makeCheckedValueRecord(seconds, out.data());
        EXPECT_EQ(out[2], seconds & 0xFF);
        EXPECT_EQ(out[5], seconds >> 24);
        EXPECT_EQ(ComputeCrc16(out.data(), out.size()), 0) << seconds;
    }
}

TEST(SessionTimeCode, DecodesCodes)
{
    // The code holds one base-36 digit each for year since 2000, month, day and hour, then two
    // decimal digits each for minute and second. H1HK3005 reads as 17, 1, 17, 20, 30, 05.
    struct Case {
        const char* code;
        std::int64_t time;
    };
    const Case cases[] = {
        {"H1HK3005", 1484685005},       // 2017-01-17 20:30:05
        {"h1hk3005", 1484685005},
        {"H1hK3005.TSD", 1484685005},   // only the first 8 characters count
        {"01100000", 946684800},        // 2000-01-01 00:00:00
        {"ZCVN5959", 2082758399},       // 2035-12-31 23:59:59
        {"H1LC0000", 1485000000},           // 2017-01-21 12:00:00
    };
    for (const Case& c : cases)
        EXPECT_EQ(fileCodeToTime(c.code), c.time) << c.code;
}

TEST(SessionTimeCode, ValuesCodesAndComparison)
{
    EXPECT_EQ(timeCodeValue('0'), 0);
    EXPECT_EQ(timeCodeValue('9'), 9);
    EXPECT_EQ(timeCodeValue('A'), 10);
    EXPECT_EQ(timeCodeValue('z'), 35);
    EXPECT_EQ(timeCodeValue('-'), 0);
    // This char is negative where char is signed, so it must not be used unconverted as a table
    // index. Like other characters that are not digits or letters, it counts as 0.
    EXPECT_EQ(timeCodeValue('\xC4'), 0);

    // Eight characters and the terminating NUL.
    char code[9];
    ASSERT_TRUE(timeToFileCode(1484685005, code));
    EXPECT_STREQ(code, "H1HK3005");
    ASSERT_TRUE(timeToFileCode(2082758399, code));
    EXPECT_STREQ(code, "ZCVN5959");
    // One year digit reaches from 2000 to 2035, so the seconds just outside that span are refused.
    EXPECT_FALSE(timeToFileCode(946684799, code));    // 1999
    EXPECT_FALSE(timeToFileCode(2082758400, code));   // 2036

    EXPECT_EQ(compareNoCase("H1HK3005", "h1hk3005", 8), 0);
    EXPECT_LT(compareNoCase("H1HK3005", "H1HK3006", 8), 0);
    EXPECT_GT(compareNoCase("h1hl", "H1HK", 4), 0);
    EXPECT_EQ(compareNoCase("ABCx", "abcY", 3), 0);
    EXPECT_EQ(compareNoCase("AB", "ab", 10), 0);   // stops at the NUL
    EXPECT_EQ(swap16(0x1234), 0x3412);
    EXPECT_EQ(swap32(0x12345678u), 0x78563412u);
}

// A session's data files are walked in the order of their time codes, the
// digit I (18 o'clock, the 18th, 2018) between H and J, whatever the case of
// their names: under a Turkish locale too, whose "I" is not "i" in the
// other case.
TEST(SessionTimeCode, DataFilesAreWalkedInTimeOrderUnderALocaleWithOtherLetterCases)
{
    const ScopedLocale turkish(kTurkishLocale);
    ASSERT_TRUE(turkish.IsSet()) << kMissingTurkishLocale;
    EXPECT_LT(compareNoCase("H1HH5959", "H1HI0000", 8), 0);
    EXPECT_LT(compareNoCase("h1hi0000", "H1HJ0000", 8), 0);
    EXPECT_EQ(compareNoCase("H1HI0000.TSD", "h1hi0000.tsd", 12), 0);

    // 2017-01-17 from 16:20 to 22:19, an hour a file, names of both cases.
    const std::vector<std::string> files = {"H1HG2000.TSD", "h1hh2000.tsd", "H1HI2000.TSD",
                                            "h1hj2000.tsd", "H1HK2000.TSD", "h1hl2000.tsd", "H1HM1900.TSD"};
    TempFolder folder;
    // Written last to first, so that a walk in order of creation would not pass. HEADER lies
    // beside them and must not be returned as a data file.
    for (auto it = files.rbegin(); it != files.rend(); ++it)
        WriteBytes(folder.path() / *it, {1});
    WriteBytes(folder.path() / "HEADER", {1});
    std::vector<std::string> walked;
    // Room for eight characters, the dot, a three-letter extension and the NUL.
    char name[13] = "";
    // Each name found is the starting point of the next call. The limit lets one name more than
    // expected through, so a walk that repeats itself ends and fails the comparison instead of
    // looping forever.
    while (walked.size() <= files.size() &&
           findNextDataFile(folder.path().c_str(), walked.empty() ? "" : walked.back().c_str(), name))
        walked.push_back(name);
    EXPECT_EQ(walked, files);
}

// The record type is the high half of the tag byte, so 13 looks for 0xD0 to 0xDF. Each position is
// the summed length of the records before the tag: in "arrays", 7 + 12 + 8 = 27. The result is -17
// at a record that cannot be stepped over and -27 when the data ends without a match, even inside
// a record.
TEST(SessionFindTag, StepsOverEveryRecordKind)
{
    const Bytes time = {0xD1, 0x00, 0x58, 0x7E, 0x7E, 0xCD};
    // These 28 bytes fix the size of later histogram data: 2 x 2 x 3 = 12 bytes after its 4-byte
    // head, so the time record lies at 28 + 16 = 44. Without the definition that size is unknown
    // and the search gives -17.
    const Bytes histogramDefinition = SessionRecordsCat({{0x70, 0x00, 0x10}, Zeros(1 + 22), {2, 3}});   // width 2 bytes, 2 x 3
    struct Case {
        const char* name;
        Bytes bytes;
        int type;
        int skipFirst;
        std::int16_t result;
        long position;   // of the tag found
    };
    const std::vector<Case> cases = {
        {"time record at the start", SessionRecordsCat({time, {0x20, 1, 0, 0, 0, 0}}), 13, 0, 0, 0},
        {"next time record", SessionRecordsCat({time, {0x20, 1, 0, 0, 0, 0}, time}), 13, 1, 0, 12},
        {"values and texts", SessionRecordsCat({{0x01, 7, 1, 0x12, 3, 0, 0, 0, 0, 0x30, 3, 'a', 'b', 0}, time}), 13, 0, 0, 14},
        {"arrays", SessionRecordsCat({{0x41, 7, 0, 3, 1, 0, 1, 0x52, 7, 0, 2}, Zeros(8), {0x60, 1, 4, 1}, Zeros(4), time}), 13, 0,
         0, 27},
        {"header records", SessionRecordsCat({{0x80}, Zeros(49), {0x81}, Zeros(31), {0x83, 1, 0x84}, Zeros(22), {0x85}, Zeros(22),
                                {0x97, 1, 0}, Zeros(32)}),
         9, 0, 0, 130},
        {"check, tick and filler", SessionRecordsCat({{0xC0, 0x12, 0x34, 0xE1, 0x20, 0xF0, 0xF7}, time}), 13, 0, 0, 7},
        {"histogram definition and data", SessionRecordsCat({histogramDefinition, {0x70, 0x01, 0, 0}, Zeros(12), time}), 13, 0, 0,
         44},
        {"histogram data without definition", SessionRecordsCat({{0x70, 0x01, 0, 0}, Zeros(12), time}), 13, 0, -17, 0},
        {"histogram sub-tag 2", SessionRecordsCat({{0x70, 0x02}, Zeros(30), time}), 13, 0, -17, 0},
        {"special icon values", SessionRecordsCat({{0x71, 0x30}, Zeros(16), {0x71, 0x00}, Zeros(8), time}), 13, 0, 0, 28},
        {"special icon states", SessionRecordsCat({{0x71, 0x61, 0, 0, 10}, Zeros(6 + 2), Zeros(40), time}), 13, 0, 0, 53},
        {"special icon 256 states", SessionRecordsCat({{0x71, 0xC1, 0, 0, 0}, Zeros(6 + 64), time}), 13, 0, 0, 75},
        {"fast burst", SessionRecordsCat({{0x71, 0xA2, 0, 0}, Zeros(22), Zeros(64), time}), 13, 0, 0, 90},
        {"fast burst of an unknown kind", SessionRecordsCat({{0x71, 0x03}, time}), 13, 0, -17, 0},
        {"special icon tag 0x72", SessionRecordsCat({{0x72}, time}), 13, 0, -17, 0},
        {"undefined logger id tag", SessionRecordsCat({{0x88}, time}), 13, 0, -17, 0},
        {"type 10", SessionRecordsCat({{0xA0}, time}), 13, 0, -17, 0},
        {"type 11", SessionRecordsCat({{0xB3}, time}), 13, 0, -17, 0},
        {"type never met", SessionRecordsCat({time, time}), 3, 0, -27, 0},
        {"record cut by the end", SessionRecordsCat({{0x20, 1, 0}}), 13, 0, -27, 0},
        {"empty file", {}, 13, 0, -27, 0},
    };
    for (const Case& c : cases) {
        StreamFile file(c.bytes);
        ASSERT_NE(file.get(), nullptr);
        EXPECT_EQ(findTag(file.get(), c.type, c.skipFirst), c.result) << c.name;
        if (c.result == 0) {
            // The stream must stand on the tag itself, not behind it, so that the caller can read
            // the whole record. The next read proves this.
            EXPECT_EQ(std::ftell(file.get()), c.position) << c.name;
            EXPECT_EQ(std::fgetc(file.get()) >> 4, c.type) << c.name;
        }
    }
}

TEST(SessionFindTag, LastTagAndLastRecordTime)
{
    const std::uint32_t s = 1484685005;
    // Time records hold the seconds with the most significant byte first, unlike the closing
    // record. 0x587E7ECD is 1484685005.
    const Bytes early = {0xD1, 150, 0x58, 0x7E, 0x7E, 0xCD};
    const Bytes late = {0xD1, 150, 0x58, 0x7E, 0x7E, 0xCE};   // s + 1
    {
        StreamFile file(SessionRecordsCat({early, {0xE0, 5}, late, {0x20, 1, 0, 0, 0, 0, 0xE1, 0x2C, 0x20, 1, 0, 0, 0, 0}}));
        // The last tick record starts at 6 + 2 + 6 + 6 = 20; the value record after it must not
        // hide it.
        EXPECT_EQ(findLastTag(file.get(), 14), 0);
        EXPECT_EQ(std::ftell(file.get()), 20);
        // The search left the stream at offset 20, behind both time records, so the next one has
        // to start over.
        std::rewind(file.get());
        std::uint32_t time = 0;
        EXPECT_EQ(getLastRecordTime(file.get(), time), 0);
        // Low nibble and next byte of the tick record form 0x12C = 300. With the 150 ticks of the
        // late time record that makes 450, at 200 a second 2 whole seconds, so s + 3. The tick
        // record before the late time record no longer counts.
        EXPECT_EQ(time, s + 1 + (150 + 300) / 200);
    }
    {
        // Whole seconds: the offset counts seconds; no tick record: the time record alone.
        StreamFile file(SessionRecordsCat({{0xD0, 0, 0x58, 0x7E, 0x7E, 0xCD, 0xE0, 7}}));
        std::uint32_t time = 0;
        EXPECT_EQ(getLastRecordTime(file.get(), time), 0);
        EXPECT_EQ(time, s + 7);
        StreamFile bare(early);
        EXPECT_EQ(getLastRecordTime(bare.get(), time), 0);
        // The record's own 150 ticks are less than a second and are dropped.
        EXPECT_EQ(time, s);
    }
    {
        StreamFile none(Bytes {0x20, 1, 0, 0, 0, 0});
        std::uint32_t time = 123;
        EXPECT_EQ(findLastTag(none.get(), 13), kSessionTagNotFound);
        std::rewind(none.get());
        EXPECT_EQ(getLastRecordTime(none.get(), time), 1);
        // Without a time record the output keeps its old value, so callers must look at the result
        // first.
        EXPECT_EQ(time, 123u);
    }
}

// The id is the session record's two bytes, tag first, so 0x83 0x01 gives 0x8301. The scan steps
// over other header records but stops at one it refuses, even if a session record follows.
TEST(SessionId, FromTheHeaderFile)
{
    struct Case {
        const char* name;
        const char* fileName;
        Bytes header;
        std::int16_t result;
    };
    const std::vector<Case> cases = {
        {"rotary session with ticks", "HEADER", {0x83, 0x01, 0xC0, 0, 0}, static_cast<std::int16_t>(0x8301)},
        {"after other header records", "HEADER", SessionRecordsCat({{0x80}, Zeros(49), {0x84}, Zeros(22), {0x82, 0x02}}),
         static_cast<std::int16_t>(0x8202)},
        {"file name in lower case", "header", {0x82, 0x00}, static_cast<std::int16_t>(0x8200)},
        {"no session record", "HEADER", SessionRecordsCat({{0x84}, Zeros(22), {0xF0}}), kSessionShortRecord},
        {"session record cut", "HEADER", {0x84}, kSessionShortRecord},
        {"refused record first", "HEADER", {0x8A, 0x83, 0x01}, kSessionShortRecord},
    };
    for (const Case& c : cases) {
        TempFolder folder;
        WriteBytes(folder.path() / c.fileName, c.header);
        const std::int16_t id = getSessionID(folder.str().c_str());
        EXPECT_EQ(id, c.result) << c.name;
        // Valid ids are negative too, 0x8301 being -31999, so the sign alone does not mark an
        // error. Error codes are small negatives, which as unsigned values lie at 0xF000 or above,
        // clear of the ids.
        if (c.result < 0 && c.result > -100) {
            EXPECT_GE(static_cast<std::uint16_t>(id), 0xF000) << c.name;
        }
    }
    TempFolder empty;
    // A missing header file or folder name gives a different code from a header without a complete
    // session record.
    EXPECT_EQ(getSessionID(empty.str().c_str()), kSessionEnd);
    EXPECT_EQ(getSessionID(nullptr), kSessionEnd);
}
