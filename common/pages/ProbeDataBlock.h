#pragma once
// One block of a probe value stream: the entries of one scan (one block
// time and number), packed as they arrived.

#include "ProbeValues.h"

#include <cstdint>
#include <vector>

class CProbeDataBlock {
public:
    virtual ~CProbeDataBlock() = default;

    // Room for capacity entries; the block is empty afterwards.
    void Allocate(int capacity);
    // Appends n packed 6-byte entries, growing the block when they do not
    // fit: a capacity set too small (0 after a scan of a net without
    // probes) must not lose the values. 0, or 2 for a negative n.
    int AddNewDataElements(const void* entries, int n);

    // Seconds since 1970, UTC.
    std::int64_t GetBlockTime() const { return m_BlockTime; }
    void SetBlockTime(std::int64_t time) { m_BlockTime = time; }
    std::uint32_t GetBlockNumber() const { return m_BlockNumber; }
    void SetBlockNumber(std::uint32_t number) { m_BlockNumber = number; }
    int GetCapacity() const { return m_Capacity; }
    int GetCount() const { return m_Count; }
    // Entry i, below the count.
    ProbeEntry GetEntry(int i) const { return ReadPackedProbeEntry(m_Entries.data(), static_cast<std::size_t>(i)); }

private:
    std::vector<std::uint8_t> m_Entries;
    int m_Capacity = 0;
    int m_Count = 0;
    std::int64_t m_BlockTime = 0;
    std::uint32_t m_BlockNumber = 0;
};
