/*
 * Checks a stream message and copies it into a fixed-size block. The length is judged first, then
 * the probe ids, and bytes is allocated only after both pass, so a refused block has a fault and
 * no bytes. ProbeStreamRefusal words that fault from the fields filled in by then.
 */
#include "ProbeStream.h"

#include <algorithm>
#include <cstring>

ProbeStreamBlock ReadProbeStream(std::span<const std::uint8_t> payload, const ProbeIdSet* asked)
{
    ProbeStreamBlock block;
    block.length = payload.size();
    if (payload.size() < kProbeHeaderSize) {
        block.fault = ProbeStreamFault::Short;
        return block;
    }
    block.offered = (payload.size() - kProbeHeaderSize) / kProbeEntrySize;
    // The division rounds down, so leftover bytes show here: 30 bytes give 3 entries, which
    // account for only 28. A bare 10-byte header passes with no entries.
    if (kProbeHeaderSize + block.offered * kProbeEntrySize != payload.size()) {
        block.fault = ProbeStreamFault::PartEntry;
        return block;
    }
    if (asked) {
        const std::uint8_t* entries = payload.data() + kProbeHeaderSize;
        for (std::size_t i = 0; i < block.offered; ++i) {
            const std::uint16_t probe = ReadPackedProbeEntry(entries, i).probe;
            if (!asked->test(probe)) {
                block.fault = ProbeStreamFault::UnaskedProbe;
                block.unasked = probe;
                return block;
            }
        }
    }
    // Entries past the limit are dropped without a fault; offered keeps the full number, so a
    // caller can tell by comparing it with entries.
    block.entries = std::min(block.offered, kMaxProbeEntries);
    // Zeroed, so that the unused tail carries nothing stale to the receiver.
    block.bytes = std::make_unique<std::uint8_t[]>(kProbeBlockSize);
    std::memcpy(block.bytes.get(), payload.data(), kProbeHeaderSize + block.entries * kProbeEntrySize);
    return block;
}

std::string ProbeStreamRefusal(const ProbeStreamBlock& block)
{
    const std::string length = std::to_string(block.length);
    switch (block.fault) {
    case ProbeStreamFault::Short:
        return "Stream block refused: " + length + " bytes, shorter than its header";
    case ProbeStreamFault::PartEntry:
        return "Stream block refused: " + length + " bytes are no header and whole entries";
    case ProbeStreamFault::UnaskedProbe:
        return "Stream block refused: it names probe point " + std::to_string(block.unasked) +
               ", which was not asked for";
    case ProbeStreamFault::None: break;
    }
    return {};
}
