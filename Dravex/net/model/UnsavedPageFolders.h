#pragma once
// The folders that keep the pages of nets never saved: one a net, in the
// temporary folder, each held by the process that made it for as long as
// that process runs (a lock on the "owner" file inside, which also names
// its process), so that a running instance's folders are told from those a
// session ended without closing left behind. A net once saved keeps its
// pages beside its file: its folder here is marked as such ("saved" in place
// of "owner", still held), and a later start removes it, as no unsaved net's.

#include <string>
#include <vector>

// Makes such a folder and holds it: its path with a separator; empty when
// none could be made.
std::string MakeUnsavedPageFolder();
// Lets go of a folder made above and removes it with what it holds.
void RemoveUnsavedPageFolder(const std::string& path);
// The net of a folder made above was saved: its pages are copies beside the
// net's file from now on. The folder stays held until it is removed.
void MarkUnsavedPageFolderSaved(const std::string& path);

// What a start found of the folders left by sessions no longer running.
struct LeftPageFolders {
    // Where the pages of each one that held any are kept now.
    std::vector<std::string> kept;
    // Those that held pages but could not be moved: kept where found.
    std::vector<std::string> notMoved;
};
// Takes the left folders: each that holds pages or pictures is moved whole
// into recoveryFolder (made when needed), for the user to take them from
// there; an empty one, and one of a net that was saved, is removed. A
// running instance's folders are not touched, nor is a folder of no owner
// whose maker may be making it.
LeftPageFolders RecoverLeftPageFolders(const std::string& recoveryFolder);
