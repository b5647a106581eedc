/*
 * Turns a card drive letter into a folder, and tells whether a folder is a removable or a readable
 * mount. A letter is looked up in the map file first; failing that, the mount table's entries
 * directly under the media folders are filtered by the removable flag in sysfs. Nothing is kept
 * between calls: the map, the mount table and the flags are read again, so a changed map or a
 * newly mounted card counts at the next call. A file that cannot be read counts as one without
 * entries.
 */
#include "plat/card/CardDrive.h"

#include "AsciiCase.h"

#include <pwd.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace plat {

namespace {

// A variable that is set but empty counts as unset.
std::string envOr(const char* name, const std::string& fallback)
{
    const char* v = std::getenv(name);
    return v && *v ? std::string(v) : fallback;
}

std::string userName()
{
    if (const char* u = std::getenv("USER"); u && *u)
        return u;
    if (const passwd* pw = getpwuid(getuid()))
        return pw->pw_name;
    return {};
}

// Without XDG_CONFIG_HOME and HOME the path is relative, so it then depends on the working
// directory.
std::string defaultMapFile()
{
    fs::path config;
    if (const char* x = std::getenv("XDG_CONFIG_HOME"); x && *x)
        config = x;
    else if (const char* h = std::getenv("HOME"); h && *h)
        config = fs::path(h) / ".config";
    else
        config = ".config";
    return (config / "Brackwen" / "card-drives.conf").string();
}

// The mount table writes blanks, tabs, line ends and backslashes as \ooo.
std::string decodeMountField(const std::string& field)
{
    std::string out;
    for (std::size_t i = 0; i < field.size(); ++i) {
        // Needs three digits after the backslash; anything else is copied as it stands. "\040"
        // gives (0 << 6) | (4 << 3) | 0 = 32, a blank.
        if (field[i] == '\\' && i + 3 < field.size() && IsAsciiDigit(field[i + 1]) &&
            IsAsciiDigit(field[i + 2]) &&
            IsAsciiDigit(field[i + 3])) {
            out += static_cast<char>(((field[i + 1] - '0') << 6) | ((field[i + 2] - '0') << 3) | (field[i + 3] - '0'));
            i += 3;
        } else {
            out += field[i];
        }
    }
    return out;
}

std::string canonical(const std::string& path)
{
    std::error_code ec;
    const fs::path resolved = fs::canonical(path, ec);
    // A path that cannot be resolved, such as a folder that is gone, is only tidied as text, so it
    // can still be compared.
    return ec ? fs::path(path).lexically_normal().string() : resolved.string();
}

std::string trimmed(std::string s)
{
    while (!s.empty() && IsAsciiSpace(s.back()))
        s.pop_back();
    std::size_t start = 0;
    while (start < s.size() && IsAsciiSpace(s[start]))
        ++start;
    // For a text of blanks alone, start is 0 and s is already empty, so the result is empty.
    return s.substr(start);
}

std::string mappedFolder(char letter, const std::string& mapFile)
{
    std::ifstream in(mapFile);
    std::string line;
    std::string found;
    while (std::getline(in, line)) {
        line = trimmed(line);
        if (line.empty() || line[0] == '#')
            continue;
        // The first "=" divides the line, so a folder name may itself contain "=".
        const std::size_t eq = line.find('=');
        if (eq == std::string::npos)
            continue;
        const std::string folder = trimmed(line.substr(eq + 1));
        // A later line for the same letter replaces an earlier one.
        if (cardDriveLetter(trimmed(line.substr(0, eq))) == letter && !folder.empty() && folder[0] == '/')
            found = folder;
    }
    return found;
}

}  // namespace

CardDriveRoots CardDriveRoots::fromEnvironment()
{
    CardDriveRoots roots;
    roots.mapFile = envOr("BRACKWEN_CARD_DRIVE_MAP", defaultMapFile());
    roots.mountTable = envOr("BRACKWEN_MOUNT_TABLE", "/proc/self/mounts");
    roots.sys = envOr("BRACKWEN_SYSFS_ROOT", "/sys");
    // Given media folders replace the default pair altogether. With neither them nor a user name
    // the list stays empty, and only the map file can then resolve a letter.
    if (const char* m = std::getenv("BRACKWEN_MEDIA_ROOTS"); m && *m) {
        std::stringstream list(m);
        std::string folder;
        while (std::getline(list, folder, ':'))
            if (!folder.empty())
                roots.media.push_back(folder);
    } else if (const std::string user = userName(); !user.empty()) {
        roots.media = {"/media/" + user, "/run/media/" + user};
    }
    return roots;
}

