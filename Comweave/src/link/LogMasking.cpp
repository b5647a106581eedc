#include "link/LogMasking.h"

#include "messages/SecretPayload.h"
#include "messages/WireOrder.h"
#include "protocol/PacketFormat.h"

namespace comweave {

std::vector<std::uint8_t> FrameForLog(const std::uint8_t* frame, std::size_t length, bool bigEndian, bool stuffed)
{
    std::vector<std::uint8_t> copy(frame, frame + length);
    if (length < 4)
        return copy;
    const std::size_t end = length - 2;  // the trailer stays

    // The bytes between DLE STX and the trailer as they were framed; a sent
    // frame is still stuffed, a received one was unstuffed as it arrived.
    std::vector<std::uint8_t> plain;
    std::size_t headerEnd = 0;  // offset in the frame where the payload starts
    plain.reserve(end);
    for (std::size_t i = 2; i < end; ++i) {
        plain.push_back(copy[i]);
        if (stuffed && copy[i] == 0x10 && i + 1 < end && copy[i + 1] == 0x14)
            ++i;
        if (plain.size() == 4)
            headerEnd = i + 1;
    }
    const std::size_t crcLength = copy[length - 1] == 0x13 ? 2 : 0;
    if (plain.size() < 4 + crcLength)
        return copy;
    const std::uint16_t word = WireOrder16(LoadU16(plain.data()), bigEndian);
    if (!IsSecretPayload(static_cast<std::uint16_t>(word & kMessageCodeMask), plain.data() + 4,
                         plain.size() - 4 - crcLength, bigEndian))
        return copy;
    // The CRC goes too: over a short password it would give it away.
    for (std::size_t i = headerEnd; i < end; ++i)
        copy[i] = '*';
    return copy;
}

}  // namespace comweave
