#pragma once
// The replies the factory's engine pages read: a calibrated reading, and a
// configuration item read or written.

#include <cstdint>
#include <optional>
#include <span>

// Reply code of a calibrated reading (the answer to CxReadCal).
constexpr std::uint16_t kCalibratedReadingReply = 4084;
// Reply codes of an item read (CxCfGet) and an item written (CxCfSet).
constexpr std::uint16_t kItemReadReply = 11;
constexpr std::uint16_t kItemWrittenReply = 12;

// The logger's calibrated reading of one channel and range: a 32-bit float
// in host order in payload bytes 0 to 3. None for a shorter payload.
std::optional<float> ReadCalibratedReading(std::span<const std::uint8_t> payload);

// An item reply: two header bytes, the item's number as a u16, then the
// item's bytes. The logger sends the number most significant byte first;
// the comms library turns it into host order when the reply holds item
// bytes too, and leaves a shorter one as it came. The number of an item
// (below 256) is therefore the header's non-zero byte, whichever it is. None
// for a payload shorter than the header, or one whose header names no item
// below 256.
struct FactoryItemReply {
    std::uint8_t item = 0;
    std::span<const std::uint8_t> value;
};
std::optional<FactoryItemReply> ReadFactoryItemReply(std::span<const std::uint8_t> payload);
