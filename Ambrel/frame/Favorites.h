#pragma once
// The Favorites menu's contents from a folder of Internet shortcuts (files
// ending in ".url", read as profile files: key "URL" of section
// "InternetShortcut"), as plain data the main frame turns into menus.
// Shortcuts and folders are each sorted by name without regard to case,
// equal names in the order the folder listing gave them; a folder's
// sub-folders come before its shortcuts, and a folder without a shortcut
// anywhere below is left out. Symbolic links to folders are not followed.
// What cannot be read (the folder, a folder or shortcut in it: a path past
// what the system opens, no permission) is listed with the system's reason,
// never passed over; a folder that does not exist holds nothing.

#include <string>
#include <vector>

struct FavoritesFolder {
    struct Entry {
        std::string text;  // the file name without ".url"
        int index = 0;     // into the favourite URLs
    };
    struct Unread {
        std::string path;
        int error = 0;  // errno
    };
    std::string name;
    std::vector<FavoritesFolder> folders;
    std::vector<Entry> entries;
    std::vector<Unread> unread;  // of the folder and every one below it
};

// Scans folder into menu (its folders and entries), inserting each entry's
// URL into urls at its index, counted from start; answers the next free index.
int AddFavoritesFolder(const std::string& folder, int start, FavoritesFolder& menu, std::vector<std::string>& urls);
