#include "RegistryKey.h"

#include "ScopedUnprivileged.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <algorithm>
#include <climits>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr const char* kDravexKey = "Software\\Brackwen\\Dravex";
constexpr std::uint32_t kReadWrite = KEY_QUERY_VALUE | KEY_SET_VALUE;

// Every test gets its own settings folder in place of ~/.config.
class RegistryKeyTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_dir.path());
    }

    QString file(const char* relative) const { return m_dir.path() + "/" + relative; }

    QByteArray fileText(const char* relative) const
    {
        QFile f(file(relative));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    void writeFile(const char* relative, const QByteArray& text) const
    {
        QDir().mkpath(QFileInfo(file(relative)).absolutePath());
        QFile f(file(relative));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }

    // A fresh key object on the program's own settings key.
    static std::unique_ptr<CRegistryKey> openDravex(std::uint32_t access = kReadWrite)
    {
        auto key = std::make_unique<CRegistryKey>(CRegistryKey::kCreate);
        EXPECT_TRUE(key->Open(kDravexKey, HKEY_CURRENT_USER, access));
        return key;
    }

    // The program's settings as another process reads them from the file:
    // a copy of it, which this process has never read (the QSettings
    // objects of one file share what they hold, written or not).
    std::unique_ptr<CRegistryKey> openFileAnew() const
    {
        QFile::remove(file("Brackwen/Copy.conf"));
        EXPECT_TRUE(QFile::copy(file("Brackwen/Dravex.conf"), file("Brackwen/Copy.conf")));
        auto key = std::make_unique<CRegistryKey>();
        EXPECT_TRUE(key->Open("Software\\Brackwen\\Copy", HKEY_CURRENT_USER, KEY_QUERY_VALUE));
        return key;
    }

    void setWritable(bool writable) const
    {
        using std::filesystem::perms;
        std::filesystem::permissions(file("Brackwen/Dravex.conf").toStdString(),
                                     writable ? perms::owner_read | perms::owner_write : perms::owner_read);
    }

    QTemporaryDir m_dir;
};

}  // namespace

TEST_F(RegistryKeyTest, TheCreateFlagMakesAMissingKey)
{
    CRegistryKey reader(0);
    EXPECT_FALSE(reader.Open(kDravexKey, HKEY_CURRENT_USER, kReadWrite));
    EXPECT_FALSE(reader.IsOpen());

    CRegistryKey creator(CRegistryKey::kCreate);
    EXPECT_TRUE(creator.Open(kDravexKey, HKEY_CURRENT_USER, kReadWrite));
    EXPECT_TRUE(QFile::exists(file("Brackwen/Dravex.conf")));

    EXPECT_TRUE(reader.Open(kDravexKey, HKEY_CURRENT_USER, KEY_QUERY_VALUE));
}

TEST_F(RegistryKeyTest, KeysOutsideTheUsersSoftwareTreeDoNotOpen)
{
    CRegistryKey key(CRegistryKey::kCreate);
    EXPECT_FALSE(key.Open("DravNet.Document\\shell\\open\\ddeexec", HKEY_CLASSES_ROOT, kReadWrite));
    EXPECT_FALSE(key.Open("SYSTEM\\CurrentControlSet\\Services\\FTDIBUS\\Enum", HKEY_LOCAL_MACHINE, KEY_QUERY_VALUE));
    EXPECT_FALSE(key.Open("Software\\Brackwen", HKEY_CURRENT_USER, kReadWrite));
    EXPECT_FALSE(key.Open("Hardware\\Brackwen\\Dravex", HKEY_CURRENT_USER, kReadWrite));
}

