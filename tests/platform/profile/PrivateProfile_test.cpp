#include "ProfileTestFolder.h"
#include "plat/PrivateProfile.h"

#include <gmock/gmock.h>

#include <cstring>
#include <fstream>

#include <sys/stat.h>
#include <thread>

using namespace plat;
using ::testing::ElementsAre;

namespace {

// A settings file as the Windows program leaves it: UTF-8 byte order mark,
// CR LF line ends, sections and keys in mixed case, a Latin-1 byte, a
// comment, a line without '=' and a blank line between sections.
const std::string kWindowsIni =
    "\xEF\xBB\xBF"
    "[Dravex2]\r\n"
    "LastCommType=2\r\n"
    "LastLoggerType = 1 \r\n"
    "\r\n"
    "[CFCard]\r\n"
    "Drive=E\r\n"
    "; chosen by the user\r\n"
    "Title=\"  spaced  \"\r\n"
    "Place=M\xFCnchen\r\n"
    "LooseLine\r\n"
    "\r\n"
    "[USER DEFINED FUNCTIONS]\r\n"
    "Equation1=a+b\r\n"
    "Comment1=;;note\r\n";

std::string listOf(const char* buffer, std::uint32_t count)
{
    return std::string(buffer, count);
}

}  // namespace

class PrivateProfile : public ProfileTestFolder {
protected:
    void SetUp() override
    {
        ProfileTestFolder::SetUp();
        writeBytes(iniPath(), kWindowsIni);
    }
    std::string get(const char* section, const char* key, const char* def = "")
    {
        char buf[256];
        GetPrivateProfileString(section, key, def, buf, sizeof buf, "BKW.ini");
        return buf;
    }
};

TEST_F(PrivateProfile, ReadsAWindowsFileWithoutRegardToCase)
{
    EXPECT_EQ(GetPrivateProfileInt("DRAVEX2", "lastcommtype", 0, "BKW.ini"), 2u);
    EXPECT_EQ(GetPrivateProfileInt("dravex2", "LASTLOGGERTYPE", 0, "BKW.ini"), 1u);
    EXPECT_EQ(get("cfcard", "DRIVE"), "E");
    EXPECT_EQ(get(" CFCard ", " Drive "), "E");
    EXPECT_EQ(get("CFCard", "Title"), "  spaced  ") << "quotes around a whole value are removed";
    EXPECT_EQ(get("CFCard", "Place"), "M\xFCnchen") << "8-bit text passes unchanged";
    EXPECT_EQ(get("user defined functions", "comment1"), ";;note");
}

TEST_F(PrivateProfile, MissingKeysGiveTheDefault)
{
    EXPECT_EQ(get("CFCard", "Missing", "fallback  "), "fallback") << "trailing blanks of the default dropped";
    EXPECT_EQ(get("NoSuchSection", "Drive", "x"), "x");
    EXPECT_EQ(get("CFCard", "LooseLine", "d"), "d") << "a line without '=' has no value";
    EXPECT_EQ(get("CFCard", "Missing", nullptr), "");
    EXPECT_EQ(GetPrivateProfileInt("CFCard", "Missing", 77, "BKW.ini"), 77u);
    EXPECT_EQ(GetPrivateProfileInt("CFCard", "Missing", -1, "BKW.ini"), 0xFFFFFFFFu);

    char buf[16] = "untouched";
    EXPECT_EQ(GetPrivateProfileString("CFCard", "Drive", "", buf, 0, "BKW.ini"), 0u);
    EXPECT_STREQ(buf, "untouched");
}

TEST_F(PrivateProfile, AFileThatDoesNotExistReadsAsEmpty)
{
    char buf[32];
    EXPECT_EQ(GetPrivateProfileString("CFCard", "Drive", "D", buf, sizeof buf, "Other.ini"), 1u);
    EXPECT_STREQ(buf, "D");
    EXPECT_EQ(GetPrivateProfileString("CFCard", nullptr, "?", buf, sizeof buf, "Other.ini"), 0u);
    EXPECT_EQ(buf[0], '\0');
}

