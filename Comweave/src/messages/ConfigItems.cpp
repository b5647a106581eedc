#include "messages/ConfigItems.h"

#include "messages/WireOrder.h"

#include <algorithm>

namespace comweave {

namespace {

constexpr std::size_t kPairGroupWords = 32;
constexpr std::size_t kModbusLastWordOffset = 100;  // after u16, u16 and 96 bytes
constexpr std::size_t kModbusBlockLength = 102;

void ReorderU16s(std::uint8_t* value, std::size_t count, bool bigEndian)
{
    for (std::size_t i = 0; i < count; ++i)
        ReorderU16(value + 2 * i, bigEndian);
}

void ReorderU32s(std::uint8_t* value, std::size_t count, bool bigEndian)
{
    for (std::size_t i = 0; i < count; ++i)
        ReorderU32(value + 4 * i, bigEndian);
}

}  // namespace

ConfigItemLayout LayoutOfConfigItem(unsigned item)
{
    switch (item) {
    case 0: case 8: case 9: case 10: case 11: case 12:
        return ConfigItemLayout::U32;
    case 2: case 14: case 15: case 24: case 30: case 31: case 32: case 33: case 34: case 35: case 38: case 41:
        return ConfigItemLayout::U16;
    case 7: case 21:
        return ConfigItemLayout::TwoU16;
    case 18:
        return ConfigItemLayout::ThreeU16;
    case 19:
        return ConfigItemLayout::RightsMasks;
    case 22:
        return ConfigItemLayout::Calibration;
    case 37:
        return ConfigItemLayout::PairGroups;
    case 42:
        return ConfigItemLayout::ModbusBlock;
    default:
        return ConfigItemLayout::Untyped;
    }
}

bool ConfigValueLengthFits(unsigned item, std::size_t length)
{
    switch (LayoutOfConfigItem(item)) {
    case ConfigItemLayout::U32:
    case ConfigItemLayout::TwoU16:
        return length == 4;
    case ConfigItemLayout::U16:
        return length == 2;
    case ConfigItemLayout::ThreeU16:
        return length == 6;
    case ConfigItemLayout::RightsMasks:
        return length == 8 || length == 0;  // nothing: passwords on
    case ConfigItemLayout::Calibration:
        return length == 30;
    case ConfigItemLayout::Untyped:
    case ConfigItemLayout::PairGroups:
    case ConfigItemLayout::ModbusBlock:
        return true;
    }
    return true;
}

void ConfigValueToWire(unsigned item, std::uint8_t* value, std::size_t length, bool bigEndian)
{
    switch (LayoutOfConfigItem(item)) {
    case ConfigItemLayout::U32:
        ReorderU32(value, bigEndian);
        break;
    case ConfigItemLayout::U16:
        ReorderU16(value, bigEndian);
        break;
    case ConfigItemLayout::TwoU16:
        ReorderU16s(value, 2, bigEndian);
        break;
    case ConfigItemLayout::ThreeU16:
        ReorderU16s(value, 3, bigEndian);
        break;
    case ConfigItemLayout::RightsMasks:
        ReorderU32s(value, length / 4, bigEndian);
        break;
    case ConfigItemLayout::Calibration:
        ReorderU32s(value, 2, bigEndian);
        break;
    case ConfigItemLayout::PairGroups:
        // The groups go as far as the caller's value reaches.
        ReorderU16s(value, std::min(length / 2, kPairGroupWords), bigEndian);
        break;
    case ConfigItemLayout::ModbusBlock:
        if (length >= 4)
            ReorderU16s(value, 2, bigEndian);
        if (length >= kModbusLastWordOffset + 2)
            ReorderU16(value + kModbusLastWordOffset, bigEndian);
        break;
    case ConfigItemLayout::Untyped:
        break;
    }
}

void ConfigReplyValueToHost(unsigned item, std::uint8_t* value, std::size_t length, bool bigEndian)
{
    switch (LayoutOfConfigItem(item)) {
    case ConfigItemLayout::U32:
        if (length >= 4)
            ReorderU32(value, bigEndian);
        break;
    case ConfigItemLayout::U16:
        if (length >= 2)
            ReorderU16(value, bigEndian);
        break;
    case ConfigItemLayout::TwoU16:
        if (length >= 4)
            ReorderU16s(value, 2, bigEndian);
        break;
    case ConfigItemLayout::ThreeU16:
        if (length >= 6)
            ReorderU16s(value, 3, bigEndian);
        break;
    case ConfigItemLayout::RightsMasks:
        ReorderU32s(value, length / 4, bigEndian);
        break;
    case ConfigItemLayout::Calibration:
        if (length >= 30)
            ReorderU32s(value, 2, bigEndian);
        break;
    case ConfigItemLayout::PairGroups:
        if (length >= 2 * kPairGroupWords)
            ReorderU16s(value, kPairGroupWords, bigEndian);
        break;
    case ConfigItemLayout::ModbusBlock:
        if (length >= 4)
            ReorderU16s(value, 2, bigEndian);
        // The last word only when the reply is exactly the whole block.
        if (length == kModbusBlockLength)
            ReorderU16(value + kModbusLastWordOffset, bigEndian);
        break;
    case ConfigItemLayout::Untyped:
        break;
    }
}

}  // namespace comweave
