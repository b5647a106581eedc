#pragma once
// The logger's 8-bit text is Windows-1252, the Western "ANSI code page": a
// byte a character. This is the one place where it meets Unicode; every
// other conversion of the logger's text goes through here (LoggerText).
//
// Every byte decodes, so a text read and not edited goes back with its own
// bytes: the five bytes the code page leaves undefined (0x81, 0x8D, 0x8F,
// 0x90, 0x9D) stand for the C1 controls of the same number, as Windows maps
// them.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// The character a byte of the logger's text stands for.
char32_t Cp1252Char(unsigned char byte);

// The byte that stands for c; none when the code page has no place for it.
std::optional<unsigned char> Cp1252Byte(char32_t c);

// The logger's bytes as UTF-8.
std::string Cp1252ToUtf8(std::string_view bytes);

// The logger's bytes for a UTF-8 text. A character the code page has no
// place for is refused, never replaced: ok is false and refused names the
// first such character (U+FFFD where the text is not well-formed UTF-8).
struct Cp1252Encoding {
    std::string bytes;
    char32_t refused = 0;
    bool ok = true;
};
Cp1252Encoding Utf8ToCp1252(std::string_view utf8);

// Whether text is well-formed UTF-8 (no overlong forms, surrogates or code
// points past U+10FFFF).
bool IsUtf8(std::string_view text);

// A text from a file that names UTF-8 as its encoding but may have been
// written in the Windows code page (by an older program): well-formed UTF-8
// as it stands, anything else read as Windows-1252.
std::string Utf8OrCp1252(std::string_view text);

// The same for a text of several lines, line by line: each line (with its
// end, LF, CR LF or a CR alone) that is well-formed UTF-8 stands, any other
// is read as Windows-1252, so that an old text's lines read as they were
// meant beside lines written in UTF-8. The one rule for a page file and for
// every text a host gives TSControls.
std::string Utf8OrCp1252Lines(std::string_view text);

// The character that starts at text[at] and the bytes it takes (0 when no
// well-formed character starts there).
struct Utf8Char {
    char32_t c = 0;
    std::size_t length = 0;
};
Utf8Char DecodeUtf8Char(std::string_view text, std::size_t at);

// Calls f with each character of a well-formed UTF-8 text and answers true;
// answers false at the first malformed sequence.
template <typename F>
bool ForEachUtf8Char(std::string_view text, F&& f)
{
    for (std::size_t at = 0; at < text.size();) {
        const Utf8Char next = DecodeUtf8Char(text, at);
        if (next.length == 0)
            return false;
        f(next.c);
        at += next.length;
    }
    return true;
}
