/*
 * Checks parse_exp, which turns the text of an equation into byte code or refuses it with a
 * message, a position and the function concerned. The tests go through Compile, which lends the
 * parser local buffers and returns copies of what it wrote; one test calls the parser directly to
 * watch the buffer's end. Most tests are tables of rows, so a new case is usually one more row.
 * Some run under other C locales, because neither the names nor the messages may depend on the
 * locale.
 */
#include "MathExpression.h"

#include "ScopedLocale.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Owns copies of the parser's results, as the buffers they come from end with Compile. The result
// starts at -1, so that a value nobody filled in does not look like success, which is 0.
struct Compiled {
    int result = -1;
    std::vector<std::uint8_t> code;
    std::string error;
    std::string function;
    int position = 0;
};

// lastVariable limits which inputs the equation may name; by default all of w, x, y and z compile.
Compiled Compile(const std::string& text, int lastVariable = kMathFourInputs)
{
    // Filled with zeros, so that a text the parser leaves untouched reads as an empty string.
    std::array<std::uint8_t, kMathBufferSize> code{};
    std::array<char, kMathBufferSize> error{};
    std::array<char, kMathBufferSize> function{};
    MathParseBlock block;
    // The block holds plain pointers into the arrays above, which must outlive the call.
    block.code = code.data();
    block.errorText = error.data();
    block.functionName = function.data();
    Compiled out;
    out.result = parse_exp(text.c_str(), lastVariable, &block);
    // Takes codeLength bytes, not the whole buffer; after a refusal the tests expect that length
    // to be 0.
    out.code.assign(code.begin(), code.begin() + block.codeLength);
    out.error = error.data();
    out.function = function.data();
    out.position = block.errorPosition;
    return out;
}

using Bytes = std::vector<std::uint8_t>;

// Operands come before their operator, and an end byte closes the code. "(w+x)/2" gives two
// inputs, the addition, a constant of 5 bytes, the division and the end: 1 + 1 + 1 + 5 + 1 + 1 =
// 10 bytes. Parentheses leave no code of their own; they show in the order.
TEST(MathExpression, CompilesEquationsToTheirCode)
{
    const struct {
        const char* text;
        Bytes code;
    } rows[] = {
        {"w", {0x02, 0x00}},
        {"W+x*Y-z", {0x02, 0x03, 0x04, 0x12, 0x10, 0x05, 0x11, 0x00}},
        {"(2 * w) + 0.5 ", {0x01, 0x40, 0, 0, 0, 0x02, 0x12, 0x01, 0x3F, 0, 0, 0, 0x10, 0x00}},
        {"(w+x)/2", {0x02, 0x03, 0x10, 0x01, 0x40, 0, 0, 0, 0x13, 0x00}},
        {"--y", {0x04, 0x14, 0x14, 0x00}},
        {"ZERO*2", {0x01, 0, 0, 0, 0, 0x01, 0x40, 0, 0, 0, 0x12, 0x00}},
        {"zero", {0x01, 0, 0, 0, 0, 0x00}},
        {"exp(Y)", {0x04, 0x20, 0x00}},
        {"SQRT( abs(x) )", {0x03, 0x24, 0x23, 0x00}},
        {"pow(w, 2)", {0x02, 0x01, 0x40, 0, 0, 0, 0x29, 0x00}},
        {"max(min(w,x),y)", {0x02, 0x03, 0x2A, 0x04, 0x2B, 0x00}},
        {"1e3", {0x01, 0x44, 0x7A, 0, 0, 0x00}},
        {".25", {0x01, 0x3E, 0x80, 0, 0, 0x00}},
        {"ln(w)+log(x)+sin(y)+cos(z)+tan(w)+atan(x)",
         {0x02, 0x21, 0x03, 0x22, 0x10, 0x04, 0x25, 0x10, 0x05, 0x26, 0x10, 0x02, 0x27, 0x10, 0x03, 0x28, 0x10,
          0x00}},
    };
    for (const auto& row : rows) {
        const Compiled c = Compile(row.text);
        EXPECT_EQ(c.result, 0) << row.text << ": " << c.error;
        EXPECT_EQ(c.code, row.code) << row.text;
        EXPECT_EQ(c.error, "") << row.text;
    }
}

