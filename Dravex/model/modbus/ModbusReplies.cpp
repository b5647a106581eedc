/*
 * Decodes the value in a Modbus reply, guided by the register's flags word. The flags give the
 * kind first, then the format, which decides how many bytes are needed and in which order the
 * words are joined. Numbers and bits become text in ModbusReplyValueText, while floats go through
 * ModbusReplyFloat. Both check the payload's length before reading, since the load helpers do not.
 */
#include "ModbusReplies.h"

#include <algorithm>
#include <bit>
#include <cstdio>

namespace {

// The two bytes before the value in a reply: function code and byte count.
constexpr std::size_t kModbusReplyValueStart = 2;

std::uint16_t LoadModbusWord(std::span<const std::uint8_t> bytes, std::size_t at)
{
    return static_cast<std::uint16_t>(bytes[at] << 8 | bytes[at + 1]);
}

// The two words of a 32-bit value, low half first for formats 4 and 6.
std::uint32_t LoadModbusLong(std::span<const std::uint8_t> bytes, int format)
{
    const std::uint32_t first = LoadModbusWord(bytes, 0);
    const std::uint32_t second = LoadModbusWord(bytes, 2);
    return format == 4 || format == 6 ? second << 16 | first : first << 16 | second;
}

}  // namespace

// With firstBit 4 and width 4, up is 8 and down is 12: 0x03A0 is raised to 0xA000 and comes down
// as 0x000A, or as 0xFFFA when signed. With firstBit 12 and width 8, up is 0 and down is 12, which
// leaves the top four bits.
std::uint16_t ModbusBitfieldValue(std::uint16_t value, int firstBit, int width, bool isSigned)
{
    // The field's top bit goes to bit 15, then the field down to bit 0; a
    // field reaching past bit 15 is the bits from its first up.
    const int up = std::max(0, 16 - width - firstBit);
    const int down = firstBit + width > 16 ? firstBit : 16 - width;
    const auto raised = static_cast<std::uint16_t>(value << up);
    // The cast to a signed type makes the right shift copy the field's top bit downwards.
    if (isSigned)
        return static_cast<std::uint16_t>(static_cast<std::int16_t>(raised) >> down);
    return static_cast<std::uint16_t>(raised >> down);
}

std::string ModbusReplyValueText(std::uint16_t registerFlags, std::span<const std::uint8_t> payload)
{
    if (payload.size() <= kModbusReplyValueStart)
        return {};
    const std::span<const std::uint8_t> value = payload.subspan(kModbusReplyValueStart);
    const int kind = (registerFlags >> 4) & 3;
    if (kind <= 1)
        return (value[0] & 1) ? "1" : "0";
    const int format = registerFlags & 7;
    // Starts as an empty string, which is what a format without a case or a value too short for
    // its format returns.
    char text[64] = {};
    switch (format) {
    case 0:
        if (value.size() >= 2)
            std::snprintf(text, sizeof text, "%u", static_cast<unsigned>(LoadModbusWord(value, 0)));
        break;
    case 1:
        if (value.size() >= 2) {
            const int firstBit = (registerFlags >> 8) & 15;
            const int width = (registerFlags >> 12) & 15;
            const std::uint16_t field =
                ModbusBitfieldValue(LoadModbusWord(value, 0), firstBit, width, (registerFlags & 8) != 0);
            // Printed as unsigned even after sign extension, so a signed field of -6 shows 65530.
            std::snprintf(text, sizeof text, "%u", static_cast<unsigned>(field));
        }
        break;
    case 4:
    case 5:
        // The bytes 00 01 00 00 show 1 in format 4 and 65536 in format 5.
        if (value.size() >= 4)
            std::snprintf(text, sizeof text, "%d",
                          static_cast<int>(static_cast<std::int32_t>(LoadModbusLong(value, format))));
        break;
    default: break;
    }
    return text;
}

std::optional<float> ModbusReplyFloat(std::uint16_t registerFlags, std::span<const std::uint8_t> payload)
{
    const int kind = (registerFlags >> 4) & 3;
    const int format = registerFlags & 7;
    if (kind <= 1 || format < 6 || payload.size() < kModbusReplyValueStart + 4)
        return std::nullopt;
    // Reinterprets the bits without converting: 3F 80 00 00 is 1.0 in format 7, and format 6
    // carries the same number as 00 00 3F 80.
    return std::bit_cast<float>(LoadModbusLong(payload.subspan(kModbusReplyValueStart), format));
}
