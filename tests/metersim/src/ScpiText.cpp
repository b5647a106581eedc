/*
 * Turns a command line into a CommandKind and a number into the meter's answer text; nothing here
 * keeps state. ParseCommand trims the line, parts header from argument at the first blank, puts
 * both in upper case and compares the header's keywords piece by piece. Whatever does not match in
 * full is Unknown, which the meter queues as an error.
 */
#include "metersim/ScpiText.h"

#include <charconv>
#include <vector>

namespace metersim {
namespace {

// SCPI's letter case is ASCII's, whatever the C library's locale (under a
// Turkish one "i" and "I" are not one letter in the other case).
std::string Upper(std::string_view s)
{
    std::string out(s);
    for (char& c : out)
        c = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    return out;
}

// A keyword in its short form ("CONF") or its long form ("CONFIGURE").
bool KeywordIs(std::string_view word, std::string_view shortForm, std::string_view longForm)
{
    return word == shortForm || word == longForm;
}

// Gives one part more than there are colons: "CONF:VOLT:DC" gives 3, and "CONF:" gives "CONF" and
// an empty part, which matches no keyword. An empty header gives one empty part, so k[0] exists.
std::vector<std::string> SplitHeader(const std::string& header)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        const auto colon = header.find(':', start);
        parts.push_back(header.substr(start, colon == std::string::npos ? std::string::npos : colon - start));
        if (colon == std::string::npos)
            return parts;
        start = colon + 1;
    }
}

}  // namespace

CommandKind ParseCommand(std::string_view line)
{
    // The carriage return goes first, or it would hide blanks before it from the trimming below.
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t'))
        line.remove_prefix(1);
    while (!line.empty() && (line.back() == ' ' || line.back() == '\t'))
        line.remove_suffix(1);
    const auto blank = line.find_first_of(" \t");
    // Without a blank find_first_of gives npos, and substr takes the whole line. "calc:stat  on"
    // becomes "CALC:STAT" and "ON".
    std::string header = Upper(line.substr(0, blank));
    std::string argument;
    if (blank != std::string_view::npos) {
        std::string_view rest = line.substr(blank);
        while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t'))
            rest.remove_prefix(1);
        argument = Upper(rest);
    }
    // Left in place, the colon would give SplitHeader an empty first part, and ":CONF:FREQ" would
    // have 3 parts, not 2.
    if (!header.empty() && header.front() == ':')
        header.erase(0, 1);
    if (header == "*RST")
        return argument.empty() ? CommandKind::Reset : CommandKind::Unknown;
    const std::vector<std::string> k = SplitHeader(header);
    if (k.size() == 1 && argument.empty() && KeywordIs(k[0], "READ?", "READ?"))
        return CommandKind::Read;
    if (k.size() == 3 && argument.empty() && KeywordIs(k[0], "CONF", "CONFIGURE") &&
        KeywordIs(k[1], "VOLT", "VOLTAGE") && k[2] == "DC")
        return CommandKind::ConfigureVoltsDc;
    if (k.size() == 2 && argument.empty() && KeywordIs(k[0], "CONF", "CONFIGURE") &&
        KeywordIs(k[1], "FREQ", "FREQUENCY"))
        return CommandKind::ConfigureFrequency;
    // The one command here that needs an argument: a bare "CALC:STAT" falls through to Unknown.
    if (k.size() == 2 && KeywordIs(k[0], "CALC", "CALCULATE") && KeywordIs(k[1], "STAT", "STATE")) {
        if (argument == "ON" || argument == "1")
            return CommandKind::StatisticsOn;
        if (argument == "OFF" || argument == "0")
            return CommandKind::StatisticsOff;
    }
    return CommandKind::Unknown;
}

std::string FormatReading(double value)
{
    char digits[64];
    // Eight digits after the point: 2 gives "2.00000000e+00", and -0.5 gives "-5.00000000e-01".
    // to_chars writes no plus sign and a small "e", so both are put right below.
    const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::scientific, 8);
    std::string text(digits, ec == std::errc() ? end : digits);
    std::string out;
    out.reserve(text.size() + 2);
    if (text.empty() || text[0] != '-')
        out.push_back('+');
    for (char c : text)
        out.push_back(c == 'e' ? 'E' : c);
    out.push_back('\n');
    return out;
}

}  // namespace metersim
