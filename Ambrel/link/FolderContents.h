#pragma once
// Emptying the download cache ("FileCache"): at start-up and on Reload.

#include <string>

// Deletes everything in folder and keeps the folder. A sub-folder is emptied
// and removed; a symbolic link is removed as a link, never followed (a link
// in the cache must not empty a folder outside it). Failures (a file in
// use, a missing folder) are passed over: whatever can go, goes.
void DeleteFolderContents(const std::string& folder);
