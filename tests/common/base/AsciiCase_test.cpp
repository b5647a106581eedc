// ASCII letters in the other case whatever the locale; every other byte as
// it is.

#include "AsciiCase.h"

#include "ScopedLocale.h"

#include <gtest/gtest.h>

namespace {

TEST(AsciiCase, OnlyAsciiLettersChangeWhateverTheLocale)
{
    ScopedLocale locale;
    ASSERT_TRUE(locale.IsSet()) << kMissingLocale;
    // "Größe.XML", its bytes past 0x7F as UTF-8 writes them, and every byte.
    const std::string name = "Gr\xC3\xB6\xC3\x9F" "e.XML";
    EXPECT_EQ(AsciiLowerCopy(name), "gr\xC3\xB6\xC3\x9F" "e.xml");
    EXPECT_EQ(AsciiUpperCopy(name), "GR\xC3\xB6\xC3\x9F" "E.XML");
    for (int c = 0; c < 256; ++c) {
        const char byte = static_cast<char>(c);
        const bool upper = c >= 'A' && c <= 'Z';
        const bool lower = c >= 'a' && c <= 'z';
        EXPECT_EQ(AsciiLower(byte), upper ? static_cast<char>(c + 32) : byte) << c;
        EXPECT_EQ(AsciiUpper(byte), lower ? static_cast<char>(c - 32) : byte) << c;
    }
    EXPECT_TRUE(EqualsAsciiNoCase("Custom-Pages.HTM", "custom-pages.htm"));
    EXPECT_FALSE(EqualsAsciiNoCase("custom-pages.htm", "custom-pages.ht"));
    EXPECT_FALSE(EqualsAsciiNoCase("\xC3\x96", "\xC3\xB6"));
    EXPECT_TRUE(EqualsAsciiNoCase("", ""));
}

}  // namespace
