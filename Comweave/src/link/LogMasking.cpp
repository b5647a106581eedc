#include "link/LogMasking.h"

#include "messages/SecretPayload.h"

namespace comweave {

std::vector<std::uint8_t> FrameForLog(const std::uint8_t* frame, std::size_t length, bool bigEndian)
{
    std::vector<std::uint8_t> copy(frame, frame + length);
    if (length < 4)
        return copy;
    const std::size_t end = length - 2;  // the trailer stays

    // Unstuff what lies between DLE STX and the trailer.
    std::vector<std::uint8_t> plain;
    std::size_t headerEnd = 0;  // stuffed offset where the payload starts
    plain.reserve(end);
    for (std::size_t i = 2; i < end; ++i) {
        plain.push_back(copy[i]);
        if (copy[i] == 0x10 && i + 1 < end && copy[i + 1] == 0x14)
            ++i;
        if (plain.size() == 4)
            headerEnd = i + 1;
    }
    if (plain.size() < 4)
        return copy;
    const std::uint16_t word = bigEndian ? static_cast<std::uint16_t>(plain[0] << 8 | plain[1])
                                         : static_cast<std::uint16_t>(plain[1] << 8 | plain[0]);
    // The payload may still hold the CRC; the secret tests only look at its
    // leading fields, so a longer view is harmless.
    if (!IsSecretPayload(static_cast<std::uint16_t>(word & 0xEFFF), plain.data() + 4, plain.size() - 4, bigEndian))
        return copy;
    for (std::size_t i = headerEnd; i < end; ++i)
        copy[i] = '*';
    return copy;
}

}  // namespace comweave
