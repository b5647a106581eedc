/*
 * Walks a folder of shortcut files recursively, building a tree of menu levels beside one flat
 * list of URLs that the entries point into by index. Each call lists the folder, reads and numbers
 * its own shortcuts, and only then descends, so a folder's own indexes are consecutive. Failures
 * are gathered as path and errno while the scan goes on.
 */
#include "Favorites.h"

#include "AsciiCase.h"

#include "plat/PrivateProfile.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>

#include <unistd.h>

namespace {

// The position before the first name greater than text.
template <class Item>
std::size_t SortedPlace(const std::vector<Item>& items, const std::string& text, std::string Item::*field)
{
    std::size_t at = 0;
    // Passing equal names too puts a new one after them, which keeps listing order.
    while (at < items.size() && CompareAsciiNoCase(items[at].*field, text) <= 0)
        ++at;
    return at;
}

}  // namespace

// The menu must come in without entries, as ownUrls starts empty and is kept in step with them.
// With start 0, two shortcuts here and three in one sub-folder, the indexes are 0 to 1 and 2 to 4,
// and the answer is 5.
int AddFavoritesFolder(const std::string& folder, int start, FavoritesFolder& menu, std::vector<std::string>& urls)
{
    namespace fs = std::filesystem;
    std::vector<fs::path> shortcuts;
    std::vector<fs::path> subFolders;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path& path = it->path();
        const std::string name = path.filename().string();
        std::error_code kindError;
        // Looks at the entry itself, not a link's target, so links cannot lead the recursion in a
        // circle.
        const fs::file_status own = fs::symlink_status(path, kindError);
        if (kindError) {
            menu.unread.push_back({path.string(), kindError.value()});
            continue;
        }
        if (fs::is_directory(own)) {
            subFolders.push_back(path);
            continue;
        }
        if (name.empty() || name.front() == '.' || name.size() <= 4 || name.compare(name.size() - 4, 4, ".url") != 0)
            continue;
        // Follows links, to drop one that is named like a shortcut but leads to a folder.
        if (fs::is_directory(fs::status(path, kindError)))
            continue;
        shortcuts.push_back(path);
    }
    if (ec && ec.value() != ENOENT)
        menu.unread.push_back({folder, ec.value()});

    // Entries in sorted order; each URL at the same place among this folder's.
    std::vector<std::string> ownUrls;
    for (const fs::path& path : shortcuts) {
        const std::string name = path.filename().string();
        // The profile reader answers a file it cannot open as one without the key.
        if (::access(path.c_str(), R_OK) != 0) {
            menu.unread.push_back({path.string(), errno});
            continue;
        }
        FavoritesFolder::Entry entry;
        entry.text = name.substr(0, name.size() - 4);
        // The address whole: one too long to open is told when it is chosen.
        const std::string url = plat::getProfileText("InternetShortcut", "URL", "", path.c_str());
        const std::size_t at = SortedPlace(menu.entries, entry.text, &FavoritesFolder::Entry::text);
        menu.entries.insert(menu.entries.begin() + static_cast<std::ptrdiff_t>(at), entry);
        ownUrls.insert(ownUrls.begin() + static_cast<std::ptrdiff_t>(at), url);
    }
    // Numbered only now, because an insertion above can shift entries already placed.
    for (std::size_t i = 0; i < menu.entries.size(); ++i)
        menu.entries[i].index = start + static_cast<int>(i);
    urls.insert(urls.begin() + std::min<std::ptrdiff_t>(start, static_cast<std::ptrdiff_t>(urls.size())),
                ownUrls.begin(), ownUrls.end());
    int next = start + static_cast<int>(ownUrls.size());

    for (const fs::path& path : subFolders) {
        FavoritesFolder sub;
        sub.name = path.filename().string();
        const int after = AddFavoritesFolder(path.string(), next, sub, urls);
        // Taken up before the test for an empty folder, so one left out of the menu still has its
        // failures told.
        menu.unread.insert(menu.unread.end(), sub.unread.begin(), sub.unread.end());
        sub.unread.clear();
        if (after == next)
            continue;
        next = after;
        const std::size_t at = SortedPlace(menu.folders, sub.name, &FavoritesFolder::name);
        menu.folders.insert(menu.folders.begin() + static_cast<std::ptrdiff_t>(at), std::move(sub));
    }
    return next;
}
