#pragma once
// User names and passwords travel in the payloads of a few messages; the
// communication log shows those frames with their payload masked.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace comweave {

// The frame (DLE STX ... DLE ETX) as the log may show it: when its payload
// carries a secret, every byte after the message word and sequence number up
// to the trailer is shown as '*' (the CRC too, since a CRC over a short
// password gives it away). Other frames come back unchanged. `stuffed`: the
// frame still holds its stuffing bytes (a sent frame; a received one has lost
// them on the way in).
std::vector<std::uint8_t> FrameForLog(const std::uint8_t* frame, std::size_t length, bool bigEndian, bool stuffed);

}  // namespace comweave