TEST_F(RegistryKeyTest, SetIntStoresDecimalText)
{
    EXPECT_TRUE(openDravex()->operator[]("SocketTimeout").SetInt(2000));
    EXPECT_THAT(fileText("Brackwen/Dravex.conf").toStdString(), ::testing::HasSubstr("SocketTimeout=2000"));

    auto key = openDravex();
    CRegistryValue& v = (*key)["SocketTimeout"];
    EXPECT_TRUE(v.Exists());
    EXPECT_EQ(v.GetType(), REG_SZ);
    EXPECT_STREQ(v.GetString(), "2000");
    EXPECT_EQ(v.AsInt(), 2000);
    EXPECT_EQ(v.GetDword(), 2000u);
}

TEST_F(RegistryKeyTest, ADwordKeepsItsTypeInTheStore)
{
    EXPECT_TRUE(openDravex()->operator[]("Flag").SetDword(1));
    auto key = openDravex();
    CRegistryValue& v = (*key)["Flag"];
    EXPECT_TRUE(v.IsDword());
    EXPECT_EQ(v.GetDword(), 1u);
    EXPECT_EQ(v.AsInt(), 1);
    EXPECT_STREQ(v.GetString(), "1");

    EXPECT_TRUE((*key)["Big"].SetDword(0xFFFFFFFEu));
    EXPECT_STREQ((*key)["Big"].GetString(), "4294967294") << "unsigned decimal";
    EXPECT_EQ((*key)["Big"].AsInt(), -2);
}

TEST_F(RegistryKeyTest, TextConvertsToNumbers)
{
    struct Case {
        const char* text;
        std::uint32_t dword;  // automatic base, unsigned
        int integer;          // signed decimal
    };
    const Case cases[] = {
        {"0x1F", 31, 0},          {"  017", 15, 17},         {"-1", 0xFFFFFFFFu, -1}, {"12abc", 12, 12},
        {"abc", 0, 0},            {"", 0, 0},                {"0x", 0, 0},           {"  +42", 42, 42},
        {"99999999999", 0xFFFFFFFFu, INT_MAX}, {"-99999999999", 0xFFFFFFFFu, INT_MIN}, {"0X10", 16, 0},
        {"08", 0, 8},
    };
    auto key = openDravex();
    for (const Case& c : cases) {
        CRegistryValue& v = (*key)["Number"];
        EXPECT_TRUE(v.SetString(c.text));
        EXPECT_EQ(v.GetDword(), c.dword) << '"' << c.text << '"';
        EXPECT_EQ(v.AsInt(), c.integer) << '"' << c.text << '"';
    }
    EXPECT_EQ((*key)["NeverSet"].GetDword(), 0u);
    EXPECT_EQ((*key)["NeverSet"].AsInt(), 0);
    EXPECT_STREQ((*key)["NeverSet"].GetString(), "");
    EXPECT_FALSE((*key)["NeverSet"].Exists());
}

TEST_F(RegistryKeyTest, NamesAreFoundWithoutRegardToCase)
{
    auto key = openDravex();
    CRegistryValue& v = (*key)["WindowPosX"];
    EXPECT_EQ(&v, &(*key)["WINDOWPOSX"]);
    EXPECT_TRUE(v.SetInt(10));

    // A write under another spelling updates the stored value, not a second one.
    EXPECT_TRUE((*key)["windowposx"].SetInt(20));
    auto reread = std::make_unique<CRegistryKey>(0);
    ASSERT_TRUE(reread->Open("software\\brackwen\\dravex", HKEY_CURRENT_USER, KEY_QUERY_VALUE));
    EXPECT_EQ((*reread)["windowPosX"].AsInt(), 20);
    EXPECT_EQ(fileText("Brackwen/Dravex.conf").count("indowPosX="), 1);
}

