#pragma once
// The payload of one logger request, built in wire order by the Build...Payload
// functions (one per request export: BuildTimeSetPayload for CxTimeSet and so
// on). A builder answers TS_COMM_OK with the payload in `out`, or a result code
// of the export (TS_COMM_BAD_PARAMETER for a passed limit) with `out` empty;
// the export then sends nothing. Texts and data that are only capped are cut
// silently. A negative length, or a null pointer where bytes are needed,
// answers TS_COMM_BAD_PARAMETER; a null text counts as an empty text.

#include <array>
#include <cstdint>

namespace comweave {

constexpr std::uint32_t kMaxPayloadLength = 1024;  // the most one frame carries

struct Payload {
    std::uint32_t length = 0;
    std::array<std::uint8_t, kMaxPayloadLength> bytes{};

    const std::uint8_t* data() const { return bytes.data(); }
};

}  // namespace comweave
