#pragma once
// User names and passwords travel in the payloads of a few messages; the
// communication log shows those frames with their payload masked.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace comweave {

// Codes whose payload carries names or passwords (either direction).
bool IsSecretMessage(std::uint16_t code);

// A copy of a stuffed frame (DLE STX ... DLE ETX) with every byte after the
// message word and sequence number, up to the trailer, shown as '*'.
std::vector<std::uint8_t> MaskFramePayload(const std::uint8_t* frame, std::size_t length);

}  // namespace comweave
