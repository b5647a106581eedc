/*
 * Cuts a trace payload down to its text line and picks the bracketed value out of a line, with no
 * state kept between calls.
 */
#include "TraceLine.h"

#include <algorithm>

std::string ReadTraceLine(std::span<const std::uint8_t> payload)
{
    const auto limit = payload.begin() + static_cast<std::ptrdiff_t>(std::min(payload.size(), kTraceLineMax));
    const auto end = std::find(payload.begin(), limit, std::uint8_t{0});
    return std::string(payload.begin(), end);
}

std::string BracketValue(std::string_view line)
{
    const std::size_t open = line.find('[');
    if (open == std::string_view::npos)
        return {};
    const std::size_t close = line.find(']', open + 1);
    if (close == std::string_view::npos)
        return {};
    // In "T=[25.3]" open is 2 and close is 7, so the four characters from index 3 give 25.3.
    return std::string(line.substr(open + 1, close - open - 1));
}