// The key reads back every value it writes, however long, up to its one
// bound: texts of 2,048 bytes and more (an address of 4 KB, one of 60 KB)
// come back whole from the file, the cache and a key opened afresh alike,
// and so does a text, binary or multi-string value of the bound's length.
// One past it is refused when written, the value keeping what it held, and
// so is a name past the names' bound.
TEST_F(RegistryKeyTest, EveryValueWithinTheBoundIsReadBackWholeAndOnePastItIsRefused)
{
    const std::size_t lengths[] = {2'047, 2'048, 3'000, 4'234, 60'000, kMaxDataBytes};
    auto key = openDravex();
    for (const std::size_t length : lengths) {
        SCOPED_TRACE(length);
        const std::string text(length, 'p');
        ASSERT_TRUE((*key)["Long"].SetString(text));
        EXPECT_EQ((*key)["Long"].GetString(), text);
        EXPECT_EQ((*openDravex())["Long"].GetString(), text);
    }
    const std::string block = std::string(kMaxDataBytes - 2, 'm') + '\0' + '\0';
    ASSERT_TRUE((*key)["Ports"].SetMultiString(block.data(), block.size()));
    EXPECT_EQ(std::memcmp((*openDravex())["Ports"].GetString(), block.data(), block.size()), 0);
    const std::vector<unsigned char> bytes(kMaxDataBytes, 'b');
    ASSERT_TRUE((*key)["Blob"].SetBinary(bytes.data(), bytes.size()));
    EXPECT_EQ(std::strlen((*openDravex())["Blob"].GetString()), kMaxDataBytes);

    // Past the bound by one and far past it, each kind.
    const std::string kept(100, 'k');
    ASSERT_TRUE((*key)["Long"].SetString(kept));
    for (const std::size_t length : {kMaxDataBytes + 1, 4 * kMaxDataBytes}) {
        SCOPED_TRACE(length);
        const std::string past(length, 'x');
        EXPECT_FALSE((*key)["Long"].SetString(past));
        EXPECT_FALSE((*key)["Ports"].SetMultiString(past.data(), past.size()));
        EXPECT_FALSE((*key)["Blob"].SetBinary(past.data(), past.size()));
        EXPECT_EQ((*key)["Long"].GetString(), kept) << "the cache keeps what it held";
        EXPECT_EQ((*openDravex())["Long"].GetString(), kept) << "the file keeps what it held";
        EXPECT_EQ(std::strlen((*openDravex())["Blob"].GetString()), kMaxDataBytes);
    }
    EXPECT_TRUE((*key)[std::string(kMaxNameBytes, 'n')].SetString("x"));
    EXPECT_STREQ((*openDravex())[std::string(kMaxNameBytes, 'n')].GetString(), "x");
    for (const std::size_t length : {kMaxNameBytes + 1, 20 * kMaxNameBytes}) {
        EXPECT_FALSE((*key)[std::string(length, 'n')].SetString("x")) << length;
        EXPECT_FALSE((*openDravex())[std::string(length, 'n')].Exists()) << length;
    }
}

// A value in the file past the bound (written by hand, or by an older
// program that wrote any length) is left out on reading, and hides none of
// the values around it; it can be written over within the bound, or removed.
TEST_F(RegistryKeyTest, AValuePastTheBoundInTheFileHidesNoOther)
{
    const QByteArray past(kMaxDataBytes + 1, 'x');
    writeFile("Brackwen/Dravex.conf", "[General]\nA=first\nB=" + past + "\nC=third\nD=" + past + "x\nE=fifth\n");
    auto key = openDravex();
    for (const auto& [name, text] : {std::pair<const char*, const char*>{"A", "first"}, {"C", "third"}, {"E", "fifth"}})
        EXPECT_STREQ((*key)[name].GetString(), text) << name;
    EXPECT_FALSE((*key)["B"].Exists());
    EXPECT_FALSE((*key)["D"].Exists());
    std::vector<std::string> names = key->StoredNames();
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"A", "B", "C", "D", "E"}));

    EXPECT_TRUE((*key)["b"].SetString("second"));
    EXPECT_TRUE(key->DeleteValue("d"));
    EXPECT_TRUE(key->DeleteValue("NeverThere"));
    EXPECT_FALSE((*key)["D"].Exists());
    auto reread = openDravex();
    EXPECT_STREQ((*reread)["B"].GetString(), "second");
    names = reread->StoredNames();
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"A", "B", "C", "E"}));
    EXPECT_LT(fileText("Brackwen/Dravex.conf").size(), 100);
}

