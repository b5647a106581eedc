/*
 * Turns small logger sessions into text and checks the rows, the statuses and the reader's own
 * counters. Most tests describe a session, have WriteSessionFolder write it to a temporary folder
 * and pass that to Convert, whose text Lines and DataRows cut into rows. For data the writer is
 * not asked to make, record builders supply the bytes: SessionReaderCat joins them, Checked adds
 * the check record and WriteHandMade stores them beside a generated header. Tests that look at the
 * reader itself open it, read until 0 and close it, in that order; a failed check is reported by
 * the close, not by the last read.
 */
#include "SessionReader.h"

#include "Crc16.h"
#include "SessionTestSupport.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

using namespace sessiontest;
using namespace loggersim;
using Bytes = std::vector<std::uint8_t>;

namespace {

constexpr std::uint32_t kSessionReaderStart = 1484685005;   // 01/17/2017 20:30:05

// Splits at CR LF and drops the line ends. Text after the last one is kept with a mark added, so a
// row that lost its line end cannot compare equal to the expected row.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t from = 0;
    while (from < text.size()) {
        const std::size_t end = text.find("\r\n", from);
        if (end == std::string::npos) {
            lines.push_back(text.substr(from) + "<no line end>");
            break;
        }
        lines.push_back(text.substr(from, end - from));
        from = end + 2;
    }
    return lines;
}

// The rows after the two heading rows (the first one starting with "DATE").
std::vector<std::string> DataRows(const std::string& text)
{
    const std::vector<std::string> lines = Lines(text);
    // The bound keeps at least one line after the "DATE" row, the units row, so skipping two lines
    // cannot go past the end. With no data rows the range is empty, and without a "DATE" row the
    // result is empty too.
    for (std::size_t i = 0; i + 1 < lines.size(); ++i)
        if (lines[i].rfind("DATE", 0) == 0)
            return {lines.begin() + static_cast<long>(i) + 2, lines.end()};
    return {};
}

SessionChannelDescription Float(std::uint16_t id, std::string name, double first, double step = 0)
{
    return {id, 0, std::move(name), "u", SessionValueKind::Float, first, step};
}

// A minimal session with tick resolution whose header holds only what the
// writer always writes.
SessionDescription TwoChannels(std::uint32_t scans)
{
    // The interval stays at its default, which gives rows 0.1 s apart: Temp reads 21.5, 22, 22.5
    // while Press stays at 101.3.
    SessionDescription d;
    d.scans = scans;
    d.channels = {{1, 0, "Temp", "degC", SessionValueKind::Float, 21.5, 0.5},
                  {2, 0, "Press", "kPa", SessionValueKind::Float, 101.3, 0}};
    return d;
}

// The type byte is 0xD1 for a time with ticks and 0xD0 for whole seconds. The tick byte follows in
// both, then the seconds with the high byte first. A tick is 5 ms, so tick 199 is .995.
Bytes Time(bool ticks, std::uint32_t seconds, std::uint8_t tick = 0)
{
    return {static_cast<std::uint8_t>(ticks ? 0xD1 : 0xD0), tick, static_cast<std::uint8_t>(seconds >> 24),
            static_cast<std::uint8_t>(seconds >> 16), static_cast<std::uint8_t>(seconds >> 8),
            static_cast<std::uint8_t>(seconds)};
}

// The first byte holds the record type 2 in its upper half and the top four bits of the channel id
// in its lower half, so an id above 0xFFF would spill into the type. Channel 1 with the value 1
// becomes 20 01 3F 80 00 00.
Bytes FloatValue(std::uint16_t id, float v)
{
    const auto bits = std::bit_cast<std::uint32_t>(v);
    return {static_cast<std::uint8_t>(0x20 | (id >> 8)), static_cast<std::uint8_t>(id),
            static_cast<std::uint8_t>(bits >> 24), static_cast<std::uint8_t>(bits >> 16),
            static_cast<std::uint8_t>(bits >> 8), static_cast<std::uint8_t>(bits)};
}

// The length byte counts the NUL when there is one: "Door opened" gives 30 0C, eleven characters
// and the NUL. A terminated text may therefore have at most 254 characters.
Bytes Text(const std::string& text, bool terminated = true)
{
    Bytes b = {0x30, static_cast<std::uint8_t>(text.size() + (terminated ? 1 : 0))};
    b.insert(b.end(), text.begin(), text.end());
    if (terminated)
        b.push_back(0);
    return b;
}

Bytes SessionReaderCat(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const Bytes& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

// The check covers the records and the 0xC0 byte that introduces it, so that byte has to be added
// before the sum is taken. The sum is stored high byte first.
Bytes Checked(Bytes bytes)
{
    bytes.push_back(0xC0);
    const std::uint16_t crc = ComputeCrc16(bytes.data(), bytes.size());
    bytes.push_back(static_cast<std::uint8_t>(crc >> 8));
    bytes.push_back(static_cast<std::uint8_t>(crc));
    return bytes;
}

// A folder with the writer's header for the channels and one hand-made data file.
void WriteHandMade(const TempFolder& folder, const SessionDescription& header, const Bytes& data,
                   const char* name = "H1HK3005.TSD")
{
    // With no scans the writer leaves only the header, so the hand-made file is the only data
    // file. A second call with the same name replaces the data of the first, which the loops below
    // rely on.
    SessionDescription d = header;
    d.scans = 0;
    WriteSessionFolder(folder.path(), d);
    WriteBytes(folder.path() / name, data);
}

}  // namespace

TEST(SessionReader, CommaRowOfTwoChannels)
{
    TempFolder folder;
    WriteSessionFolder(folder.path(), TwoChannels(2));
    const Conversion c = Convert(folder.str());
    EXPECT_EQ(c.open, kSessionOk);
    EXPECT_EQ(c.last, 0);
    EXPECT_EQ(c.close, kSessionOk);
    const std::vector<std::string> rows = DataRows(c.text);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0], "01/17/2017,20:30:05.000,0.000,21.5,101.3,");
    EXPECT_EQ(rows[1], "01/17/2017,20:30:05.100,0.100,22,101.3,");
    EXPECT_NE(c.text.find("\r\n01/17/2017,20:30:05.000,0.000,21.5,101.3,\r\n"), std::string::npos);
}

