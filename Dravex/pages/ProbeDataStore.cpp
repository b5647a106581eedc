/*
 * Keeps the latest value per probe from posted blocks and counts the blocks, a count of zero
 * meaning idle.
 */
#include "ProbeDataStore.h"

#include <algorithm>

void CProbeDataStore::AddValues(const void* block, int count)
{
    if (!block || count < 0)
        return;
    const int n = std::min(count, kMaxEntries);
    for (int i = 0; i < n; ++i) {
        const ProbeEntry entry = ReadProbeEntry(static_cast<const std::uint8_t*>(block), static_cast<std::size_t>(i));
        // If a probe occurs twice in a block, the later entry wins.
        m_Latest[entry.probe] = entry.value;
    }
    // An empty block counts too and ends the idle state.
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
