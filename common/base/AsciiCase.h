#pragma once
// ASCII letters in the other case, whatever the C library's locale: for the
// names of protocols and formats (schemes, hosts, tags, file endings), which
// are ASCII. Every other byte, those of UTF-8 among them, stays as it is.

#include <string>
#include <string_view>

constexpr char AsciiLower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

constexpr char AsciiUpper(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

std::string AsciiLowerCopy(std::string_view text);
std::string AsciiUpperCopy(std::string_view text);

// The same text but for the case of its ASCII letters.
bool EqualsAsciiNoCase(std::string_view a, std::string_view b);
