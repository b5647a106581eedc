// The session table's records, row texts, output kinds and names, and the
// local names that a logger's names become.

#include "SessionList.h"

#include "ScopedLocale.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace {

// Builds the 8 bytes that come before the records in a list reply. A nonzero first byte makes
// SessionListEnded and FileListEnded answer false; with a zero there they answer true.
std::vector<std::uint8_t> Key(bool more)
{
    std::vector<std::uint8_t> key(8, 0);
    if (more)
        key[0] = 1;
    return key;
}

// Copies the value as it lies in memory, so the records have the byte order of the machine that
// runs the test: low byte first on a little-endian one.
void Put32(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    const auto* p = reinterpret_cast<const std::uint8_t*>(&v);
    out.insert(out.end(), p, p + 4);
}

void Put16(std::vector<std::uint8_t>& out, std::uint16_t v)
{
    const auto* p = reinterpret_cast<const std::uint8_t*>(&v);
    out.insert(out.end(), p, p + 2);
}

// Fills the field with NUL past the name's end. A name as long as the field gets no terminator and
// a longer one is cut, so "H1HK0A05" in 8 bytes is followed directly by the next value.
void PutName(std::vector<std::uint8_t>& out, const char* name, std::size_t width)
{
    std::vector<std::uint8_t> field(width, 0);
    std::memcpy(field.data(), name, std::min(width, std::strlen(name)));
    out.insert(out.end(), field.begin(), field.end());
}

}  // namespace

// Both record sizes begin with an 8-byte name and the start and stop times, and end with a 2-byte
// kind: 8 + 4 + 4 + 2 = 18. The longer one has two 4-byte sizes before the kind, which gives 26.
TEST(SessionList, SessionRecordsOfBothSizesAreReadUpToTheLastWholeRecord)
{
    EXPECT_EQ(SessionRecordLength(2), 18u);
    EXPECT_EQ(SessionRecordLength(3), 26u);

    std::vector<std::uint8_t> long26 = Key(false);
    PutName(long26, "H1HK0A05", 8);
    Put32(long26, 0x80000000u | 1484685005u);  // bit 31 is cleared
    Put32(long26, 1484685100u);
    Put32(long26, 5000);
    Put32(long26, 700);
    Put16(long26, 0x0003);
    PutName(long26, "H1HL0A05", 8);
    Put32(long26, 1484771405u);
    Put32(long26, 0);
    Put32(long26, 20000);
    Put32(long26, 0);
    Put16(long26, 0xF001);  // all four top bits: kind 0
    long26.insert(long26.end(), 10, 0xEE);  // part of a third record
    const std::vector<SessionRecord> r = ParseSessionRecords(long26, 26);
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0].name.Bytes(), "H1HK0A05");
    EXPECT_EQ(r[0].startTime, 1484685005u);
    EXPECT_EQ(r[0].stopTime, 1484685100u);
    EXPECT_EQ(r[0].size, 5000u);
    EXPECT_EQ(r[0].specialSize, 700u);
    EXPECT_EQ(r[0].kind, 3u);
    EXPECT_EQ(r[1].kind, 0u);
    EXPECT_EQ(r[1].stopTime, 0u);

    std::vector<std::uint8_t> short18 = Key(true);
    PutName(short18, "ABCDEFGH", 8);
    Put32(short18, 10);
    Put32(short18, 20);
    // Kind 1 is expected for 5, so bit 2 of this word is not part of the kind.
    Put16(short18, 0x0005);
    const std::vector<SessionRecord> s = ParseSessionRecords(short18, 18);
    ASSERT_EQ(s.size(), 1u);
    EXPECT_EQ(s[0].size, 0u);
    EXPECT_EQ(s[0].kind, 1u);
    EXPECT_FALSE(SessionListEnded(short18));
    EXPECT_TRUE(SessionListEnded(long26));
    EXPECT_TRUE(ParseSessionRecords(std::vector<std::uint8_t>(5, 0), 18).empty());
}

