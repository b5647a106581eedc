#include "ProfileTestFolder.h"
#include "plat/AtomicFile.h"
#include "plat/PrivateProfile.h"

#include "ScopedLocale.h"
#include "ScopedUnprivileged.h"

#include <csignal>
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