TEST_F(PrivateProfile, IntegersReadAsSignedDecimal)
{
    struct Case {
        const char* text;
        std::uint32_t expected;
    };
    const Case cases[] = {
        {"12", 12},     {"  +7", 7},   {"-5", 0xFFFFFFFBu}, {"12abc", 12},         {"abc", 0},
        {"0x10", 0},    {"  ", 5},     {"", 5},             {"99999999999", 0xFFFFFFFFu}, {"\"42\"", 42},
    };
    for (const Case& c : cases) {
        // As the file holds it (the writer would keep the blanks and quotes).
        writeBytes(iniPath(), std::string("[Numbers]\r\nn=") + c.text + "\r\n");
        EXPECT_EQ(GetPrivateProfileInt("Numbers", "n", 5, "BKW.ini"), c.expected) << '"' << c.text << '"';
    }
}

TEST_F(PrivateProfile, ListsSectionsKeysAndEntries)
{
    char buf[512];
    std::uint32_t n = GetPrivateProfileString(nullptr, nullptr, "", buf, sizeof buf, "BKW.ini");
    EXPECT_EQ(listOf(buf, n + 1), std::string("Dravex2\0CFCard\0USER DEFINED FUNCTIONS\0", 39));

    n = GetPrivateProfileString("cfcard", nullptr, "?", buf, sizeof buf, "BKW.ini");
    EXPECT_EQ(listOf(buf, n + 1), std::string("Drive\0Title\0Place\0", 19)) << "comments and loose lines left out";

    n = GetPrivateProfileSection("CFCARD", buf, sizeof buf, "BKW.ini");
    EXPECT_EQ(listOf(buf, n + 1), std::string("Drive=E\0Title=\"  spaced  \"\0Place=M\xFC"
                                              "nchen\0LooseLine\0",
                                              52));

    EXPECT_EQ(GetPrivateProfileString("Nothing", nullptr, "?", buf, sizeof buf, "BKW.ini"), 0u)
        << "an absent section lists nothing, not the default";
    EXPECT_THAT(getProfileKeyNames("Dravex2", "BKW.ini"), ElementsAre("LastCommType", "LastLoggerType"));
}

TEST_F(PrivateProfile, ShortBuffersCutValuesAndLists)
{
    char buf[8];
    EXPECT_EQ(GetPrivateProfileString("USER DEFINED FUNCTIONS", "Equation1", "", buf, 3, "BKW.ini"), 2u);
    EXPECT_STREQ(buf, "a+");

    // "Drive\0Title\0Place\0\0" in 8 bytes: cut after 6, then two zeros; answer size - 2.
    std::memset(buf, 'x', sizeof buf);
    EXPECT_EQ(GetPrivateProfileString("CFCard", nullptr, "", buf, 8, "BKW.ini"), 6u);
    EXPECT_EQ(std::string(buf, 8), std::string("Drive\0\0\0", 8));
}

TEST_F(PrivateProfile, AZeroByteEndsAValueAndTheCountSaysWhereItEnds)
{
    writeBytes(iniPath(), std::string("[InternetShortcut]\r\nURL=http:\0\0/x\r\nIconIndex=0\r\n", 48));
    char buf[32];
    std::memset(buf, 'x', sizeof buf);
    EXPECT_EQ(GetPrivateProfileString("InternetShortcut", "URL", "", buf, sizeof buf, "BKW.ini"), 5u);
    EXPECT_STREQ(buf, "http:");
    EXPECT_EQ(getProfileText("InternetShortcut", "URL", "", "BKW.ini"), "http:");
    EXPECT_EQ(get("InternetShortcut", "IconIndex"), "0");
}

TEST_F(PrivateProfile, WritingChangesOnlyTheLinesItMust)
{
    ASSERT_TRUE(WritePrivateProfileString("cfcard", "DRIVE", "F", "BKW.ini"));
    ASSERT_TRUE(WritePrivateProfileString("CFCard", "NewKey", "v", "BKW.ini"));
    ASSERT_TRUE(WritePrivateProfileString("Modbus", "flag", "0100", "BKW.ini"));

    std::string expected = kWindowsIni;
    expected.replace(expected.find("Drive=E"), 7, "Drive=F");  // the key keeps its spelling
    expected.replace(expected.find("LooseLine\r\n") + 11, 0, "NewKey=v\r\n");
    expected += "[Modbus]\r\nflag=0100\r\n";
    EXPECT_EQ(readBytes(iniPath()), expected);
}