TEST(SessionReader, OutputModes)
{
    const std::string pad25(25, ' ');
    struct Case {
        char mode;
        std::string heading;
        std::string row;
    };
    // Space mode pads a field to 35 characters: "DATE" gets 31 spaces, the 10 characters of the
    // date 25 and "21.5" 31. The other modes put the mode character after every field, the last
    // one too.
    const std::vector<Case> cases = {
        {',', "DATE,TIME,ELAPSED TIME,Temp,Press,", "01/17/2017,20:30:05.000,0.000,21.5,101.3,"},
        {'\t', "DATE\tTIME\tELAPSED TIME\tTemp\tPress\t", "01/17/2017\t20:30:05.000\t0.000\t21.5\t101.3\t"},
        {';', "DATE;TIME;ELAPSED TIME;Temp;Press;", "01/17/2017;20:30:05.000;0.000;21.5;101.3;"},
        {' ',
         "DATE" + std::string(31, ' ') + "TIME" + std::string(31, ' ') + "ELAPSED TIME" + std::string(23, ' ') +
             "Temp" + std::string(31, ' ') + "Press" + std::string(30, ' '),
         "01/17/2017" + pad25 + "20:30:05.000" + std::string(23, ' ') + "0.000" + std::string(30, ' ') + "21.5" +
             std::string(31, ' ') + "101.3" + std::string(30, ' ')},
    };
    TempFolder folder;
    WriteSessionFolder(folder.path(), TwoChannels(1));
    for (const Case& c : cases) {
        const Conversion conversion = Convert(folder.str(), c.mode);
        const std::vector<std::string> lines = Lines(conversion.text);
        // Fifteen header rows, two heading rows and one data row make 18, so the names are at
        // index 15 and the data at 17.
        ASSERT_EQ(lines.size(), 18u) << int(c.mode);
        EXPECT_EQ(lines[15], c.heading) << int(c.mode);
        EXPECT_EQ(lines[17], c.row) << int(c.mode);
    }
}

TEST(SessionReader, SpaceModeLeavesLongFieldsUnpadded)
{
    TempFolder folder;
    SessionDescription d = TwoChannels(1);
    const std::string event40 = "An event text of exactly forty letters..";
    ASSERT_EQ(event40.size(), 40u);
    const std::string event23 = "Twenty-three characters";
    WriteHandMade(folder, d,
                  Checked(SessionReaderCat({Time(true, kSessionReaderStart), FloatValue(1, 1), Text(event23), Time(true, kSessionReaderStart + 1),
                               FloatValue(1, 2)})));
    // The 23 characters of a text record; a row of its own, padded.
    Conversion c = Convert(folder.str(), ' ');
    std::vector<std::string> rows = DataRows(c.text);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[1], event23 + std::string(12, ' '));

    // The header's channel names are at most 22 characters, so a long field
    // comes from joined event texts: "a # b" of 40 characters gets no padding.
    const std::string a = "Eighteen letters..";
    const std::string b = "Nineteen letters...";
    ASSERT_EQ(a.size() + 3 + b.size(), 40u);
    WriteHandMade(folder, d,
                  Checked(SessionReaderCat({Time(true, kSessionReaderStart), FloatValue(1, 1), Text(a), Text(b), Time(true, kSessionReaderStart + 1)})));
    c = Convert(folder.str(), ' ');
    rows = DataRows(c.text);
    // The last time record has no value after it and so adds no row, which leaves the data row and
    // the event row.
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1], a + " # " + b);
}

TEST(SessionReader, BadArgumentsAndMissingFiles)
{
    TempFolder folder;
    WriteSessionFolder(folder.path(), TwoChannels(1));
    const std::string f = folder.str();
    SessionReader reader {};
    // A record holds a channel id in 12 bits, so 0x1000 is the first id that cannot occur.
    const std::uint16_t tooHigh[] = {1, 0x1000, 0};
    struct Case {
        const char* name;
        std::uint32_t start;
        std::uint8_t startTicks;
        std::uint32_t end;
        std::uint8_t endTicks;
        char mode;
        const std::uint16_t* selection;
        std::int16_t result;
    };
    // Start 200 and end 100 are refused with end ticks 5 but accepted with end ticks 0, so the
    // order of the two times is not enforced for every pair.
    const Case cases[] = {
        {"mode 0", 0, 0, 0x7FFFFFFF, 0, '\0', nullptr, kSessionBadArgument},
        {"selected id 0x1000", 0, 0, 0x7FFFFFFF, 0, ',', tooHigh, kSessionBadArgument},
        {"start after end", 200, 0, 100, 5, ',', nullptr, kSessionBadArgument},
        {"start ticks after end ticks", 100, 9, 100, 5, ',', nullptr, kSessionBadArgument},
        {"start after end with end ticks 0", 200, 0, 100, 0, ',', nullptr, kSessionOk},
        {"whole session", 0, 0, 0x7FFFFFFF, 0, ',', nullptr, kSessionOk},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(openSessionRange(&reader, f.c_str(), c.start, c.startTicks, c.end, c.endTicks, c.mode, c.selection),
                  c.result)
            << c.name;
        closeSessionReader(&reader);
    }
    // A path as long as the whole capacity is refused as a bad argument, while a folder that does
    // not exist gives kSessionEnd, so callers can tell the two apart.
    const std::string longFolder(kSessionFolderCapacity, 'x');
    EXPECT_EQ(openSessionRange(&reader, longFolder.c_str(), 0, 0, 1, 0, ',', nullptr), kSessionBadArgument);
    EXPECT_EQ(openSessionRange(&reader, (f + "/missing").c_str(), 0, 0, 1, 0, ',', nullptr), kSessionEnd);

    char buffer[16];
    EXPECT_EQ(openSessionRange(nullptr, f.c_str(), 0, 0, 1, 0, ',', nullptr), kSessionNoReader);
    EXPECT_EQ(readSessionOutput(nullptr, buffer, 16), kSessionNoReader);
    EXPECT_EQ(parseHeaderRecord(nullptr), kSessionNoReader);
    EXPECT_EQ(closeSessionReader(nullptr), kSessionNoReader);

    // A reader whose open failed, or that was opened on one file, converts nothing.
    EXPECT_EQ(readSessionOutput(&reader, buffer, 16), 0);
    // The lower-case name finds the HEADER file. A reader opened this way hands out raw bytes
    // through readSessionByte, and readSessionOutput has nothing to give.
    ASSERT_EQ(openSessionSingleFile(&reader, f.c_str(), "header", ','), kSessionOk);
    EXPECT_EQ(readSessionByte(&reader), 0x83);
    EXPECT_EQ(reader.bytesRead, 1u);
    EXPECT_EQ(readSessionOutput(&reader, buffer, 16), 0);
    EXPECT_EQ(closeSessionReader(&reader), kSessionOk);
}

