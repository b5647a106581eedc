#pragma once
// The program's two working places on Linux.
//
// The start folder (where "dir.bin", "net.bin", "dlnet.bin", "temp.bin" and
// "web.bin" live) is the per-user data folder, $XDG_DATA_HOME/Brackwen/Dravex
// (~/.local/share/Brackwen/Dravex), or $DRAVEX_START_DIR when that is set.
//
// The temporary folder (BKW/RTT/FileCache, BKW/Web/FileCache, NetCache and
// the data work folders below it) is private to the user, mode 0700:
// $XDG_CACHE_HOME/Brackwen/Dravex/tmp (~/.cache/Brackwen/Dravex/tmp), or
// $DRAVEX_TEMP_DIR when that is set. It is on disk rather than in the
// memory-backed run-time folder because downloaded sessions and converted
// data can be large, and never in the shared /tmp.

#include <string>

// The start folder without a trailing separator; made when missing.
std::string GetStartFolder();

// The folder of the communication log: "logs" in the program's per-user
// data folder (QStandardPaths::AppLocalDataLocation), never the folder the
// program was started from. Without a trailing separator; made when
// missing (mode 0700: the log holds the logger's traffic). Empty when it
// cannot be made.
std::string GetCommLogFolder();

// The user's documents folder (XDG_DOCUMENTS_DIR, else ~/Documents), or the
// home folder when there is none. Without a trailing separator.
std::string GetDocumentsFolder();

// The temporary folder with a trailing '/'. False when it cannot be made,
// or when what is there is not a folder of this user (a symbolic link, a
// file, another user's folder).
bool GetTempFolder(std::string& folder);
