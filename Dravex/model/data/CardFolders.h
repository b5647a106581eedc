#pragma once
// The Compact Flash card as a folder: the card drive from the settings, its
// "Log" folder and the session folders in it. Names on the card are matched
// without regard to case, as the logger's file system does, and become
// paths only as safe base names. No widgets.

#include "CardFolderEntry.h"

#include <cstdint>
#include <string>
#include <vector>

// [CFCard] DriveLetter of the settings file, at most 3 characters; "F:"
// when the key is missing, empty when it is set to nothing.
std::string ReadCardDriveLetter();

struct CardLogFolder {
    std::string path;    // the log folder; empty when the drive stands for no folder
    // What messages name: the path, else where a card was looked for ("Log
    // on a card under /media/alice or /run/media/alice").
    std::string shown;
    // How a card folder is set for the drive (the drive map file and a line for it).
    std::string hint;
};

// The log folder of a drive: the entry "Log" (any case) of the folder the
// drive stands for, or that folder's "Log" when it has none.
CardLogFolder ResolveCardLogFolder(const std::string& drive);

// Whether a name read from the card may become a path: a safe base name of
// 1 to 9 characters (longer ones do not fit the listed entry's name, and a
// cut name could address another session).
bool IsCardEntryName(const std::string& name);

// The entries of the log folder, in name order, other than "." and "..",
// that IsCardEntryName accepts; files count as well as folders.
std::vector<std::string> CardFolderNames(const std::string& logFolder);

// One listed entry: session id, start time from the name, stop time from
// its first event file's name (0 without one), size of its data files.
CCardFolderEntry MakeCardFolderEntry(const std::string& logFolder, const std::string& name);

// The bytes of the session folder's .TSD files.
std::uint32_t CardSessionDataSize(const std::string& sessionFolder);

// What a finished part of the work shows: 0 to 100, and 100 when there was
// nothing to do.
int CardPercent(double done, double total);
