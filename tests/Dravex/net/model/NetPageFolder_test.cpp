// Where a net keeps its web pages on this computer: beside its file, in the
// folder named after it; a net without a file (a new one, "ProgramNet") in
// a folder of its own that no other net shares, which goes with the net;
// the folders a session ended without closing left, found at the next
// start, and a running instance's left alone; the folder of a net saved in
// that session is no unsaved net's.

#include "DravexIcon.h"
#include "NetDoc.h"
#include "UnsavedPageFolders.h"

#include "ShellTestFolders.h"
#include "TiedProcess.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

namespace fs = std::filesystem;

namespace {

class NetPageFolder : public ShellTestFolders {};

TEST_F(NetPageFolder, ANetWithoutAFileHasAFolderOfItsOwnThatGoesWithIt)
{
    auto first = std::make_unique<CNetDoc>();
    CNetDoc second;
    const std::string own = first->GetWebPageFolder();
    ASSERT_FALSE(own.empty());
    EXPECT_EQ(own.compare(0, temp().size(), temp()), 0) << own;
    EXPECT_EQ(own.back(), '/');
    EXPECT_TRUE(fs::is_directory(own));
    EXPECT_EQ(first->GetWebPageFolder(), own) << "asked again, the same";
    EXPECT_NE(second.GetWebPageFolder(), own);

    // File > New names every new net "ProgramNet": still no file.
    first->setPathName(QStringLiteral("ProgramNet"));
    EXPECT_EQ(first->GetWebPageFolder(), own);
    // Saved, its pages go beside its file.
    first->setPathName(QString::fromStdString(m_root + "/nets/Plant.nt2"));
    EXPECT_EQ(first->GetWebPageFolder(), m_root + "/nets/Plant/");

    // Emptied whole for the next new net: another folder.
    first->setPathName(QStringLiteral("ProgramNet"));
    first->DeleteObjects(true);
    const std::string next = first->GetWebPageFolder();
    ASSERT_FALSE(next.empty());
    EXPECT_NE(next, own);

    first.reset();
    EXPECT_FALSE(fs::exists(own));
    EXPECT_FALSE(fs::exists(next));
    EXPECT_TRUE(fs::is_directory(second.GetWebPageFolder()));
}

std::string PageFolderText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Another instance of the program: a process that makes an unsaved net's
// folder, puts a page in it and runs until it is killed.
class OtherSession {
public:
    OtherSession()
    {
        int ready[2];
        if (::pipe(ready) != 0)
            return;
        const pid_t parent = ::getpid();
        m_Pid = ::fork();
        if (m_Pid == 0) {
            EndWithParent(parent);  // it runs until killed: not past the test
            ::close(ready[0]);
            const std::string folder = MakeUnsavedPageFolder();
            std::ofstream(folder + "Lobby.xml") << "lobby";
            const std::string told = folder + "\n";
            (void)!::write(ready[1], told.data(), told.size());
            for (;;)
                ::pause();
        }
        ::close(ready[1]);
        char c = 0;
        while (::read(ready[0], &c, 1) == 1 && c != '\n')
            m_Folder += c;
        ::close(ready[0]);
    }
    ~OtherSession() { Kill(); }
    const std::string& Folder() const { return m_Folder; }
    // Ended as a killed session ends: nothing of it runs after.
    void Kill()
    {
        if (m_Pid <= 0)
            return;
        ::kill(m_Pid, SIGKILL);
        ::waitpid(m_Pid, nullptr, 0);
        m_Pid = -1;
    }

private:
    pid_t m_Pid = -1;
    std::string m_Folder;
};

TEST_F(NetPageFolder, AKilledSessionsPagesAreFoundAtTheNextStartAndARunningOnesAreNotTouched)
{
    CNetDoc running;
    const std::string own = running.GetWebPageFolder();
    ASSERT_FALSE(own.empty());
    touch(own + "Hall.xml");
    OtherSession other;
    ASSERT_FALSE(other.Folder().empty());
    ASSERT_TRUE(fs::exists(other.Folder() + "Lobby.xml"));
    // One being made by a start at this moment: no owner yet, nothing in it.
    fs::create_directories(temp() + "NetPages.making");
    const std::string recovery = m_root + "/start/Recovered pages";

    LeftPageFolders found = RecoverLeftPageFolders(recovery);
    EXPECT_TRUE(found.kept.empty());
    EXPECT_TRUE(found.notMoved.empty());
    EXPECT_TRUE(fs::exists(own + "Hall.xml"));
    EXPECT_TRUE(fs::exists(other.Folder() + "Lobby.xml"));
    EXPECT_TRUE(fs::is_directory(temp() + "NetPages.making"));

    other.Kill();
    found = RecoverLeftPageFolders(recovery);
    const std::string name = fs::path(other.Folder()).parent_path().filename().string();
    ASSERT_EQ(found.kept, std::vector<std::string>{recovery + "/" + name});
    EXPECT_EQ(PageFolderText(found.kept[0] + "/Lobby.xml"), "lobby");
    EXPECT_FALSE(fs::exists(found.kept[0] + "/owner"));
    EXPECT_FALSE(fs::exists(other.Folder()));
    EXPECT_TRUE(fs::exists(own + "Hall.xml"));
    // Told once: the next start finds nothing more.
    found = RecoverLeftPageFolders(recovery);
    EXPECT_TRUE(found.kept.empty());
    EXPECT_TRUE(fs::exists(recovery + "/" + name + "/Lobby.xml"));
}

// The smallest icon a net saves.
class PageFolderNetIcon : public CDravexIcon {
public:
    int ConvertRecordHeader(RecordIo&) override { return 70; }
};

// Another instance that designed a page in each of two new nets and saved
// the first as netFile, then runs until it is killed. Its lines: the folder
// of each net's pages from before it had a file, the saved one's first, or
// "not saved".
class SessionThatSavedANet {
public:
    explicit SessionThatSavedANet(const std::string& netFile)
    {
        int ready[2];
        if (::pipe(ready) != 0)
            return;
        const pid_t parent = ::getpid();
        m_Pid = ::fork();
        if (m_Pid == 0) {
            EndWithParent(parent);  // it runs until killed: not past the test
            ::close(ready[0]);
            CNetDoc saved;
            const std::string savedFolder = saved.GetWebPageFolder();
            std::ofstream(savedFolder + "Hall.xml") << "hall";
            saved.AddObject(std::make_unique<PageFolderNetIcon>());
            CNetDoc unsaved;
            const std::string unsavedFolder = unsaved.GetWebPageFolder();
            std::ofstream(unsavedFolder + "Lobby.xml") << "lobby";
            const std::string told =
                saved.SaveNet(true, netFile) ? savedFolder + "\n" + unsavedFolder + "\n" : std::string("not saved\n");
            (void)!::write(ready[1], told.data(), told.size());
            for (;;)
                ::pause();
        }
        ::close(ready[1]);
        std::string text;
        char c = 0;
        while (::read(ready[0], &c, 1) == 1) {
            text += c;
            if (text == "not saved\n" || std::count(text.begin(), text.end(), '\n') == 2)
                break;
        }
        ::close(ready[0]);
        const std::size_t line = text.find('\n');
        m_SavedFolder = text.substr(0, line);
        if (line != std::string::npos && line + 1 < text.size())
            m_UnsavedFolder = text.substr(line + 1, text.size() - line - 2);
    }
    ~SessionThatSavedANet() { Kill(); }
    const std::string& SavedFolder() const { return m_SavedFolder; }
    const std::string& UnsavedFolder() const { return m_UnsavedFolder; }
    void Kill()
    {
        if (m_Pid <= 0)
            return;
        ::kill(m_Pid, SIGKILL);
        ::waitpid(m_Pid, nullptr, 0);
        m_Pid = -1;
    }

private:
    pid_t m_Pid = -1;
    std::string m_SavedFolder;
    std::string m_UnsavedFolder;
};

// A session killed after it saved a net: the next start takes the pages
// of its net never saved as before, and removes the folder the saved net's
// pages had before it had a file, whose copies are beside the net: no
// unsaved net's to name. While that session runs, neither is touched.
TEST_F(NetPageFolder, ANetSavedBeforeTheSessionWasKilledLeavesNoFolderTheNextStartCallsUnsaved)
{
    const std::string netFile = m_root + "/nets/Plant.nt2";
    fs::create_directories(m_root + "/nets");
    SessionThatSavedANet other(netFile);
    ASSERT_NE(other.SavedFolder(), "not saved");
    ASSERT_FALSE(other.UnsavedFolder().empty());
    ASSERT_TRUE(fs::exists(netFile));
    const std::string recovery = m_root + "/start/Recovered pages";

    LeftPageFolders found = RecoverLeftPageFolders(recovery);
    EXPECT_TRUE(found.kept.empty());
    EXPECT_TRUE(fs::exists(other.SavedFolder() + "Hall.xml"));
    EXPECT_TRUE(fs::exists(other.UnsavedFolder() + "Lobby.xml"));

    other.Kill();
    found = RecoverLeftPageFolders(recovery);
    const std::string unsavedName = fs::path(other.UnsavedFolder()).parent_path().filename().string();
    EXPECT_EQ(found.kept, std::vector<std::string>{recovery + "/" + unsavedName});
    EXPECT_TRUE(found.notMoved.empty());
    EXPECT_EQ(PageFolderText(recovery + "/" + unsavedName + "/Lobby.xml"), "lobby");
    EXPECT_FALSE(fs::exists(other.SavedFolder()));
    EXPECT_FALSE(fs::exists(recovery + "/" + fs::path(other.SavedFolder()).parent_path().filename().string()));
    EXPECT_TRUE(fs::exists(netFile));
}

TEST_F(NetPageFolder, ALeftFolderThatHeldNothingGoesAndOneOfAnOlderBuildIsKept)
{
    const std::string recovery = m_root + "/start/Recovered pages";
    // A killed session's that held no page yet.
    fs::create_directories(temp() + "NetPages.empty1");
    touch(temp() + "NetPages.empty1/owner", "4242\n");
    // An older build's, without an owner, that held a page and a picture;
    // and one of the same name recovered before.
    touch(temp() + "NetPages.older2/Beta.xml", "beta");
    touch(temp() + "NetPages.older2/logo.png", "png");
    touch(recovery + "/NetPages.older2/Beta.xml", "earlier");

    const LeftPageFolders found = RecoverLeftPageFolders(recovery);
    EXPECT_FALSE(fs::exists(temp() + "NetPages.empty1"));
    ASSERT_EQ(found.kept, std::vector<std::string>{recovery + "/NetPages.older2 (2)"});
    EXPECT_EQ(PageFolderText(found.kept[0] + "/Beta.xml"), "beta");
    EXPECT_EQ(PageFolderText(found.kept[0] + "/logo.png"), "png");
    EXPECT_EQ(PageFolderText(recovery + "/NetPages.older2/Beta.xml"), "earlier");
    EXPECT_FALSE(fs::exists(temp() + "NetPages.older2"));
}

}  // namespace