TEST(SessionReader, PiecesOfAnyCapacityJoinToTheSameText)
{
    TempFolder folder;
    SessionDescription d = TwoChannels(300);
    d.events = {{7, "Door opened"}, {8, "Door closed"}};
    d.brokenBlocks = {1};
    WriteSessionFolder(folder.path(), d);
    const Conversion whole = Convert(folder.str(), ' ', {}, nullptr, 32766);
    // The text must be longer than the largest capacity below, so that even 40000 needs more than
    // one call.
    ASSERT_GT(whole.text.size(), 40000u);
    EXPECT_EQ(whole.close, kSessionCheckFailed);
    // A capacity of 1 or 7 cuts fields and line ends in the middle, so what did not fit must be
    // kept in the reader and handed out first by the next call.
    for (int capacity : {1, 7, 511, 512, 1024, 40000}) {
        const Conversion c = Convert(folder.str(), ' ', {}, nullptr, capacity);
        EXPECT_EQ(c.text, whole.text) << capacity;
        EXPECT_EQ(c.last, 0) << capacity;
    }
    // A capacity of 0 hands out nothing and leaves the conversion where it was.
    SessionReader reader {};
    ASSERT_EQ(openSessionRange(&reader, folder.str().c_str(), 0, 0, 0x7FFFFFFF, 0, ',', nullptr), kSessionOk);
    char buffer[8];
    EXPECT_EQ(readSessionOutput(&reader, buffer, 0), 0);
    EXPECT_EQ(reader.state, kStateHeader);
    EXPECT_EQ(reader.bytesRead, 0u);
    closeSessionReader(&reader);
}

TEST(SessionReader, NoDataFiles)
{
    TempFolder folder;
    WriteSessionFolder(folder.path(), TwoChannels(0));
    SessionReader reader {};
    ASSERT_EQ(openSessionRange(&reader, folder.str().c_str(), 0, 0, 0x7FFFFFFF, 0, ',', nullptr), kSessionOk);
    char buffer[4096];
    const int n = readSessionOutput(&reader, buffer, sizeof buffer);
    ASSERT_GT(n, 0);
    const std::vector<std::string> lines = Lines(std::string(buffer, static_cast<std::size_t>(n)));
    ASSERT_EQ(lines.size(), 18u);
    EXPECT_EQ(lines[0], "LOGGING SESSION START TIME:,01/17/2017,20:30:05.000,");
    for (int i = 1; i < 15; ++i)
        EXPECT_EQ(lines[static_cast<std::size_t>(i)], "") << i;
    EXPECT_EQ(lines[15], "DATE,TIME,ELAPSED TIME,Temp,Press,");
    EXPECT_EQ(lines[16], "MM/DD/YYYY,HH:MM:SS.000,SECONDS,degC,kPa,");
    EXPECT_EQ(lines[17], "NO LOGGED DATA -OR- NO DATA WITHIN SPECIFIED TIME RANGE,");
    // Reading again after the end keeps giving 0, so a caller's loop may call once too often.
    EXPECT_EQ(readSessionOutput(&reader, buffer, sizeof buffer), 0);
    EXPECT_EQ(readSessionOutput(&reader, buffer, sizeof buffer), 0);
    EXPECT_EQ(closeSessionReader(&reader), kSessionOk);
}

TEST(SessionReader, HeaderPaddingAndHeadingRows)
{
    struct Case {
        int programNames;     // two rows each
        bool checked;         // an unchecked header adds a "CRC ERROR" row
        int headerRows;
        int padding;
        bool namesRow;
        bool unitsRow;
    };
    // The start time takes two rows and each program name two more, and blank rows fill the header
    // up to 15. Six names give 2 + 12 = 14 rows and one blank. A longer header takes the place of
    // the heading rows: with 16 rows the names row is left out, with 17 the units row as well, and
    // only beyond that does the data move down.
    const Case cases[] = {
        {0, true, 2, 13, true, true},
        {6, true, 14, 1, true, true},
        {6, false, 15, 0, true, true},
        {7, true, 16, 0, false, true},
        {7, false, 17, 0, false, false},
        {9, true, 20, 0, false, false},
    };
    for (const Case& c : cases) {
        TempFolder folder;
        SessionDescription d = TwoChannels(1);
        for (int i = 0; i < c.programNames; ++i) {
            // A program name record is 0x84 and a field of 22 bytes; the resize below fills what
            // the name leaves with NUL.
            d.extraHeader.push_back(0x84);
            const std::string name = "PROG" + std::to_string(i);
            d.extraHeader.insert(d.extraHeader.end(), name.begin(), name.end());
            d.extraHeader.resize(d.extraHeader.size() + 22 - name.size(), 0);
        }
        d.headerCheck = c.checked;
        WriteSessionFolder(folder.path(), d);
        const Conversion conversion = Convert(folder.str());
        const std::vector<std::string> lines = Lines(conversion.text);
        const std::size_t firstData = static_cast<std::size_t>(c.headerRows + c.padding + c.namesRow + c.unitsRow);
        ASSERT_EQ(lines.size(), firstData + 1) << c.headerRows;
        std::size_t i = static_cast<std::size_t>(c.headerRows);
        for (int p = 0; p < c.padding; ++p)
            EXPECT_EQ(lines[i++], "") << c.headerRows;
        if (c.namesRow) {
            EXPECT_EQ(lines[i++], "DATE,TIME,ELAPSED TIME,Temp,Press,") << c.headerRows;
        }
        if (c.unitsRow) {
            EXPECT_EQ(lines[i++], "MM/DD/YYYY,HH:MM:SS.000,SECONDS,degC,kPa,") << c.headerRows;
        }
        EXPECT_EQ(lines[i], "01/17/2017,20:30:05.000,0.000,21.5,101.3,") << c.headerRows;
        EXPECT_EQ(conversion.close, c.checked ? kSessionOk : kSessionCheckFailed);
        if (!c.checked) {
            EXPECT_EQ(lines[static_cast<std::size_t>(c.headerRows - 1)], "CRC ERROR,");
        }
    }
}

