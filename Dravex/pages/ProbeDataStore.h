#pragma once
// The application's single store of the probe values that a logger streams.
// Each block the comms thread posts (WM_PROBE_VALUES) comes here. The
// hand-over to the display controls comes with the display-control binding;
// until then the store keeps the latest value of each probe.

#include "ProbeValues.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>

class CProbeDataStore {
public:
    static constexpr std::size_t kBlockSize = kProbeBlockSize;
    static constexpr int kMaxEntries = static_cast<int>(kMaxProbeEntries);

    // block: as posted with WM_PROBE_VALUES (ProbeValues.h). The store does
    // not take the block. A count beyond what a block holds is cut to 169
    // entries.
    void AddValues(const void* block, int count);
    // Drops every value and marks the store idle.
    void Reset();

    bool IsIdle() const { return m_Scans == 0; }
    std::size_t GetScanCount() const { return m_Scans; }
    std::optional<std::uint32_t> GetLatestValue(std::uint16_t probe) const;

private:
    std::map<std::uint16_t, std::uint32_t> m_Latest;
    std::size_t m_Scans = 0;
};
