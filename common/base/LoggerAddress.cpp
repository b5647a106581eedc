#include "LoggerAddress.h"

#include "Cp1252.h"
#include "HexDigit.h"

namespace {

bool StandsUnescaped(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '/' || c == '-' ||
           c == '.' || c == '_' || c == '~';
}

// The byte of an escape at path[at], or -1 when none starts there.
int EscapedByte(std::string_view path, std::size_t at)
{
    if (at + 2 >= path.size() || path[at] != '%')
        return -1;
    const int high = HexDigitValue(path[at + 1]);
    const int low = HexDigitValue(path[at + 2]);
    return high < 0 || low < 0 ? -1 : high * 16 + low;
}

// Calls f(escapes, characters) for each run of the path, escapes or the
// characters between them, with the characters it stands for in UTF-8.
template <typename F>
void ForEachAddressRun(std::string_view path, F&& f)
{
    for (std::size_t at = 0; at < path.size();) {
        const bool escapes = EscapedByte(path, at) >= 0;
        std::string run;
        while (at < path.size() && (EscapedByte(path, at) >= 0) == escapes) {
            if (escapes) {
                run += static_cast<char>(EscapedByte(path, at));
                at += 3;
            } else {
                run += path[at++];
            }
        }
        f(escapes, Utf8OrCp1252(run));
    }
}

bool IsControlOrSeparator(char32_t c)
{
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == '/' || c == '\\';
}

}  // namespace

std::string DecodeAddressPath(std::string_view path)
{
    std::string text;
    ForEachAddressRun(path, [&](bool, const std::string& characters) { text += characters; });
    return text;
}

std::string AddressPathText(std::string_view characters)
{
    std::string text;
    text.reserve(characters.size());
    for (std::size_t at = 0; at < characters.size(); ++at) {
        if (EscapedByte(characters, at) >= 0)
            text += "%25";
        else
            text += characters[at];
    }
    return text;
}

std::optional<char32_t> EscapedControlOrSeparator(std::string_view path)
{
    std::optional<char32_t> found;
    ForEachAddressRun(path, [&](bool escapes, const std::string& characters) {
        if (escapes && !found)
            ForEachUtf8Char(characters, [&](char32_t c) {
                if (!found && IsControlOrSeparator(c))
                    found = c;
            });
    });
    return found;
}

std::optional<std::string> LoggerRequestPath(std::string_view path, char32_t* refused)
{
    const Cp1252Encoding bytes = Utf8ToCp1252(path);
    if (!bytes.ok) {
        if (refused)
            *refused = bytes.refused;
        return std::nullopt;
    }
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string request;
    for (const char c : bytes.bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (StandsUnescaped(byte)) {
            request += c;
        } else {
            request += '%';
            request += kHex[byte >> 4];
            request += kHex[byte & 0x0F];
        }
    }
    return request;
}
