// Copying a folder's files into a page folder: the target is made, every
// plain file is copied and replaces an older copy, sub-folders and links
// are left out, and a file that cannot be written keeps the old copy.

#include "PageFileCopier.h"

#include "ScopedUnprivileged.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

class PageFileCopierTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "page-copier-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_root = pattern;
    }
    void TearDown() override
    {
        std::error_code ec;
        fs::permissions(m_root, fs::perms::owner_all, ec);
        for (const auto& entry : fs::recursive_directory_iterator(m_root, ec))
            fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(m_root, ec);
    }

    static void Write(const fs::path& path, const std::string& text)
    {
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }
    static std::string Read(const fs::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    fs::path m_root;
};

TEST_F(PageFileCopierTest, EveryFileOfTheFolderIsCopiedIntoANewTarget)
{
    const fs::path source = m_root / "NetCache";
    Write(source / "Boiler.xml", "<WebtallyPage/>");
    Write(source / "logo.gif", std::string("GIF89a\0\x01\x02", 9));
    Write(source / "sub" / "deep.gif", "not copied");
    fs::create_symlink(m_root / "outside.txt", source / "link.txt");
    Write(m_root / "outside.txt", "secret");

    // The target is given with its trailing separator and does not exist yet.
    const fs::path target = m_root / "start" / "Plant";
    EXPECT_EQ(CPageFileCopier().CopyFolder(source.string(), target.string() + "/"), 0);

    ASSERT_TRUE(fs::is_directory(target));
    EXPECT_EQ(Read(target / "Boiler.xml"), "<WebtallyPage/>");
    EXPECT_EQ(Read(target / "logo.gif"), std::string("GIF89a\0\x01\x02", 9));
    EXPECT_FALSE(fs::exists(target / "sub"));
    EXPECT_FALSE(fs::exists(target / "link.txt"));
    EXPECT_EQ(std::distance(fs::directory_iterator(target), fs::directory_iterator()), 2);
}

TEST_F(PageFileCopierTest, FilesOfTheSameNameAreReplacedAndOthersKept)
{
    const fs::path source = m_root / "cache";
    const fs::path target = m_root / "pages";
    Write(source / "page.xml", "new page");
    Write(target / "page.xml", "old page, longer than the new one");
    Write(target / "other.gif", "kept");

    EXPECT_EQ(CPageFileCopier().CopyFolder(source.string(), target.string()), 0);
    EXPECT_EQ(Read(target / "page.xml"), "new page");
    EXPECT_EQ(Read(target / "other.gif"), "kept");
}

TEST_F(PageFileCopierTest, AMissingSourceMakesTheTargetAndCopiesNothing)
{
    const fs::path target = m_root / "empty" / "net";
    EXPECT_EQ(CPageFileCopier().CopyFolder((m_root / "no-such-folder").string(), target.string() + "/"), 0);
    EXPECT_TRUE(fs::is_directory(target));
    EXPECT_TRUE(fs::is_empty(target));
}

TEST_F(PageFileCopierTest, AFileThatCannotBeCopiedIsSkippedAndTheRestCopied)
{
    const fs::path source = m_root / "cache";
    const fs::path target = m_root / "pages";
    Write(source / "a.xml", "page a");
    Write(source / "b.gif", "picture");
    Write(source / "c.xml", "page c");
    // A folder holds the name of b.gif in the target.
    Write(target / "b.gif" / "inside", "kept");

    EXPECT_EQ(CPageFileCopier().CopyFolder(source.string(), target.string()), 0);
    EXPECT_EQ(Read(target / "a.xml"), "page a");
    EXPECT_EQ(Read(target / "c.xml"), "page c");
    EXPECT_EQ(Read(target / "b.gif" / "inside"), "kept");
}

TEST_F(PageFileCopierTest, AFileThatCannotBeWrittenKeepsTheOldCopy)
{
    const fs::path source = m_root / "cache";
    const fs::path target = m_root / "pages";
    Write(source / "page.xml", "new page");
    Write(target / "page.xml", "old page");
    fs::permissions(target, fs::perms::owner_read | fs::perms::owner_exec);

    std::vector<std::string> failed;
    {
        ScopedUnprivileged unprivileged;
        ASSERT_TRUE(unprivileged.IsHeld()) << kRootsRightsKept;
        EXPECT_EQ(CPageFileCopier().CopyFolder(source.string(), target.string(), &failed), 0);
    }
    EXPECT_EQ(failed, std::vector<std::string>{"page.xml"});
    EXPECT_EQ(Read(target / "page.xml"), "old page");
}

}  // namespace

namespace {

class CopyFileIntoFolderTest : public PageFileCopierTest {};

TEST_F(CopyFileIntoFolderTest, AFileIsCopiedUnderItsNameWithBlanksMadeUnderscoresNeverOverAnother)
{
    const fs::path picture = m_root / "pics" / "my logo.gif";
    Write(picture, "GIF89a");
    const std::string web = (m_root / "web").string() + "/";
    fs::create_directories(web);
    // The user's own picture of that name, never written over.
    const std::string other = (m_root / "other").string() + "/";
    Write(other + "my_logo.gif", "GIF87a");
    CPageFileCopier copier;
    struct Case {
        const char* what;
        std::string path;
        std::string folder;
        int answer;
        std::string after;
        bool folderThere = true;
    } cases[] = {
        {"into another folder", picture.string(), web, CPageFileCopier::kCopied, web + "my_logo.gif"},
        {"over a copy of the same bytes", picture.string(), web, CPageFileCopier::kCopied, web + "my_logo.gif"},
        {"over a different file of that name", picture.string(), other, CPageFileCopier::kWouldReplace,
         picture.string()},
        {"a folder differing in letter case", picture.string(), (m_root / "PICS").string() + "/", CPageFileCopier::kCopied,
         (m_root / "PICS").string() + "/my_logo.gif"},
        {"its own folder", picture.string(), (m_root / "pics").string() + "/",
         CPageFileCopier::kAlreadyInFolder, picture.string()},
        {"no folder", picture.string(), "", CPageFileCopier::kNoFolder, picture.string()},
        {"no path", "", web, CPageFileCopier::kNoPath, ""},
        {"no file name", (m_root / "pics").string() + "/", web, CPageFileCopier::kNoFileName,
         (m_root / "pics").string() + "/"},
        {"a copy that fails", (m_root / "missing.gif").string(), web, CPageFileCopier::kCopyFailed,
         (m_root / "missing.gif").string()},
        // A new page's folder beside a saved net, before its page is saved.
        {"into a folder not made yet", picture.string(), (m_root / "nets" / "Plant").string() + "/",
         CPageFileCopier::kCopied, (m_root / "nets" / "Plant").string() + "/my_logo.gif", false},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.answer == CPageFileCopier::kCopied && c.folderThere)
            fs::create_directories(c.folder);
        EXPECT_EQ(copier.CopyFileIntoFolder(c.path, c.folder), c.answer);
        EXPECT_EQ(c.path, c.after);
        if (c.answer == CPageFileCopier::kCopied) {
            EXPECT_EQ(Read(c.after), "GIF89a");
        }
    }
    EXPECT_EQ(Read(other + "my_logo.gif"), "GIF87a");
}

}  // namespace
