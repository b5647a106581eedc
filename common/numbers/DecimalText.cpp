#include "DecimalText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <system_error>

namespace decimal {
namespace {

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// from_chars takes no '+', and a sign before "nan" or "inf" reads too.
template <typename Number>
const char* readNumber(const char* at, const char* end, Number& value)
{
    bool negative = false;
    const char* digits = at;
    if (digits != end && (*digits == '+' || *digits == '-')) {
        negative = *digits == '-';
        ++digits;
    }
    if (digits == end || *digits == '+' || *digits == '-')
        return at;
    Number v = 0;
    const auto [stop, error] = std::from_chars(digits, end, v, std::chars_format::general);
    if (error != std::errc() || stop == digits)
        return at;
    value = negative ? -v : v;
    return stop;
}

// The whole text as a number of the type, spaces around it allowed.
template <typename Number>
std::optional<Number> parseWhole(std::string_view text)
{
    const char* at = text.data();
    const char* end = at + text.size();
    while (at != end && isSpace(*at))
        ++at;
    while (end != at && isSpace(end[-1]))
        --end;
    Number value = 0;
    const char* stop = readNumber(at, end, value);
    if (stop == at || stop != end)
        return std::nullopt;
    return value;
}

// The form's digits (decimals, or significant digits for the general form)
// held to 0..60, as printf's precision would give them.
std::string FormatWithDigits(double value, std::chars_format form, int digits)
{
    digits = std::clamp(digits, 0, 60);
    char text[400];
    const auto result = std::to_chars(text, text + sizeof text, value, form, digits);
    return std::string(text, result.ptr);
}

// The shortest digits that read back as the same number of its type, as
// to_chars finds them, laid out as printf's "%g" lays out that many
// significant digits and at least six: fixed notation for an exponent from
// -4 to below that count, else to_chars' own exponent notation, which writes
// its exponent as printf does. The digits are moved, never made again: the
// value formatted afresh to that count rounds otherwise at a power of two,
// to a text that reads back as its neighbour.
template <typename Number>
std::string GeneralShortest(Number value)
{
    char text[64];
    const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::scientific);
    const std::string_view scientific(text, static_cast<std::size_t>(result.ptr - text));
    if (!std::isfinite(value))
        return std::string(scientific);
    // "[-]d[.ddd]e(+|-)dd[d]"
    const std::size_t mark = scientific.find('e');
    const bool negative = scientific.front() == '-';
    std::string digits;
    for (const char c : scientific.substr(negative ? 1 : 0, mark - (negative ? 1 : 0)))
        if (c != '.')
            digits += c;
    int exponent = 0;
    std::from_chars(scientific.data() + mark + 2, scientific.data() + scientific.size(), exponent);
    if (scientific[mark + 1] == '-')
        exponent = -exponent;
    const int count = static_cast<int>(digits.size());
    if (exponent < -4 || exponent >= std::max(count, 6))
        return std::string(scientific);

    std::string fixed = negative ? "-" : "";
    if (exponent < 0) {
        fixed += "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
    } else if (exponent + 1 >= count) {
        fixed += digits + std::string(static_cast<std::size_t>(exponent + 1 - count), '0');
    } else {
        const auto units = static_cast<std::size_t>(exponent + 1);
        fixed += digits.substr(0, units) + '.' + digits.substr(units);
    }
    return fixed;
}

}  // namespace

std::string Format(double value)
{
    // The shortest fixed form of the largest double has 309 digits; of the
    // smallest, 324 decimals after "0.".
    char text[400];
    const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed);
    return std::string(text, result.ptr);
}

std::string FormatFixed(double value, int decimals)
{
    return FormatWithDigits(value, std::chars_format::fixed, decimals);
}

std::string FormatGeneral(double value, int digits)
{
    return FormatWithDigits(value, std::chars_format::general, digits);
}

std::string FormatGeneralShortest(double value)
{
    return GeneralShortest(value);
}

std::string FormatGeneralShortest(float value)
{
    return GeneralShortest(value);
}

std::string FormatExponent(double value, int decimals)
{
    std::string upper = FormatWithDigits(value, std::chars_format::scientific, decimals);
    for (char& c : upper)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return upper;
}

std::optional<double> Parse(std::string_view text)
{
    return parseWhole<double>(text);
}

std::optional<float> ParseFloat(std::string_view text)
{
    if (const std::optional<float> value = parseWhole<float>(text))
        return value;
    // from_chars refuses a number that rounds to a zero as beyond a float,
    // as it does a number beyond the largest.
    const std::optional<double> wide = Parse(text);
    if (wide && std::fabs(*wide) < 1)
        return static_cast<float>(*wide);
    return std::nullopt;
}

double Leading(std::string_view text, std::size_t* used)
{
    const char* begin = text.data();
    const char* at = begin;
    const char* end = begin + text.size();
    while (at != end && isSpace(*at))
        ++at;
    double value = 0.0;
    const char* stop = readNumber(at, end, value);
    if (used)
        *used = stop == at ? 0 : static_cast<std::size_t>(stop - begin);
    return stop == at ? 0.0 : value;
}

}  // namespace decimal
