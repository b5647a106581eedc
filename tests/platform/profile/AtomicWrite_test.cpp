#include "ProfileTestFolder.h"
#include "plat/AtomicFile.h"
#include "plat/PrivateProfile.h"

#include "ScopedLocale.h"
#include "ScopedUnprivileged.h"

#include <climits>
#include <csignal>
#include <filesystem>
#include <string>
#include <vector>
#include <sys/resource.h>
#include <sys/stat.h>

using namespace plat;

namespace {

bool onlyFileIn(const std::string& folder, const std::string& name)
{
    int count = 0;
    for (const auto& e : std::filesystem::directory_iterator(folder)) {
        if (e.path().filename() != name)
            return false;
        ++count;
    }
    return count == 1;
}

}  // namespace

using AtomicWrite = ProfileTestFolder;

TEST_F(AtomicWrite, ReplacesTheFileAndKeepsItsPermissions)
{
    const std::string path = m_folder + "/dir.bin";
    writeBytes(path, "old");
    chmod(path.c_str(), 0640);
    std::string error;
    ASSERT_TRUE(writeFileAtomically(path, "new bytes", 9, 0600, &error)) << error;
    EXPECT_EQ(readBytes(path), "new bytes");
    struct stat st {};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_TRUE(onlyFileIn(m_folder, "dir.bin"));
}

TEST_F(AtomicWrite, AFolderThatDoesNotExistIsReported)
{
    std::string error;
    EXPECT_FALSE(writeFileAtomically(m_folder + "/missing/x.bin", "x", 1, 0644, &error));
    EXPECT_NE(error.find("missing"), std::string::npos) << error;
}

