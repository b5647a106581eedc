#pragma once
// The stream-data message (values of the streamed probes, sent unasked) as
// the block WM_PROBE_VALUES carries (ProbeValues.h).

#include "ProbeValues.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>

// The message's header and its whole entries, at most kMaxProbeEntries, in
// a block of kProbeBlockSize bytes zeroed past them.
struct ProbeStreamBlock {
    std::unique_ptr<std::uint8_t[]> bytes;
    std::size_t entries = 0;  // kept
    std::size_t offered = 0;  // whole entries in the message
};
// None when the payload is shorter than the header.
std::optional<ProbeStreamBlock> ReadProbeStream(std::span<const std::uint8_t> payload);