// A file record is a 12-byte name and two 4-byte numbers, 20 bytes. In the second pass a 22-byte
// icon name follows, which makes 42, so the flag given to ParseFileRecords must match the reply or
// the records after the first are read from wrong offsets.
TEST(SessionList, FileRecordsCarryTheIconNameInTheSecondPass)
{
    std::vector<std::uint8_t> plain = Key(false);
    PutName(plain, "HEADER", 12);
    Put32(plain, 100);
    Put32(plain, 222);
    PutName(plain, "H1HK0A05.TSD", 12);  // all 12 characters used, no terminator
    Put32(plain, 101);
    Put32(plain, 8192);
    const std::vector<SessionFileEntry> files = ParseFileRecords(plain, false);
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(files[1].name, "H1HK0A05.TSD");
    EXPECT_EQ(files[1].size, 8192u);
    EXPECT_TRUE(FileListEnded(plain));

    std::vector<std::uint8_t> special = Key(true);
    PutName(special, "00000001.TSE", 12);
    Put32(special, 5);
    Put32(special, 6);
    PutName(special, "Histogram icon", 22);
    const std::vector<SessionFileEntry> icons = ParseFileRecords(special, true);
    ASSERT_EQ(icons.size(), 1u);
    EXPECT_EQ(icons[0].iconName.Bytes(), "Histogram icon");
    EXPECT_FALSE(FileListEnded(special));
}

// An empty payload gives no value at all, while a terminator in first place gives an empty name,
// so callers can tell the two apart. Otherwise the name ends at the first NUL, at the end of the
// payload or after 12 bytes, whichever comes first.
TEST(SessionList, TheCurrentDataReplyNamesTheFileBeingWritten)
{
    const struct {
        const char* what;
        std::vector<std::uint8_t> payload;
        std::optional<std::string> name;
    } cases[] = {
        {"a name and its terminator", {'D', '0', '1', '.', 'T', 'S', 'D', 0}, "D01.TSD"},
        {"a name of all 12 characters", {'H', '1', 'H', 'K', '0', 'A', '0', '5', '.', 'T', 'S', 'D'}, "H1HK0A05.TSD"},
        {"more than 12 bytes", {'H', '1', 'H', 'K', '0', 'A', '0', '5', '.', 'T', 'S', 'D', 'X', 0}, "H1HK0A05.TSD"},
        {"a name short of its field", {'A', 'B'}, "AB"},
        {"a terminator first", {0, 'A'}, ""},
        {"nothing", {}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ReadCurrentDataReply(c.payload), c.name);
    }
}

