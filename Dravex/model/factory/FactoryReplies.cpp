/*
 * Decodes reply payloads, checking the length before any byte is read.
 */
#include "FactoryReplies.h"

#include <cstring>

std::optional<float> ReadCalibratedReading(std::span<const std::uint8_t> payload)
{
    if (payload.size() < sizeof(float))
        return std::nullopt;
    float reading = 0;
    std::memcpy(&reading, payload.data(), sizeof reading);
    return reading;
}

std::optional<FactoryItemReply> ReadFactoryItemReply(std::span<const std::uint8_t> payload)
{
    if (payload.size() < 2 || (payload[0] != 0 && payload[1] != 0))
        return std::nullopt;
    // Headers {0, 22} and {22, 0} both give item 22. The value is a view into payload, which must
    // outlive it.
    return FactoryItemReply{static_cast<std::uint8_t>(payload[0] | payload[1]), payload.subspan(2)};
}
