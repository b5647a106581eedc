#include "ProbeStream.h"

#include <algorithm>
#include <cstring>

std::optional<ProbeStreamBlock> ReadProbeStream(std::span<const std::uint8_t> payload)
{
    if (payload.size() < kProbeHeaderSize)
        return std::nullopt;
    ProbeStreamBlock block;
    block.offered = (payload.size() - kProbeHeaderSize) / kProbeEntrySize;
    block.entries = std::min(block.offered, kMaxProbeEntries);
    // Zeroed, so that the unused tail carries nothing stale to the receiver.
    block.bytes = std::make_unique<std::uint8_t[]>(kProbeBlockSize);
    std::memcpy(block.bytes.get(), payload.data(), kProbeHeaderSize + block.entries * kProbeEntrySize);
    return block;
}