TEST_F(PrivateProfile, WritingTheSameValueLeavesTheFileAlone)
{
    writeBytes(iniPath(), "[A]\nkey = same\n");
    ASSERT_TRUE(WritePrivateProfileString("a", "KEY", "same", "BKW.ini"));
    EXPECT_EQ(readBytes(iniPath()), "[A]\nkey = same\n");
}

TEST_F(PrivateProfile, EveryValueWrittenReadsBackAsWritten)
{
    // A reader drops the blanks around a value and one pair of quotes round
    // it all; a value that would lose either goes inside a pair of double
    // quotes, which a reader of the Windows functions takes off too.
    struct Case {
        const char* value;
        const char* line;  // as the file holds it
    };
    const Case cases[] = {
        {"\"Lager S\xFC" "d\"", "k=\"\"Lager S\xFC" "d\"\"\r\n"},
        {"'Nord'", "k=\"'Nord'\"\r\n"},
        {"\"\"", "k=\"\"\"\"\r\n"},
        {"''", "k=\"''\"\r\n"},
        {"  S\xFC" "d 1  ", "k=\"  S\xFC" "d 1  \"\r\n"},
        {" lead", "k=\" lead\"\r\n"},
        {"Ende ", "k=\"Ende \"\r\n"},
        {"\tTab", "k=\"\tTab\"\r\n"},
        {"form\f", "k=\"form\f\"\r\n"},
        {"\vtab", "k=\"\vtab\"\r\n"},
        {"   ", "k=\"   \"\r\n"},
        // Quotes that do not enclose the whole value stay as they are.
        {"\"", "k=\"\r\n"},
        {"S\xFC" "d\"", "k=S\xFC" "d\"\r\n"},
        {"\"a\" und 'b'", "k=\"a\" und 'b'\r\n"},
        {"'a\"", "k='a\"\r\n"},
        {"Lager S\xFC" "d", "k=Lager S\xFC" "d\r\n"},
        {"", "k=\r\n"},
    };
    std::filesystem::remove_all(configFolder());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        ASSERT_TRUE(WritePrivateProfileString("Texts", "k", c.value, "BKW.ini"));
        EXPECT_EQ(readBytes(iniPath()), std::string("[Texts]\r\n") + c.line);
        EXPECT_EQ(get("Texts", "k"), c.value);
        EXPECT_EQ(getProfileText("Texts", "k", "", "BKW.ini"), c.value);
        ASSERT_TRUE(WritePrivateProfileString("Texts", "k", c.value, "BKW.ini"));
        EXPECT_EQ(readBytes(iniPath()), std::string("[Texts]\r\n") + c.line) << "written again, the same";
    }
    // A file written elsewhere still has its quotes and blanks taken off.
    writeBytes(iniPath(), "[Texts]\r\nk=  \"Lager\"  \r\n");
    EXPECT_EQ(get("Texts", "k"), "Lager");
}

TEST_F(PrivateProfile, AFileWithoutLastLineEndOrWithUnixLineEnds)
{
    writeBytes(iniPath(), "[A]\nk=1");
    ASSERT_TRUE(WritePrivateProfileString("A", "m", "2", "BKW.ini"));
    ASSERT_TRUE(WritePrivateProfileString("B", "n", "3", "BKW.ini"));
    EXPECT_EQ(readBytes(iniPath()), "[A]\nk=1\nm=2\n[B]\nn=3\n");
}

