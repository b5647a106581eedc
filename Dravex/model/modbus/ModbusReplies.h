#pragma once
// The reply of a Modbus transaction the logger made with an external slave
// for the register test: the value of the register read, after the two
// bytes the logger puts first (function code and byte count).
//
// A register's flags word, as the Modbus icons keep it: bits 0-2 the
// value's format, bit 3 a signed bitfield, bits 4-5 the register's kind (0
// coil and 1 discrete input carry an on/off state, 2 and 3 a number), bits
// 8-11 the bitfield's first bit and bits 12-15 its width.

#include <cstdint>
#include <optional>
#include <span>
#include <string>

// The value as the test shows it, by format: 0 unsigned 16-bit; 1 the
// bitfield as an unsigned 16-bit number (sign-extended when signed); 4 and 5
// signed 32-bit, low or high half first; 2 and 3 nothing, nor 6 and 7, the
// float ModbusReplyFloat reads (the test shows it as a number field does,
// under the user's locale). An on/off register shows "1" or "0" from the
// first value byte. A payload too short for its value shows nothing.
std::string ModbusReplyValueText(std::uint16_t registerFlags, std::span<const std::uint8_t> payload);

// The float of a register of a number in format 6 (low half first) or 7
// (high half first); none for any other register or format, or a payload
// too short for it.
std::optional<float> ModbusReplyFloat(std::uint16_t registerFlags, std::span<const std::uint8_t> payload);

// The bitfield of a 16-bit value: width bits from firstBit, sign-extended
// when signed; a field reaching past bit 15 is the bits from firstBit up.
std::uint16_t ModbusBitfieldValue(std::uint16_t value, int firstBit, int width, bool isSigned);