// "SERIAL NUMBER:" carries the identity record's serial as "%ld": a signed
// decimal without leading zeros, in every text mode.
TEST(SessionReader, TheSerialNumberIsWrittenAsPercentLdInEveryMode)
{
    // The smallest and largest 32-bit values show that the sign is kept and no digit is lost. In
    // space mode the longest number, 11 characters, still gets 24 spaces.
    const std::pair<std::int32_t, const char*> serials[] = {
        {56137, "56137"},         {50317204, "50317204"},          {0, "0"},
        {7, "7"},                 {1234567890, "1234567890"},      {-5, "-5"},
        {std::numeric_limits<std::int32_t>::min(), "-2147483648"},
        {std::numeric_limits<std::int32_t>::max(), "2147483647"},
    };
    // The label and the number as each mode lays out its two fields.
    const auto row = [](char mode, const std::string& number) {
        if (mode != ' ')
            return "SERIAL NUMBER:" + std::string(1, mode) + number + std::string(1, mode);
        const std::string label = "SERIAL NUMBER:";
        return label + std::string(35 - label.size(), ' ') + number + std::string(35 - number.size(), ' ');
    };
    for (const auto& [serial, number] : serials) {
        TempFolder folder;
        SessionDescription d = TwoChannels(1);
        d.unit = SessionUnitIdentity {serial, "Boiler Room", "BR-0417"};
        WriteSessionFolder(folder.path(), d);
        for (const char mode : {',', '\t', ' '}) {
            const std::vector<std::string> lines = Lines(Convert(folder.str(), mode).text);
            ASSERT_GE(lines.size(), 3u) << serial;
            EXPECT_EQ(lines[2], row(mode, number)) << serial << " mode " << int(mode);
        }
    }
}

TEST(SessionReader, HeaderRecordsAndRefusal)
{
    TempFolder folder;
    SessionDescription d = TwoChannels(1);
    d.unit = SessionUnitIdentity {-5, "Boiler room", "U-7"};
    d.calibration = SessionCalibration {1484685005, 0x80000000u, "Yearly"};
    d.programName = "FURNACE";
    WriteSessionFolder(folder.path(), d);
    std::vector<std::string> lines = Lines(Convert(folder.str()).text);
    const std::vector<std::string> header = {
        "UNIT ID:,U-7,",
        "UNIT NAME:,Boiler room,",
        "SERIAL NUMBER:,-5,",
        "",
        "CALIBRATION DATE:,01/17/2017,20:30:05,",
        "CALIBRATION DUE:,01/19/2038,03:14:07,",   // bit 31 set: shown as 0x7FFFFFFF
        "CALIBRATION NOTE:,Yearly,",
        "",
        "PROGRAM NAME:,FURNACE,",
        "",
        "LOGGING SESSION START TIME:,01/17/2017,20:30:05.000,",
        "",
    };
    ASSERT_GE(lines.size(), header.size());
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 12), header);

    // 0x85 is refused after the rows before it; the caller gets those rows first.
    d.extraHeader = {0x85};
    // The refused record has its full length, 0x85 and 22 bytes, so it is the type that stops the
    // reader and not a short file.
    d.extraHeader.resize(23, 'x');
    WriteSessionFolder(folder.path(), d);
    const Conversion refused = Convert(folder.str());
    EXPECT_EQ(refused.last, kSessionRecordRefused);
    EXPECT_EQ(refused.text.find("UNIT ID:,U-7,\r\n"), 0u);
    EXPECT_NE(refused.text.find("LOGGING SESSION START TIME:"), std::string::npos);
    // The refusal comes before the headings are written, so no heading and no data row may follow
    // the header rows.
    EXPECT_EQ(refused.text.find("DATE,TIME"), std::string::npos);
    // In pieces of 7 bytes the error must wait until the rows have been handed out, or the text
    // would be cut short.
    const Conversion refusedInPieces = Convert(folder.str(), ',', {}, nullptr, 7);
    EXPECT_EQ(refusedInPieces.last, kSessionRecordRefused);
    EXPECT_EQ(refusedInPieces.text, refused.text);
}

