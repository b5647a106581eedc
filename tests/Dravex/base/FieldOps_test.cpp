#include "FieldOps.h"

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
    std::string text = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123";  // 30 characters
    ExchangeFixedString(false, text, field, 20);
    EXPECT_EQ(std::string(field), "ABCDEFGHIJKLMNOPQRST");
    EXPECT_EQ(field[20], '\0');
    EXPECT_EQ(field[21], 'x');  // nothing beyond the terminator is touched
}

TEST(FieldOps, TextIntoFieldKeepsWholeCharacters)
{
    const struct {
        std::string text;
        std::size_t maxLength;
        std::string stored;
    } cases[] = {
        {"Kesselraum S\xC3\xBC" "dost\xE2\x80\x93Nr", 20, "Kesselraum S\xC3\xBC" "dost"},
        {"Kesselraum S\xC3\xBC" "dost\xE2\x80\x93", 21, "Kesselraum S\xC3\xBC" "dost\xE2\x80\x93"},
        {"S\xC3\xBC", 2, "S"},
        {"\xF0\x9F\x94\xA5", 3, ""},
    };
    for (const auto& c : cases) {
        char field[32];
        std::memset(field, 'x', sizeof field);
        std::string text = c.text;
        ExchangeFixedString(false, text, field, c.maxLength);
        EXPECT_EQ(std::string(field), c.stored) << c.text;
        EXPECT_EQ(field[c.stored.size() + 1], 'x') << "nothing beyond the terminator is touched";
    }
}

TEST(FieldOps, ShorterTextKeepsOldTail)
{
    char field[8];
    std::string text = "LONGER7";
    ExchangeFixedString(false, text, field, 7);
    text = "AB";
    ExchangeFixedString(false, text, field, 7);
    EXPECT_EQ(std::memcmp(field, "AB\0GER7", 8), 0);

    std::string read;
    ExchangeFixedString(true, read, field, 7);
    EXPECT_EQ(read, "AB");
}

TEST(FieldOps, FieldIntoTextStopsAtTerminatorOrLimit)
{
    char field[8] = {'1', '2', '3', '4', '5', '6', '7', '8'};  // no terminator at all
    std::string text = "old";
    ExchangeFixedString(true, text, field, 5);
    EXPECT_EQ(text, "12345");

    char empty[4] = {};
    ExchangeFixedString(true, text, empty, 3);
    EXPECT_EQ(text, "");
}

TEST(FieldOps, ArrayForms)
{
    char field[6];
    SetFixedString(field, "abcdefgh");
    EXPECT_EQ(FixedStringText(field), "abcde");
    SetFixedString(field, "");
    EXPECT_EQ(FixedStringText(field), "");
    std::memset(field, 'z', sizeof field);  // damaged: no terminator
    EXPECT_EQ(FixedStringText(field), "zzzzz");
}

}  // namespace
