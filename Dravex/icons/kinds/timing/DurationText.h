#pragma once
// Durations as the start-stop clock's dialog edits them: "hh:mm:ss", the
// hours not limited to two digits.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Seconds of a typed duration (its first 20 characters): no ':' gives
// seconds, one gives minutes:seconds, more give hours (all before the
// second-last ':'), minutes and seconds. Each part is its leading digits
// (none: 0); 60 seconds or minutes carry over. None for a total past
// 0xFFFFFFFF seconds, what the icon's record holds: never held at it.
std::optional<std::uint32_t> ParseDurationText(std::string_view text);

// "%02u:%02u:%02u" of hours, minutes and seconds.
std::string FormatDuration(std::uint32_t seconds);

// What typing leaves: the text up to its first character that is neither a
// digit nor ':'.
std::string CutDurationTyping(std::string_view text);
