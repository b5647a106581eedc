#include "AppFolders.h"
#include "FileFunctions.h"
#include "MainWindowHandle.h"
#include "ShellTestFolders.h"
#include "Utf8Fit.h"
#include "plat/MessageQueue.h"
#include "plat/PrivateProfile.h"
#include "plat/Window.h"

#include <cerrno>
#include <sys/stat.h>

namespace fs = std::filesystem;

using FileFunctions = ShellTestFolders;

// --- logger file names ---

TEST(MakeLoggerFileName, KeepsTheFileNameWithinTheLoggersLimit)
{
    struct Case {
        const char* path;
        int maxLength;
        const char* expected;  // the result; nullptr: unchanged
        int answer;
    };
    const std::string base40(40, 'n');
    const std::string base41(41, 'n');
    const std::string fits = "/pages/" + base40 + ".xml";         // 44 characters: fits 45
    const std::string tooLong = "/pages/" + base41 + ".xml";      // 45 characters: cut to 44
    const std::string cut = base40 + ".xml";
    const Case cases[] = {
        {"C:/pages/My Page.xml", 45, "My Page.xml", 0},
        {"C:\\pages\\My Page.xml", 45, "My Page.xml", 0},
        {"/home/u/pages/index.xml", 45, "index.xml", 0},
        {"C:name.xml", 45, "name.xml", 0},
        {"noext", 22, "noext", 0},
        {fits.c_str(), 45, cut.c_str(), 0},
        {tooLong.c_str(), 45, cut.c_str(), -2},
        {"D:\\Nets\\ABCDEFGHIJKLMNOPQRSTUVWXYZ.nt2", 22, "ABCDEFGHIJKLMNOPQ.nt2", -2},
        // The logger's limit counts characters, a byte each in its code page,
        // and never cuts one in half.
        {"\xC3\x84\xC3\x84\xC3\x84\xC3\x84\xC3\x84.txt", 10, "\xC3\x84\xC3\x84\xC3\x84\xC3\x84\xC3\x84.txt", 0},
        {"\xC3\x84\xC3\x84\xC3\x84\xC3\x84\xC3\x84\xC3\x84.txt", 10, "\xC3\x84\xC3\x84\xC3\x84\xC3\x84\xC3\x84.txt", -2},
        {"\xF0\x9F\x94\xA5\xF0\x9F\x94\xA5.x", 4, "\xF0\x9F\x94\xA5.x", -2},
        // An older program's name, in the Windows code page.
        {"K\xFChler \x96 S\xFC" "d.gif", 45, "K\xC3\xBChler \xE2\x80\x93 S\xC3\xBC" "d.gif", 0},
        {"bad\x01name\x1F.xml", 45, "badname.xml", 0},
        {"/pages/.xml", 45, nullptr, -1},
        {"", 45, nullptr, -1},
        {"C:/pages/", 45, nullptr, -1},
        {"..", 45, nullptr, -1},
        {"a\\..", 45, nullptr, -1},
        {"x.averylongextension", 10, nullptr, -1},  // no room for the base name
    };
    for (const Case& c : cases) {
        std::string result = "unchanged";
        EXPECT_EQ(MakeLoggerFileName(result, c.path, c.maxLength, false), c.answer) << c.path;
        EXPECT_EQ(result, c.expected ? c.expected : "unchanged") << c.path;
        EXPECT_LE(Utf8CharCount(result), static_cast<std::size_t>(c.maxLength - 1)) << c.path;
    }
}

TEST(MakeLoggerFileName, PostsTheTruncationNoticeWhenAsked)
{
    auto queue = std::make_shared<plat::MessageQueue>();
    plat::QueueWindow mainWindow(queue, nullptr);
    SetMainWindowHandle(mainWindow.handle());

    std::string result;
    const std::string longName = std::string(30, 'q') + ".nt2";
    EXPECT_EQ(MakeLoggerFileName(result, longName, 22, false), -2);
    EXPECT_EQ(queue->size(), 0u);

    EXPECT_EQ(MakeLoggerFileName(result, longName, 22, true), -2);
    plat::Message m;
    ASSERT_TRUE(queue->get(m, 0));
    EXPECT_EQ(m.message, WM_SHOW_NOTICE);
    EXPECT_EQ(m.wParam, kNoticeWarning);
    EXPECT_EQ(TakeNoticeText(m), "The file name (" + std::string(30, 'q')
                                     + ") will be truncated to 21 characters max when saved to Tallisor memory..\n");
    SetMainWindowHandle(0);
}

