/*
 * Keeps a fixed array of paths, newest first, and carries its first nine entries to and from a
 * registry section. Add changes the array in memory only, so a new path lasts beyond the object
 * only when Save follows. Load, Save and the import build their keys with FrameworkProfileKey and
 * so meet in the same sections.
 */
#include "RecentFiles.h"

#include "AppSettings.h"
#include "RegistryKey.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {
// Entry returns a reference, so an index out of range needs a string that outlives the call.
const std::string kEmpty;
}

std::string FrameworkProfileKey(const char* section)
{
    return std::string(kDravexSettingsKey) + "\\" + section;
}

void ImportOldFrameworkProfile()
{
    // The key name "BKW" and the application title (two blanks), and the
    // values the program keeps in each section.
    constexpr const char* kOldProfile = "Software\\BKW\\Dravex  Application\\";
    struct Section {
        const char* name;
        std::vector<std::string> values;
    };
    // Both ends count: numbered("file", 0, 8) gives the nine names file0 to file8, the same ones
    // Load and Save use.
    const auto numbered = [](const char* prefix, int first, int last) {
        std::vector<std::string> names;
        for (int i = first; i <= last; ++i)
            names.push_back(prefix + std::to_string(i));
        return names;
    };
    const Section sections[] = {
        {"Recent File List", numbered("File", 1, 9)}, {"MRUnet", numbered("file", 0, 8)},
        {"MRUweb", numbered("file", 0, 8)},           {"MRUdata", numbered("file", 0, 8)},
        {"Settings", {"LastDownloadFile"}},
    };
    for (const Section& section : sections) {
        CRegistryKey current;
        CRegistryKey old;
        // A section that already opens under the current key is skipped, so a later run cannot put
        // old paths over newer ones. This probe is made without kCreate; the key is created only
        // once the old section is known to be there.
        if (current.Open(FrameworkProfileKey(section.name), HKEY_CURRENT_USER, KEY_QUERY_VALUE) ||
            !old.Open(std::string(kOldProfile) + section.name, HKEY_CURRENT_USER, KEY_QUERY_VALUE))
            continue;
        CRegistryKey imported(CRegistryKey::kCreate);
        if (!imported.Open(FrameworkProfileKey(section.name), HKEY_CURRENT_USER, KEY_QUERY_VALUE | KEY_SET_VALUE))
            continue;
        for (const std::string& name : section.values)
            if (CRegistryValue& value = old[name]; value.Exists())
                (void)imported[name].SetString(value.GetString());  // read, so within the bound
    }
}

CRecentFileArray::AddResult CRecentFileArray::Add(const std::string& path)
{
    if (path.empty() || path.size() > kMaxPath)
        return AddResult::Refused;
    // Compared exactly, not without regard to case as on Windows: two names
    // that differ in case are two files here.
    if (std::find(m_Entries.begin(), m_Entries.end(), path) != m_Entries.end())
        return AddResult::AlreadyListed;
    // With a, b, c in entries 0 to 2, adding x moves c to 3, b to 2 and a to 1, then x takes 0.
    // Working from the back keeps a string from being overwritten before it has moved. path cannot
    // refer to an entry here, since the search above would have found it.
    std::move_backward(m_Entries.begin(), m_Entries.end() - 1, m_Entries.end());
    m_Entries[0] = path;
    return AddResult::Added;
}

const std::string& CRecentFileArray::Entry(int index) const
{
    return index >= 0 && index < kEntries ? m_Entries[static_cast<std::size_t>(index)] : kEmpty;
}

void CRecentFileArray::Clear()
{
    for (std::string& entry : m_Entries)
        entry.clear();
}

void CRecentFileArray::Load(const char* section)
{
    // Done before the key is opened, so a section that cannot be read gives an empty list and not
    // the previous contents.
    Clear();
    CRegistryKey key;
    if (!key.Open(FrameworkProfileKey(section), HKEY_CURRENT_USER, KEY_QUERY_VALUE))
        return;
    for (int i = 0; i < kStored; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "file%d", i);
        // Places are kept, not closed up: with only file0 and file2 stored, entry 1 stays empty.
        CRegistryValue& value = key[name];
        if (!value.Exists())
            continue;
        const std::string path = value.GetString();
        if (path.size() <= kMaxPath)
            m_Entries[static_cast<std::size_t>(i)] = path;
    }
}

void CRecentFileArray::Save(const char* section) const
{
    CRegistryKey key(CRegistryKey::kCreate);
    if (!key.Open(FrameworkProfileKey(section), HKEY_CURRENT_USER, KEY_QUERY_VALUE | KEY_SET_VALUE))
        return;
    for (int i = 0; i < kStored; ++i) {
        const std::string& path = m_Entries[static_cast<std::size_t>(i)];
        if (path.empty())
            continue;
        char name[16];
        std::snprintf(name, sizeof name, "file%d", i);
        (void)key[name].SetString(path);  // at most kMaxPath, within the settings' bound
    }
}