TEST(SessionReader, HeaderAloneGivesTheChannelTable)
{
    TempFolder folder;
    SessionDescription d;
    for (int i = 0; i < 300; ++i)
        d.channels.push_back(Float(static_cast<std::uint16_t>(i + 1), "C" + std::to_string(i + 1), 0));
    // Texts that fill their fields without a NUL stay within them.
    d.channels[0].name = std::string(30, 'N');
    d.channels[0].units = std::string(12, 'U');
    WriteSessionFolder(folder.path(), d);

    SessionReader reader {};
    ASSERT_EQ(openSessionRange(&reader, folder.str().c_str(), 0, 0, 0x7FFFFFFF, 0, ',', nullptr), kSessionOk);
    int records = 0;
    for (;;) {
        // parseHeaderRecord is called without readSessionOutput, which would hand out the pending
        // text, so the loop empties it before each record. Otherwise the header's rows would pile
        // up from one record to the next.
        reader.copyPosition = 0;
        reader.pendingLength = 0;
        reader.pending[0] = '\0';
        if (parseHeaderRecord(&reader) != kSessionOk)
            break;
        ++records;
    }
    EXPECT_EQ(records, 1 + 300 + 1 + 1);
    // All 300 channel records are read, but the table stops at kMaxSessionChannels; channel 256 is
    // in its last slot, index 255.
    EXPECT_EQ(reader.channelCount, kMaxSessionChannels);
    // The name field has 22 bytes and the units field 10; 30 and 12 letters are cut there, and the
    // table's texts still end with a NUL that the record lacks.
    EXPECT_EQ(reader.channels[0].name, std::string(22, 'N'));
    EXPECT_EQ(reader.channels[0].units, std::string(10, 'U'));
    EXPECT_EQ(reader.channels[255].id, 256);
    EXPECT_STREQ(reader.channels[255].name, "C256");
    EXPECT_EQ(closeSessionReader(&reader), kSessionOk);
}

TEST(SessionReader, TickCarryAndElapsedTime)
{
    TempFolder folder;
    SessionDescription d = TwoChannels(3);
    // Tick 199 is the last of a second: 199 * 5 ms = .995. One tick later the count wraps to 0 and
    // the second goes up, while the elapsed time runs on from the first row as 0.005 and 0.010.
    d.startTicks = 199;
    d.interval = 1;
    WriteSessionFolder(folder.path(), d);
    const std::vector<std::string> rows = DataRows(Convert(folder.str()).text);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0], "01/17/2017,20:30:05.995,0.000,21.5,101.3,");
    EXPECT_EQ(rows[1], "01/17/2017,20:30:06.000,0.005,22,101.3,");
    EXPECT_EQ(rows[2], "01/17/2017,20:30:06.005,0.010,22.5,101.3,");
}

TEST(SessionReader, WholeSecondsAndGaps)
{
    TempFolder folder;
    SessionDescription d = TwoChannels(4);
    d.ticks = false;
    d.interval = 30;
    // The extra hour comes after scan 1, so the elapsed time jumps from 30 to 30 + 30 + 3600 =
    // 3660. Without ticks the times and the elapsed seconds have no decimals.
    d.gaps = {{1, 3600}};
    WriteSessionFolder(folder.path(), d);
    const Conversion c = Convert(folder.str(), '\t');
    const std::vector<std::string> lines = Lines(c.text);
    EXPECT_EQ(lines[16], "MM/DD/YYYY\tHH:MM:SS\tSECONDS\tdegC\tkPa\t");
    const std::vector<std::string> rows = DataRows(c.text);
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0], "01/17/2017\t20:30:05\t0\t21.5\t101.3\t");
    EXPECT_EQ(rows[1], "01/17/2017\t20:30:35\t30\t22\t101.3\t");
    EXPECT_EQ(rows[2], "01/17/2017\t21:31:05\t3660\t22.5\t101.3\t");
    EXPECT_EQ(rows[3], "01/17/2017\t21:31:35\t3690\t23\t101.3\t");
}

TEST(SessionReader, TimesWithBit31ShowAsTheLastSignedSecond)
{
    TempFolder folder;
    SessionDescription d = TwoChannels(0);
    d.startSeconds = 0x80000000u;
    WriteHandMade(folder, d, Checked(SessionReaderCat({Time(true, 0x80000000u), FloatValue(1, 1)})));
    // The window has to reach past 0x80000000 for the record to be inside it. The time is shown as
    // 0x7FFFFFFF, which is 03:14:07.
    const Conversion c = Convert(folder.str(), ',', {0, 0, 0xFFFFFFFFu, 0});
    const std::vector<std::string> lines = Lines(c.text);
    EXPECT_EQ(lines[0], "LOGGING SESSION START TIME:,01/19/2038,03:14:07.000,");
    const std::vector<std::string> rows = DataRows(c.text);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0], "01/19/2038,03:14:07.000,0.000,1,,");
}

TEST(SessionReader, ValueTexts)
{
    struct Case {
        Bytes record;
        std::string text;
    };
    // Record type 1 carries a signed 32-bit value, high byte first.
    auto integer = [](std::int32_t v) {
        const auto u = static_cast<std::uint32_t>(v);
        return Bytes {0x10, 1, static_cast<std::uint8_t>(u >> 24), static_cast<std::uint8_t>(u >> 16),
                      static_cast<std::uint8_t>(u >> 8), static_cast<std::uint8_t>(u)};
    };
    // Floats keep six significant digits: 123456789 becomes 1.23457E+08, and 100000 is the last
    // power of ten written out before 1E+06. A digital value is shown as 0 or 1, so a stored 7
    // gives 1.
    const std::vector<Case> cases = {
        {FloatValue(1, 21.5f), "21.5"},
        {FloatValue(1, 101.3f), "101.3"},
        {FloatValue(1, -0.5f), "-0.5"},
        {FloatValue(1, 1e-7f), "1E-07"},
        {FloatValue(1, 123456789.0f), "1.23457E+08"},
        {FloatValue(1, 100000.0f), "100000"},
        {FloatValue(1, 1000000.0f), "1E+06"},
        {FloatValue(1, 0.0001f), "0.0001"},
        {FloatValue(1, std::numeric_limits<float>::infinity()), "INF"},
        {FloatValue(1, -std::numeric_limits<float>::infinity()), "-INF"},
        {FloatValue(1, std::numeric_limits<float>::quiet_NaN()), "NAN"},
        {integer(0), "0"},
        {integer(-2147483647 - 1), "-2147483648"},
        {integer(2147483647), "2147483647"},
        {Bytes {0x00, 1, 0}, "0"},
        {Bytes {0x00, 1, 7}, "1"},
        {Bytes {0x40, 1, 0, 1, 0xFF}, "1"},              // digital array, element 0
        {Bytes {0x50, 1, 0, 1, 0, 0, 0x01, 0x00}, "256"},  // integer array
    };
    TempFolder folder;
    SessionDescription d = TwoChannels(0);
    for (const Case& c : cases) {
        // Each file holds one value for channel 1, so the field of channel 2 stays empty and the
        // row ends with two separators.
        WriteHandMade(folder, d, Checked(SessionReaderCat({Time(true, kSessionReaderStart), c.record})));
        const std::vector<std::string> rows = DataRows(Convert(folder.str()).text);
        ASSERT_EQ(rows.size(), 1u) << c.text;
        EXPECT_EQ(rows[0], "01/17/2017,20:30:05.000,0.000," + c.text + ",,") << c.text;
    }
}

