#pragma once
// The texts a user abroad types and a logger holds, as each road of the
// logger's text (Windows-1252) is tested with them: what the user sees
// (UTF-8) and the bytes the logger keeps, or the character it cannot keep.

#include <string>
#include <string_view>

namespace loggertext {

struct TextCase {
    const char* name;
    std::string_view utf8;   // as shown and typed
    std::string_view bytes;  // as the logger keeps it; empty when refused
    char32_t refused;        // the first character the logger cannot keep
};

// The bytes 0x80 to 0xFF, each once: the code page's own characters and
// the five bytes it leaves undefined.
inline std::string HighBytes()
{
    std::string bytes;
    for (int b = 0x80; b <= 0xFF; ++b)
        bytes += static_cast<char>(b);
    return bytes;
}

inline constexpr TextCase kKeptTexts[] = {
    {"Kuehler", "K\xC3\xBChler", "K\xFChler", 0},
    {"DegreesC", "\xC2\xB0" "C", "\xB0" "C", 0},
    {"EuroPerHour", "\xE2\x82\xAC/h", "\x80/h", 0},
    {"DruckNord", "Druck \xE2\x80\x93 Nord", "Druck \x96 Nord", 0},
    {"QuotedSued", "\xE2\x80\x9ES\xC3\xBC" "d\xE2\x80\x9C", "\x84S\xFC" "d\x93", 0},
    {"Kuehlhalle", "Gro\xC3\x9F" "e K\xC3\xBChlhalle S\xC3\xBC" "d", "Gro\xDF" "e K\xFChlhalle S\xFC" "d", 0},
    {"Oslo", "\xC3\x98stre \xC3\x85sen", "\xD8stre \xC5sen", 0},
    {"Paris", "Chaufferie \xC5\x92uvre \xC3\xA9t\xC3\xA9", "Chaufferie \x8Cuvre \xE9t\xE9", 0},
};

inline constexpr TextCase kRefusedTexts[] = {
    {"Japanese", "\xE6\x97\xA5\xE6\x9C\xAC", "", U'\u65E5'},
    {"Emoji", "Kessel \xF0\x9F\x94\xA5", "", U'\U0001F525'},
    {"Greek", "\xCE\xB1-Sonde", "", U'\u03B1'},
};

// A name a logger holds that is longer than the 20 characters a field
// shows: 29 bytes, among them the code page's sharp s, u umlaut and dash.
inline constexpr std::string_view kLongLoggerName = "Gro\xDF" "e K\xFChlhalle S\xFC" "d \x96 Ebene 2";

}  // namespace loggertext
