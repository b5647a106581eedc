#include "Utf8Fit.h"

#include "Cp1252.h"

namespace {

bool IsContinuation(unsigned char c)
{
    return (c & 0xC0) == 0x80;
}

// The bytes of the character that c starts; 1 for a byte that starts none.
std::size_t SequenceLength(unsigned char c)
{
    if (c >= 0xC2 && c <= 0xDF)
        return 2;
    if (c >= 0xE0 && c <= 0xEF)
        return 3;
    if (c >= 0xF0 && c <= 0xF4)
        return 4;
    return 1;
}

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
    // Only a character that starts before the cut and runs over it is left
    // out: look back at most three bytes for its first byte.
    std::size_t end = maxBytes;
    for (std::size_t back = 1; back <= 3 && back <= maxBytes; ++back) {
        const std::size_t start = maxBytes - back;
        const auto lead = static_cast<unsigned char>(text[start]);
        if (IsContinuation(lead))
            continue;
        const std::size_t length = SequenceLength(lead);
        bool formed = start + length <= text.size();
        for (std::size_t i = start + 1; formed && i < start + length; ++i)
            formed = IsContinuation(static_cast<unsigned char>(text[i]));
        if (formed && start + length > maxBytes)
            end = start;
        break;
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
