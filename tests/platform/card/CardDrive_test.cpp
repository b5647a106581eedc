/*
 * Checks how a drive letter is read and turned into a folder, and how folders and devices are
 * judged mounted or removable. Tests that need a machine build their own in a temporary folder and
 * pass its roots to the functions, so the real mount table and sysfs play no part. disk() supplies
 * the sysfs half and mount() the mount table half; a card is found only where both speak of the
 * same partition. Later calls must see what was added after earlier ones, so the order of setup
 * and expectations matters.
 */
#include "plat/card/CardDrive.h"

#include "ScopedLocale.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

// A machine in a temporary folder: a mount table, sysfs with disks (a
// partition's flag is its disk's), the user's media folder and a map file.
class FakeMachine {
public:
    FakeMachine()
    {
        // mkdtemp replaces the six X in place, so the string must be writable and holds the real
        // folder name afterwards.
        std::string pattern = (std::filesystem::temp_directory_path() / "card-drive-test-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            std::abort();
        root = pattern;
        fs::create_directories(root / "media/alice");
        roots.mapFile = (root / "card-drives.conf").string();
        roots.mountTable = (root / "mounts").string();
        roots.sys = (root / "sys").string();
        // Only the first media folder exists from the start; the second appears once a test mounts
        // something below it.
        roots.media = {(root / "media/alice").string(), (root / "run/media/alice").string()};
        // The temporary stream closes at the end of the statement, so the table is on disk before
        // anything reads it.
        std::ofstream(roots.mountTable) << "proc /proc proc rw 0 0\n/dev/sda1 / ext4 rw 0 0\n";
        disk("sda", false);
    }
    ~FakeMachine()
    {
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::error_code ec;
        fs::remove_all(root, ec);
    }

    // A disk with one partition <disk>1 in sysfs.
    void disk(const std::string& name, bool removable)
    {
        // As in sysfs, the partition's folder lies inside its disk's, and only the disk has a
        // "removable" file. From the link sdb1 the flag is therefore found one level above the
        // link's target.
        const fs::path device = root / "sys/devices/pci0000:00/block" / name;
        fs::create_directories(device / (name + "1"));
        std::ofstream(device / "removable") << (removable ? "1\n" : "0\n");
        std::ofstream(device / (name + "1") / "partition") << "1\n";
        fs::create_directories(root / "sys/class/block");
        // Creating a link that exists throws, so a disk name can be used once per machine.
        fs::create_symlink(device / (name + "1"), root / "sys/class/block" / (name + "1"));
        fs::create_symlink(device, root / "sys/class/block" / name);
    }
    // A mounted folder; the mount table writes a blank as \040.
    fs::path mount(const std::string& device, const fs::path& folder)
    {
        fs::create_directories(folder);
        std::string escaped;
        // "NO NAME" becomes "NO\040NAME". Nothing but the blank is escaped, so folder names here
        // must have no tab, newline or backslash.
        for (char c : folder.string())
            escaped += c == ' ' ? std::string("\\040") : std::string(1, c);
        // Appending keeps the earlier entries, so the table lists mounts in the order of the
        // calls.
        std::ofstream(roots.mountTable, std::ios::app) << device << ' ' << escaped << " vfat rw 0 0\n";
        return folder;
    }

    fs::path root;
    plat::CardDriveRoots roots;
};

// Whatever the locale: under a Turkish one "i" and "I" are not one letter
// in its other case, yet "i:" is the drive I.
TEST(CardDrive, LettersAreReadAsWindowsWritesThem)
{
    const struct {
        const char* text;
        // 0 stands for text that is no drive letter. The last case starts with a byte above 127,
        // which is negative where char is signed.
        char letter;
    } cases[] = {{"F:", 'F'}, {"f", 'F'}, {"G:\\", 'G'}, {"h:/", 'H'}, {"i:", 'I'}, {"I", 'I'},
                 {"", 0},     {"FF", 0},  {"1:", 0},      {"/media", 0}, {"\xC4:", 0}};
    for (const char* locale : {"C", kTurkishLocale}) {
        SCOPED_TRACE(locale);
        const ScopedLocale scoped(locale);
        ASSERT_TRUE(scoped.IsSet()) << kMissingTurkishLocale;
        for (const auto& c : cases)
            EXPECT_EQ(plat::cardDriveLetter(c.text), c.letter) << c.text;
    }
}

TEST(CardDrive, TheMapNamesTheFolderOfALetter)
{
    FakeMachine m;
    // The first two entries name one letter despite case and blanks; the last line has no "=" and
    // must not disturb the others.
    std::ofstream(m.roots.mapFile) << "# card readers\nf:=/somewhere/old\n  F: = /mnt/card \nG:=relative\nbad line\n";
    EXPECT_EQ(plat::cardDriveFolder("F:", m.roots), "/mnt/card");  // the later line holds
    EXPECT_EQ(plat::cardDriveFolder("G:", m.roots), "");           // not a path
}

TEST(CardDrive, AnUnmappedLetterIsTheOneRemovableMediumOfTheUser)
{
    FakeMachine m;
    // Only the fixed system disk is mounted so far, so there is no candidate.
    EXPECT_EQ(plat::cardDriveFolder("F:", m.roots), "");
    m.disk("sdb", true);
    m.disk("sdc", false);
    const fs::path card = m.mount("/dev/sdb1", m.root / "media/alice/NO NAME");
    m.mount("/dev/sdc1", m.root / "media/alice/BACKUP");  // a fixed disk is no card
    m.mount("/dev/sdb1", m.root / "mnt/elsewhere");       // not under the media folders
    EXPECT_EQ(plat::cardDriveFolder("F:", m.roots), card.string());
    EXPECT_TRUE(plat::isRemovableFolder(card.string(), m.roots));
    EXPECT_FALSE(plat::isRemovableFolder((m.root / "media/alice/BACKUP").string(), m.roots));

    // Two cards: the letter stands for neither.
    m.disk("sdd", true);
    // This one lies under the second media folder, so the count of cards must span both.
    m.mount("/dev/sdd1", m.root / "run/media/alice/CARD2");
    EXPECT_EQ(plat::cardDriveFolder("F:", m.roots), "");
}

TEST(CardDrive, AMediumIsInstalledOnlyWhenItsFolderIsMounted)
{
    FakeMachine m;
    m.disk("sdb", true);
    const fs::path card = m.mount("/dev/sdb1", m.root / "media/alice/CARD");
    fs::create_directories(m.root / "media/alice/EMPTY");
    EXPECT_TRUE(plat::isMountedMedium(card.string(), m.roots));
    // A trailing slash must not hide the match with the mount table.
    EXPECT_TRUE(plat::isMountedMedium(card.string() + "/", m.roots));
    EXPECT_FALSE(plat::isMountedMedium((m.root / "media/alice/EMPTY").string(), m.roots));
    EXPECT_FALSE(plat::isMountedMedium("", m.roots));
    // Listed but gone: its free space cannot be read.
    m.mount("/dev/sdb1", m.root / "media/alice/GONE");
    // The mounted folder is really an empty directory, so it can be removed while its table entry
    // stays.
    fs::remove(m.root / "media/alice/GONE");
    EXPECT_FALSE(plat::isMountedMedium((m.root / "media/alice/GONE").string(), m.roots));
}

TEST(CardDrive, DevicesOutsideDevOrUnknownToSysfsAreNotRemovable)
{
    FakeMachine m;
    m.disk("sdb", true);
    EXPECT_TRUE(plat::isRemovableDevice("/dev/sdb1", m.roots));
    EXPECT_TRUE(plat::isRemovableDevice("/dev/sdb", m.roots));
    EXPECT_FALSE(plat::isRemovableDevice("/dev/sda1", m.roots));
    EXPECT_FALSE(plat::isRemovableDevice("/dev/sdq1", m.roots));
    EXPECT_FALSE(plat::isRemovableDevice("tmpfs", m.roots));
    // Appended to sys/class/block, ".." would climb out of it, so it must not pass for a device.
    EXPECT_FALSE(plat::isRemovableDevice("/dev/..", m.roots));
}

TEST(CardDrive, TheEnvironmentMovesEveryRoot)
{
    setenv("BRACKWEN_CARD_DRIVE_MAP", "/x/map", 1);
    setenv("BRACKWEN_MOUNT_TABLE", "/x/mounts", 1);
    setenv("BRACKWEN_SYSFS_ROOT", "/x/sys", 1);
    setenv("BRACKWEN_MEDIA_ROOTS", "/x/a::/x/b", 1);
    const plat::CardDriveRoots roots = plat::CardDriveRoots::fromEnvironment();
    // The variables belong to the whole process, so they go before any later test can read them.
    for (const char* v : {"BRACKWEN_CARD_DRIVE_MAP", "BRACKWEN_MOUNT_TABLE", "BRACKWEN_SYSFS_ROOT", "BRACKWEN_MEDIA_ROOTS"})
        unsetenv(v);
    EXPECT_EQ(roots.mapFile, "/x/map");
    EXPECT_EQ(roots.mountTable, "/x/mounts");
    EXPECT_EQ(roots.sys, "/x/sys");
    // The empty part between the two colons yields no folder.
    EXPECT_EQ(roots.media, (std::vector<std::string>{"/x/a", "/x/b"}));
}

}  // namespace
