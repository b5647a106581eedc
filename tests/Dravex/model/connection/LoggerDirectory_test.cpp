/*
 * Exercises reading, converting and writing the logger directory, on real files in a temporary
 * folder and on byte vectors in memory. Small builders lay out headers and entries of versions 1
 * to 3 at literal offsets, without using the structures under test, so a shifted field shows up as
 * a mismatch. A typical test stores built bytes, reads them into a LoggerDirectory, compares the
 * entries with the Fields they came from, then writes the directory and compares the whole file
 * with version 3 bytes. The fixture gives each test a fresh folder, which also lets tests check
 * that no stray file appears.
 */
#include "LoggerDirectory.h"

#include "LoggerTextCases.h"
#include "ScopedLocale.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Files are built byte by byte at the offsets of each version.
void putU32(Bytes& b, std::size_t at, std::uint32_t v)
{
    // Lowest byte first, whatever the byte order of the machine: 4660 is 0x1234 and is stored as
    // 34 12 00 00.
    for (int i = 0; i < 4; ++i)
        b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

void putText(Bytes& b, std::size_t at, const std::string& text)
{
    // Copies neither a terminator nor checks the room. The terminator comes from the zeros the
    // buffer was created with, so a text must be at least one byte shorter than its field and must
    // end inside the buffer.
    std::memcpy(b.data() + at, text.data(), text.size());
}

Bytes header(std::uint32_t version, std::uint32_t count, const std::string& last)
{
    // Version at 0, count at 4 and a 32-byte name at 8 make 40 bytes. The parentheses matter: they
    // give 40 zero bytes, where braces would give a single byte of value 40.
    Bytes b(40);
    putU32(b, 0, version);
    putU32(b, 4, count);
    putText(b, 8, last);
    return b;
}

// One logger's values free of any file version, used both to build bytes and as the expectation
// afterwards. The constants below fill it by position, so a reordered member would silently change
// their meaning.
struct Fields {
    std::string name;
    std::uint32_t type, comPort, baud;
    std::string address;
    std::uint32_t tcpPort;
    std::string init, phone, usb;
};

Bytes entryV1(const Fields& f)
{
    // The 32-byte address field puts the port at 44 + 32 = 76, the modem string at 80 and the
    // phone number at 80 + 256 = 336, ending at 592. There is no room for a USB serial, so f.usb
    // is not stored.
    Bytes b(592);
    putText(b, 0, f.name);
    putU32(b, 32, f.type);
    putU32(b, 36, f.comPort);
    putU32(b, 40, f.baud);
    putText(b, 44, f.address);
    putU32(b, 76, f.tcpPort);
    putText(b, 80, f.init);
    putText(b, 336, f.phone);
    return b;
}

Bytes entryV2(const Fields& f)
{
    // Same order as version 1, but the address has 256 bytes. Everything after it moves by 224:
    // the port from 76 to 300, the modem string from 80 to 304, the phone number from 336 to 560,
    // and the end from 592 to 816.
    Bytes b(816);
    putText(b, 0, f.name);
    putU32(b, 32, f.type);
    putU32(b, 36, f.comPort);
    putU32(b, 40, f.baud);
    putText(b, 44, f.address);
    putU32(b, 300, f.tcpPort);
    putText(b, 304, f.init);
    putText(b, 560, f.phone);
    return b;
}

Bytes entryV3(const Fields& f)
{
    // Version 3 is version 2 with a 32-byte USB serial appended, 816 + 32 = 848. The added bytes
    // are zero, so an empty serial needs no further work.
    Bytes b = entryV2(f);
    b.resize(848);
    putText(b, 816, f.usb);
    return b;
}

Bytes join(std::initializer_list<Bytes> parts)
{
    // Parts follow each other without padding, header first, as in the file.
    Bytes all;
    for (const Bytes& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

// Between them the four samples give each field a value other than zero or empty at least once, so
// a field that is dropped or swapped in reading shows up in one of them.
const Fields kSerialLogger{"Lab bench", 0, 2, 0, "", 0, "", "", ""};
const Fields kModemLogger{"Pump station", 3, 0, 3, "", 0, "ATZ&F", "0049301234567", ""};
const Fields kNetLogger{"Roof", 1, 0, 0, "logger7.example.net", 4660, "AT", "", ""};
const Fields kUsbLogger{"Field kit", 2, 0, 0, "", 0, "", "", "FT4XK2AB"};

void expectEntry(const LoggerDirectoryEntry& e, const Fields& f)
{
    // Texts are compared up to their terminator only; bytes behind it need whole-file comparisons.
    // The numbers are signed in the entry and unsigned in Fields, hence the casts.
    EXPECT_EQ(FixedStringText(e.Name).Bytes(), f.name);
    EXPECT_EQ(e.ConnectionType, static_cast<std::int32_t>(f.type));
    EXPECT_EQ(e.ComPortIndex, static_cast<std::int32_t>(f.comPort));
    EXPECT_EQ(e.BaudRateIndex, static_cast<std::int32_t>(f.baud));
    EXPECT_EQ(FixedStringText(e.Address).Bytes(), f.address);
    EXPECT_EQ(e.TcpPort, static_cast<std::int32_t>(f.tcpPort));
    EXPECT_EQ(FixedStringText(e.ModemInit).Bytes(), f.init);
    EXPECT_EQ(FixedStringText(e.PhoneNumber).Bytes(), f.phone);
    EXPECT_EQ(FixedStringText(e.UsbSerial).Bytes(), f.usb);
}

class LoggerDirectoryFile : public testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp replaces the six X characters in place, so it needs a writable buffer; the
        // string then holds the real folder name.
        std::string pattern = testing::TempDir() + "dirbin-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_folder = pattern;
        m_path = m_folder + "/" + kLoggerDirectoryFileName;
    }
    void TearDown() override
    {
        // rmdir removes only an empty folder, so the files go first. unlink does not remove a
        // directory, which is why a test that makes a subfolder has to remove it itself.
        for (const std::string& name : folderContents())
            ::unlink((m_folder + "/" + name).c_str());
        ::rmdir(m_folder.c_str());
    }

    void writeFile(const Bytes& bytes)
    {
        // The stream closes when the function returns, so the bytes are in the file before a test
        // reads it. Binary mode and truncation leave exactly the given bytes, nothing of an
        // earlier case.
        std::ofstream out(m_path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    Bytes readFile() const
    {
        std::ifstream in(m_path, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), {});
    }
    std::vector<std::string> folderContents() const
    {
        // Names come in whatever order the system lists them, so an exact comparison of the result
        // is only dependable for at most one file.
        std::vector<std::string> names;
        if (DIR* d = ::opendir(m_folder.c_str())) {
            while (dirent* e = ::readdir(d))
                if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
                    names.push_back(e->d_name);
            ::closedir(d);
        }
        return names;
    }

    std::string m_folder;
    std::string m_path;
};

TEST_F(LoggerDirectoryFile, MissingFileCannotBeOpened)
{
    LoggerDirectory dir;
    const LoggerDirectoryResult r = ReadLoggerDirectory(m_path, dir);
    EXPECT_EQ(r.Status, LoggerDirectoryStatus::OpenFailed);
    EXPECT_EQ(r.Message, "dir.bin File Could Not be Opened");
    EXPECT_EQ(r.Title, "Problem reading file");
    EXPECT_NE(r.Detail.find(m_path), std::string::npos);
    EXPECT_TRUE(dir.Entries.empty());
    EXPECT_TRUE(folderContents().empty());  // reading creates nothing
}

TEST_F(LoggerDirectoryFile, FirstAddCreatesVersion3File)
{
    LoggerDirectory dir;
    // The failed read leaves an empty directory that can still be filled and written; that is the
    // path by which a first file comes into being.
    ASSERT_EQ(ReadLoggerDirectory(m_path, dir).Status, LoggerDirectoryStatus::OpenFailed);
    dir.Entries.push_back(MakeNewLoggerDirectoryEntry());
    ASSERT_TRUE(WriteLoggerDirectory(m_path, dir).Succeeded());

    const Bytes file = readFile();
    ASSERT_EQ(file.size(), 40u + 848u);
    // Comparing with independently built bytes covers the numbers, the texts and the zero bytes
    // behind them at once.
    Bytes expected = join({header(3, 1, ""), entryV3({"MyLogger", 1, 0, 0, "192.168.0.111", 4660, "AT", "", ""})});
    EXPECT_EQ(file, expected);
    // The write also updates the header in memory, so version and count there match the file just
    // written.
    EXPECT_EQ(dir.Header.Version, 3u);
    EXPECT_EQ(dir.Header.Count, 1u);
}

TEST_F(LoggerDirectoryFile, NewEntryDefaults)
{
    const LoggerDirectoryEntry e = MakeNewLoggerDirectoryEntry();
    expectEntry(e, {"MyLogger", 1, 0, 0, "192.168.0.111", 4660, "AT", "", ""});
    // Everything past the texts is zero.
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(&e);
    // "MyLogger" takes bytes 0 to 7, so 8 to 31 are the rest of the name field.
    for (std::size_t i = 8; i < 32; ++i)
        EXPECT_EQ(bytes[i], 0) << i;
    for (std::size_t i = 44 + 13; i < 300; ++i)
        EXPECT_EQ(bytes[i], 0) << i;
}

TEST_F(LoggerDirectoryFile, EmptyFileReadsAsEmptyWithoutMessage)
{
    // Zero bytes count as an empty directory with a status of its own, unlike a file with a few
    // bytes, which is reported as damaged for being shorter than a header.
    writeFile({});
    LoggerDirectory dir;
    const LoggerDirectoryResult r = ReadLoggerDirectory(m_path, dir);
    EXPECT_EQ(r.Status, LoggerDirectoryStatus::Empty);
    EXPECT_TRUE(r.Message.empty());
    EXPECT_TRUE(dir.Entries.empty());
}

TEST_F(LoggerDirectoryFile, Version1IsConvertedAndWrittenAsVersion3)
{
    writeFile(join({header(1, 2, "Pump station"), entryV1(kSerialLogger), entryV1(kModemLogger)}));
    LoggerDirectory dir;
    ASSERT_TRUE(ReadLoggerDirectory(m_path, dir).Succeeded());
    ASSERT_EQ(dir.Entries.size(), 2u);
    expectEntry(dir.Entries[0], kSerialLogger);
    expectEntry(dir.Entries[1], kModemLogger);
    EXPECT_EQ(dir.Header.Version, 1u);  // until the next write
    EXPECT_EQ(FixedStringText(dir.Header.LastConnection).Bytes(), "Pump station");

    ASSERT_TRUE(WriteLoggerDirectory(m_path, dir).Succeeded());
    // The file grows from 40 + 2 * 592 = 1224 to 40 + 2 * 848 = 1736 bytes, while the last
    // connection's name is carried over.
    EXPECT_EQ(readFile(),
              join({header(3, 2, "Pump station"), entryV3(kSerialLogger), entryV3(kModemLogger)}));
}

TEST_F(LoggerDirectoryFile, Version1AddressWidensTo256Bytes)
{
    // A 31-character address fills the version 1 field to its terminator.
    const Fields longAddress{"N", 1, 0, 0, std::string(31, 'h'), 80, "", "", ""};
    writeFile(join({header(1, 1, ""), entryV1(longAddress)}));
    LoggerDirectory dir;
    ASSERT_TRUE(ReadLoggerDirectory(m_path, dir).Succeeded());
    expectEntry(dir.Entries.at(0), longAddress);
}

TEST_F(LoggerDirectoryFile, Version2KeepsEveryFieldAndGainsEmptySerial)
{
    writeFile(join({header(2, 2, ""), entryV2(kNetLogger), entryV2(kModemLogger)}));
    LoggerDirectory dir;
    ASSERT_TRUE(ReadLoggerDirectory(m_path, dir).Succeeded());
    ASSERT_EQ(dir.Entries.size(), 2u);
    expectEntry(dir.Entries[0], kNetLogger);
    expectEntry(dir.Entries[1], kModemLogger);

    ASSERT_TRUE(WriteLoggerDirectory(m_path, dir).Succeeded());
    // Both samples have an empty usb, so the expected bytes also show that the 32 bytes added to
    // each entry are zero.
    EXPECT_EQ(readFile(), join({header(3, 2, ""), entryV3(kNetLogger), entryV3(kModemLogger)}));
}

// A version 3 file comes back byte for byte, with the tails of shortened
// texts and of the last connection's name.
TEST_F(LoggerDirectoryFile, Version3RoundTripsByteForByte)
{
    // The following offsets each lie one past a terminator. "Gone" ends at 8 + 4, "Field kit" has
    // 9 characters and ends at 9, and the 19-character address ends at 44 + 19, so the leftovers
    // begin at 13, 10 and 64. A writer that cleared or rebuilt the fields would lose them.
    Bytes head = header(3, 2, "Gone");
    putText(head, 8 + 5, "tail");  // after the terminator of "Gone"
    Bytes first = entryV3(kUsbLogger);
    putText(first, 10, "old tail of name");
    Bytes second = entryV3(kNetLogger);
    putText(second, 44 + 20, "leftover");
    const Bytes file = join({head, first, second});
    writeFile(file);

    LoggerDirectory dir;
    ASSERT_TRUE(ReadLoggerDirectory(m_path, dir).Succeeded());
    ASSERT_EQ(dir.Entries.size(), 2u);
    expectEntry(dir.Entries[0], kUsbLogger);  // tails are ignored
    expectEntry(dir.Entries[1], kNetLogger);
    EXPECT_EQ(FixedStringText(dir.Header.LastConnection).Bytes(), "Gone");
    EXPECT_EQ(dir.FindEntry(LoggerText::FromLoggersOwnBytes("Gone")), -1);  // kept although no entry has that name

    ASSERT_TRUE(WriteLoggerDirectory(m_path, dir).Succeeded());
    EXPECT_EQ(readFile(), file);
}

TEST_F(LoggerDirectoryFile, ReadAppendsToEntriesInMemory)
{
    writeFile(join({header(3, 1, ""), entryV3(kNetLogger)}));
    LoggerDirectory dir;
    dir.Entries.push_back(MakeNewLoggerDirectoryEntry());
    ASSERT_TRUE(ReadLoggerDirectory(m_path, dir).Succeeded());
    // The entry already in memory stays at index 0 and the file's entry follows at 1. A caller who
    // wants only the file's contents must therefore pass an empty directory.
    ASSERT_EQ(dir.Entries.size(), 2u);
    EXPECT_EQ(dir.FindEntry(LoggerText::FromLoggersOwnBytes("MyLogger")), 0);
    EXPECT_EQ(dir.FindEntry(LoggerText::FromLoggersOwnBytes("Roof")), 1);
    EXPECT_EQ(dir.FindEntry(LoggerText::FromLoggersOwnBytes("roof")), -1);  // names are case-sensitive
    // The whole name has to match; a leading part of "Roof" is not enough.
    EXPECT_EQ(dir.FindEntry(LoggerText::FromLoggersOwnBytes("Ro")), -1);
}

TEST_F(LoggerDirectoryFile, TextWithoutTerminatorIsCut)
{
    Bytes v3 = entryV3(kNetLogger);
    std::memset(v3.data(), 'N', 32);  // name fills its field completely
    Bytes v1 = entryV1(kNetLogger);
    std::memset(v1.data() + 44, 'a', 32);  // so does the version 1 address

    LoggerDirectory dir;
    ASSERT_TRUE(ParseLoggerDirectory(join({header(3, 1, ""), v3}), dir).Succeeded());
    // A version 3 field keeps its size in memory, so its 32nd byte has to give way to the
    // terminator and 31 characters remain.
    EXPECT_EQ(FixedStringText(dir.Entries.at(0).Name).Bytes(), std::string(31, 'N'));
    EXPECT_EQ(FixedStringText(dir.Entries[0].Address).Bytes(), kNetLogger.address);

    LoggerDirectory old;
    ASSERT_TRUE(ParseLoggerDirectory(join({header(1, 1, ""), v1}), old).Succeeded());
    // Here no character is lost: the 32 bytes move into a field of 256, which has room for the
    // terminator as well.
    EXPECT_EQ(FixedStringText(old.Entries.at(0).Address).Bytes(), std::string(32, 'a'));
    EXPECT_EQ(FixedStringText(old.Entries[0].Name).Bytes(), kNetLogger.name);
}

TEST_F(LoggerDirectoryFile, TextsAreTheLoggersBytesInEveryVersion)
{
    // A name of 31 high characters, and the texts of a user abroad, come and
    // go byte for byte; an older version's longer address goes in whole
    // characters, which are bytes.
    const std::string high = loggertext::HighBytes().substr(0x5F, 31);  // 0xDF..0xFD
    const std::string kuehlhalle(loggertext::kKeptTexts[5].bytes);
    const Fields texts{high.c_str(), 3, 0, 1, kuehlhalle.c_str(), 0, "AT\x80", "+47 \xD8stre", ""};
    for (const std::uint32_t version : {1u, 2u, 3u}) {
        SCOPED_TRACE(version);
        const Bytes entry = version == 1 ? entryV1(texts) : version == 2 ? entryV2(texts) : entryV3(texts);
        LoggerDirectory dir;
        ASSERT_TRUE(ParseLoggerDirectory(join({header(version, 1, high.c_str()), entry}), dir).Succeeded());
        expectEntry(dir.Entries.at(0), texts);
        EXPECT_EQ(FixedStringText(dir.Entries[0].Name).Bytes(), high);
        EXPECT_EQ(FixedStringText(dir.Header.LastConnection).Bytes(), high);
        EXPECT_EQ(dir.FindEntry(LoggerText::FromLoggersOwnBytes(high)), 0);
        LoggerDirectory again;
        // Serializing and parsing again without a file shows that the converted entry survives in
        // the version 3 layout too, whichever version it came from.
        ASSERT_TRUE(ParseLoggerDirectory(SerializeLoggerDirectory(dir), again).Succeeded());
        expectEntry(again.Entries.at(0), texts);
    }

    LoggerDirectoryEntry e = MakeNewLoggerDirectoryEntry();
    EXPECT_TRUE(SetFixedString(e.Name, LoggerText::FromLoggersOwnBytes(std::string(31, '\xFC'))));
    // A text that is too long returns false yet is still stored, cut to 31 bytes; the next check
    // sees the new character and not the 0xFC from before.
    EXPECT_FALSE(SetFixedString(e.Name, LoggerText::FromLoggersOwnBytes(std::string(32, '\xE9'))));
    EXPECT_EQ(FixedStringText(e.Name).Bytes(), std::string(31, '\xE9'));
    // What follows a shorter text's terminator stays.
    EXPECT_TRUE(SetFixedString(e.Name, LoggerText::FromLoggersOwnBytes("K\xFChl")));
    EXPECT_EQ(FixedStringText(e.Name).Bytes(), "K\xFChl");
    // The four bytes of the short name and its terminator take indexes 0 to 4, so index 5 is the
    // first one still holding the earlier text.
    EXPECT_EQ(e.Name[5], '\xE9');
}

TEST_F(LoggerDirectoryFile, BytesAfterCountedEntriesAreIgnored)
{
    // The header's count sets how much is read; the 100 extra bytes are neither an entry nor an
    // error.
    writeFile(join({header(3, 1, ""), entryV3(kNetLogger), Bytes(100, 0xEE)}));
    LoggerDirectory dir;
    ASSERT_TRUE(ReadLoggerDirectory(m_path, dir).Succeeded());
    ASSERT_EQ(dir.Entries.size(), 1u);
    expectEntry(dir.Entries[0], kNetLogger);
}

// Damaged files: a clear message, the file left exactly as it was, and only
// complete entries in memory.
TEST_F(LoggerDirectoryFile, DamagedFilesAreReportedAndLeftAlone)
{
    struct Case {
        const char* what;
        Bytes file;
        LoggerDirectoryStatus status;
        std::size_t entries;
        const char* message;
    };
    Bytes partial = entryV3(kModemLogger);
    // Cut to 500 of its 848 bytes, this entry must not be counted: the first case announces 3
    // entries and holds 2 whole ones.
    partial.resize(500);
    const Case cases[] = {
        {"count larger than the file", join({header(3, 3, ""), entryV3(kNetLogger), entryV3(kUsbLogger), partial}),
         LoggerDirectoryStatus::Damaged, 2,
         "dir.bin File is Damaged: the header counts 3 entries, the file holds 2."},
        {"version 1 count larger than the file", join({header(1, 2, ""), entryV1(kNetLogger)}),
         LoggerDirectoryStatus::Damaged, 1,
         "dir.bin File is Damaged: the header counts 2 entries, the file holds 1."},
        {"implausible count", join({header(3, 0xFFFFFFFFu, ""), entryV3(kNetLogger)}),
         LoggerDirectoryStatus::Damaged, 1,
         "dir.bin File is Damaged: the header counts 4294967295 entries, more than a directory holds."},
        {"header cut short", Bytes{3, 0, 0, 0, 1, 0}, LoggerDirectoryStatus::Damaged, 0,
         "dir.bin File is Damaged: the file is shorter than its header"},
        {"unknown version", join({header(4, 1, ""), entryV3(kNetLogger)}), LoggerDirectoryStatus::UnknownVersion, 0,
         "Unknown directory file type"},
        {"version 0", join({header(0, 0, "")}), LoggerDirectoryStatus::UnknownVersion, 0,
         "Unknown directory file type"},
    };
    // Each case rewrites the same file and starts with a new directory, because reading appends.
    // Where entries are expected, kNetLogger comes first in the file, so one comparison serves
    // them all.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeFile(c.file);
        LoggerDirectory dir;
        const LoggerDirectoryResult r = ReadLoggerDirectory(m_path, dir);
        EXPECT_EQ(r.Status, c.status);
        EXPECT_EQ(r.Message, c.message);
        EXPECT_EQ(r.Title, "Problem reading file");
        EXPECT_EQ(dir.Entries.size(), c.entries);
        if (c.entries > 0)
            expectEntry(dir.Entries[0], kNetLogger);
        EXPECT_EQ(readFile(), c.file);

        LoggerDirectory fromBytes;
        // Parsing the bytes directly must reach the same status and entry count as reading the
        // file, so the verdict does not depend on the file access.
        EXPECT_EQ(ParseLoggerDirectory(c.file, fromBytes).Status, c.status);
        EXPECT_EQ(fromBytes.Entries.size(), c.entries);
    }
}

TEST_F(LoggerDirectoryFile, FolderInPlaceOfFileCannotBeOpened)
{
    // The file's own path becomes a directory. It is removed at the end of the test because the
    // fixture's unlink cannot do it.
    ASSERT_EQ(::mkdir(m_path.c_str(), 0700), 0);
    LoggerDirectory dir;
    const LoggerDirectoryResult r = ReadLoggerDirectory(m_path, dir);
    EXPECT_EQ(r.Status, LoggerDirectoryStatus::OpenFailed);
    EXPECT_EQ(r.Message, "dir.bin File Could Not be Opened");
    ::rmdir(m_path.c_str());
}

TEST_F(LoggerDirectoryFile, WriteIntoMissingFolderFails)
{
    LoggerDirectory dir;
    dir.Entries.push_back(MakeNewLoggerDirectoryEntry());
    // The parent folder does not exist, and the write must not create it; the fixture's folder
    // stays empty.
    const LoggerDirectoryResult r = WriteLoggerDirectory(m_folder + "/nowhere/dir.bin", dir);
    EXPECT_EQ(r.Status, LoggerDirectoryStatus::WriteFailed);
    EXPECT_EQ(r.Message, "dir.bin File Could Not be Opened");
    EXPECT_EQ(r.Title, "Problem writing file");
    EXPECT_TRUE(folderContents().empty());
}

// The disk fills while the new file is written: the old file survives whole
// and no temporary file is left behind. The reason is the system's, in the
// user's language and in UTF-8 under a locale of another character set too.
TEST_F(LoggerDirectoryFile, FailedWriteKeepsOldFile)
{
    const ScopedLocale latin1(kLatin1Locale);
    ASSERT_TRUE(latin1.IsSet()) << kMissingLatin1Locale;
    const Bytes old = join({header(3, 1, "Roof"), entryV3(kNetLogger)});
    writeFile(old);
    // An unusual mode, so that the check at the end can tell a preserved mode from one newly
    // created files would commonly get.
    ASSERT_EQ(::chmod(m_path.c_str(), 0640), 0);

    LoggerDirectory dir;
    ASSERT_TRUE(ReadLoggerDirectory(m_path, dir).Succeeded());
    dir.Entries.push_back(MakeNewLoggerDirectoryEntry());
    dir.Entries.push_back(MakeNewLoggerDirectoryEntry());

    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Exceeding the file size limit raises SIGXFSZ, which by default ends the process. With the
    // signal ignored, the write fails with EFBIG instead and the error path can be tested.
    const auto savedHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // Only the soft limit is lowered. The hard limit stays, so the process can raise the soft one
    // again afterwards. The three entries need 2584 bytes, so the write stops partway.
    small.rlim_cur = 1000;  // less than the 40 + 3 * 848 bytes to write
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const LoggerDirectoryResult r = WriteLoggerDirectory(m_path, dir);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    // Limit and handler are restored before any check, so neither a failing check nor a later test
    // runs under the small limit.
    std::signal(SIGXFSZ, savedHandler);

    EXPECT_EQ(r.Status, LoggerDirectoryStatus::WriteFailed);
    EXPECT_EQ(r.Message, "dir.bin File Could Not be Written");
    EXPECT_EQ(r.Title, "Problem writing file");
    EXPECT_EQ(r.Detail, m_path + ": " + GermanErrorText(EFBIG));
    EXPECT_EQ(readFile(), old);
    EXPECT_EQ(folderContents(), std::vector<std::string>{"dir.bin"});

    // With room again the same write goes through and keeps the file's mode.
    ASSERT_TRUE(WriteLoggerDirectory(m_path, dir).Succeeded());
    EXPECT_EQ(readFile().size(), 40u + 3 * 848u);
    struct stat st;
    ASSERT_EQ(::stat(m_path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(folderContents(), std::vector<std::string>{"dir.bin"});
}

TEST_F(LoggerDirectoryFile, MoreEntriesThanAReaderAcceptsAreNotWritten)
{
    const Bytes old = join({header(3, 0, "")});
    writeFile(old);
    LoggerDirectory dir;
    // One entry over the limit is refused, and the file that was there keeps its header-only
    // contents.
    dir.Entries.resize(kMaxLoggerDirectoryEntries + 1);
    const LoggerDirectoryResult r = WriteLoggerDirectory(m_path, dir);
    EXPECT_EQ(r.Status, LoggerDirectoryStatus::WriteFailed);
    EXPECT_EQ(readFile(), old);
}

}  // namespace
