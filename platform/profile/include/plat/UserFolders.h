#pragma once
// The per-user base folders of the XDG base directory layout, and a
// mkdir -p that makes missing folders with a given mode.

#include <string>

namespace plat {

// $XDG_CONFIG_HOME, else ~/.config (no trailing separator).
std::string userConfigHome();
// $XDG_DATA_HOME, else ~/.local/share.
std::string userDataHome();
// $XDG_CACHE_HOME, else ~/.cache.
std::string userCacheHome();

// Creates path and any missing parents with mode (existing folders are left
// as they are). True when path is a folder afterwards.
bool makeFolders(const std::string& path, unsigned mode);

}  // namespace plat