TEST(SessionReader, SelectionAndSubIndices)
{
    TempFolder folder;
    SessionDescription d;
    d.scans = 4;
    d.arrays = true;
    d.channels = {
        {5, 0, "A0", "", SessionValueKind::Integer, 10, 1},
        {5, 1, "A1", "", SessionValueKind::Integer, 20, 1},
        {5, 2, "A2", "", SessionValueKind::Integer, 30, 1},
        {6, 0, "B", "", SessionValueKind::Float, 1.5, 0, 2},   // every second scan
        {7, 0, "Undescribed", "", SessionValueKind::Float, 9, 0, 1, false},
    };
    WriteSessionFolder(folder.path(), d);

    // An id selects the channel with all its sub-indices, so 5 gives three columns. At scan 3 they
    // hold 10 + 3, 20 + 3 and 30 + 3.
    const std::vector<std::uint16_t> byId = {5, 0};
    Conversion c = Convert(folder.str(), ',', {}, &byId);
    std::vector<std::string> lines = Lines(c.text);
    EXPECT_EQ(lines[15], "DATE,TIME,ELAPSED TIME,A0,A1,A2,");
    std::vector<std::string> rows = DataRows(c.text);
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[3], "01/17/2017,20:30:05.300,0.300,13,23,33,");

    // Rows where no selected channel got a value are left out.
    const std::vector<std::uint16_t> sparse = {6, 7, 0};
    c = Convert(folder.str(), ',', {}, &sparse);
    rows = DataRows(c.text);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0], "01/17/2017,20:30:05.000,0.000,1.5,");
    EXPECT_EQ(rows[1], "01/17/2017,20:30:05.200,0.200,1.5,");

    // An empty selection converts no channel and writes no data row.
    const std::vector<std::uint16_t> none = {0};
    c = Convert(folder.str(), ',', {}, &none);
    EXPECT_EQ(Lines(c.text)[15], "DATE,TIME,ELAPSED TIME,");
    EXPECT_TRUE(DataRows(c.text).empty());
}

TEST(SessionReader, FullSelectionWithoutTerminatorIsBounded)
{
    TempFolder folder;
    SessionDescription d;
    d.scans = 1;
    // Channel 256 is the last id in the list and 257 is not in it, so one column is left.
    d.channels = {Float(256, "Last", 1), Float(257, "Beyond", 2)};
    WriteSessionFolder(folder.path(), d);
    // Exactly 256 ids on the heap, none of them 0: nothing past them is read.
    std::vector<std::uint16_t> ids(kMaxSessionSelection);
    for (std::size_t i = 0; i < ids.size(); ++i)
        ids[i] = static_cast<std::uint16_t>(i + 1);
    const Conversion c = Convert(folder.str(), ',', {}, &ids);
    EXPECT_EQ(c.open, kSessionOk);
    EXPECT_EQ(Lines(c.text)[15], "DATE,TIME,ELAPSED TIME,Last,");
    const std::vector<std::string> rows = DataRows(c.text);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0], "01/17/2017,20:30:05.000,0.000,1,");
}

TEST(SessionReader, EventTexts)
{
    TempFolder folder;
    SessionDescription d = TwoChannels(0);
    const std::string long23(23, 'L');
    struct Case {
        const char* name;
        Bytes events;
        std::string row;
    };
    // A text is cut to 23 characters, and texts of one time are joined with " # " up to 126
    // characters. Four texts of 23 take 4 * 23 + 3 * 3 = 101 and a fifth would make 127, so the
    // last two of the six are dropped whole.
    const std::vector<Case> cases = {
        {"one", Text("Door opened"), "Door opened,"},
        {"two joined", SessionReaderCat({Text("Door opened"), Text("Alarm")}), "Door opened # Alarm,"},
        {"longer than 24 bytes", Text("A text of thirty-two characters."), "A text of thirty-two ch,"},
        {"not terminated", Text("No NUL in the record", false), "No NUL in the record,"},
        {"not terminated and long", Text(std::string(200, 'x'), false), std::string(23, 'x') + ","},
        {"joined up to 126", SessionReaderCat({Text(long23), Text(long23), Text(long23), Text(long23), Text(long23), Text(long23)}),
         long23 + " # " + long23 + " # " + long23 + " # " + long23 + ","},
        {"empty text", Text(""), ""},
    };
    for (const Case& c : cases) {
        WriteHandMade(folder, d,
                      Checked(SessionReaderCat({Time(true, kSessionReaderStart), FloatValue(1, 1), c.events, Time(true, kSessionReaderStart + 1),
                                   FloatValue(1, 2)})));
        const std::vector<std::string> rows = DataRows(Convert(folder.str()).text);
        // An empty text makes no row of its own, so only the two data rows remain.
        if (c.row.empty()) {
            EXPECT_EQ(rows.size(), 2u) << c.name;
            continue;
        }
        ASSERT_EQ(rows.size(), 3u) << c.name;
        EXPECT_EQ(rows[0], "01/17/2017,20:30:05.000,0.000,1,,") << c.name;
        // The event row follows the data row of its own time and has no time field.
        EXPECT_EQ(rows[1], c.row) << c.name;
        EXPECT_EQ(rows[2], "01/17/2017,20:30:06.000,1.000,2,,") << c.name;
    }
    // An event alone forces a row, with empty value fields.
    WriteHandMade(folder, d, Checked(SessionReaderCat({Time(true, kSessionReaderStart), Text("Start"), Time(true, kSessionReaderStart + 1), FloatValue(1, 2)})));
    const std::vector<std::string> rows = DataRows(Convert(folder.str()).text);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0], "01/17/2017,20:30:05.000,0.000,,,");
    EXPECT_EQ(rows[1], "Start,");
}

