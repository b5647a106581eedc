#pragma once
// Byte order of configuration item values. A TSM_CFSET request carries a flag
// byte, the item number byte and the value; a TSM_CFGET reply carries the item
// number as u16 and then the value. Only the items below have integer fields;
// every other item (texts, byte tables) passes unconverted both ways.

#include <cstddef>
#include <cstdint>

namespace comweave {

enum class ConfigItemLayout {
    Untyped,        // passes unconverted
    U32,            // items 0, 8 to 12
    U16,            // items 2, 14, 15, 24, 30 to 35, 38, 41
    TwoU16,         // items 7, 21
    ThreeU16,       // item 18
    RightsMasks,    // item 19: two u32, or nothing
    Calibration,    // item 22: u32, u32, then 22 bytes of text
    PairGroups,     // item 37: 32 u16 (two groups of eight pairs)
    ModbusBlock,    // item 42: u16, u16, 96 bytes, u16
};

ConfigItemLayout LayoutOfConfigItem(unsigned item);

// Whether a CxCfSet value of `length` bytes fits the item's width.
bool ConfigValueLengthFits(unsigned item, std::size_t length);

// A CxCfSet value, host to wire order in place; `length` has passed
// ConfigValueLengthFits.
void ConfigValueToWire(unsigned item, std::uint8_t* value, std::size_t length, bool bigEndian);

// The value of a TSM_CFGET reply (the payload after the item number), wire to
// host order in place, as far as the reply's length allows.
void ConfigReplyValueToHost(unsigned item, std::uint8_t* value, std::size_t length, bool bigEndian);

}  // namespace comweave
