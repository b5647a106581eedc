#include "Utf8Fit.h"

#include "Cp1252.h"

namespace {

// The bytes of the character at text[at]: a byte that starts none is one.
std::size_t CharacterBytes(std::string_view text, std::size_t at)
{
    const std::size_t length = DecodeUtf8Char(text, at).length;
    return length > 0 ? length : 1;
}

}  // namespace

Utf8Fit FitUtf8(std::string_view text, std::size_t maxBytes)
{
    if (text.size() <= maxBytes)
        return {text, true};
    std::size_t end = 0;
    while (end < text.size()) {
        const std::size_t next = end + CharacterBytes(text, end);
        if (next > maxBytes)
            break;
        end = next;
    }
    return {text.substr(0, end), false};
}

Utf8Fit FitUtf8Chars(std::string_view text, std::size_t maxChars)
{
    std::size_t at = 0;
    for (std::size_t kept = 0; at < text.size() && kept < maxChars; ++kept)
        at += CharacterBytes(text, at);
    return {text.substr(0, at), at == text.size()};
}

std::size_t Utf8CharCount(std::string_view text)
{
    std::size_t count = 0;
    for (std::size_t at = 0; at < text.size(); ++count)
        at += CharacterBytes(text, at);
    return count;
}