TEST(GetFolderOfPath, KeepsTheFolderWithItsSeparator)
{
    EXPECT_EQ(GetFolderOfPath("/data/Nets/plant.nt2"), "/data/Nets/");
    EXPECT_EQ(GetFolderOfPath("/data/Nets/"), "/data/Nets/");
    EXPECT_EQ(GetFolderOfPath("/*.*"), "/");
    EXPECT_EQ(GetFolderOfPath("plant.nt2"), "");
}

// --- settings-file records ---

TEST_F(FileFunctions, ReadIniStructCollectsTheKeysItCannotRead)
{
    const std::uint16_t port = 502;
    ASSERT_TRUE(plat::WritePrivateProfileStruct("Modbus", "TCPport", &port, 2, "BKW.ini"));
    ASSERT_TRUE(plat::WritePrivateProfileString("Modbus", "flag", "F601F8", "BKW.ini"));  // bad checksum

    std::string errors;
    std::uint16_t value = 0;
    EXPECT_TRUE(ReadIniStruct(errors, &value, "TCPport", 2, "Modbus", "BKW.ini"));
    EXPECT_EQ(value, 502);
    EXPECT_FALSE(ReadIniStruct(errors, &value, "flag", 2, "Modbus", "BKW.ini"));
    EXPECT_FALSE(ReadIniStruct(errors, &value, "RTUBaud", 2, "Modbus", "BKW.ini"));
    EXPECT_EQ(value, 502);
    EXPECT_EQ(errors, " flag in section Modbus \n RTUBaud in section Modbus \n");
}

// --- folders ---

