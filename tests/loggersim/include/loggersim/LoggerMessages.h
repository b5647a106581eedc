#pragma once
// Payloads of the messages a logger sends unasked, in the peer's byte order.

#include "loggersim/Reply.h"

#include <cstdint>
#include <span>

namespace loggersim {

// Stream id, block time, block number (10 bytes), then 6-byte entries.
Bytes StreamBlockPayload(std::uint32_t streamId, std::uint32_t blockTime, std::uint16_t blockNumber,
                         std::span<const StreamEntry> entries, bool bigEndian);

// 32-byte records: u16, u16 code, u16, u32, then the text in 22 bytes.
Bytes ExceptionPayload(std::span<const ExceptionRecord> records, bool bigEndian);

}  // namespace loggersim
