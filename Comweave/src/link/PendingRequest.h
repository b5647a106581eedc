#pragma once

#include "plat/Message.h"

#include <cstdint>
#include <vector>

namespace comweave {

// One sent request awaiting its reply; lives on the control thread's list.
struct CPendingRequest {
    // Keeps a copy of the payload as sent: length bytes, then zero up to the
    // padded length.
    CPendingRequest(std::uint16_t code, const std::uint8_t* payload, std::uint32_t length,
                    std::uint32_t paddedLength, plat::WindowHandle window, std::uint16_t sequence,
                    std::int32_t retriesLeft)
        : m_PayloadLength(paddedLength), m_Payload(payload, payload + length), m_MessageCode(code),
          m_Window(window), m_SequenceNumber(sequence), m_RetriesLeft(retriesLeft)
    {
        m_Payload.resize(paddedLength, 0);
    }

    std::uint32_t m_PayloadLength;       // the padded length that was sent
    std::vector<std::uint8_t> m_Payload; // as sent, pad byte included
    std::uint16_t m_MessageCode;
    plat::WindowHandle m_Window;
    std::uint16_t m_SequenceNumber = 0xFFFF;
    std::int32_t m_RetriesLeft;          // maximum retries + 1
    bool m_FirstTick = true;
};

}  // namespace comweave
