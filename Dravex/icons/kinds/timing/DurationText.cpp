/*
 * Turns typed duration text into seconds and back, and trims what is being typed. Parsing splits
 * the text at its last two colons, reads the leading digits of each part and adds them up in 64
 * bits, so an oversized total is detected instead of wrapping. Text that parses need not come back
 * unchanged: "1:90" gives 150 seconds, which formats as "00:02:30".
 */
#include "DurationText.h"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace {

constexpr std::size_t kParsedChars = 20;

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

constexpr std::uint64_t kMostSeconds = 0xFFFFFFFF;

// The number of the leading digits; none past kMostSeconds, as a part that
// large alone takes the total past it.
std::optional<std::uint64_t> LeadingNumber(std::string_view part)
{
    std::uint64_t value = 0;
    for (const char c : part) {
        if (!IsDigit(c))
            break;
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
        // Checked after each digit, so the value before the next multiplication by 10 stays within
        // 32 bits and cannot overflow 64.
        if (value > kMostSeconds)
            return std::nullopt;
    }
    return value;
}

}  // namespace

std::optional<std::uint32_t> ParseDurationText(std::string_view text)
{
    // The cut comes before the search for colons, so a colon past the 20th character does not
    // split anything.
    text = text.substr(0, std::min(text.size(), kParsedChars));
    std::string_view hours;
    std::string_view minutes;
    std::string_view seconds;
    const std::size_t last = text.rfind(':');
    if (last == std::string_view::npos) {
        seconds = text;
    } else {
        seconds = text.substr(last + 1);
        const std::string_view before = text.substr(0, last);
        const std::size_t secondLast = before.rfind(':');
        if (secondLast == std::string_view::npos) {
            minutes = before;
        } else {
            minutes = before.substr(secondLast + 1);
            // Hours may still contain colons, where LeadingNumber stops: "1:2:3:4" has hours
            // "1:2", read as 1, and totals 3600 + 180 + 4 = 3784.
            hours = before.substr(0, secondLast);
        }
    }
    // Each part is at most kMostSeconds, so the total fits 64 bits; carrying
    // seconds and minutes over leaves it as it is.
    std::uint64_t total = 0;
    const std::pair<std::string_view, std::uint64_t> parts[] = {{hours, 3600}, {minutes, 60}, {seconds, 1}};
    for (const auto& [part, unit] : parts) {
        const std::optional<std::uint64_t> value = LeadingNumber(part);
        if (!value)
            return std::nullopt;
        total += *value * unit;
    }
    if (total > kMostSeconds)
        return std::nullopt;
    return static_cast<std::uint32_t>(total);
}

std::string FormatDuration(std::uint32_t seconds)
{
    // The largest count, 4294967295, gives "1193046:28:15", well within the buffer.
    char text[32];
    std::snprintf(text, sizeof text, "%02u:%02u:%02u", seconds / 3600, seconds / 60 % 60, seconds % 60);
    return text;
}

std::string CutDurationTyping(std::string_view text)
{
    const auto end = std::find_if(text.begin(), text.end(), [](char c) { return !IsDigit(c) && c != ':'; });
    return std::string(text.begin(), end);
}
