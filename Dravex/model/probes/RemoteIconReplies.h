#pragma once
// The running net's remote constants and remote switches (icons of record
// type 260): the list the logger gives in parts (TSM_ICPMSG) and the value
// requests that set them (TSM_ICONMSG). The records are the logger's own,
// big-endian; Comweave converts none of their fields.

#include "LoggerText.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

inline constexpr std::uint16_t kRemoteIconType = 260;
inline constexpr std::size_t kRemoteIconRecordLength = 34;

struct RemoteIconRecord {
    std::uint16_t id = 0;
    bool isSwitch = false;
    float value = 0.0f;   // a constant's
    int state = 0;        // a switch's: 1 high, 0 low
    LoggerText name;      // the icon's, as the logger keeps it
};

struct RemoteIconPart {
    // Bytes 4-7 of the reply, sent back unchanged to ask for the next part;
    // all zero when the list is complete.
    std::array<std::uint8_t, 4> next{};
    std::vector<RemoteIconRecord> records;

    bool IsLast() const { return next == std::array<std::uint8_t, 4>{}; }
};

// Empty for a payload shorter than its 8-byte head (a malformed part, which
// ends the listing); a part record at the end is not read.
std::optional<RemoteIconPart> ReadRemoteIconPart(std::span<const std::uint8_t> payload);

using RemoteIconData = std::array<std::uint8_t, 6>;
// The list request's data: six zero bytes for the first part, else two zero
// bytes and the previous part's `next`.
RemoteIconData RemoteIconListRequest(const std::array<std::uint8_t, 4>& next = {});
// A value request's data: the word 1, then the big-endian float of a
// constant, or a switch's state byte and three zeros.
RemoteIconData RemoteConstantRequest(float value);
RemoteIconData RemoteSwitchRequest(bool high);