// A name is a name in any case of its ASCII letters, under a Turkish locale
// too, whose "I" is not "i" in the other case: SIN, MIN and PI are sin, min
// and pi.
TEST(MathExpression, NamesInAnyCaseCompileUnderALocaleWithOtherLetterCases)
{
    const ScopedLocale turkish(kTurkishLocale);
    // Without the locale the test would pass without testing anything, so its absence is a
    // failure.
    ASSERT_TRUE(turkish.IsSet()) << kMissingTurkishLocale;
    const struct {
        const char* text;
        const char* same;
    } rows[] = {
        {"SIN(W)", "sin(w)"},   {"MIN(W,X)", "min(w,x)"},         {"PI*X", "pi*x"},
        {"Pi+sIn(y)", "pi+sin(y)"}, {"MAX(MIN(W,X),Y)", "max(min(w,x),y)"}, {"ATAN(Z)+LOG(W)", "atan(z)+log(w)"},
    };
    for (const auto& row : rows) {
        const Compiled c = Compile(row.text);
        // Needed beside the comparison below: if both spellings were refused, their empty codes
        // would be equal.
        EXPECT_EQ(c.result, 0) << row.text << ": " << c.error;
        EXPECT_EQ(c.code, Compile(row.same).code) << row.text;
    }
}

// Positions count from 1 and name the offending character, or the place after the end when the
// text stops too soon: three blanks give 4. The function is the innermost one still open: in
// "exp(ln(w*))" the ')' at 10 belongs to ln. In "exp w" no parenthesis was opened, so no function
// is named.
TEST(MathExpression, RefusesTextWithItsMessage)
{
    // The 33rd parenthesis is refused, at its own position. The row of 33 minus signs shows that
    // signs count as nesting too.
    const std::string deep = std::string(33, '(') + "w" + std::string(33, ')');
    const struct {
        std::string text;
        const char* error;
        const char* function;
        int position;
    } rows[] = {
        {"", "empty equation", "", 1},
        {"   ", "empty equation", "", 4},
        {"w+", "unexpected end of equation at position 3", "", 3},
        {"w x", "unexpected 'x' at position 3", "", 3},
        {"(w+x", "missing ')' at position 5", "", 5},
        {"w)", "unexpected ')' at position 2", "", 2},
        {"v*2", "unknown name 'v' at position 1", "", 1},
        {"sqrt(2+)", "unexpected ')' at position 8", "sqrt", 8},
        {"exp(ln(w*))", "unexpected ')' at position 10", "ln", 10},
        {"exp w", "missing '(' after exp at position 5", "", 5},
        {"pow(w)", "too few arguments at position 6", "pow", 6},
        {"abs(w,x)", "too many arguments at position 6", "abs", 6},
        {"1e39", "number out of range at position 1", "", 1},
        {".", "malformed number at position 1", "", 1},
        {"w#", "unexpected '#' at position 2", "", 2},
        {deep, "equation nested too deeply at position 33", "", 33},
        {std::string(33, '-') + "w", "equation nested too deeply at position 33", "", 33},
    };
    for (const auto& row : rows) {
        const Compiled c = Compile(row.text);
        // Any value but 0 is a refusal; which one is left open.
        EXPECT_NE(c.result, 0) << row.text;
        EXPECT_EQ(c.error, row.error) << row.text;
        EXPECT_EQ(c.function, row.function) << row.text;
        EXPECT_EQ(c.position, row.position) << row.text;
        EXPECT_TRUE(c.code.empty()) << row.text;
    }
}