TEST(SessionReader, CheckFailuresInData)
{
    TempFolder folder;
    SessionDescription d = TwoChannels(2000);
    // Block numbers start at 0, so this is the third block, and the next one begins at byte 3 *
    // 4096.
    d.brokenBlocks = {2};
    const std::vector<std::string> files = WriteSessionFolder(folder.path(), d);
    const Conversion c = Convert(folder.str());
    EXPECT_EQ(c.last, 0);
    EXPECT_EQ(c.close, kSessionCheckFailed);
    const std::vector<std::string> rows = DataRows(c.text);
    // The scans of the broken block are written all the same; the only extra row is the error row.
    ASSERT_EQ(rows.size(), 2000u + 1);
    EXPECT_EQ(std::count(rows.begin(), rows.end(), "CRC ERROR,"), 1);
    // The row after the "CRC ERROR" row is the first scan of the next block.
    const Bytes data = ReadBytes(folder.path() / files[0]);
    ASSERT_GT(data.size(), 4u * 4096);
    // A block begins with a time record: the type byte, the tick at offset 1 and the seconds at
    // offsets 2 to 5, high byte first. The expected time is thus taken from the file and not from
    // the text under test.
    const std::uint32_t ticks = data[3 * 4096 + 1];
    const auto seconds = static_cast<std::uint32_t>(data[3 * 4096 + 2] << 24 | data[3 * 4096 + 3] << 16 |
                                                    data[3 * 4096 + 4] << 8 | data[3 * 4096 + 5]);
    const auto at = std::find(rows.begin(), rows.end(), "CRC ERROR,");
    ASSERT_TRUE(at != rows.begin() && at + 1 != rows.end());
    char time[16];
    std::snprintf(time, sizeof time, "%02u:%02u:%02u.%03u", seconds / 3600 % 24, seconds / 60 % 60, seconds % 60,
                  ticks * 5);
    EXPECT_EQ((at + 1)->substr(11, 12), time);
}

TEST(SessionReader, CutFilesEndWithAnErrorRowAndNeverReadPastTheirEnd)
{
    struct Case {
        const char* name;
        Bytes data;
        std::size_t rows;
    };
    // Good records open every case, so row 0 must come out even when what follows is cut.
    const Bytes start = SessionReaderCat({Time(true, kSessionReaderStart), FloatValue(1, 1)});
    // Some counts and lengths claim more than the file holds: 200 elements with four bytes of
    // data, or a text of 250 with two. A reader that believed them would run past the end of the
    // file.
    const std::vector<Case> cases = {
        {"value cut", SessionReaderCat({start, Time(true, kSessionReaderStart + 1), Bytes {0x20, 1, 0x40}}), 3},
        {"array count past the end", SessionReaderCat({start, Time(true, kSessionReaderStart + 1), Bytes {0x60, 1, 0, 200, 0x40, 0, 0, 0}}), 3},
        {"text length past the end", SessionReaderCat({start, Time(true, kSessionReaderStart + 1), Bytes {0x30, 250, 'a', 'b'}}), 3},
        {"time record cut", SessionReaderCat({start, Bytes {0xD1, 0, 0x58}}), 2},
        {"unchecked tail", SessionReaderCat({Checked(start), FloatValue(2, 5)}), 2},
        {"type 11 in data", Checked(SessionReaderCat({start, Bytes {0xB0}, FloatValue(2, 5)})), 2},
    };
    TempFolder folder;
    const SessionDescription d = TwoChannels(0);
    for (const Case& c : cases) {
        WriteHandMade(folder, d, c.data);
        const Conversion conversion = Convert(folder.str());
        EXPECT_EQ(conversion.last, 0) << c.name;
        const std::vector<std::string> rows = DataRows(conversion.text);
        ASSERT_EQ(rows.size(), c.rows) << c.name;
        EXPECT_EQ(rows[0].rfind("01/17/2017,20:30:05.000,0.000,1,", 0), 0u) << c.name;
        // For type 11 only the number of rows and the start of the first row are pinned down,
        // besides the last read's result.
        if (std::string(c.name) != "type 11 in data") {
            EXPECT_EQ(rows.back(), "CRC ERROR,") << c.name;
            EXPECT_EQ(conversion.close, kSessionCheckFailed) << c.name;
        }
    }
}

