// ASCII letters in the other case whatever the locale, a Turkish one's
// dotted and dotless "i" among them; every other byte as it is.

#include "AsciiCase.h"

#include "ScopedLocale.h"

#include <gtest/gtest.h>

namespace {

// The parameter is a locale's name; each test below runs once for each locale listed at the end of
// the file.
class AsciiCase : public ::testing::TestWithParam<const char*> {};

TEST_P(AsciiCase, OnlyAsciiLettersChangeWhateverTheLocale)
{
    const ScopedLocale locale(GetParam());
    // A missing locale stops the test, which would otherwise prove nothing about that locale.
    ASSERT_TRUE(locale.IsSet()) << "the locale " << GetParam() << " is missing: scripts/setup generates it";
    // "Größe.XML", its bytes past 0x7F as UTF-8 writes them, and every byte.
    const std::string name = "Gr\xC3\xB6\xC3\x9F" "e.XML";
    // The literals are split after \x9F because the "e" would be read as one more hex digit.
    EXPECT_EQ(AsciiLowerCopy(name), "gr\xC3\xB6\xC3\x9F" "e.xml");
    EXPECT_EQ(AsciiUpperCopy(name), "GR\xC3\xB6\xC3\x9F" "E.XML");
    EXPECT_EQ(AsciiUpperCopy("width, pi, min"), "WIDTH, PI, MIN");
    EXPECT_EQ(AsciiLowerCopy("WIDTH, PI, MIN"), "width, pi, min");
    for (int c = 0; c < 256; ++c) {
        // From 128 on the byte is negative where char is signed, so the functions meet such values
        // too; the expectations are worked out from the int c.
        const char byte = static_cast<char>(c);
        const bool upper = c >= 'A' && c <= 'Z';
        const bool lower = c >= 'a' && c <= 'z';
        const bool digit = c >= '0' && c <= '9';
        // 32 is the distance between the cases in ASCII: "A" is 65, "a" is 97.
        EXPECT_EQ(AsciiLower(byte), upper ? static_cast<char>(c + 32) : byte) << c;
        EXPECT_EQ(AsciiUpper(byte), lower ? static_cast<char>(c - 32) : byte) << c;
        EXPECT_EQ(IsAsciiLetter(byte), upper || lower) << c;
        EXPECT_EQ(IsAsciiLetterOrDigit(byte), upper || lower || digit) << c;
    }
}

TEST_P(AsciiCase, TextsCompareButForTheCaseOfTheirAsciiLetters)
{
    const ScopedLocale locale(GetParam());
    ASSERT_TRUE(locale.IsSet()) << "the locale " << GetParam() << " is missing: scripts/setup generates it";
    EXPECT_TRUE(EqualsAsciiNoCase("Custom-Pages.HTM", "custom-pages.htm"));
    EXPECT_TRUE(EqualsAsciiNoCase("Width", "WIDTH"));
    EXPECT_TRUE(EqualsAsciiNoCase("istanbul", "ISTANBUL"));
    EXPECT_FALSE(EqualsAsciiNoCase("custom-pages.htm", "custom-pages.ht"));
    // The second bytes, 0x96 and 0xB6, differ by 0x20 just as "A" and "a" do; a comparison that
    // ignored that bit everywhere would call them equal.
    EXPECT_FALSE(EqualsAsciiNoCase("\xC3\x96", "\xC3\xB6"));
    // The Turkish capital dotted I and small dotless i are no ASCII letters.
    EXPECT_FALSE(EqualsAsciiNoCase("\xC4\xB0", "i"));
    EXPECT_FALSE(EqualsAsciiNoCase("\xC4\xB1", "I"));
    EXPECT_TRUE(EqualsAsciiNoCase("", ""));

    EXPECT_TRUE(StartsWithAsciiNoCase("ENDTIME.TSD", "endtime"));
    EXPECT_TRUE(StartsWithAsciiNoCase("Equation12", "EQUATION"));
    EXPECT_TRUE(StartsWithAsciiNoCase("x", ""));
    // The text ends before the prefix does: the comparison must stop there and say no.
    EXPECT_FALSE(StartsWithAsciiNoCase("END", "ENDTIME"));
    EXPECT_FALSE(StartsWithAsciiNoCase("HEADEX", "HEADER"));

    const struct {
        const char* a;
        const char* b;
        int order;
    } orders[] = {
        {"H1HI1000", "h1hh1000", 1}, {"h1hi1000", "H1HJ1000", -1}, {"Izmir", "ankara", 1}, {"izmir", "IZMIR", 0},
        {"ab", "ABC", -1},           {"abc", "AB", 1},             {"", "", 0},           {"\xC3\xB6", "z", 1},
    };
    // The result must be exactly -1, 0 or 1, not just have the right sign. The last row needs
    // bytes compared as unsigned: 0xC3 is 195, above "z" at 122, but as a signed char it would be
    // -61 and come first.
    for (const auto& o : orders)
        EXPECT_EQ(CompareAsciiNoCase(o.a, o.b), o.order) << o.a << " " << o.b;
}

// The names go by position, so they must keep the order of Values. Locale names will not do, as
// googletest takes only letters, digits and underscores in a test's name.
INSTANTIATE_TEST_SUITE_P(Locales, AsciiCase, ::testing::Values("C", kDecimalCommaLocale, kTurkishLocale),
                         [](const auto& info) { return info.index == 0 ? "C" : info.index == 1 ? "German" : "Turkish"; });

}  // namespace
