#include "Cp1252.h"
#include "LoggerText.h"

#include "LoggerTextCases.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace {

using loggertext::kKeptTexts;
using loggertext::kRefusedTexts;

TEST(Cp1252, EveryByteDecodesAndEncodesBackToItself)
{
    for (int b = 0; b <= 0xFF; ++b) {
        const char32_t c = Cp1252Char(static_cast<unsigned char>(b));
        ASSERT_EQ(Cp1252Byte(c), std::optional<unsigned char>(static_cast<unsigned char>(b))) << std::hex << b;
    }
    const std::string high = loggertext::HighBytes();
    EXPECT_EQ(Utf8ToCp1252(Cp1252ToUtf8(high)).bytes, high);
}

TEST(Cp1252, TheCodePagesOwnCharactersAndItsGaps)
{
    const struct {
        unsigned char byte;
        char32_t c;
    } table[] = {
        {0x80, U'\u20AC'}, {0x84, U'\u201E'}, {0x8A, U'\u0160'}, {0x93, U'\u201C'}, {0x96, U'\u2013'},
        {0x9F, U'\u0178'}, {0xA0, U'\u00A0'}, {0xB0, U'\u00B0'}, {0xFC, U'\u00FC'}, {0xFF, U'\u00FF'},
        // The five bytes the code page leaves undefined: the C1 controls.
        {0x81, U'\u0081'}, {0x8D, U'\u008D'}, {0x8F, U'\u008F'}, {0x90, U'\u0090'}, {0x9D, U'\u009D'},
    };
    for (const auto& row : table)
        EXPECT_EQ(Cp1252Char(row.byte), row.c) << std::hex << int{row.byte};
    // Latin-1's other C1 controls are characters of the code page's own.
    EXPECT_FALSE(Cp1252Byte(U'\u0080'));
    EXPECT_FALSE(Cp1252Byte(U'\u0096'));
}

TEST(Cp1252, TextsTravelBothWays)
{
    for (const auto& c : kKeptTexts) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Cp1252ToUtf8(c.bytes), c.utf8);
        const Cp1252Encoding encoded = Utf8ToCp1252(c.utf8);
        EXPECT_TRUE(encoded.ok);
        EXPECT_EQ(encoded.bytes, c.bytes);
    }
}

TEST(Cp1252, ACharacterTheCodePageLacksIsRefusedNeverReplaced)
{
    for (const auto& c : kRefusedTexts) {
        SCOPED_TRACE(c.name);
        const Cp1252Encoding encoded = Utf8ToCp1252(c.utf8);
        EXPECT_FALSE(encoded.ok);
        EXPECT_EQ(encoded.refused, c.refused);
        EXPECT_TRUE(encoded.bytes.empty());
    }
    // Malformed UTF-8 is refused as such, not read byte by byte.
    for (const char* malformed : {"K\xFC" "che", "\xC3", "\xC0\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80"}) {
        const Cp1252Encoding encoded = Utf8ToCp1252(malformed);
        EXPECT_FALSE(encoded.ok) << malformed;
        EXPECT_EQ(encoded.refused, U'\uFFFD');
    }
}

TEST(Cp1252, AFileTextIsUtf8UnlessItCannotBe)
{
    const struct {
        std::string_view text;
        std::string_view utf8;
    } table[] = {
        {"plain", "plain"},
        {"K\xC3\xBChler", "K\xC3\xBChler"},       // UTF-8 stays
        {"K\xFChler", "K\xC3\xBChler"},           // the Windows code page is read as such
        {"\xB0" "C", "\xC2\xB0" "C"},
        {"\x80 \xE2\x82\xAC", "\xE2\x82\xAC \xC3\xA2\xE2\x80\x9A\xC2\xAC"},  // one malformed byte: all of it
    };
    for (const auto& row : table)
        EXPECT_EQ(Utf8OrCp1252(row.text), row.utf8) << row.text;
}

