#include "FrequencyTest.h"

#include "AsciiCase.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <string>

namespace {

constexpr std::size_t kLithiumRecordLength = 120;
constexpr std::size_t kLithiumStatusOffset = 48;
constexpr std::uint32_t kLithiumLowBit = 0x2000;

std::string FrequencyTag(int channel)
{
    return "f" + std::to_string(channel + 1) + ":";
}

// The leading decimal number of text, C locale: spaces, a sign, digits with
// at most one point, an exponent. 0 without one, or for one that is not a
// finite 32-bit float.
float LeadingFrequency(std::string_view text)
{
    std::size_t at = text.find_first_not_of(" \t");
    if (at == std::string_view::npos)
        return 0;
    bool negative = false;
    if (text[at] == '+' || text[at] == '-') {
        negative = text[at] == '-';
        ++at;
    }
    // from_chars would take "inf" and "nan" too; a frequency is digits.
    if (at >= text.size() || !(IsAsciiDigit(text[at]) || text[at] == '.'))
        return 0;
    double value = 0;
    const auto [end, error] = std::from_chars(text.data() + at, text.data() + text.size(), value);
    (void)end;
    if (error != std::errc())
        return 0;
    const auto frequency = static_cast<float>(negative ? -value : value);
    return std::isfinite(frequency) ? frequency : 0.0f;
}

}  // namespace

std::optional<float> ReadChannelFrequency(std::string_view line, int channel)
{
    if (!line.starts_with("f1:"))
        return std::nullopt;
    if (channel < 0 || channel >= kFrequencyChannels)
        return 0.0f;
    const std::string tag = FrequencyTag(channel);
    const std::size_t tagAt = line.find(tag);
    if (tagAt == std::string_view::npos)
        return 0.0f;
    const std::size_t start = tagAt + tag.size();
    std::size_t end = line.size();
    if (channel + 1 < kFrequencyChannels) {
        const std::size_t next = line.find(FrequencyTag(channel + 1), start);
        // The separating character before the next tag is not the value's.
        end = next == std::string_view::npos || next == start ? start : next - 1;
    }
    return LeadingFrequency(line.substr(start, end - start));
}

double FrequencyErrorPercent(double logger, double meter)
{
    const double error = (logger - meter) / meter * 100.0;
    if (!std::isfinite(error) || error > 100.0 || error < -100.0)
        return 100.0;
    if (error > -0.000001 && error < 0.000001)
        return 0.0;
    return error;
}

bool FrequencyErrorPasses(double errorPercent)
{
    return std::fabs(errorPercent) < 0.3;
}

std::optional<bool> ReadLithiumLow(std::span<const std::uint8_t> stateRecord)
{
    if (stateRecord.size() < kLithiumRecordLength)
        return std::nullopt;
    std::uint32_t status = 0;
    std::memcpy(&status, stateRecord.data() + kLithiumStatusOffset, sizeof status);
    return (status & kLithiumLowBit) != 0;
}
