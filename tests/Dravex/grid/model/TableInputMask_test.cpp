/*
 * Checks a mask parser, its character rule and the laying out of text, each through a table of
 * cases. Parse yields two strings of equal length, in which a backspace character marks the slots
 * that the other string fills: mask characters in positions, literals in templ. Fits judges one
 * character against one mask character, and Apply merges a text with the parsed mask.
 */
#include "TableInputMask.h"

#include <gtest/gtest.h>

namespace {

TEST(TableInputMask, BuildsOnePositionPerEditedCharacter)
{
    struct Case {
        const char* mask;
        const char16_t* positions;
        const char16_t* templ;
    };
    const Case cases[] = {
        {"(999) 000-0000", u"\b999\b\b000\b0000", u"(\b\b\b) \b\b\b-\b\b\b\b"},
        // An escaped pair is one literal position in both strings.
        {"\\A00", u"\b00", u"A\b\b"},
        {"L\\\\?", u"L\b?", u"\b\\\b"},
        {"", u"", u""},
        // A lone backslash at the end stands for itself.
        {"0\\", u"0\b", u"\b\\"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mask);
        const TableInputMask mask = TableInputMask::Parse(QString::fromLatin1(c.mask));
        EXPECT_EQ(mask.positions, QString::fromUtf16(c.positions));
        EXPECT_EQ(mask.templ, QString::fromUtf16(c.templ));
    }
}

TEST(TableInputMask, EachMaskCharacterTakesWhatItNames)
{
    struct Case {
        char maskChar;
        const char* fits;
        const char* refused;
    };
    const Case cases[] = {
        {'0', "09", " a+-"},     {'9', "09 ", "a+-"},    {'#', "09 +-", "a*"},
        {'L', "aZ", "0 -"},      {'?', "aZ ", "0-"},     {'A', "a0Z9", " -"},
        {'a', "a0 ", "-+"},      {'&', "a0 -*", ""},     {'C', "a0 -*", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.maskChar);
        // The loop stops at the terminating null, so the empty refused lists of '&' and 'C' check
        // nothing.
        for (const char* p = c.fits; *p != 0; ++p)
            EXPECT_TRUE(TableInputMask::Fits(QLatin1Char(*p), QLatin1Char(c.maskChar))) << *p;
        for (const char* p = c.refused; *p != 0; ++p)
            EXPECT_FALSE(TableInputMask::Fits(QLatin1Char(*p), QLatin1Char(c.maskChar))) << *p;
    }
    // The table shows '&' taking letters, digits, blanks and signs; a control character is still
    // refused.
    EXPECT_FALSE(TableInputMask::Fits(QChar(7), QLatin1Char('&')));
}

TEST(TableInputMask, LaysTheTextIntoTheMask)
{
    struct Case {
        const char* mask;
        const char* text;
        const char* result;
    };
    // In "LL-00" with "ab12", a and b fill the letters, the literal '-' is put in without using up
    // input, and 12 fills the digits. A literal already present in the text is not doubled, as the
    // second case shows.
    const Case cases[] = {
        {"(999) 000-0000", "5551234567", "(555) 123-4567"},
        {"(999) 000-0000", "(555) 123-4567", "(555) 123-4567"},
        // Characters that fit nowhere are dropped; the walk ends with the input.
        {"(999) 000-0000", "55x5", "(555"},
        {"(999) 000-0000", "", ""},
        {"\\A00", "12", "A12"},
        {"00", "123", "12"},
        {"LL-00", "ab12", "ab-12"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mask) + " / " + c.text);
        EXPECT_EQ(TableInputMask::Parse(QString::fromLatin1(c.mask)).Apply(QString::fromLatin1(c.text)),
                  QString::fromLatin1(c.result));
    }
}

}  // namespace
