/*
 * Reads a decimal strictly and scales a value into 16 bits, returning nothing instead of a clipped
 * or partial result.
 */
#include "ScaledDecimal.h"

#include "AsciiCase.h"

#include <charconv>
#include <cmath>

namespace {

std::string_view TrimDecimalText(std::string_view text)
{
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    const std::size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

}  // namespace

std::optional<double> ParseFiniteDecimal(std::string_view text)
{
    text = TrimDecimalText(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        // The sign is taken off by hand because from_chars accepts no '+'.
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // Digits or a point first: no second sign, no "inf" or "nan".
    if (text.empty() || !(IsAsciiDigit(text.front()) || text.front() == '.'))
        return std::nullopt;
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Stopping short of the end refuses trailing text such as "1.5 V".
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return negative ? -value : value;
}

std::optional<std::uint16_t> ScaleToU16(double value, double scale)
{
    // NaN passes this comparison and is caught by the isfinite test below.
    if (value < 0.0)
        return std::nullopt;
    // Truncation comes before the limit, so a product of 65535.9 is still accepted as 65535.
    const double scaled = std::trunc(value * scale);
    if (!std::isfinite(scaled) || scaled > 65535.0)
        return std::nullopt;
    return static_cast<std::uint16_t>(scaled);
}