std::vector<MountEntry> readMountTable(const std::string& path)
{
    std::vector<MountEntry> mounts;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string device;
        std::string mountPoint;
        // Fields are split before decoding: a blank inside a mount point is still written \040
        // here and would otherwise cut the path short.
        if (fields >> device >> mountPoint)
            mounts.push_back({decodeMountField(device), decodeMountField(mountPoint)});
    }
    return mounts;
}

char cardDriveLetter(std::string_view drive)
{
    if (drive.empty() || !IsAsciiLetter(drive[0]))
        return 0;
    // Only a bare drive passes: "F:\" gives 'F', but "F:\photos" gives 0, which callers take as no
    // letter.
    const std::string_view rest = drive.substr(1);
    if (!rest.empty() && rest != ":" && rest != ":\\" && rest != ":/")
        return 0;
    return AsciiUpper(drive[0]);
}

std::string cardDriveFolder(std::string_view drive, const CardDriveRoots& roots)
{
    const char letter = cardDriveLetter(drive);
    if (!letter)
        return {};
    // A mapped folder is returned as written, without a check that it exists or is mounted.
    if (std::string folder = mappedFolder(letter, roots.mapFile); !folder.empty())
        return folder;
    std::string only;
    int count = 0;
    for (const MountEntry& m : readMountTable(roots.mountTable)) {
        const fs::path parent = fs::path(m.mountPoint).parent_path();
        for (const std::string& media : roots.media) {
            if (parent.lexically_normal() == fs::path(media).lexically_normal() &&
                isRemovableDevice(m.device, roots)) {
                only = m.mountPoint;
                ++count;
                // Leaving the loop counts a mount once even if two media folders are the same; a
                // count of 2 would make the letter ambiguous.
                break;
            }
        }
    }
    return count == 1 ? only : std::string();
}

// The result points into mounts, so the caller must keep that vector alive and unchanged while
// using it.
const MountEntry* findMount(const std::vector<MountEntry>& mounts, const std::string& folder)
{
    if (folder.empty())
        return nullptr;
    const std::string wanted = canonical(folder);
    // The last entry for a mount point is the one in force.
    const MountEntry* found = nullptr;
    for (const MountEntry& m : mounts)
        if (canonical(m.mountPoint) == wanted)
            found = &m;
    return found;
}

bool isRemovableDevice(const std::string& device, const CardDriveRoots& roots)
{
    const std::string name = fs::path(device).filename().string();
    // Sources that are no device node, such as "tmpfs", end here, as do names that would lead out
    // of the block folder.
    if (device.rfind("/dev/", 0) != 0 || name.empty() || name == "." || name == "..")
        return false;
    std::error_code ec;
    fs::path node = fs::path(roots.sys) / "class" / "block" / name;
    if (!fs::exists(node, ec))
        return false;
    // The entry under class/block is a link. Only its resolved path has the disk as parent:
    // .../sdb/sdb1 leads to .../sdb, while the unresolved one would lead to class/block.
    node = fs::canonical(node, ec);
    if (ec)
        return false;
    // A partition's flag is its disk's, one folder up.
    if (fs::exists(node / "partition", ec))
        node = node.parent_path();
    std::ifstream flag(node / "removable");
    int removable = 0;
    // A flag file that is absent or holds no number counts as not removable.
    return (flag >> removable) && removable == 1;
}

bool isRemovableFolder(const std::string& folder, const CardDriveRoots& roots)
{
    const std::vector<MountEntry> mounts = readMountTable(roots.mountTable);
    const MountEntry* mount = findMount(mounts, folder);
    return mount && isRemovableDevice(mount->device, roots);
}

bool isMountedMedium(const std::string& folder, const CardDriveRoots& roots)
{
    const std::vector<MountEntry> mounts = readMountTable(roots.mountTable);
    // Checked first because statvfs also succeeds for an ordinary folder, answering for the file
    // system that holds it.
    if (!findMount(mounts, folder))
        return false;
    struct statvfs info {};
    return statvfs(folder.c_str(), &info) == 0;
}

}  // namespace plat
