// The value of the register test's reply by format, short replies
// included, and the bitfields it reads.

#include "ModbusReplies.h"

#include "ScopedLocale.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// A register's flags word: format code, kind, signed, bitfield.
std::uint16_t ModbusReplyFlags(int format, int kind, bool isSigned = false, int firstBit = 0, int width = 0)
{
    return static_cast<std::uint16_t>(format | (isSigned ? 8 : 0) | kind << 4 | firstBit << 8 | width << 12);
}

TEST(ModbusReplies, ReplyValuesAreReadByFormatAfterTwoBytes)
{
    // With a point under a decimal-comma locale too.
    const ScopedLocale comma;
    ASSERT_TRUE(comma.IsSet()) << kMissingLocale;
    struct Row {
        const char* label;
        std::uint16_t flags;
        Bytes payload;
        std::string text;
    };
    const Row rows[] = {
        {"32-bit, high half first", ModbusReplyFlags(5, 3), {3, 4, 0x00, 0x01, 0x00, 0x02}, "65538"},
        {"32-bit, low half first", ModbusReplyFlags(4, 3), {3, 4, 0x00, 0x01, 0x00, 0x02}, "131073"},
        {"32-bit, signed", ModbusReplyFlags(5, 3, true), {3, 4, 0xFF, 0xFF, 0xFF, 0xFE}, "-2"},
        {"16-bit, unsigned", ModbusReplyFlags(0, 3), {3, 2, 0xFF, 0xFE}, "65534"},
        {"bitfield of 4 at bit 4, signed", ModbusReplyFlags(1, 3, true, 4, 4), {3, 2, 0x00, 0xF0}, "65535"},
        {"bitfield of 4 at bit 4, unsigned", ModbusReplyFlags(1, 3, false, 4, 4), {3, 2, 0x00, 0xF0}, "15"},
        {"bitfield of 3 at bit 13", ModbusReplyFlags(1, 3, false, 13, 3), {3, 2, 0xA0, 0x00}, "5"},
        {"a float, read by ModbusReplyFloat", ModbusReplyFlags(7, 3), {3, 4, 0x3F, 0xC0, 0x00, 0x00}, ""},
        {"an unused format", ModbusReplyFlags(2, 3), {3, 2, 0x00, 0x01}, ""},
        {"a coil that is on", ModbusReplyFlags(0, 0), {1, 1, 0x01, 0x00}, "1"},
        {"a discrete input that is off", ModbusReplyFlags(5, 1), {2, 1, 0x00}, "0"},
        {"a payload shorter than the value", ModbusReplyFlags(5, 3), {3, 4, 0x00, 0x01, 0x00}, ""},
        {"a payload of the two bytes alone", ModbusReplyFlags(0, 3), {3, 0}, ""},
        {"a payload of one byte", ModbusReplyFlags(0, 0), {3}, ""},
        {"no payload", ModbusReplyFlags(0, 3), {}, ""},
    };
    for (const Row& row : rows)
        EXPECT_EQ(ModbusReplyValueText(row.flags, row.payload), row.text) << row.label;
}

TEST(ModbusReplies, AFloatRegistersReplyIsItsFloat)
{
    struct Row {
        const char* label;
        std::uint16_t flags;
        Bytes payload;
        std::optional<float> value;
    };
    const Row rows[] = {
        {"high half first", ModbusReplyFlags(7, 3), {3, 4, 0x3F, 0xC0, 0x00, 0x00}, 1.5f},
        {"low half first", ModbusReplyFlags(6, 3), {3, 4, 0x00, 0x00, 0xC0, 0x20}, -2.5f},
        {"an input register", ModbusReplyFlags(7, 2), {4, 4, 0x3D, 0xCC, 0xCC, 0xCD}, 0.1f},
        {"a payload shorter than the float", ModbusReplyFlags(7, 3), {3, 4, 0x3F, 0xC0, 0x00}, std::nullopt},
        {"a 32-bit whole number", ModbusReplyFlags(5, 3), {3, 4, 0x3F, 0xC0, 0x00, 0x00}, std::nullopt},
        {"a coil", ModbusReplyFlags(7, 0), {1, 1, 0x01, 0x00, 0x00, 0x00}, std::nullopt},
    };
    for (const Row& row : rows)
        EXPECT_EQ(ModbusReplyFloat(row.flags, row.payload), row.value) << row.label;
}

TEST(ModbusReplies, BitfieldsReachingPastTheTopBitAreTakenAsTheyStand)
{
    // Width 0 leaves nothing; a field from bit 12 of width 8 is bits 12 to 15.
    EXPECT_EQ(ModbusBitfieldValue(0xFFFF, 0, 0, false), 0);
    EXPECT_EQ(ModbusBitfieldValue(0xFFFF, 0, 0, true), 0);
    EXPECT_EQ(ModbusBitfieldValue(0xA000, 12, 8, false), 0x0A);
    EXPECT_EQ(ModbusBitfieldValue(0x8000, 15, 15, true), 0xFFFF);
    EXPECT_EQ(ModbusBitfieldValue(0x8000, 15, 15, false), 0x0001);
}

}  // namespace