TEST(SessionList, RowTexts)
{
    struct Case {
        std::uint32_t kind;
        bool histogram;
        std::uint32_t start, stop, size;
        const char* expected;
    };
    const Case cases[] = {
        {0, false, 1484685005u, 1484685100u, 5000, "    C\t Sequential\t 01/17/17 20:30:05  01/17/17 20:31:40\t 5\t NAME"},
        {1, false, 1484685005u, 0, 2048, "    R\t Sequential\t 01/17/17 20:30:05  **/**/** **:**:**\t ~2\t NAME"},
        {2, true, 0, 1484685100u, 100, "    R\t Histogram \t **/**/** **:**:**    01/17/17 20:31:40\t 1\t NAME"},
        {0, false, 0, 7, 20000, "    C\t Sequential\t **/**/** **:**:**  01/01/70 00:00:07\t 20\t NAME"},
        {0, false, 0x7FFFFFFFu, 0x80000005u, 1024,
         "    C\t Sequential\t ?\?/?\?/?\? ?\?:?\?:?\?  ?\?/?\?/?\? ?\?:?\?:?\?\t 1\t NAME"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SessionRowText(c.kind, c.histogram, c.start, c.stop, c.size, LoggerText::FromLoggersOwnBytes("NAME")), c.expected);
    const std::string longName = SessionRowText(0, false, 1, 2, 0, LoggerText::FromLoggersOwnBytes(std::string(30, 'x')));
    // The name starts two characters after the last TAB, past one space, and is cut to 22
    // characters.
    EXPECT_EQ(longName.substr(longName.rfind('\t') + 2), std::string(22, 'x'));
}

TEST(SessionList, OutputNamesAndKinds)
{
    // 15 July 2008 14:30:00 UTC is the code "87F E3 00" in base 36.
    EXPECT_EQ(FileTimeName(1216132200u), "2008_07_15_143000");
    // Naming mode 0 puts the time coded in the session's name before the extension, mode 1 the
    // number given, and mode -1 leaves the path alone. In "/da.ta/out" the dot belongs to a
    // folder, so the number goes to the very end.
    EXPECT_EQ(SessionOutputPath("/data/out.csv", 0, 4, LoggerText::FromLoggersOwnBytes("87FE3000")), "/data/out2008_07_15_143000.csv");
    EXPECT_EQ(SessionOutputPath("/data/out.csv", 1, 17, LoggerText::FromLoggersOwnBytes("87FE3000")), "/data/out17.csv");
    EXPECT_EQ(SessionOutputPath("/data/out.csv", -1, 17, LoggerText::FromLoggersOwnBytes("87FE3000")), "/data/out.csv");
    EXPECT_EQ(SessionOutputPath("/da.ta/out", 1, 3, LoggerText::FromLoggersOwnBytes("87FE3000")), "/da.ta/out3");

    struct Kind {
        const char* extension;
        SessionOutputKind kind;
        char mode;
    };
    const Kind kinds[] = {{"csv", SessionOutputKind::Text, ','},  {"CSV", SessionOutputKind::Text, ','},
                          {"tsv", SessionOutputKind::Text, '\t'}, {"txt", SessionOutputKind::Text, ' '},
                          {"XID", SessionOutputKind::Raw, 0},      {".XID", SessionOutputKind::Raw, 0},
                          {".xid", SessionOutputKind::Raw, 0},     {"dat", SessionOutputKind::None, 0},
                          {"", SessionOutputKind::None, 0}};
    // Under a Turkish locale too, whose "I" is not "i" in the other case.
    for (const char* locale : {"C", kTurkishLocale}) {
        const ScopedLocale scoped(locale);
        // Without the Turkish locale on the machine the case comparison would prove nothing, so
        // the test fails here instead of passing.
        ASSERT_TRUE(scoped.IsSet()) << kMissingTurkishLocale;
        for (const Kind& k : kinds) {
            EXPECT_EQ(SessionOutputOf(k.extension).kind, k.kind) << k.extension << " " << locale;
            EXPECT_EQ(SessionOutputOf(k.extension).mode, k.mode) << k.extension << " " << locale;
        }
        // The endings the download writes, each of which names its kind.
        for (const char* ending : {"csv", "CSV", "tSv", "TXT", "xid", "XiD", "xId"}) {
            EXPECT_TRUE(IsSessionOutputEnding(ending)) << ending << " " << locale;
            EXPECT_NE(SessionOutputOf(ending).kind, SessionOutputKind::None) << ending << " " << locale;
        }
        for (const char* ending : {"dat", "cssssssv", "csvx", "xcsv", ".csv", "csv ", "", "x\xC4\xB1" "d", "X\xC4\xB0" "D"})
            EXPECT_FALSE(IsSessionOutputEnding(ending)) << ending << " " << locale;
    }

    // Leading zeros go, but one stays when nothing else is left before the dot or the end.
    EXPECT_EQ(ShownFileName("0000012A.TSD"), "12A.TSD");
    EXPECT_EQ(ShownFileName("00000000.TSD"), "0.TSD");
    EXPECT_EQ(ShownFileName("HEADER"), "HEADER");
    EXPECT_EQ(ShownFileName("0000"), "0");
}

// The names become parts of local paths, so one with a separator, a misplaced dot or too many
// characters must come back empty and not repaired. A folder name has up to 8 letters or digits; a
// file name may also hold an underscore and add a dot with up to 3 more characters.
TEST(SessionList, LoggerNamesBecomeOnlySafeLocalNames)
{
    const char* const safeFolders[] = {"H1HK0A05", "a", "ZZZZZZZZ"};
    for (const char* name : safeFolders)
        EXPECT_EQ(SafeSessionFolderName(LoggerText::FromLoggersOwnBytes(name)), name);
    const char* const badFolders[] = {"", "..", "../etc", "a/b", "ABCDEFGHI", "A B", "A\x01", "A.B"};
    for (const char* name : badFolders)
        EXPECT_EQ(SafeSessionFolderName(LoggerText::FromLoggersOwnBytes(name)), "") << name;

    const char* const safeFiles[] = {"HEADER", "header", "H1HK0A05.TSD", "ENDTIME", "ENDTIME.TSD", "A_1.TSE", "X"};
    for (const char* name : safeFiles)
        EXPECT_EQ(SafeSessionFileName(name), name);
    const char* const badFiles[] = {"", ".", "..", "../HEADER", "/etc/passwd", "A/B.TSD", "ABCDEFGHI.TSD",
                                    "A.TSDX", "A.", ".TSD", "A B.TSD", "A\\B.TSD", "A.B.C"};
    for (const char* name : badFiles)
        EXPECT_EQ(SafeSessionFileName(name), "") << name;
}

TEST(SessionList, RequestNameFieldsAreCutToTheirWidthAndPaddedWithNul)
{
    // The expected fields are built with an explicit length, since a plain literal would end at
    // its first NUL.
    const struct {
        std::string name;
        std::string session;  // the 8-byte field as the request carries it
        std::string file;     // the 12-byte field
    } cases[] = {
        {"", std::string(8, '\0'), std::string(12, '\0')},
        {"HEADER", std::string("HEADER\0\0", 8), std::string("HEADER\0\0\0\0\0\0", 12)},
        {"H1HK0A05", "H1HK0A05", std::string("H1HK0A05\0\0\0\0", 12)},
        {"ABCDEFGHIJKLMNOP", "ABCDEFGH", "ABCDEFGHIJKL"},
    };
    for (const auto& c : cases) {
        const auto session = FixedWidthField<kSessionNameWidth>(c.name);
        const auto file = FixedWidthField<kLoggerFileNameWidth>(c.name);
        EXPECT_EQ(std::string(session.data(), session.size()), c.session) << c.name;
        EXPECT_EQ(std::string(file.data(), file.size()), c.file) << c.name;
        // The reading side gives the name back, as far as the field holds it.
        EXPECT_EQ(FixedWidthName(reinterpret_cast<const std::uint8_t*>(file.data()), file.size()),
                  c.name.substr(0, kLoggerFileNameWidth));
    }
}

TEST(SessionList, FileBlockLengthDropsTheLinksPadByte)
{
    // A middle block: the next offset tells the length.
    EXPECT_EQ(FileBlockLength(0, 999, 1000, 0, 0), 999u);
    // The next offset is 1000 past this one and 1000 bytes came, so there is no pad to drop.
    EXPECT_EQ(FileBlockLength(0, 1000, 1000, 0, 0), 1000u);
    // The last block: the listed size tells it, when the extra byte is a pad.
    EXPECT_EQ(FileBlockLength(1000, 0, 552, 1551, 0), 551u);
    // The listed size leaves 551 bytes here as above, but the last byte is 7 and a pad is 0, so
    // all 552 are kept.
    EXPECT_EQ(FileBlockLength(1000, 0, 552, 1551, 7), 552u);
    EXPECT_EQ(FileBlockLength(1000, 0, 552, 1552, 0), 552u);
    // A listed size of 0 tells nothing about the end, so the whole block is kept.
    EXPECT_EQ(FileBlockLength(1000, 0, 552, 0, 0), 552u);
}

TEST(SessionList, EntriesGrowTheirFileSlots)
{
    SessionListEntry entry;
    entry.Reset();
    EXPECT_EQ(entry.namingMode, -1);
    EXPECT_EQ(entry.extension, "csv");
    // Asking for slot 300 grows the list to 301 entries; the slots before it exist without having
    // been filled.
    entry.File(300).name = "X";
    EXPECT_EQ(entry.files.size(), 301u);
    EXPECT_EQ(entry.files[300].name, "X");
}
