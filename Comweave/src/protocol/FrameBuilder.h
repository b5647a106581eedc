#pragma once
// Builds one outgoing frame. The link manager chooses the sequence number
// (a retransmission passes the number of the first transmission, so it
// goes out byte for byte the same).

#include "protocol/PacketFormat.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace comweave {

struct BuiltFrame {
    std::size_t frameLength = 0;    // bytes to send, stuffing and trailer included
    std::uint32_t paddedLength = 0; // payload length with its pad byte, as the CRC covers it
};

// Clears `out` and writes the frame for `code` (sent masked with 0xEFFF)
// into it. Empty when the payload is longer than kMaxPayload; nothing is
// written then.
std::optional<BuiltFrame> buildFrame(std::span<std::uint8_t, kSendBufferSize> out, std::uint16_t code,
                                     std::uint16_t sequence, const std::uint8_t* payload, std::size_t length,
                                     bool bigEndian, bool withCrc);

}  // namespace comweave
