#include "protocol/FrameBuilder.h"

#include "Crc16.h"

#include <cstring>

namespace comweave {
namespace {

void put16(std::uint8_t* p, std::uint16_t v, bool bigEndian)
{
    const auto hi = static_cast<std::uint8_t>(v >> 8);
    const auto lo = static_cast<std::uint8_t>(v & 0xFF);
    p[0] = bigEndian ? hi : lo;
    p[1] = bigEndian ? lo : hi;
}

// Copies `in` to `out`, following every 0x10 with 0x14; returns the end.
std::uint8_t* stuff(std::uint8_t* out, const std::uint8_t* in, std::size_t length)
{
    while (length > 0) {
        const auto* dle = static_cast<const std::uint8_t*>(std::memchr(in, kDle, length));
        const std::size_t run = dle ? static_cast<std::size_t>(dle - in) + 1 : length;
        std::memcpy(out, in, run);
        out += run;
        in += run;
        length -= run;
        if (dle)
            *out++ = kStuffByte;
    }
    return out;
}

}  // namespace

std::optional<BuiltFrame> buildFrame(std::span<std::uint8_t, kSendBufferSize> out, std::uint16_t code,
                                     std::uint16_t sequence, const std::uint8_t* payload, std::size_t length,
                                     bool bigEndian, bool withCrc)
{
    if (length > kMaxPayload)
        return std::nullopt;
    std::memset(out.data(), 0, out.size());

    std::uint8_t header[4];
    put16(header, static_cast<std::uint16_t>(code & kMessageCodeMask), bigEndian);
    put16(header + 2, sequence, bigEndian);
    const bool padded = (length & 1) != 0;

    std::uint16_t crc = UpdateCrc16(kCrc16Initial, header, sizeof header);
    if (length > 0)
        crc = UpdateCrc16(crc, payload, length);
    if (padded)
        crc = UpdateCrc16Byte(crc, 0);

    std::uint8_t* p = out.data();
    *p++ = kDle;
    *p++ = kStx;
    p = stuff(p, header, sizeof header);
    if (length > 0)
        p = stuff(p, payload, length);
    if (padded)
        *p++ = 0;
    if (withCrc) {
        std::uint8_t crcBytes[2];
        put16(crcBytes, crc, bigEndian);
        p = stuff(p, crcBytes, sizeof crcBytes);
    }
    *p++ = kDle;
    *p++ = withCrc ? kEtxCrc : kEtx;
    return BuiltFrame{static_cast<std::size_t>(p - out.data()), static_cast<std::uint32_t>(length + (padded ? 1 : 0))};
}

}  // namespace comweave
