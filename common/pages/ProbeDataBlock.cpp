/*
 * Keeps packed entries in one byte buffer, where m_Count marks the part in use and m_Capacity the
 * room.
 */
#include "ProbeDataBlock.h"

#include <algorithm>
#include <cstring>

void CProbeDataBlock::Allocate(int capacity)
{
    m_Capacity = std::max(capacity, 0);
    m_Count = 0;
    m_Entries.resize(static_cast<std::size_t>(m_Capacity) * kProbeEntrySize);
}

int CProbeDataBlock::AddNewDataElements(const void* entries, int n)
{
    if (n < 0)
        return 2;
    if (n == 0)
        return 0;
    // With room for 10 and 8 in use, 5 more make the capacity 20; from a capacity of 0 they make
    // it 5.
    if (n > m_Capacity - m_Count) {
        // Doubling keeps a block that grows call by call from copying often.
        m_Capacity = std::max(m_Count + n, 2 * m_Capacity);
        m_Entries.resize(static_cast<std::size_t>(m_Capacity) * kProbeEntrySize);
    }
    std::memcpy(m_Entries.data() + static_cast<std::size_t>(m_Count) * kProbeEntrySize, entries,
                static_cast<std::size_t>(n) * kProbeEntrySize);
    m_Count += n;
    return 0;
}
