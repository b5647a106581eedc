#include "SettingsPort.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

namespace {

// The port read another way: the digits after the blanks, leading zeros
// dropped, as a number of at most five digits; none for 0 or past 65535.
std::optional<std::uint16_t> ExpectedPort(std::string_view text)
{
    std::size_t at = 0;
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t' || text[at] == '\v' || text[at] == '\f'))
        ++at;
    std::size_t end = at;
    while (end < text.size() && text[end] >= '0' && text[end] <= '9')
        ++end;
    std::string digits(text.substr(at, end - at));
    digits.erase(0, digits.find_first_not_of('0'));
    if (digits.empty() || digits.size() > 5)
        return std::nullopt;
    const unsigned long value = std::stoul(digits);
    if (value > 65535)
        return std::nullopt;
    return static_cast<std::uint16_t>(value);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::optional<std::uint16_t> port = TcpPortFromSettings(text);
    if (port == std::uint16_t{0} || port != ExpectedPort(text))
        std::abort();
    return 0;
}
