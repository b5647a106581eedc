#pragma once
// A new logger's factory configuration as the configuration dialog writes
// it: the items in their order, each item's value in host order (Comweave
// puts the items it knows into wire order), the checks of the typed serial
// number and MAC address, and what a reply to an item means.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "ReplyError.h"
#include <vector>

// The step after the last item: nothing more is sent.
constexpr int kFactoryConfigDone = 63;

// The smallest serial number a logger is given.
constexpr std::uint32_t kFactorySerialMin = 10518016u;

// Seconds from the calibration to its due time: 365 days.
constexpr std::uint32_t kFactoryCalibrationPeriod = 31536000u;

// The configuration items, in the order they are written.
std::span<const int> FactoryConfigItems();

// The item written after item; kFactoryConfigDone after the last; nothing
// for an item that is not in the list.
std::optional<int> NextFactoryConfigItem(int item);

// The factory network defaults of items 8 to 12: address, mask, gateway,
// primary and secondary server, each with its first number in the high byte.
struct FactoryNetworkDefaults {
    std::uint32_t address;
    std::uint32_t mask;
    std::uint32_t gateway;
    std::uint32_t primaryServer;
    std::uint32_t secondaryServer;
};
constexpr FactoryNetworkDefaults kFactoryNetwork{0xC0A80164u, 0xFFFFFF00u, 0xC0A80101u, 0u, 0u};

// What the dialog holds when it writes an item.
struct FactoryConfigValues {
    std::uint32_t serial = 0;
    std::array<std::uint8_t, 6> mac{};
    // 0 "VE-10", 1 "VA-20", 2 "ZI-80".
    int brandIndex = 1;
    std::array<std::uint8_t, 32> hardwareBits{};
    // The wall clock in seconds since 1970 when the calibration item is made.
    std::uint32_t now = 0;
};

// The word the brand item carries and the session keeps.
std::uint16_t FactoryBrandWord(int brandIndex);

// The value of item in host order; empty for an item not in the list.
std::vector<std::uint8_t> FactoryConfigPayload(int item, const FactoryConfigValues& values);

// The serial number a typed text gives: nine or more characters, digits
// only, within 32 bits and not below kFactorySerialMin; nothing otherwise.
std::optional<std::uint32_t> ParseFactorySerial(std::string_view text);

// A MAC field: at least two characters, the first a hexadecimal digit; read
// as hexadecimal up to its first other character, the low 8 bits kept.
std::optional<std::uint8_t> ParseMacField(std::string_view text);

// What a reply to the item just sent means for the sequence.
struct FactoryConfigReply {
    enum class Kind {
        Advanced,   // acknowledged: next is the item to send (or kFactoryConfigDone)
        Error,      // the logger refused: error to show; the step stays
    };
    Kind kind = Kind::Advanced;
    int next = 0;
    ReplyError error;
};

// Reads a reply to sentItem. A successful reply names the item in payload
// byte 1; one too short to name it acknowledges the item just sent. A reply naming
// another item of the list moves on from the item it names; one naming an
// item outside the list leaves the step where it is (next = sentItem).
FactoryConfigReply ReadFactoryConfigReply(int sentItem, bool isError, std::span<const std::uint8_t> payload);