TEST_F(PrivateProfile, ANewFileIsMadeWithWindowsLineEndsAndPrivateMode)
{
    std::filesystem::remove_all(configFolder());
    ASSERT_TRUE(WritePrivateProfileString("Dravex2", "LastCommType", "1", "BKW.ini"));
    EXPECT_EQ(readBytes(iniPath()), "[Dravex2]\r\nLastCommType=1\r\n");
    struct stat st {};
    ASSERT_EQ(stat(iniPath().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(PrivateProfile, DeletesKeysAndWholeSections)
{
    ASSERT_TRUE(WritePrivateProfileString("CFCard", "title", nullptr, "BKW.ini"));
    EXPECT_EQ(get("CFCard", "Title", "gone"), "gone");
    ASSERT_TRUE(WritePrivateProfileString("cfcard", nullptr, nullptr, "BKW.ini"));
    std::string expected = kWindowsIni;
    std::size_t from = expected.find("[CFCard]");
    expected.erase(from, expected.find("[USER") - from);
    EXPECT_EQ(readBytes(iniPath()), expected) << "the comment and blank line of the section go with it";

    EXPECT_TRUE(WritePrivateProfileString("NoSuch", nullptr, nullptr, "BKW.ini"));
    EXPECT_TRUE(WritePrivateProfileString("Dravex2", "NoSuch", nullptr, "BKW.ini"));
    EXPECT_EQ(readBytes(iniPath()), expected);

    EXPECT_TRUE(WritePrivateProfileString("A", nullptr, nullptr, "Absent.ini"));
    EXPECT_FALSE(std::filesystem::exists(configFolder() + "/Absent.ini")) << "deleting creates no file";
}

TEST_F(PrivateProfile, RefusesNamesAndValuesThatWouldBreakTheFile)
{
    struct Case {
        const char* section;
        const char* key;
        const char* value;
    };
    const Case cases[] = {
        {"A", "k", "x\r\n[Evil]\r\nk=y"}, {"A", "k", "x\ny"},  {"A\r\n[B]", "k", "v"}, {"A", "k=v", "w"},
        {"A", ";k", "v"},                 {"A", "[B]", "v"},   {"A", "  ", "v"},
    };
    for (const Case& c : cases)
        EXPECT_FALSE(WritePrivateProfileString(c.section, c.key, c.value, "BKW.ini")) << c.key << ' ' << c.value;
    EXPECT_EQ(readBytes(iniPath()), kWindowsIni);
}

TEST_F(PrivateProfile, ABareNameIsFoundWithoutRegardToCase)
{
    std::filesystem::remove(iniPath());
    writeBytes(configFolder() + "/bkw.INI", "[A]\r\nk=from windows\r\n");
    EXPECT_EQ(get("A", "k"), "from windows");
    ASSERT_TRUE(WritePrivateProfileString("A", "k", "updated", "BKW.ini"));
    EXPECT_EQ(readBytes(configFolder() + "/bkw.INI"), "[A]\r\nk=updated\r\n");
    EXPECT_FALSE(std::filesystem::exists(iniPath()));
}

TEST_F(PrivateProfile, APathIsUsedAsGiven)
{
    const std::string path = m_folder + "/elsewhere.ini";
    ASSERT_TRUE(WritePrivateProfileString("A", "k", "v", path.c_str()));
    EXPECT_EQ(readBytes(path), "[A]\r\nk=v\r\n");
    EXPECT_EQ(resolveProfilePath("BKW.ini"), iniPath());
}

TEST_F(PrivateProfile, WritesThroughASymbolicLink)
{
    const std::string target = m_folder + "/real.ini";
    writeBytes(target, "[A]\r\nk=1\r\n");
    std::filesystem::remove(iniPath());
    std::filesystem::create_symlink(target, iniPath());
    ASSERT_TRUE(WritePrivateProfileString("A", "k", "2", "BKW.ini"));
    EXPECT_TRUE(std::filesystem::is_symlink(iniPath()));
    EXPECT_EQ(readBytes(target), "[A]\r\nk=2\r\n");
}

TEST_F(PrivateProfile, ConcurrentWritersLoseNoKey)
{
    auto writer = [](int first) {
        for (int i = first; i < first + 40; ++i)
            WritePrivateProfileString("Many", ("k" + std::to_string(i)).c_str(), std::to_string(i).c_str(),
                                      "BKW.ini");
    };
    std::thread a(writer, 0), b(writer, 100);
    a.join();
    b.join();
    EXPECT_EQ(getProfileKeyNames("Many", "BKW.ini").size(), 80u);
    EXPECT_EQ(GetPrivateProfileInt("Many", "k139", 0, "BKW.ini"), 139u);
}

// --- records in the checksummed hexadecimal form ---

TEST_F(PrivateProfile, StructsRoundTripInTheWindowsForm)
{
    const unsigned char record[] = {0x00, 0x01, 0xFF, 0x7F, 0x80, 0x10};
    ASSERT_TRUE(WritePrivateProfileStruct("SysConfig", "macAddress", record, sizeof record, "BKW.ini"));
    // Sum 0x20F: checksum byte 0F.
    EXPECT_EQ(get("SysConfig", "macAddress"), "0001FF7F80100F");

    unsigned char back[sizeof record] = {};
    ASSERT_TRUE(GetPrivateProfileStruct("sysconfig", "MACADDRESS", back, sizeof back, "BKW.ini"));
    EXPECT_EQ(0, std::memcmp(back, record, sizeof record));
}

TEST_F(PrivateProfile, StructsWrittenByHandReadBack)
{
    // A u16 flags word 0x01F6 as Windows stores it (little-endian F6 01, sum F7),
    // and a four-byte address with lower-case digits.
    writeBytes(iniPath(), "[Modbus]\r\nflag=F601F7\r\nIPAddress1= c0a8010a73 \r\n");
    std::uint16_t flag = 0;
    ASSERT_TRUE(GetPrivateProfileStruct("Modbus", "flag", &flag, 2, "BKW.ini"));
    EXPECT_EQ(flag, 0x01F6);
    unsigned char ip[4] = {};
    ASSERT_TRUE(GetPrivateProfileStruct("Modbus", "IPAddress1", ip, 4, "BKW.ini"));
    EXPECT_THAT(ip, ElementsAre(0xC0, 0xA8, 0x01, 0x0A));
}

TEST_F(PrivateProfile, BadStructsFailAndLeaveTheRecordAlone)
{
    writeBytes(iniPath(),
               "[S]\r\n"
               "badsum=F601F8\r\n"
               "short=F6F6\r\n"
               "long=F60100F7\r\n"
               "odd=F601F70\r\n"
               "nothex=F6G1F7\r\n"
               "empty=\r\n");
    for (const char* key : {"badsum", "short", "long", "odd", "nothex", "empty", "missing"}) {
        std::uint16_t value = 0xABCD;
        EXPECT_FALSE(GetPrivateProfileStruct("S", key, &value, 2, "BKW.ini")) << key;
        EXPECT_EQ(value, 0xABCD) << key;
    }
    EXPECT_TRUE(GetPrivateProfileStruct("S", "empty", nullptr, 0, "BKW.ini") == false);
}

TEST_F(PrivateProfile, AStructWithoutDataDeletesTheKey)
{
    const std::uint16_t v = 7;
    ASSERT_TRUE(WritePrivateProfileStruct("S", "k", &v, 2, "BKW.ini"));
    ASSERT_TRUE(WritePrivateProfileStruct("S", "k", nullptr, 2, "BKW.ini"));
    EXPECT_TRUE(getProfileKeyNames("S", "BKW.ini").empty());
}

// --- a settings file that is missing or cannot be read ---

namespace {

// What stands where a settings file is looked for. The tests run as root,
// for whom mode bits hide nothing; the unreadable cases are ones no user
// can read: a folder, a loop of links, a path through a file, a FIFO that
// nobody writes to (opening it must not wait), a device without end, and a
// file whose read fails.
struct UnreadableCase {
    const char* name;
    // Makes the thing at path; answers the file argument to pass.
    std::string (*make)(const std::string& path);
    bool writable;  // a missing file is made by a write
};

const UnreadableCase kUnreadableCases[] = {
    {"Missing", [](const std::string& path) { return path; }, true},
    {"Folder",
     [](const std::string& path) {
         std::filesystem::create_directories(path);
         return path;
     },
     false},
    {"LoopOfLinks",
     [](const std::string& path) {
         std::filesystem::create_symlink(std::filesystem::path(path).filename(), path);
         return path;
     },
     false},
    {"PathThroughAFile",
     [](const std::string& path) {
         std::ofstream(path) << "[A]\r\nk=1\r\n";
         return path + "/BKW.ini";
     },
     false},
    {"FifoWithoutWriter",
     [](const std::string& path) {
         EXPECT_EQ(::mkfifo(path.c_str(), 0600), 0);
         return path;
     },
     false},
    {"EndlessDevice",
     [](const std::string& path) {
         std::filesystem::create_symlink("/dev/zero", path);
         return path;
     },
     false},
    {"ReadFails",
     [](const std::string& path) {
         // Reading this process's memory at offset 0 fails with EIO, for root too.
         std::filesystem::create_symlink("/proc/self/mem", path);
         return path;
     },
     false},
};

}  // namespace

class UnreadableProfile : public ProfileTestFolder, public ::testing::WithParamInterface<UnreadableCase> {};

TEST_P(UnreadableProfile, ReadersAnswerTheDefaultAndWritersFail)
{
    std::filesystem::create_directories(configFolder());
    const std::string file = GetParam().make(iniPath());
    const char* f = file.c_str();
    const auto before = std::filesystem::symlink_status(iniPath()).type();

    EXPECT_EQ(getProfileText("A", "k", "fallback", f), "fallback");
    char buf[32] = "untouched";
    EXPECT_EQ(GetPrivateProfileString("A", "k", "d", buf, sizeof buf, f), 1u);
    EXPECT_STREQ(buf, "d");
    EXPECT_EQ(GetPrivateProfileString(nullptr, nullptr, "d", buf, sizeof buf, f), 0u) << "no sections";
    EXPECT_EQ(GetPrivateProfileInt("A", "k", 42, f), 42u);
    EXPECT_EQ(GetPrivateProfileSection("A", buf, sizeof buf, f), 0u);
    EXPECT_TRUE(getProfileKeyNames("A", f).empty());
    unsigned char record[2] = {7, 7};
    EXPECT_FALSE(GetPrivateProfileStruct("A", "r", record, sizeof record, f));
    EXPECT_EQ(record[0], 7);

    EXPECT_EQ(WritePrivateProfileString("A", "k", "v", f), GetParam().writable);
    EXPECT_EQ(WritePrivateProfileStruct("A", "r", record, sizeof record, f), GetParam().writable);
    if (GetParam().writable) {
        EXPECT_EQ(getProfileText("A", "k", "", f), "v");
    } else {
        EXPECT_EQ(std::filesystem::symlink_status(iniPath()).type(), before) << "left as it was";
        EXPECT_EQ(getProfileText("A", "k", "fallback", f), "fallback");
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, UnreadableProfile, ::testing::ValuesIn(kUnreadableCases),
                         [](const ::testing::TestParamInfo<UnreadableCase>& info) { return info.param.name; });

// A file cut short by a crash or a full disk: what is whole reads, what is
// cut gives the default, and a write keeps the cut line and adds its own.
TEST_F(PrivateProfile, ATruncatedFileReadsWhatIsWholeAndTakesWrites)
{
    const struct {
        const char* text;
        const char* bitmask;  // of [CommFlags], "-" for the default
        const char* drive;    // of [CFCard]
        bool kept;            // the write leaves the text before it as it was
    } cases[] = {
        {"[CommFlags]\r\nBitmask=1\r\n[CFC", "1", "-", true},
        {"[CommFlags]\r\nBitmask=1\r\n[CFCard]\r\nDri", "1", "-", true},
        {"[CommFlags]\r\nBitmask=1\r\n[CFCard]\r\nDrive=", "1", "", false},
        {"[CommFlags]\r\nBitmask=1\r\n[CFCard]\r\nDrive=E", "1", "E", false},
        {"[CommFlags]\r\nBitm", "-", "-", true},
        {"[Comm", "-", "-", true},
        {"\xEF\xBB", "-", "-", true},
    };
    for (const auto& c : cases) {
        writeBytes(iniPath(), c.text);
        EXPECT_EQ(get("CommFlags", "Bitmask", "-"), c.bitmask) << c.text;
        EXPECT_EQ(get("CFCard", "Drive", "-"), c.drive) << c.text;
        unsigned char record[2] = {7, 7};
        EXPECT_FALSE(GetPrivateProfileStruct("CommFlags", "Bitmask", record, sizeof record, "BKW.ini")) << c.text;
        ASSERT_TRUE(WritePrivateProfileString("CFCard", "Drive", "F", "BKW.ini")) << c.text;
        EXPECT_EQ(get("CFCard", "Drive"), "F") << c.text;
        EXPECT_EQ(get("CommFlags", "Bitmask", "-"), c.bitmask) << c.text;
        if (c.kept) {
            EXPECT_EQ(readBytes(iniPath()).rfind(c.text, 0), 0u) << "the cut text is kept: " << c.text;
        }
    }
}