TEST_F(FileFunctions, TheTemporaryFolderIsPrivate)
{
    std::string folder;
    ASSERT_TRUE(GetTempFolder(folder));
    EXPECT_EQ(folder, temp());
    struct stat st {};
    ASSERT_EQ(stat(folder.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    chmod(folder.c_str(), 0755);
    ASSERT_TRUE(GetTempFolder(folder));
    ASSERT_EQ(stat(folder.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u) << "a folder others may read is closed again";

    EXPECT_EQ(GetNetCachePath(), temp() + "NetCache/");
}

TEST_F(FileFunctions, ALinkOrAFileInPlaceOfTheTemporaryFolderIsRefused)
{
    fs::create_directories(m_root + "/elsewhere");
    fs::create_directory_symlink(m_root + "/elsewhere", m_root + "/tmp");
    std::string folder;
    EXPECT_FALSE(GetTempFolder(folder));
    EXPECT_EQ(GetNetCachePath(), "");

    fs::remove(m_root + "/tmp");
    touch(m_root + "/tmp");
    EXPECT_FALSE(GetTempFolder(folder));
    EXPECT_FALSE(CreateTempSubfolder("session.xid"));
}

TEST_F(FileFunctions, TheStartFolderIsMadeAtFirstUse)
{
    EXPECT_EQ(GetStartFolder(), m_root + "/start");
    EXPECT_TRUE(fs::is_directory(m_root + "/start"));
}

TEST_F(FileFunctions, DeleteTempFolderRemovesAFolderInsideWithEverythingInIt)
{
    const std::string work = temp() + "BKW/work";
    touch(work + "/HEADER");
    touch(work + "/.hidden");
    touch(work + "/sub/00000000.TSD");
    EXPECT_TRUE(DeleteTempFolder(work + "/"));
    EXPECT_FALSE(fs::exists(work));
    EXPECT_TRUE(fs::is_directory(temp() + "BKW"));
}

TEST_F(FileFunctions, DeleteTempFolderRefusesWhatIsNotStrictlyInside)
{
    std::string folder;
    ASSERT_TRUE(GetTempFolder(folder));
    touch(m_root + "/outside/keep");
    touch(m_root + "/tmpX/keep");  // shares the temporary folder's name as a prefix
    touch(temp() + "BKW/work/keep");
    touch(temp() + "BKW/file");

    const std::string refused[] = {
        "",
        "relative/BKW/work",
        m_root + "/outside",
        m_root + "/tmpX",
        temp(),
        m_root + "/tmp",
        temp() + "BKW/../BKW/work",
        temp() + "BKW/../../outside",
        temp() + "BKW/work/..",
        temp() + "BKW/file",
        temp() + "BKW/missing",
    };
    for (const std::string& path : refused)
        EXPECT_FALSE(DeleteTempFolder(path)) << path;
    EXPECT_TRUE(fs::exists(m_root + "/outside/keep"));
    EXPECT_TRUE(fs::exists(m_root + "/tmpX/keep"));
    EXPECT_TRUE(fs::exists(temp() + "BKW/work/keep"));
    EXPECT_TRUE(fs::exists(temp() + "BKW/file"));
}

TEST_F(FileFunctions, DeleteTempFolderNeverFollowsLinks)
{
    touch(m_root + "/outside/keep");
    touch(temp() + "BKW/inner/keep");
    // A link inside the folder being deleted: the link goes, its target stays.
    touch(temp() + "BKW/work/file");
    fs::create_directory_symlink(m_root + "/outside", temp() + "BKW/work/toOutside");
    fs::create_directory_symlink(temp() + "BKW/inner", temp() + "BKW/work/toInner");
    // Links given as the folder to delete are refused, wherever they point.
    fs::create_directory_symlink(m_root + "/outside", temp() + "BKW/linkOut");
    fs::create_directory_symlink(temp() + "BKW/inner", temp() + "BKW/linkIn");

    EXPECT_FALSE(DeleteTempFolder(temp() + "BKW/linkOut"));
    EXPECT_FALSE(DeleteTempFolder(temp() + "BKW/linkIn"));
    EXPECT_FALSE(DeleteTempFolder(temp() + "BKW/linkOut/"));
    EXPECT_TRUE(DeleteTempFolder(temp() + "BKW/work"));

    EXPECT_FALSE(fs::exists(temp() + "BKW/work"));
    EXPECT_TRUE(fs::exists(m_root + "/outside/keep"));
    EXPECT_TRUE(fs::exists(temp() + "BKW/inner/keep"));
    EXPECT_TRUE(fs::is_symlink(temp() + "BKW/linkOut"));
}

TEST_F(FileFunctions, CreateTempSubfolderMakesOrEmptiesTheWorkFolder)
{
    EXPECT_TRUE(CreateTempSubfolder());
    EXPECT_TRUE(fs::is_directory(temp() + "BKW"));

    EXPECT_TRUE(CreateTempSubfolder("C:\\data\\session.xid"));
    EXPECT_TRUE(isEmptyFolder(temp() + "BKW/session"));

    touch(temp() + "BKW/session/HEADER");
    touch(temp() + "BKW/session/old/00000000.TSD");
    EXPECT_TRUE(CreateTempSubfolder("/home/u/data/session.xid"));
    EXPECT_TRUE(isEmptyFolder(temp() + "BKW/session"));

    EXPECT_TRUE(CreateTempSubfolder("SES\x01SION"));
    EXPECT_TRUE(fs::is_directory(temp() + "BKW/SESSION"));
}

TEST_F(FileFunctions, TheWorkFolderNameIsTheSafeBaseNameWithoutItsLastExtension)
{
    const std::string longTitle = "Tank farm north logger session 2017-03-04 backup copy";
    const struct {
        std::string name;
        std::string folder;
    } table[] = {
        {"run.2017.xid", "run.2017"},
        {"run.2017", "run"},
        {"C:\\data\\session.XID", "session"},
        {"/home/u/data/plain", "plain"},
        {longTitle + ".xid", longTitle.substr(0, kMaxTempSubfolderName)},
        // The 48 bytes end inside the dash: the name stops before it.
        {std::string(46, 'k') + "\xE2\x80\x93" "Nord.xid", std::string(46, 'k')},
        {std::string(45, 'k') + "\xE2\x80\x93" "Nord.xid", std::string(45, 'k') + "\xE2\x80\x93"},
        {".xid", ""},
        {"..xid", ""},
    };
    for (const auto& c : table)
        EXPECT_EQ(TempSubfolderName(c.name), c.folder) << c.name;

    // The folder made is the one the name gives.
    EXPECT_TRUE(CreateTempSubfolder((longTitle + ".xid").c_str()));
    EXPECT_TRUE(isEmptyFolder(temp() + "BKW/" + longTitle.substr(0, kMaxTempSubfolderName)));
}

TEST_F(FileFunctions, CreateTempSubfolderRefusesNamesWithoutABaseName)
{
    touch(temp() + "BKW/keep");
    for (const char* name : {"", ".xid", "..xid", "C:\\data\\", "../..", "/"})
        EXPECT_FALSE(CreateTempSubfolder(name)) << name;
    EXPECT_TRUE(fs::exists(temp() + "BKW/keep")) << "BKW itself is never emptied";
}

TEST_F(FileFunctions, CreateInheritableDirectoryFailsOnAnExistingFolder)
{
    const std::string folder = m_root + "/made";
    EXPECT_TRUE(CreateInheritableDirectory(folder));
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_FALSE(CreateInheritableDirectory(folder));
    EXPECT_EQ(errno, EEXIST);
}
