/*
 * Turns raw reply payloads into typed results, checking lengths before reading and copying words
 * bytewise because they need not be aligned. An item reply's value is a view into the payload, so
 * the payload must outlive it.
 */
#include "ConfigReplies.h"

#include "ConfigImage.h"

#include <cstring>

ConfigItemList ReadConfigEnumReply(std::span<const std::uint8_t> payload)
{
    ConfigItemList list;
    for (const std::uint8_t item : payload) {
        // Skipping these also keeps the index inside the 64 entries. Bytes 63, 8, 3, 8 give first
        // = 8, with 3 and 8 present.
        if (item >= kItemNone)
            continue;
        list.present[item] = 1;
        if (list.first < 0)
            list.first = item;
    }
    return list;
}

std::uint16_t ReadHardwareWord(std::span<const std::uint8_t> block)
{
    constexpr std::size_t kBlockLength = 102;
    constexpr std::size_t kWordOffset = 100;
    std::uint16_t word = 0;
    if (block.size() == kBlockLength)
        std::memcpy(&word, block.data() + kWordOffset, sizeof word);
    return word;
}

std::optional<std::uint16_t> ConfigItemReply::Word() const
{
    std::uint16_t word;
    if (value.size() < sizeof word)
        return std::nullopt;
    std::memcpy(&word, value.data(), sizeof word);
    return word;
}

std::optional<ConfigItemReply> ReadConfigItemReply(std::span<const std::uint8_t> payload)
{
    ConfigItemReply reply;
    if (payload.size() < sizeof reply.item)
        return std::nullopt;
    std::memcpy(&reply.item, payload.data(), sizeof reply.item);
    reply.value = payload.subspan(sizeof reply.item);
    return reply;
}
