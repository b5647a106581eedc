#include "Utf8Fit.h"

#include <gtest/gtest.h>

#include <string>

TEST(FitUtf8, LeavesOutWholeCharactersOnly)
{
    struct Case {
        const char* text;
        std::size_t maxBytes;
        const char* kept;
        bool whole;
    };
    const Case cases[] = {
        {"", 0, "", true},
        {"", 5, "", true},
        {"abc", 0, "", false},
        {"abc", 1, "a", false},
        {"abc", 3, "abc", true},                        // exactly full
        {"abcd", 3, "abc", false},                      // one byte over
        {"S\xC3\xBC", 3, "S\xC3\xBC", true},            // 2-byte character ends the field
        {"S\xC3\xBC", 2, "S", false},                   // ... one byte short of it
        {"\xC3\xBC", 1, "", false},                     // width 1, a 2-byte character
        {"Nr\xE2\x80\x93", 5, "Nr\xE2\x80\x93", true},  // 3-byte dash, exactly full
        {"Nr\xE2\x80\x93", 4, "Nr", false},             // cut after 2 of its 3 bytes
        {"Nr\xE2\x80\x93", 3, "Nr", false},             // cut after 1 of its 3 bytes
        {"Nr\xE2\x80\x93x", 5, "Nr\xE2\x80\x93", false},
        {"a\xF0\x9F\x94\xA5", 5, "a\xF0\x9F\x94\xA5", true},  // 4-byte character
        {"a\xF0\x9F\x94\xA5", 4, "a", false},
        {"a\xF0\x9F\x94\xA5", 3, "a", false},
        {"a\xF0\x9F\x94\xA5", 2, "a", false},
        {"\xF0\x9F\x94\xA5", 1, "", false},
        // Bytes of another encoding (Latin-1) each stand alone.
        {"K\xFC\xDF" "e", 2, "K\xFC", false},
        {"\xB0\xB0\xB0\xB0\xB0", 3, "\xB0\xB0\xB0", false},
        // Sequences shaped like a character but not one (a surrogate, an
        // overlong form, past U+10FFFF) are bytes of their own, as
        // FitUtf8Chars counts them.
        {"\xED\xA0\x80", 2, "\xED\xA0", false},
        {"a\xE0\x80\xAF", 3, "a\xE0\x80", false},
        {"\xF4\x90\x80\x80", 3, "\xF4\x90\x80", false},
    };
    for (const Case& c : cases) {
        const Utf8Fit fit = FitUtf8(c.text, c.maxBytes);
        EXPECT_EQ(std::string(fit.text), c.kept) << c.text << " in " << c.maxBytes;
        EXPECT_EQ(fit.whole, c.whole) << c.text << " in " << c.maxBytes;
    }
}

TEST(FitUtf8Chars, CountsAndKeepsWholeCharacters)
{
    struct Case {
        const char* text;
        std::size_t maxChars;
        const char* kept;
        bool whole;
        std::size_t characters;
    };
    const Case cases[] = {
        {"", 0, "", true, 0},
        {"abc", 0, "", false, 3},
        {"abc", 3, "abc", true, 3},
        {"abcd", 3, "abc", false, 4},
        {"K\xC3\xBChler", 2, "K\xC3\xBC", false, 6},                 // two bytes, one character
        {"K\xC3\xBChler", 6, "K\xC3\xBChler", true, 6},
        {"\xE2\x82\xAC/h", 1, "\xE2\x82\xAC", false, 3},             // three bytes
        {"a\xF0\x9F\x94\xA5" "b", 2, "a\xF0\x9F\x94\xA5", false, 3},  // four bytes
        // Bytes of another encoding and cut sequences each count alone.
        {"K\xFC\xDF" "e", 2, "K\xFC", false, 4},
        {"a\xE2\x82", 2, "a\xE2", false, 3},
        {"\xED\xA0\x80", 2, "\xED\xA0", false, 3},
    };
    for (const Case& c : cases) {
        const Utf8Fit fit = FitUtf8Chars(c.text, c.maxChars);
        EXPECT_EQ(std::string(fit.text), c.kept) << c.text << " in " << c.maxChars;
        EXPECT_EQ(fit.whole, c.whole) << c.text << " in " << c.maxChars;
        EXPECT_EQ(Utf8CharCount(c.text), c.characters) << c.text;
    }
}