TEST(Cp1252, ATextOfLinesIsTakenLineByLine)
{
    const struct {
        std::string text;
        std::string utf8;
    } table[] = {
        {"", ""},
        {"K\xC3\xBChler\r\n", "K\xC3\xBChler\r\n"},
        {"K\xFChler\r\n", "K\xC3\xBChler\r\n"},
        {"K\xC3\xBChler\r\nK\xFChler\r\n\x80/h", "K\xC3\xBChler\r\nK\xC3\xBChler\r\n\xE2\x82\xAC/h"},
        // A line of UTF-8 with one stray byte is read as the code page, whole.
        {"\xC3\xBC\xFC\n\xC3\xBC", "\xC3\x83\xC2\xBC\xC3\xBC\n\xC3\xBC"},
        // A line ends at LF, CR LF or a CR alone, as files of each kind are written.
        {"\xB0" "C\r\xC2\xB0" "C", "\xC2\xB0" "C\r\xC2\xB0" "C"},
        {"K\xC3\xBChler\rK\xFChler\r", "K\xC3\xBChler\rK\xC3\xBChler\r"},
        {"\xFC\r\r\n\xC3\xBC\r\n\xFC", "\xC3\xBC\r\r\n\xC3\xBC\r\n\xC3\xBC"},
        {loggertext::HighBytes(), Cp1252ToUtf8(loggertext::HighBytes())},
    };
    for (const auto& row : table) {
        EXPECT_EQ(Utf8OrCp1252Lines(row.text), row.utf8) << row.text;
        // A text of one line is taken as Utf8OrCp1252 takes it.
        if (row.text.find_first_of("\r\n") == std::string::npos) {
            EXPECT_EQ(Utf8OrCp1252Lines(row.text), Utf8OrCp1252(row.text)) << row.text;
        }
    }
}

TEST(LoggerText, FieldsAndCuts)
{
    const std::array<char, 8> field = {'K', '\xFC', 'h', 'l', 0, 'x', 'y', 0};
    EXPECT_EQ(LoggerText::FromField(field).Bytes(), "K\xFChl");
    const std::array<char, 4> full = {'a', 'b', 'c', 'd'};
    EXPECT_EQ(LoggerText::FromField(full).Bytes(), "abcd");

    const LoggerText name = LoggerText::FromLoggersOwnBytes(loggertext::kLongLoggerName);
    EXPECT_EQ(name.size(), 29u);
    EXPECT_EQ(name.Left(20).Bytes(), std::string(loggertext::kLongLoggerName.substr(0, 20)));

    std::array<char, 22> record{};
    record.fill('#');
    EXPECT_FALSE(name.StoreInField(record, 20));
    EXPECT_EQ(std::string(record.data(), 20), std::string(loggertext::kLongLoggerName.substr(0, 20)));
    EXPECT_EQ(record[20], '\0');
    EXPECT_EQ(record[21], '\0');
    EXPECT_TRUE(LoggerText::FromLoggersOwnBytes("Ab").StoreInField(record, 20));
    EXPECT_EQ(LoggerText::FromField(record).Bytes(), "Ab");
}

TEST(LoggerText, FromUtf8RefusesWhatTheLoggerCannotKeep)
{
    for (const auto& c : kKeptTexts) {
        const auto text = LoggerText::FromUtf8(c.utf8);
        ASSERT_TRUE(text) << c.name;
        EXPECT_EQ(text->Bytes(), c.bytes);
        EXPECT_EQ(text->ToUtf8(), c.utf8);
    }
    for (const auto& c : kRefusedTexts) {
        char32_t refused = 0;
        EXPECT_FALSE(LoggerText::FromUtf8(c.utf8, &refused)) << c.name;
        EXPECT_EQ(refused, c.refused);
    }
}

// A literal of the program's own is ASCII (one outside it does not
// compile), the same bytes in the code page as in UTF-8.
TEST(LoggerText, AnAsciiLiteralIsTheSameTextAsThroughTheCodec)
{
    EXPECT_EQ(LoggerText::FromAscii("Hi/Low"), LoggerText::FromUtf8("Hi/Low"));
    EXPECT_EQ(LoggerText::FromAscii("'C").Bytes(), "'C");
    EXPECT_TRUE(LoggerText::FromAscii("").empty());
}

}  // namespace
