/*
 * Lays value records out as a stream block, pairing channels and records by position.
 */
#include "ProbeValueBlock.h"

#include "ProbeValues.h"

#include <algorithm>
#include <cstring>

std::vector<std::uint8_t> BuildProbeValueBlock(std::uint32_t streamId, std::uint32_t blockTime,
                                               std::span<const CProbePointInfo> channels,
                                               std::span<const ProbeValueRecord> records)
{
    // 170 records need 10 + 170 * 6 = 1030 bytes. The zero fill also supplies the block number,
    // which is not written below.
    std::vector<std::uint8_t> block(std::max(kProbeBlockSize, kProbeHeaderSize + records.size() * kProbeEntrySize), 0);
    std::memcpy(block.data(), &streamId, 4);
    std::memcpy(block.data() + 4, &blockTime, 4);
    // The shorter list sets the limit, so channels without a record get no entry.
    const std::size_t named = std::min(channels.size(), records.size());
    for (std::size_t i = 0; i < named; ++i) {
        std::uint8_t* entry = block.data() + kProbeHeaderSize + i * kProbeEntrySize;
        const auto probe = static_cast<std::uint16_t>(channels[i].m_Number);
        std::memcpy(entry, &probe, 2);
        std::memcpy(entry + 2, &records[i].value, 4);
    }
    return block;
}
