#pragma once
// The replies of the configuration item requests: the list of the items the
// logger holds, and one item read.

#include <array>
#include <cstdint>
#include <optional>
#include <span>

// The item list: one byte per item, in the logger's order. A byte of 63
// (the end of a transfer) or more names no item.
struct ConfigItemList {
    std::array<std::uint8_t, 64> present{};  // 1 for each item listed
    int first = -1;                          // the first item listed; -1 for none
};
ConfigItemList ReadConfigEnumReply(std::span<const std::uint8_t> payload);

// An item read: the item's number (u16, host order), then its value, its
// numbers in host order.
struct ConfigItemReply {
    std::uint16_t item = 0;
    std::span<const std::uint8_t> value;

    // The value's first u16, for the items that hold one; none when the
    // value is shorter.
    std::optional<std::uint16_t> Word() const;
};
// None for a payload shorter than the item's number.
std::optional<ConfigItemReply> ReadConfigItemReply(std::span<const std::uint8_t> payload);

// The hardware word of the modbus item (42): the two bytes at offset 100 of
// its 102-byte block, as they are; 0 for a block of any other length.
std::uint16_t ReadHardwareWord(std::span<const std::uint8_t> block);
