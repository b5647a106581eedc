/*
 * Turns typed digits into a number, digit by digit; ten of them reach at most 9999999999, so 64
 * bits cannot overflow.
 */
#include "SerialNumber.h"

std::optional<std::uint64_t> SerialNumberValue(std::string_view text)
{
    if (text.empty() || text.size() > static_cast<std::size_t>(kSerialDigits))
        return std::nullopt;
    std::uint64_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
    }
    return value;
}
