/*
 * Turns the bench meter's address text into either a TCP host and port or a serial port number.
 * ReadMeterAddress fetches the text from the settings file, has ParseMeterAddress decide the kind,
 * and looks up a baud rate only for a serial line. A refused text leaves the kind at None with the
 * other fields at their defaults.
 */
#include "MeterAddress.h"

#include "plat/PrivateProfile.h"

#include <algorithm>
#include <charconv>

namespace {

bool IsMeterHostChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
           c == '.';
}

std::string_view TrimMeterBlanks(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

// An empty text is refused too, so "host:" with nothing after the colon is no address.
bool AllMeterAddressDigits(std::string_view s)
{
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

// "COM5" is serial port 5 and "COM256" is nothing, but "COM" alone and "COM5:80" fail the digits
// test and go on as host names.
MeterAddress ParseMeterAddress(std::string_view text)
{
    text = TrimMeterBlanks(text);
    MeterAddress a;
    // "COM" and digits is a serial line, also when its number is out of range
    // (then no address): such a text is never meant as a host name.
    if (text.size() > 3 && (text[0] == 'C' || text[0] == 'c') && (text[1] == 'O' || text[1] == 'o') &&
        (text[2] == 'M' || text[2] == 'm') && AllMeterAddressDigits(text.substr(3))) {
        unsigned n = 0;
        const auto digits = text.substr(3);
        const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
        if (ec != std::errc() || n < 1 || n > 255)
            return a;
        a.kind = MeterAddress::Kind::Serial;
        a.comNumber = n;
        return a;
    }
    std::string_view host = text;
    std::uint16_t port = kScpiDefaultPort;
    if (const auto colon = text.find(':'); colon != std::string_view::npos) {
        host = text.substr(0, colon);
        // Everything after the first colon must be digits, so a second colon, as in an IPv6
        // literal, refuses the text. Five digits at most keep the value within unsigned, which is
        // why the from_chars result goes unchecked.
        const auto digits = text.substr(colon + 1);
        unsigned value = 0;
        if (!AllMeterAddressDigits(digits) || digits.size() > 5)
            return a;
        std::from_chars(digits.data(), digits.data() + digits.size(), value);
        if (value < 1 || value > 65535)
            return a;
        port = static_cast<std::uint16_t>(value);
    }
    if (host.empty() || !std::all_of(host.begin(), host.end(), IsMeterHostChar))
        return a;
    a.kind = MeterAddress::Kind::Tcp;
    a.host = std::string(host);
    a.port = port;
    return a;
}

MeterAddress ReadMeterAddress(const char* settingsFile)
{
    MeterAddress a = ParseMeterAddress(plat::getProfileText("BenchMeter", "Address", "", settingsFile));
    if (a.kind == MeterAddress::Kind::Serial) {
        const std::string baud = plat::getProfileText("BenchMeter", "Baud", "", settingsFile);
        const std::string_view digits = TrimMeterBlanks(baud);
        if (digits.empty()) {
            a.baud = kMeterDefaultBaud;
        } else {
            int value = 0;
            const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
            // The whole text must be the number: "9600 baud" and "+9600" both give 0.
            a.baud = ec == std::errc() && end == digits.data() + digits.size() && value > 0 ? value : 0;
        }
    }
    return a;
}
