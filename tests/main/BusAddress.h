#pragma once
// A text as a value of a D-Bus address ("unix:path=<value>"): a byte other
// than a letter, a digit or one of "-_/.*" goes as %XX, as a blank or a
// non-ASCII character of a TMPDIR must.

#include <cstring>
#include <string>

inline std::string BusAddressValue(const std::string& text)
{
    static const char kHex[] = "0123456789abcdef";
    std::string value;
    for (const unsigned char c : text) {
        if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
            std::strchr("-_/.*", c) != nullptr) {
            value += static_cast<char>(c);
        } else {
            value += '%';
            value += kHex[c >> 4];
            value += kHex[c & 15];
        }
    }
    return value;
}