TEST_F(RegistryKeyTest, BinaryValuesReadAsText)
{
    std::vector<unsigned char> bytes(2048, 'b');
    auto key = openDravex();
    EXPECT_TRUE((*key)["Blob"].SetBinary(bytes.data(), bytes.size()));
    EXPECT_EQ(std::strlen((*key)["Blob"].GetString()), 2048u);

    const char number[] = "123\0junk";
    EXPECT_TRUE((*key)["BinNumber"].SetBinary(number, sizeof number));
    EXPECT_FALSE((*key)["Empty"].SetBinary(number, 0));
    EXPECT_FALSE((*key)["Empty"].Exists()) << "a count of 0 does nothing";

    auto reread = openDravex();
    CRegistryValue& v = (*reread)["BinNumber"];
    EXPECT_EQ(v.GetType(), REG_BINARY);
    EXPECT_STREQ(v.GetString(), "123");
    EXPECT_EQ(v.GetDword(), 123u);
    EXPECT_EQ(v.AsInt(), 123);
    EXPECT_EQ((*reread)["Blob"].GetType(), REG_BINARY);
    EXPECT_EQ(std::strlen((*reread)["Blob"].GetString()), 2048u);
}

TEST_F(RegistryKeyTest, MultiStringsKeepTheirBlock)
{
    const char block[] = "COM1\0COM12\0";  // with the literal's zero: two strings and a final zero
    EXPECT_TRUE(openDravex()->operator[]("Ports").SetMultiString(block, sizeof block));

    auto key = openDravex();
    CRegistryValue& v = (*key)["Ports"];
    EXPECT_EQ(v.GetType(), REG_MULTI_SZ);
    EXPECT_EQ(std::memcmp(v.GetString(), "COM1\0COM12\0\0", 12), 0);
    EXPECT_EQ(v.GetDword(), 0u);
}

TEST_F(RegistryKeyTest, OpeningAnotherPathDropsTheCache)
{
    CRegistryKey key(CRegistryKey::kCreate);
    ASSERT_TRUE(key.Open(kDravexKey, HKEY_CURRENT_USER, kReadWrite));
    CRegistryValue& pending = key["OnlyInCache"];
    EXPECT_FALSE(pending.Exists());

    // The same path in another case keeps the cached values.
    ASSERT_TRUE(key.Open("SOFTWARE\\BRACKWEN\\DRAVEX", HKEY_CURRENT_USER, kReadWrite));
    EXPECT_EQ(&key["onlyincache"], &pending);

    EXPECT_TRUE(key["Kept"].SetString("x"));
    ASSERT_TRUE(key.Open("Software\\BKW\\Dravex  Application\\Settings", HKEY_CURRENT_USER, kReadWrite));
    EXPECT_FALSE(key["Kept"].Exists());
}

TEST_F(RegistryKeyTest, TheFrameworkProfileIsItsOwnFile)
{
    {
        CRegistryKey key(CRegistryKey::kCreate);
        ASSERT_TRUE(key.Open("Software\\BKW\\Dravex  Application\\Settings", HKEY_CURRENT_USER, kReadWrite));
        EXPECT_TRUE(key["LastDownloadFile"].SetString("/home/u/data/session.csv"));
    }
    EXPECT_THAT(fileText("BKW/Dravex  Application.conf").toStdString(),
                ::testing::HasSubstr("[Settings]\nLastDownloadFile=/home/u/data/session.csv"));

    CRegistryKey key(0);
    ASSERT_TRUE(key.Open("Software\\BKW\\Dravex  Application\\SETTINGS", HKEY_CURRENT_USER, KEY_QUERY_VALUE));
    EXPECT_STREQ(key["lastdownloadfile"].GetString(), "/home/u/data/session.csv");
    EXPECT_FALSE(key.Open("Software\\BKW\\Dravex  Application\\MRUnet", HKEY_CURRENT_USER, KEY_QUERY_VALUE))
        << "a group that was never written is a missing key";
}

