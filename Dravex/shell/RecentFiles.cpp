#include "RecentFiles.h"

#include "RegistryKey.h"

#include <algorithm>
#include <cstdio>

namespace {
const std::string kEmpty;
}

std::string FrameworkProfileKey(const char* section)
{
    // The framework's profile: the registry key name "BKW", then the
    // application title (two blanks before "Application").
    return std::string("Software\\BKW\\Dravex  Application\\") + section;
}

CRecentFileArray::AddResult CRecentFileArray::Add(const std::string& path)
{
    if (path.empty() || path.size() > kMaxPath)
        return AddResult::Refused;
    // Compared exactly, not without regard to case as on Windows: two names
    // that differ in case are two files here.
    if (std::find(m_Entries.begin(), m_Entries.end(), path) != m_Entries.end())
        return AddResult::AlreadyListed;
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
    Clear();
    CRegistryKey key;
    if (!key.Open(FrameworkProfileKey(section), HKEY_CURRENT_USER, KEY_QUERY_VALUE))
        return;
    for (int i = 0; i < kStored; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "file%d", i);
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
        key[name].SetString(path);
    }
}