// The equation is the logger's text, a byte a character (Windows-1252): a
// character it did not expect is quoted as the user typed it, whole, and a
// control is not quoted, whatever the C library's locale says a byte is
// (ISO-8859-1 takes 0x81 for a control, UTF-8 0xE4 for half a character).
TEST(MathExpression, NamesAnUnexpectedCharacterWholeUnderEveryLocale)
{
    // One literal is split before its "C", because a hex escape takes every hex digit that follows
    // and would read B0C as one number. The row with two bytes above 0x7F is refused at the first,
    // and just that byte is quoted.
    const struct {
        const char* text;
        const char* error;
    } rows[] = {
        {"w\xE4", "unexpected '\xE4' at position 2"},   // ä
        {"w\x80", "unexpected '\x80' at position 2"},   // €
        {"w\xB0" "C", "unexpected '\xB0' at position 2"},   // °
        {"\xC3\xA4", "unexpected '\xC3' at position 1"},   // Ã, then ¤
        {"w\xA0", "unexpected '\xA0' at position 2"},   // a blank that does not break
        {"w~", "unexpected '~' at position 2"},
        {"w\x07", "unexpected character at position 2"},
        {"w\x7F", "unexpected character at position 2"},
        {"w\x81", "unexpected character at position 2"},   // the C1 control the code page leaves it
        {"w\x9D", "unexpected character at position 2"},
    };
    // The same rows must give the same messages under each locale, so a parser that asked the C
    // library what is printable would fail in one of them.
    for (const char* locale : {"C", kDecimalCommaLocale, kLatin1Locale, kTurkishLocale}) {
        const ScopedLocale scoped(locale);
        ASSERT_TRUE(scoped.IsSet()) << "the locale " << locale << " is missing: scripts/setup generates it";
        for (const auto& row : rows) {
            const Compiled c = Compile(row.text);
            EXPECT_NE(c.result, 0) << locale << ": " << row.text;
            EXPECT_EQ(c.error, row.error) << locale << ": " << row.text;
        }
    }
}

TEST(MathExpression, BoundsNestingAndCodeLength)
{
    // 32 levels are accepted, and 32 constants (5 bytes each) are refused for length.
    const std::string nested = std::string(31, '(') + "w" + std::string(31, ')');
    EXPECT_EQ(Compile(nested).result, 0);
    std::string longSum = "1";
    for (int i = 0; i < 25; ++i)
        longSum += "+1";
    // 26 constants and 25 additions: 26 * 5 + 25 + 1 = 156 bytes, over the limit of 128.
    const Compiled c = Compile(longSum);
    EXPECT_NE(c.result, 0);
    EXPECT_EQ(c.error, "equation too long: its code would exceed 128 bytes");
    // 21 constants with their 20 additions and the end: 126 bytes.
    std::string fits = "1";
    // One more "+1" would take 6 bytes and reach 132, so this is the longest sum of its kind that
    // fits.
    for (int i = 0; i < 20; ++i)
        fits += "+1";
    const Compiled ok = Compile(fits);
    EXPECT_EQ(ok.result, 0);
    EXPECT_EQ(ok.code.size(), 126U);
}

TEST(MathExpression, KeepsToTheVariablesAllowedAndTheBuffers)
{
    // With 1 as the last variable, w and x compile. The known but disallowed y gets a message of
    // its own, different from that for an unknown name.
    EXPECT_EQ(Compile("w+x", 1).result, 0);
    const Compiled c = Compile("w+y", 1);
    EXPECT_EQ(c.error, "no input y here at position 3");

    // A long message is cut at the buffer's end, never written past it.
    std::array<char, kMathBufferSize + 8> error{};
    // The 8 bytes beyond kMathBufferSize act as a guard: they must still be '#' after the call.
    error.fill('#');
    MathParseBlock block;
    // Just the error text is given here, so a refusal must work with the rest of the block at its
    // defaults.
    block.errorText = error.data();
    const std::string name(300, 'q');
    EXPECT_NE(parse_exp(name.c_str(), kMathFourInputs, &block), 0);
    // The cut text fills the buffer up to the last byte, which holds the terminator.
    EXPECT_EQ(std::strlen(error.data()), kMathBufferSize - 1);
    for (std::size_t i = kMathBufferSize; i < error.size(); ++i)
        EXPECT_EQ(error[i], '#');
    // A null text and a null block are both refused with a result other than 0, even where there
    // is no block to take a message.
    EXPECT_NE(parse_exp(nullptr, kMathFourInputs, &block), 0);
    EXPECT_NE(parse_exp("w", kMathFourInputs, nullptr), 0);
}

}  // namespace