TEST(SessionReader, WindowsFindTheirStartByBlocks)
{
    TempFolder folder;
    SessionDescription d = TwoChannels(20000);   // 0.1 s apart: 2000 s, about 70 blocks
    d.blocksPerFile = 25;
    const std::vector<std::string> files = WriteSessionFolder(folder.path(), d);
    ASSERT_EQ(files.size(), 3u);

    struct Case {
        const char* name;
        Window window;
        std::size_t rows;
        std::string first;
    };
    // Both ends of a window belong to it, and scans are 20 ticks apart. From 1000.25 s to 1002 s
    // the first scan is 1000.3, which gives 18 rows; from 1500 s to 1500.5 s there are 6. The
    // elapsed time starts at 0 with the first row of the window, not of the session.
    const std::vector<Case> cases = {
        {"inside the second file", {kSessionReaderStart + 1000, 50, kSessionReaderStart + 1002, 0}, 18, "01/17/2017,20:46:45.300,0.000,"},
        {"on a scan", {kSessionReaderStart + 1500, 0, kSessionReaderStart + 1500, 100}, 6, "01/17/2017,20:55:05.000,0.000,"},
        {"before the session", {kSessionReaderStart - 100, 0, kSessionReaderStart, 20}, 2, "01/17/2017,20:30:05.000,0.000,"},
        {"in the last file", {kSessionReaderStart + 1999, 0, 0x7FFFFFFF, 0}, 10, "01/17/2017,21:03:24.000,0.000,"},
        {"after the session", {kSessionReaderStart + 5000, 0, 0x7FFFFFFF, 0}, 1, "NO LOGGED DATA -OR- NO DATA WITHIN SPECIFIED TIME RANGE,"},
        {"ending before the session", {kSessionReaderStart - 100, 0, kSessionReaderStart - 1, 100}, 1, "NO LOGGED DATA -OR- NO DATA WITHIN SPECIFIED TIME RANGE,"},
    };
    for (const Case& c : cases) {
        SessionReader reader {};
        ASSERT_EQ(openSessionRange(&reader, folder.str().c_str(), c.window.start, c.window.startTicks, c.window.end,
                                   c.window.endTicks, ',', nullptr),
                  kSessionOk);
        std::string text;
        char buffer[32766];
        for (int n; (n = readSessionOutput(&reader, buffer, sizeof buffer)) > 0;)
            text.append(buffer, static_cast<std::size_t>(n));
        // The search reads a few blocks, not the session.
        EXPECT_LT(reader.bytesRead, 6u * 4096) << c.name;
        EXPECT_EQ(closeSessionReader(&reader), kSessionOk) << c.name;
        const std::vector<std::string> rows = DataRows(text);
        ASSERT_EQ(rows.size(), c.rows) << c.name;
        EXPECT_EQ(rows[0].rfind(c.first, 0), 0u) << c.name << ": " << rows[0];
    }
}

TEST(SessionReader, DataFileThatCannotBeOpened)
{
    TempFolder folder;
    WriteSessionFolder(folder.path(), TwoChannels(0));
    // The link points at a name that does not exist, so the file is listed in the folder but
    // cannot be opened. That is reported as a row in the text, and the reads still end with 0.
    std::filesystem::create_symlink(folder.path() / "gone", folder.path() / "H1HK3005.TSD");
    const Conversion c = Convert(folder.str());
    EXPECT_EQ(c.last, 0);
    EXPECT_EQ(Lines(c.text).back(), "ERROR IN PROCESSING DOWNLOADED DATA,");
}

TEST(SessionReader, HoldsNoFileOpenBetweenPieces)
{
    TempFolder folder;
    WriteSessionFolder(folder.path(), TwoChannels(5000));
    SessionReader reader {};
    ASSERT_EQ(openSessionRange(&reader, folder.str().c_str(), 0, 0, 0x7FFFFFFF, 0, ',', nullptr), kSessionOk);
    char buffer[1000];
    int pieces = 0;
    std::uint32_t bytesRead = 0;
    for (int n; (n = readSessionOutput(&reader, buffer, sizeof buffer)) > 0; ++pieces) {
        // The piece that brings the state to finished is not checked in the loop; the flag is
        // tested again after the close.
        if (reader.state == kStateFinished)
            break;
        EXPECT_FALSE(reader.flags & kReaderFileOpen) << pieces;
        // The file has to be opened again for a later piece, so the count shows whether reading
        // went on where it stopped: it may not fall here, and the exact total below rules out
        // bytes counted twice.
        EXPECT_GE(reader.bytesRead, bytesRead);
        bytesRead = reader.bytesRead;
    }
    EXPECT_GT(pieces, 100);
    closeSessionReader(&reader);
    EXPECT_FALSE(reader.flags & kReaderFileOpen);
    // Every byte of both files was handed out once.
    const auto total = std::filesystem::file_size(folder.path() / "HEADER") +
                       std::filesystem::file_size(folder.path() / "H1HK3005.TSD");
    EXPECT_EQ(reader.bytesRead, total);
}

TEST(SessionReader, WideRowsKeepTheirCheckAndEventRows)
{
    // Eleven padded fields fill most of the pending output before the row
    // ends; the "CRC ERROR" row and a long event row after it must still
    // come out whole.
    TempFolder folder;
    SessionDescription d;
    Bytes values;
    // Eight values with date, time and elapsed time are the eleven fields: 11 * 35 = 385
    // characters in space mode.
    for (std::uint16_t id = 1; id <= 8; ++id) {
        d.channels.push_back(Float(id, "C" + std::to_string(id), 0));
        const Bytes v = FloatValue(id, static_cast<float>(id));
        values.insert(values.end(), v.begin(), v.end());
    }
    const std::string part = "An event of 23 letters.";
    const std::string event = part + " # " + part + " # " + part + " # " + part;
    // The check value 0 is not the right one for these records, so each 0xC0 record gives an error
    // row. The expected order is the data row, its error row, the event row, then the second data
    // row and its error row.
    WriteHandMade(folder, d,
                  SessionReaderCat({Time(true, kSessionReaderStart), values, Text(part), Text(part), Text(part), Text(part),
                       Bytes {0xC0, 0x00, 0x00}, Time(true, kSessionReaderStart + 1), FloatValue(1, 2), Bytes {0xC0, 0x00, 0x00}}));
    for (char mode : {' ', ','}) {
        const Conversion c = Convert(folder.str(), mode);
        const std::vector<std::string> rows = DataRows(c.text);
        ASSERT_EQ(rows.size(), 5u) << int(mode);
        EXPECT_EQ(rows[1].substr(0, 10), "CRC ERROR" + std::string(1, mode)) << int(mode);
        // The event has 4 * 23 + 3 * 3 = 101 characters, more than 35, so space mode adds nothing
        // after it.
        EXPECT_EQ(rows[2], event + (mode == ' ' ? "" : ",")) << int(mode);
        EXPECT_EQ(rows[3].substr(0, 10), "01/17/2017") << int(mode);
        EXPECT_EQ(rows[4].substr(0, 9), "CRC ERROR") << int(mode);
        EXPECT_EQ(c.close, kSessionCheckFailed);
    }
}
