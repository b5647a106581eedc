#pragma once
// ASCII letters in the other case, whatever the C library's locale: the one
// rule of letter case for the names of protocols and formats (schemes,
// hosts, tags, keywords, file names and endings), which are ASCII. The C
// library's case functions (strcasecmp, toupper, isalpha...) follow the
// user's locale, under which "i" and "I" need not be one letter (Turkish:
// "İ" and "ı"), so no decision goes through them (scripts/check-letter-case).
// Every byte past ASCII, those of UTF-8 among them, stays as it is.
//
// The classes of a byte likewise (digit, blank, printable): the C library's
// (isdigit, isspace, isprint...) answer by the locale's character set, under
// which a byte of a UTF-8 character can be a printable character of its own
// (ISO-8859-1: 0xC3 is "Ã"). No byte past ASCII is of these classes.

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

constexpr bool IsAsciiLetter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

constexpr bool IsAsciiDigit(char c)
{
    return c >= '0' && c <= '9';
}

constexpr bool IsAsciiLetterOrDigit(char c)
{
    return IsAsciiLetter(c) || IsAsciiDigit(c);
}

// A blank, a tab, a line end, a vertical tab or a form feed (the C locale's
// isspace).
constexpr bool IsAsciiSpace(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// A character of ASCII that is no control: from the blank to the tilde.
constexpr bool IsAsciiPrint(char c)
{
    return c >= ' ' && c <= '~';
}

std::string AsciiLowerCopy(std::string_view text);
std::string AsciiUpperCopy(std::string_view text);

// The same text but for the case of its ASCII letters.
bool EqualsAsciiNoCase(std::string_view a, std::string_view b);
// text begins with prefix, but for the case of its ASCII letters.
bool StartsWithAsciiNoCase(std::string_view text, std::string_view prefix);
// The order of a and b with their ASCII letters in lower case, byte by
// byte (below 0, 0 or above 0), a text before the longer ones it begins.
int CompareAsciiNoCase(std::string_view a, std::string_view b);
