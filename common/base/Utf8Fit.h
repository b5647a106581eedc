#pragma once
// The one rule by which a UTF-8 text goes into a fixed number of bytes (a
// record's field, a buffer, a name the logger keeps), or of characters (a
// column, a listed name): what does not fit is left out in whole
// characters, never in part of one.

#include <cstddef>
#include <string_view>

struct Utf8Fit {
    std::string_view text;  // the longest prefix within the bytes
    bool whole = true;      // false: something was left out
};

// The longest prefix of text of at most maxBytes bytes that does not end
// inside a UTF-8 character. A byte that starts no well-formed character
// (text in another encoding) counts as a character of its own.
Utf8Fit FitUtf8(std::string_view text, std::size_t maxBytes);

// The longest prefix of text of at most maxChars characters, and how many
// characters text holds. A byte that starts no well-formed character counts
// as a character of its own, as above.
Utf8Fit FitUtf8Chars(std::string_view text, std::size_t maxChars);
std::size_t Utf8CharCount(std::string_view text);
