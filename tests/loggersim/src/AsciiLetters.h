#pragma once
// The peer's letter case, ASCII's as the logger's: a file, session, header
// or command name is the same in any case of its ASCII letters, whatever
// the C library's locale (under a Turkish one "i" and "I" are not one
// letter in the other case).

#include <algorithm>
#include <string>
#include <string_view>

namespace loggersim {

constexpr char LowerAsciiLetter(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

constexpr char UpperAsciiLetter(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

inline std::string LowerAsciiLetters(std::string_view text)
{
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(), LowerAsciiLetter);
    return lower;
}

inline bool SameIgnoringAsciiCase(std::string_view a, std::string_view b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](char x, char y) { return LowerAsciiLetter(x) == LowerAsciiLetter(y); });
}

}  // namespace loggersim
