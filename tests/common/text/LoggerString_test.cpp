#include "LoggerString.h"

#include "LoggerTextCases.h"

#include <gtest/gtest.h>

namespace {

using loggertext::kKeptTexts;
using loggertext::kRefusedTexts;

QString Shown(std::string_view utf8)
{
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

TEST(LoggerString, TheLoggersTextIsShownAsTypedAndGoesBackByteForByte)
{
    for (const auto& c : kKeptTexts) {
        SCOPED_TRACE(c.name);
        const LoggerText bytes = LoggerText::FromLoggersOwnBytes(c.bytes);
        EXPECT_EQ(FromLoggerText(bytes), Shown(c.utf8));
        const auto typed = ToLoggerText(Shown(c.utf8));
        ASSERT_TRUE(typed);
        EXPECT_EQ(*typed, bytes);
    }
    // Every byte, the code page's gaps among them, is shown and goes back.
    const LoggerText high = LoggerText::FromLoggersOwnBytes(loggertext::HighBytes());
    EXPECT_EQ(FromLoggerText(high).size(), 128);
    EXPECT_EQ(ToLoggerText(FromLoggerText(high)), high);
}

TEST(LoggerString, WhatTheLoggerCannotKeepIsRefusedAndNamed)
{
    for (const auto& c : kRefusedTexts) {
        SCOPED_TRACE(c.name);
        char32_t refused = 0;
        EXPECT_FALSE(ToLoggerText(Shown(c.utf8), &refused));
        EXPECT_EQ(refused, c.refused);
    }
    // Half a surrogate pair is no character of the code page either.
    char32_t refused = 0;
    EXPECT_FALSE(ToLoggerText(QString(QChar(0xD83D)) + QLatin1Char('x'), &refused));
    EXPECT_EQ(refused, 0xD83Du);

    EXPECT_EQ(NameCharacter(U'\u65E5'), QStringLiteral("\u201C\u65E5\u201D (U+65E5)"));
    EXPECT_EQ(NameCharacter(U'\U0001F525'), QStringLiteral("\u201C\U0001F525\u201D (U+1F525)"));
    EXPECT_EQ(NameCharacter(U'\t'), QStringLiteral("U+0009"));
    EXPECT_TRUE(LoggerCannotKeepMessage(U'\u65E5').contains(QStringLiteral("\u201C\u65E5\u201D (U+65E5)")));
}

}  // namespace
