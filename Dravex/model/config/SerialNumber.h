#pragma once
// The logger's serial number (item 0) as a user types it: digits only, at
// most ten, as many as a 32-bit number has. Each screen that takes one
// checks its range itself.

#include <cstdint>
#include <optional>
#include <string_view>

inline constexpr int kSerialDigits = 10;

// The number a serial text stands for; none for an empty text, one with
// anything but digits, or more than kSerialDigits of them.
std::optional<std::uint64_t> SerialNumberValue(std::string_view text);
