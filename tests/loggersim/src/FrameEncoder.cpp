#include "loggersim/FrameEncoder.h"

#include "protocol/Crc16.h"
#include "protocol/PacketFormat.h"

namespace loggersim {

Bytes EncodeFrame(std::uint16_t word, std::uint16_t sequence, std::span<const std::uint8_t> payload, bool bigEndian,
                  bool withCrc, std::uint16_t crcXor)
{
    WireWriter body(bigEndian);
    body.U16(word).U16(sequence).Raw(payload);
    if (payload.size() % 2 != 0)
        body.U8(0);
    if (withCrc) {
        const std::uint16_t crc = comweave::crc16Block(comweave::kCrc16Initial, body.bytes().data(), body.size());
        body.U16(static_cast<std::uint16_t>(crc ^ crcXor));
    }

    Bytes frame{comweave::kDle, comweave::kStx};
    for (std::uint8_t byte : body.bytes()) {
        frame.push_back(byte);
        if (byte == comweave::kDle)
            frame.push_back(comweave::kStuffByte);
    }
    frame.push_back(comweave::kDle);
    frame.push_back(withCrc ? comweave::kEtxCrc : comweave::kEtx);
    return frame;
}

}  // namespace loggersim