// A change the file refuses is told, and never lands later with another
// that the file takes: the settings hold what they held.
TEST_F(RegistryKeyTest, AChangeTheFileRefusedNeverLandsWithALaterOne)
{
    {
        auto key = openDravex();
        ASSERT_TRUE((*key)["Kept"].SetString("old"));
        ASSERT_TRUE((*key)["Gone"].SetInt(5));
    }
    const std::filesystem::path place = file("Brackwen/Dravex.conf").toStdString();
    std::filesystem::permissions(place, std::filesystem::perms::owner_read);
    {
        ScopedUnprivileged unprivileged;
        auto key = openDravex();
        EXPECT_FALSE((*key)["Kept"].SetString("refused"));
        EXPECT_FALSE((*key)["New"].SetString("refused"));
        EXPECT_FALSE(key->DeleteValue("Gone"));
    }
    std::filesystem::permissions(place, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    {
        auto key = openDravex();
        ASSERT_TRUE((*key)["Later"].SetString("taken"));
    }
    const QByteArray text = fileText("Brackwen/Dravex.conf");
    EXPECT_THAT(text.toStdString(), ::testing::HasSubstr("Kept=old"));
    EXPECT_THAT(text.toStdString(), ::testing::Not(::testing::HasSubstr("refused")));
    EXPECT_THAT(text.toStdString(), ::testing::HasSubstr("Gone=5"));
    EXPECT_THAT(text.toStdString(), ::testing::HasSubstr("Later=taken"));
    auto reread = openDravex();
    EXPECT_STREQ((*reread)["Kept"].GetString(), "old");
    EXPECT_FALSE((*reread)["New"].Exists());
    EXPECT_EQ((*reread)["Gone"].GetDword(), 5u);
}

namespace {

// A settings file's text, each case in a test of its own: the QSettings
// objects of one file in a process share what they read of it.
struct FileText {
    const char* name;
    const char* text;
};

void PrintTo(const FileText& fileText, std::ostream* out)
{
    *out << fileText.name;
}

class RegistryFileTextTest : public RegistryKeyTest, public ::testing::WithParamInterface<FileText> {};

std::string FileTextName(const ::testing::TestParamInfo<FileText>& info)
{
    return info.param.name;
}

}  // namespace

// Files with a line QSettings cannot parse (a hand edit, a file from
// elsewhere) read as a format error, which QSettings keeps as its status for
// good; the writes of the first key opened on such a file are taken all the
// same, stay in the file, and the values QSettings could read stay with them.
class UnparsedLineTest : public RegistryFileTextTest {};

TEST_P(UnparsedLineTest, TheFileTakesWrites)
{
    // Tried on a file of its own, so that the key is the first to read
    // the program's file.
    writeFile("Brackwen/Probe.conf", GetParam().text);
    QSettings probe(file("Brackwen/Probe.conf"), QSettings::IniFormat);
    probe.allKeys();
    ASSERT_EQ(probe.status(), QSettings::FormatError) << "QSettings no longer flags this line";

    writeFile("Brackwen/Dravex.conf", GetParam().text);
    {
        auto key = openDravex();
        EXPECT_STREQ((*key)["Kept"].GetString(), "old");
        EXPECT_TRUE((*key)["First"].SetString("one"));
        EXPECT_TRUE((*key)["Second"].SetDword(2));
        EXPECT_TRUE(key->DeleteValue("Gone"));
    }
    const std::string text = fileText("Brackwen/Dravex.conf").toStdString();
    EXPECT_THAT(text, ::testing::HasSubstr("First=one"));
    EXPECT_THAT(text, ::testing::Not(::testing::HasSubstr("Gone")));
    if (std::strstr(GetParam().text, "File1=")) {
        EXPECT_THAT(text, ::testing::HasSubstr("File1=/data/a.nt2")) << "the group after the line stays";
    }
    auto reread = openFileAnew();
    EXPECT_STREQ((*reread)["Kept"].GetString(), "old");
    EXPECT_STREQ((*reread)["First"].GetString(), "one");
    EXPECT_TRUE((*reread)["Second"].IsDword());
    EXPECT_EQ((*reread)["Second"].GetDword(), 2u);
    EXPECT_FALSE((*reread)["Gone"].Exists());
}

INSTANTIATE_TEST_SUITE_P(
    Files, UnparsedLineTest,
    ::testing::Values(
        FileText{"UnterminatedSectionFirst", "[Recent File Li\nFile1=/data/a.nt2\n[General]\nKept=old\nGone=5\n"},
        FileText{"UnterminatedSectionBetween",
                 "[General]\nKept=old\nGone=5\n[Recent File Li\nFile1=/data/a.nt2\n[Other]\nX=1\n"},
        FileText{"UnterminatedSectionLast", "[General]\nKept=old\nGone=5\n[Recent File Li"},
        FileText{"LineWithoutEquals", "[General]\nKept=old\nStray words\nGone=5\n"}),
    FileTextName);

// A write the file refuses is told and undone; once the file can be written
// again, the next write through the same open key is taken and stays, the
// refused ones never landing with it. A file QSettings cannot parse keeps a
// format error as the status of the object that read it, which would hide
// the refusal.
class WritableAgainTest : public RegistryFileTextTest {};

TEST_P(WritableAgainTest, TheSameOpenKeyWritesOnceTheFileTakesWrites)
{
    writeFile("Brackwen/Dravex.conf", GetParam().text);
    setWritable(false);
    std::unique_ptr<CRegistryKey> key;
    {
        ScopedUnprivileged unprivileged;
        ASSERT_TRUE(unprivileged.IsHeld()) << kRootsRightsKept;
        key = openDravex();
        EXPECT_FALSE((*key)["Kept"].SetString("refused"));
        EXPECT_FALSE((*key)["New"].SetString("refused"));
        EXPECT_FALSE(key->DeleteValue("Gone"));
        EXPECT_FALSE((*key)["Kept"].SetString("refused again"));
    }
    EXPECT_EQ(fileText("Brackwen/Dravex.conf"), QByteArray(GetParam().text));
    setWritable(true);
    {
        ScopedUnprivileged unprivileged;
        EXPECT_TRUE((*key)["Later"].SetString("taken"));
        EXPECT_TRUE((*key)["Last"].SetString("taken too"));
    }
    key.reset();
    const std::string text = fileText("Brackwen/Dravex.conf").toStdString();
    EXPECT_THAT(text, ::testing::Not(::testing::HasSubstr("refused")));
    EXPECT_THAT(text, ::testing::HasSubstr("Later=taken"));
    auto reread = openFileAnew();
    EXPECT_STREQ((*reread)["Kept"].GetString(), "old");
    EXPECT_EQ((*reread)["Gone"].GetDword(), 5u);
    EXPECT_FALSE((*reread)["New"].Exists());
    EXPECT_STREQ((*reread)["Later"].GetString(), "taken");
    EXPECT_STREQ((*reread)["Last"].GetString(), "taken too");
}

// The refused change, undone, is still waiting in QSettings to be written
// to the file while it refuses writes: every object opened on the file in
// this process meets that refusal as it starts, yet the file reads as
// before, and a key opened meanwhile reads it.
TEST_P(WritableAgainTest, AKeyOpenedWhileTheFileRefusesWritesReadsIt)
{
    writeFile("Brackwen/Dravex.conf", GetParam().text);
    setWritable(false);
    ScopedUnprivileged unprivileged;
    ASSERT_TRUE(unprivileged.IsHeld()) << kRootsRightsKept;
    auto key = openDravex();
    EXPECT_FALSE((*key)["Kept"].SetString("refused"));
    EXPECT_FALSE((*key)["New"].SetString("refused"));
    CRegistryKey other;
    ASSERT_TRUE(other.Open(kDravexKey, HKEY_CURRENT_USER, KEY_QUERY_VALUE));
    EXPECT_STREQ(other["Kept"].GetString(), "old");
    EXPECT_EQ(other["Gone"].GetDword(), 5u);
    EXPECT_FALSE(other["New"].Exists());
    EXPECT_FALSE(other.Open("Software\\Brackwen\\Dravex\\Missing", HKEY_CURRENT_USER, KEY_QUERY_VALUE))
        << "a group the file does not hold is still missing";
}

// A file that cannot be read is no key: its values would read as missing.
TEST_F(RegistryKeyTest, AFileThatCannotBeReadOpensNoKey)
{
    writeFile("Brackwen/Locked.conf", "[General]\nKept=old\n");
    std::filesystem::permissions(file("Brackwen/Locked.conf").toStdString(), std::filesystem::perms::none);
    ScopedUnprivileged unprivileged;
    ASSERT_TRUE(unprivileged.IsHeld()) << kRootsRightsKept;
    CRegistryKey key;
    EXPECT_FALSE(key.Open("Software\\Brackwen\\Locked", HKEY_CURRENT_USER, KEY_QUERY_VALUE));
}

INSTANTIATE_TEST_SUITE_P(Files, WritableAgainTest,
                         ::testing::Values(FileText{"Parsed", "[General]\nKept=old\nGone=5\n"},
                                           FileText{"UnterminatedSection",
                                                    "[General]\nKept=old\nGone=5\n[Recent File Li\n"}),
                         FileTextName);

TEST_F(RegistryKeyTest, WritesNeedAnOpenKeyWithSetAccessAndAName)
{
    {
        auto key = openDravex(KEY_QUERY_VALUE);
        EXPECT_FALSE((*key)["ReadOnly"].SetString("x"));
        EXPECT_TRUE((*key)["ReadOnly"].Exists()) << "the exists flag is set all the same";
        EXPECT_FALSE(key->DeleteValue("ReadOnly"));

        auto closed = openDravex();
        closed->Close();
        EXPECT_FALSE((*closed)["Closed"].SetString("y"));
        EXPECT_TRUE((*closed)["Closed"].Exists());

        auto named = openDravex();
        EXPECT_FALSE((*named)[""].SetString("nameless"));
        EXPECT_FALSE((*named)["a/b"].SetString("separator"));
    }
    auto reread = openDravex();
    for (const char* name : {"ReadOnly", "Closed", "", "a/b"})
        EXPECT_FALSE((*reread)[name].Exists()) << name;
}

TEST_F(RegistryKeyTest, OpeningWithoutQueryAccessFails)
{
    openDravex();
    CRegistryKey key(0);
    EXPECT_FALSE(key.Open(kDravexKey, HKEY_CURRENT_USER, KEY_SET_VALUE));
}

TEST_F(RegistryKeyTest, HandEditedFilesRead)
{
    writeFile("Brackwen/Dravex.conf",
              "[General]\n"
              "NetFileFolder=/data/nets, old/plant.nt2\n"
              "Quoted=\"a;b\"\n"
              "Flags=@ByteArray(dword:0000001f)\n"
              "Broken=@ByteArray(dword:zz)\n"
              "Other=@ByteArray(something)\n");
    auto key = openDravex();
    EXPECT_STREQ((*key)["NetFileFolder"].GetString(), "/data/nets, old/plant.nt2");
    EXPECT_STREQ((*key)["Quoted"].GetString(), "a;b");
    EXPECT_TRUE((*key)["Flags"].IsDword());
    EXPECT_EQ((*key)["Flags"].GetDword(), 31u);
    EXPECT_FALSE((*key)["Broken"].Exists());
    EXPECT_FALSE((*key)["Other"].Exists());
}
