// The error reply: the code as Comweave hands it over (host order), then the
// logger's text, read from the payload bytes alone.

#include "ReplyError.h"

#include "Comweave.h"
#include "LoggerTextCases.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

std::vector<std::uint8_t> ReplyBytes(std::uint16_t code, const char* text, std::size_t textBytes)
{
    std::vector<std::uint8_t> p(2 + textBytes);
    std::memcpy(p.data(), &code, 2);
    std::copy(text, text + textBytes, p.begin() + 2);
    return p;
}

TEST(ReplyError, CodeAndTextFromTheBytes)
{
    const struct {
        const char* what;
        std::vector<std::uint8_t> payload;
        bool skipSourcePrefix;
        std::uint16_t code;
        const char* text;
    } cases[] = {
        {"code and text", ReplyBytes(0x010A, "Bad user\0", 9), false, 0x010A, "Bad user"},
        {"text ends at its zero", ReplyBytes(0x0001, "Not found\0junk", 14), false, 0x0001, "Not found"},
        {"unterminated text stays inside the payload", ReplyBytes(0xABCD, "cut", 3), false, 0xABCD, "cut"},
        {"code alone", ReplyBytes(0x0203, "", 0), false, 0x0203, ""},
        {"one byte: no code", {0x7F}, false, 0, ""},
        {"nothing", {}, false, 0, ""},
        {"source prefix kept", ReplyBytes(0x0002, "%s: Busy\0", 9), false, 0x0002, "%s: Busy"},
        {"source prefix dropped", ReplyBytes(0x0002, "%S: Busy\0", 9), true, 0x0002, "Busy"},
        {"prefix that is not one", ReplyBytes(0x0002, "%d: Busy\0", 9), true, 0x0002, "%d: Busy"},
        {"prefix longer than the text", ReplyBytes(0x0002, "%s:", 3), true, 0x0002, "%s:"},
        {"a text of the code page", ReplyBytes(0x0004, "Fl\xFC" "ssig\0", 8), false, 0x0004, "Fl\u00FCssig"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const ReplyError error = ReadReplyError(c.payload, c.skipSourcePrefix);
        EXPECT_EQ(error.code, c.code);
        EXPECT_EQ(error.text, QString::fromUtf8(c.text));
    }
}

// The text is the logger's (Windows-1252): every byte shows as the logger
// keeps it, those Latin-1 takes for controls (€, –, „, “, Œ) included.
TEST(ReplyError, TheTextShowsAsTheLoggerKeepsIt)
{
    for (const loggertext::TextCase& c : loggertext::kKeptTexts) {
        SCOPED_TRACE(c.name);
        const std::string text = std::string(c.bytes) + '\0';
        const ReplyError error = ReadReplyError(ReplyBytes(0x0104, text.data(), text.size()));
        EXPECT_EQ(error.code, 0x0104);
        EXPECT_EQ(error.text, QString::fromUtf8(c.utf8.data(), static_cast<qsizetype>(c.utf8.size())));
    }
    const std::string high = loggertext::HighBytes();
    const ReplyError error = ReadReplyError(ReplyBytes(0x0104, high.data(), high.size()));
    ASSERT_EQ(error.text.size(), 128);
    const QString expected = QStringLiteral(
        "\u20AC\u0081\u201A\u0192\u201E\u2026\u2020\u2021\u02C6\u2030\u0160\u2039\u0152\u008D\u017D\u008F"
        "\u0090\u2018\u2019\u201C\u201D\u2022\u2013\u2014\u02DC\u2122\u0161\u203A\u0153\u009D\u017E\u0178");
    EXPECT_EQ(error.text.left(32), expected);
    for (int b = 0xA0; b <= 0xFF; ++b)
        EXPECT_EQ(error.text[b - 0x80].unicode(), b) << b;
}

TEST(ReplyError, TheReplyRecordIsReadAsItsPayload)
{
    const auto payload = ReplyBytes(0xBEEF, "No room\0", 8);
    const CReplyMessage reply(0x1000 | 33, 7, payload.data(), static_cast<std::uint32_t>(payload.size()));
    const ReplyError error = ReadReplyError(reply);
    EXPECT_EQ(error.code, 0xBEEF);
    EXPECT_EQ(error.text, QStringLiteral("No room"));

    const CReplyMessage empty(0x1000 | 33, 8, nullptr, 0);
    EXPECT_EQ(ReadReplyError(empty).code, 0);
}

}  // namespace