TEST_F(AtomicWrite, AFailedWriteKeepsTheOldFile)
{
    // A file size limit makes the write of the temporary file fail half way,
    // even for root, like a full disk would. The reason is the system's, in
    // the user's language and in UTF-8 under a locale of another character
    // set too.
    const ScopedLocale latin1(kLatin1Locale);
    ASSERT_TRUE(latin1.IsSet()) << kMissingLatin1Locale;
    writeBytes(iniPath(), "[A]\r\nk=old\r\n");
    const std::string big(4096, 'x');

    struct rlimit old {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    small.rlim_cur = 64;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool written = WritePrivateProfileString("A", "k", big.c_str(), "BKW.ini");
    std::string error;
    const bool direct = writeFileAtomically(iniPath(), big.data(), big.size(), 0600, &error);
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(written);
    EXPECT_FALSE(direct);
    const std::string reason = ": " + GermanErrorText(EFBIG);
    EXPECT_TRUE(error.size() > reason.size() && error.ends_with(reason)) << error;
    EXPECT_EQ(readBytes(iniPath()), "[A]\r\nk=old\r\n");
    EXPECT_TRUE(onlyFileIn(configFolder(), "BKW.ini")) << "no temporary file is left behind";
}

TEST_F(AtomicWrite, AnUnwritableFolderKeepsTheOldFile)
{
    writeBytes(iniPath(), "[A]\r\nk=old\r\n");
    chmod(configFolder().c_str(), 0555);
    bool written = true;
    {
        ScopedUnprivileged unprivileged;
        ASSERT_TRUE(unprivileged.IsHeld()) << kRootsRightsKept;
        written = WritePrivateProfileString("A", "k", "new", "BKW.ini");
    }
    chmod(configFolder().c_str(), 0755);
    EXPECT_FALSE(written);
    EXPECT_EQ(readBytes(iniPath()), "[A]\r\nk=old\r\n");
    EXPECT_TRUE(onlyFileIn(configFolder(), "BKW.ini"));
}

TEST_F(AtomicWrite, AnUnreadableFileIsNotReplaced)
{
    // A file that exists but cannot be read must not be rewritten from an
    // empty text: its other sections would be lost.
    writeBytes(iniPath(), "[A]\r\nk=old\r\n[B]\r\nkeep=1\r\n");
    chmod(iniPath().c_str(), 0222);
    bool written = true;
    {
        ScopedUnprivileged unprivileged;
        ASSERT_TRUE(unprivileged.IsHeld()) << kRootsRightsKept;
        written = WritePrivateProfileString("A", "k", "new", "BKW.ini");
    }
    chmod(iniPath().c_str(), 0644);
    EXPECT_FALSE(written);
    EXPECT_EQ(readBytes(iniPath()), "[A]\r\nk=old\r\n[B]\r\nkeep=1\r\n");
}

// A file named as long as a name of its folder may be is written and
// replaced: the temporary file beside it takes a shorter name of its own,
// cut between UTF-8 characters however the name's characters fall. A name
// past the longest fails, saying why, and leaves nothing behind.
TEST_F(AtomicWrite, AFileNamedAsLongAsANameMayBeIsWritten)
{
    const long longest = pathconf(m_folder.c_str(), _PC_NAME_MAX);
    ASSERT_GT(longest, 16);
    const auto most = static_cast<std::size_t>(longest);
    // "ä" is two bytes, "€" three, "😀" four: the temporary name's cut falls
    // inside one of them for some of these.
    const std::string ae = "\xC3\xA4", euro = "\xE2\x82\xAC", smile = "\xF0\x9F\x98\x80";
    std::vector<std::string> names;
    for (const std::string& character : {std::string("a"), ae, euro, smile})
        for (std::size_t lead = 0; lead < character.size(); ++lead) {
            std::string name(lead, 'b');
            while (name.size() + character.size() <= most)
                name += character;
            name.append(most - name.size(), 'c');
            names.push_back(name);
        }
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        ASSERT_EQ(name.size(), most);
        const std::string folder = m_folder + "/long";
        std::filesystem::create_directories(folder);
        const std::string path = folder + "/" + name;
        std::string error;
        ASSERT_TRUE(writeFileAtomically(path, "first", 5, 0640, &error)) << error;
        ASSERT_TRUE(writeFileAtomically(path, "second", 6, 0600, &error)) << error;
        EXPECT_EQ(readBytes(path), "second");
        struct stat st {};
        ASSERT_EQ(stat(path.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0640u);
        EXPECT_TRUE(onlyFileIn(folder, name));
        std::filesystem::remove_all(folder);
    }
    for (const std::size_t length : {most + 1, most * 4}) {
        SCOPED_TRACE(length);
        const std::string folder = m_folder + "/long";
        std::filesystem::create_directories(folder);
        std::string error;
        AtomicWriteFailure failure;
        EXPECT_FALSE(writeFileAtomically(folder + "/" + std::string(length, 'e'), "x", 1, 0644, &error, &failure));
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(failure.errorNumber, ENAMETOOLONG) << error;
        EXPECT_TRUE(std::filesystem::is_empty(folder));
        std::filesystem::remove_all(folder);
    }
}

// A path as long as the system opens (PATH_MAX with its zero) is written
// too: the temporary file beside it takes as much of the name as its own
// path may hold. One byte more is refused for its length, and leaves nothing.
TEST_F(AtomicWrite, AFileOnAPathAsLongAsThePathMayBeIsWritten)
{
    const std::string top = m_folder + "/deep";
    std::string folder = top;
    // Folders of 200 bytes each, up to where a name of 40 to 239 bytes fills the path.
    while (folder.size() + 1 + 200 + 1 + 40 <= PATH_MAX - 1)
        folder += "/" + std::string(200, 'd');
    std::filesystem::create_directories(folder);
    const std::size_t name = PATH_MAX - 1 - folder.size() - 1;
    ASSERT_LT(name, 256u);
    for (const std::size_t length : {name - 9, name - 8, name - 1, name}) {
        SCOPED_TRACE(length);
        const std::string path = folder + "/" + std::string(length, 'n');
        std::string error;
        ASSERT_TRUE(writeFileAtomically(path, "first", 5, 0640, &error)) << error;
        ASSERT_TRUE(writeFileAtomically(path, "second", 6, 0600, &error)) << error;
        EXPECT_EQ(readBytes(path), "second");
        EXPECT_TRUE(onlyFileIn(folder, std::string(length, 'n')));
        std::filesystem::remove(path);
    }
    // One byte past the bound, and three times it in names a folder takes.
    std::string far = folder;
    while (far.size() <= 3 * PATH_MAX)
        far += "/" + std::string(200, 'f');
    for (const std::string& path : {folder + "/" + std::string(name + 1, 'n'), far + "/x"}) {
        SCOPED_TRACE(path.size());
        std::string error;
        AtomicWriteFailure failure;
        EXPECT_FALSE(writeFileAtomically(path, "x", 1, 0644, &error, &failure));
        EXPECT_EQ(failure.errorNumber, ENAMETOOLONG) << error;
        EXPECT_TRUE(std::filesystem::is_empty(folder));
    }
    std::filesystem::remove_all(top);
}
