#include "ProbeDataStore.h"

#include <algorithm>
#include <cstring>

void CProbeDataStore::AddValues(const void* block, int count)
{
    if (!block || count < 0)
        return;
    const auto* entries = static_cast<const unsigned char*>(block) + kHeaderSize;
    const int n = std::min(count, kMaxEntries);
    for (int i = 0; i < n; ++i) {
        std::uint16_t probe;
        std::uint32_t value;
        std::memcpy(&probe, entries + i * kEntrySize, sizeof probe);
        std::memcpy(&value, entries + i * kEntrySize + 2, sizeof value);
        m_Latest[probe] = value;
    }
    ++m_Scans;
}

void CProbeDataStore::Reset()
{
    m_Latest.clear();
    m_Scans = 0;
}

std::optional<std::uint32_t> CProbeDataStore::GetLatestValue(std::uint16_t probe) const
{
    auto it = m_Latest.find(probe);
    if (it == m_Latest.end())
        return std::nullopt;
    return it->second;
}
