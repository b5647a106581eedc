#include "DurationText.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr std::size_t kParsedChars = 20;

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The number of the leading digits; the parts are at most 20 characters,
// so 64 bits hold them.
std::uint64_t LeadingNumber(std::string_view part)
{
    std::uint64_t value = 0;
    for (const char c : part) {
        if (!IsDigit(c))
            break;
        value = std::min<std::uint64_t>(value * 10 + static_cast<std::uint64_t>(c - '0'), 0xFFFFFFFFFFull);
    }
    return value;
}

}  // namespace

std::uint32_t ParseDurationText(std::string_view text)
{
    text = text.substr(0, std::min(text.size(), kParsedChars));
    std::uint64_t hours = 0;
    std::uint64_t minutes = 0;
    std::uint64_t seconds = 0;
    const std::size_t last = text.rfind(':');
    if (last == std::string_view::npos) {
        seconds = LeadingNumber(text);
    } else {
        seconds = LeadingNumber(text.substr(last + 1));
        const std::string_view before = text.substr(0, last);
        const std::size_t secondLast = before.rfind(':');
        if (secondLast == std::string_view::npos) {
            minutes = LeadingNumber(before);
        } else {
            minutes = LeadingNumber(before.substr(secondLast + 1));
            hours = LeadingNumber(before.substr(0, secondLast));
        }
    }
    minutes += seconds / 60;
    seconds %= 60;
    hours += minutes / 60;
    minutes %= 60;
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(hours * 3600 + minutes * 60 + seconds, 0xFFFFFFFFu));
}

std::string FormatDuration(std::uint32_t seconds)
{
    char text[32];
    std::snprintf(text, sizeof text, "%02u:%02u:%02u", seconds / 3600, seconds / 60 % 60, seconds % 60);
    return text;
}

std::string CutDurationTyping(std::string_view text)
{
    const auto end = std::find_if(text.begin(), text.end(), [](char c) { return !IsDigit(c) && c != ':'; });
    return std::string(text.begin(), end);
}
