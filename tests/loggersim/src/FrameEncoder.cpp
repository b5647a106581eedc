/*
 * Wraps a payload into a link frame: header, data, an optional CRC, and 0x10 marks around them.
 */
#include "loggersim/FrameEncoder.h"

#include "loggersim/Crc16.h"
#include "loggersim/FrameFormat.h"

namespace loggersim {

Bytes EncodeFrame(std::uint16_t word, std::uint16_t sequence, std::span<const std::uint8_t> payload, bool bigEndian,
                  bool withCrc, std::uint16_t crcXor)
{
    WireWriter body(bigEndian);
    body.U16(word).U16(sequence).Raw(payload);
    if (payload.size() % 2 != 0)
        body.U8(0);
    // The CRC covers the padding byte but not the stuffing, which is added later. A nonzero
    // `crcXor` makes the CRC wrong.
    if (withCrc)
        body.U16(static_cast<std::uint16_t>(Crc16(body.bytes()) ^ crcXor));

    Bytes frame{kFrameDle, kFrameStx};
    for (std::uint8_t byte : body.bytes()) {
        frame.push_back(byte);
        if (byte == kFrameDle)
            frame.push_back(kFrameStuffing);
    }
    frame.push_back(kFrameDle);
    frame.push_back(withCrc ? kFrameEtxCrc : kFrameEtx);
    return frame;
}

}  // namespace loggersim
