#pragma once
// Card reader drives. Users and the settings name a card drive by a letter
// ("F:"); here a letter stands for a mounted folder:
//
// - a drive map file in the user's config folder ties letters to folders
//   ($BRACKWEN_CARD_DRIVE_MAP, else $XDG_CONFIG_HOME/Brackwen/card-drives.conf,
//   else ~/.config/Brackwen/card-drives.conf), one per line:
//
//       # comment
//       F:=/media/alice/CARD
//
// - a letter without an entry stands for the one removable medium mounted
//   directly under the user's media folders (/media/<user>,
//   /run/media/<user>), when there is exactly one.
//
// The mount table, sysfs and the media folders can be moved
// ($BRACKWEN_MOUNT_TABLE, $BRACKWEN_SYSFS_ROOT, $BRACKWEN_MEDIA_ROOTS with
// ':' between folders), so tests build all of them in a temporary folder.

#include <string>
#include <string_view>
#include <vector>

namespace plat {

struct CardDriveRoots {
    std::string mapFile;
    std::string mountTable = "/proc/self/mounts";
    std::string sys = "/sys";
    std::vector<std::string> media;

    static CardDriveRoots fromEnvironment();
};

struct MountEntry {
    std::string device;      // "/dev/sdb1"
    std::string mountPoint;  // escapes (\040 and the like) decoded
};

// The mount table's entries; empty when it cannot be read.
std::vector<MountEntry> readMountTable(const std::string& path);

// "F:", "f", "F:\" → 'F'; 0 for anything else.
char cardDriveLetter(std::string_view drive);

// The folder a drive letter stands for; empty when the map has no entry and
// there is not exactly one removable medium under the media folders.
std::string cardDriveFolder(std::string_view drive, const CardDriveRoots& roots);

// The mount entry whose mount point is folder (compared after resolving
// links); null when folder is not a mount point.
const MountEntry* findMount(const std::vector<MountEntry>& mounts, const std::string& folder);

// Whether sysfs marks the disk behind a device node ("/dev/sdb1": the disk
// sdb) as removable.
bool isRemovableDevice(const std::string& device, const CardDriveRoots& roots);

// Whether folder is a mount point of a removable disk.
bool isRemovableFolder(const std::string& folder, const CardDriveRoots& roots);

// Whether folder is a mount point whose free space can be read.
bool isMountedMedium(const std::string& folder, const CardDriveRoots& roots);

}  // namespace plat
