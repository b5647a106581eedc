#include "FieldOps.h"

#include "LoggerTextCases.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

static_assert(HasAnyBit(0x0F, 0x18));
static_assert(SetFlagBits16(0x0001, 0x0100, true) == 0x0101);

TEST(FieldOps, BitOperations)
{
    EXPECT_TRUE(HasAnyBit(0x0F, 0x18));
    EXPECT_FALSE(HasAnyBit(0xF0, 0x0F));
    EXPECT_FALSE(HasAnyBit(0, 0xFFFFFFFFu));
    EXPECT_TRUE(HasAnyBit(0x80000000u, 0x80000000u));

    EXPECT_EQ(SetFlagBits16(0x1200, 0x0034, true), 0x1234);
    EXPECT_EQ(SetFlagBits16(0x1234, 0x0034, false), 0x1200);
    EXPECT_EQ(SetFlagBits16(0xFFFF, 0x8001, false), 0x7FFE);

    EXPECT_EQ(ReplaceBits16(0x12F4, 0x00F0, 0x0030), 0x1234);
    // bits is not masked: bits outside the mask are set too.
    EXPECT_EQ(ReplaceBits16(0x1234, 0x00F0, 0x0F05), 0x1F05);
}

TEST(FieldOps, TextIntoFieldIsCutAndTerminated)
{
    char field[32];
    std::memset(field, 'x', sizeof field);
    LoggerText text = LoggerText::FromLoggersOwnBytes("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123");  // 30 characters
    ExchangeFixedString(false, text, field, 20);
    EXPECT_EQ(std::string(field), "ABCDEFGHIJKLMNOPQRST");
    EXPECT_EQ(field[20], '\0');
    EXPECT_EQ(field[21], 'x');  // nothing beyond the terminator is touched
}

TEST(FieldOps, TheLoggersCharactersAreBytes)
{
    // "At most 20 characters" is 20 bytes of the logger's code page, and
    // every byte goes in and comes back as it was.
    const std::string high = loggertext::HighBytes();
    const struct {
        std::string bytes;
        std::size_t maxLength;
        std::string stored;
    } cases[] = {
        {"Kesselraum S\xFC" "dost \x96 Nr. 2", 20, "Kesselraum S\xFC" "dost \x96 "},
        {"Gro\xDF" "e K\xFChlhalle S\xFC" "d", 18, "Gro\xDF" "e K\xFChlhalle S\xFC"},
        {"\x80/h", 3, "\x80/h"},
        {high.substr(0, 31), 31, high.substr(0, 31)},
        {high.substr(97, 31), 31, high.substr(97, 31)},
    };
    for (const auto& c : cases) {
        char field[32];
        std::memset(field, 'x', sizeof field);
        LoggerText text = LoggerText::FromLoggersOwnBytes(c.bytes);
        ExchangeFixedString(false, text, field, c.maxLength);
        EXPECT_EQ(std::string(field, c.stored.size()), c.stored);
        EXPECT_EQ(field[c.stored.size()], '\0');
        LoggerText read;
        ExchangeFixedString(true, read, field, c.maxLength);
        EXPECT_EQ(read.Bytes(), c.stored);
    }
}

TEST(FieldOps, ShorterTextKeepsOldTail)
{
    char field[8];
    LoggerText text = LoggerText::FromLoggersOwnBytes("LONGER7");
    ExchangeFixedString(false, text, field, 7);
    text = LoggerText::FromLoggersOwnBytes("AB");
    ExchangeFixedString(false, text, field, 7);
    EXPECT_EQ(std::memcmp(field, "AB\0GER7", 8), 0);

    LoggerText read;
    ExchangeFixedString(true, read, field, 7);
    EXPECT_EQ(read.Bytes(), "AB");
}

TEST(FieldOps, FieldIntoTextStopsAtTerminatorOrLimit)
{
    char field[8] = {'1', '2', '3', '4', '5', '6', '7', '8'};  // no terminator at all
    LoggerText text = LoggerText::FromLoggersOwnBytes("old");
    ExchangeFixedString(true, text, field, 5);
    EXPECT_EQ(text.Bytes(), "12345");

    char empty[4] = {};
    ExchangeFixedString(true, text, empty, 3);
    EXPECT_TRUE(text.empty());
}

TEST(FieldOps, ArrayForms)
{
    char field[6];
    EXPECT_FALSE(SetFixedString(field, LoggerText::FromLoggersOwnBytes("abcdefgh"))) << "cut";
    EXPECT_EQ(FixedStringText(field).Bytes(), "abcde");
    EXPECT_TRUE(SetFixedString(field, LoggerText::FromLoggersOwnBytes("\xE9t\xE9")));
    EXPECT_EQ(FixedStringText(field).Bytes(), "\xE9t\xE9");
    EXPECT_TRUE(SetFixedString(field, LoggerText()));
    EXPECT_TRUE(FixedStringText(field).empty());
    std::memset(field, 'z', sizeof field);  // damaged: no terminator
    EXPECT_EQ(FixedStringText(field).Bytes(), "zzzzz");
}

}  // namespace
