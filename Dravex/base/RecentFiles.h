#pragma once
// One of the application's three recent-file lists (program nets, web pages,
// data files): ten entries of at most 520 bytes, the most recent first.
// Entries 0 to 8 are kept in the framework profile (the key
// Software\BKW\Dravex  Application of HKEY_CURRENT_USER, sections "MRUnet",
// "MRUweb" and "MRUdata", keys "file0" to "file8"); entry 9 is the overflow
// place of the shift.

#include <array>
#include <cstddef>
#include <string>

class CRecentFileArray {
public:
    static constexpr int kEntries = 10;
    static constexpr int kStored = 9;
    static constexpr std::size_t kMaxPath = 520;

    enum class AddResult { Added, AlreadyListed, Refused };

    // A path already listed (compared exactly) changes nothing. Otherwise
    // every entry moves down one place (entry 9 drops off) and path becomes
    // entry 0. An empty path, or one longer than kMaxPath, is refused and
    // the list stays as it was.
    AddResult Add(const std::string& path);

    // Empty for an unused entry or an index out of range.
    const std::string& Entry(int index) const;
    void Clear();

    // Entries 0 to 8 from / to the section of the framework profile. A
    // stored path longer than kMaxPath is not taken (the entry stays
    // empty); empty entries are not written.
    void Load(const char* section);
    void Save(const char* section) const;

private:
    std::array<std::string, kEntries> m_Entries;
};

// The program's recent-file lists as its windows use them.
class IRecentFiles {
public:
    enum class List { Nets, Webs, Data };

    // Puts path first in list; a path new to the list is shown in the
    // recent-file menu at once.
    virtual void AddToRecentFiles(List list, const std::string& path) = 0;
    // The recent-file menu shows list.
    virtual void ShowRecentFileList(List list) = 0;
    // Writes the three lists to the framework profile.
    virtual void SaveRecentFiles() = 0;

protected:
    ~IRecentFiles() = default;
};

// The framework profile's key for a section: a group of the program's own
// key ("Software\Brackwen\Dravex\<section>"), so that all the program's
// registry settings are kept in one place under one name.
std::string FrameworkProfileKey(const char* section);

// Reads the framework profile that earlier builds kept under its own name
// ("Software\BKW\Dravex  Application") into the program's key: each of
// its sections that the program's key does not hold yet, once. The old
// place is only read.
void ImportOldFrameworkProfile();
