/*
 * Extracts the number from one answer of the bench meter. MeterReadingValue first has
 * MeterResponseUsable judge length and status, then marks out the number by hand and leaves only
 * the conversion to from_chars. ParseMeterReading is the same with failure folded into 0, so its
 * callers cannot tell a failed reading from a true 0.
 */
#include "MeterResponse.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace {

bool IsMeterDigit(char c)
{
    return c >= '0' && c <= '9';
}

std::size_t SkipMeterDigits(std::string_view s, std::size_t at)
{
    while (at < s.size() && IsMeterDigit(s[at]))
        ++at;
    return at;
}

}  // namespace

bool MeterResponseUsable(std::size_t count, int status)
{
    return count > 0 && count < kMeterResponseMax && (status & kMeterStatusErr) == 0;
}

double ParseMeterReading(std::string_view response, int status)
{
    return MeterReadingValue(response, status).value_or(0);
}

std::optional<double> MeterReadingValue(std::string_view response, int status)
{
    if (!MeterResponseUsable(response.size(), status))
        return std::nullopt;
    // The last byte goes whatever it is; usable responses have at least one byte, so the
    // subtraction cannot wrap.
    std::string_view text = response.substr(0, response.size() - 1);
    if (const auto zero = text.find('\0'); zero != std::string_view::npos)
        text = text.substr(0, zero);
    std::size_t at = 0;
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t'))
        ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-'))
        negative = text[at++] == '-';
    const std::size_t start = at;
    const std::size_t intEnd = SkipMeterDigits(text, at);
    std::size_t end = intEnd;
    std::size_t fracDigits = 0;
    if (end < text.size() && text[end] == '.') {
        const std::size_t fracEnd = SkipMeterDigits(text, end + 1);
        fracDigits = fracEnd - (end + 1);
        end = fracEnd;
    }
    // A digit is needed on one side of the point: "5." and ".5" pass, "." and "-" do not. This
    // also guarantees that text[start] exists below.
    if (intEnd == start && fracDigits == 0)
        return std::nullopt;
    // An exponent counts only with its digits.
    if (end < text.size() && (text[end] == 'e' || text[end] == 'E')) {
        // In "1.5E+" no digit follows, so end stays before the E and the reading is 1.5.
        std::size_t e = end + 1;
        if (e < text.size() && (text[e] == '+' || text[e] == '-'))
            ++e;
        const std::size_t expEnd = SkipMeterDigits(text, e);
        if (expEnd > e)
            end = expEnd;
    }
    // from_chars takes neither a '+' nor a leading point; it reads in the C
    // locale whatever the program's locale is.
    std::string number = text[start] == '.' ? "0" : "";
    number.append(text.substr(start, end - start));
    double value = 0;
    const auto [ptr, ec] = std::from_chars(number.data(), number.data() + number.size(), value);
    if (ec != std::errc() || !std::isfinite(value) || std::fabs(value) > std::numeric_limits<float>::max())
        return std::nullopt;
    return negative ? -value : value;
}
