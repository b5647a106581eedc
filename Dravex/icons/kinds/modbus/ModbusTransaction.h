#pragma once
// One Modbus transaction that the logger performs for the register test:
// the function code and request data for reading or writing the register a
// Modbus slave register icon names (the value of the logger's reply is read
// by ModbusReplyValueText, model/modbus). The request data follow the slave address, option byte and
// function code of the logger's transaction message; Modbus numbers go
// most significant byte first whatever the link's byte order.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// What the test needs of the icon's record: flags (format, sign, kind,
// bitfield), register offset and slave address.
struct ModbusRegisterSetting {
    std::uint16_t flags = 0;
    std::uint16_t offset = 0;
    std::uint16_t slave = 0;

    int Kind() const { return (flags >> 4) & 3; }
    int Format() const { return flags & 7; }
    // 2 for the 32-bit formats, else 1; an on/off register is one.
    std::uint16_t RegisterCount() const;
};

struct ModbusRequest {
    std::uint8_t function = 0;
    std::vector<std::uint8_t> data;

    bool operator==(const ModbusRequest&) const = default;
};

// A request, or the reason it cannot be made (nothing is sent then).
struct ModbusRequestResult {
    ModbusRequest request;
    std::string refusal;  // empty when the request stands
};

// Reading: function 1, 2, 4 or 3 by kind; the offset and the register count.
ModbusRequest ModbusReadRequest(const ModbusRegisterSetting& reg);

// Writing the typed value. Refused: discrete inputs ("Cannot write discrete
// input register"), input registers ("Cannot write input register"), the
// bitfield format ("Cannot write bitfield register", it has no value bytes)
// and a value that is no number. A coil takes function 5 with 0xFF00 for a
// non-zero value and 0 for zero; a holding register function 6 (16-bit
// integer, the value cut to 16 bits) or 16 with two registers (the 32-bit
// formats, low half first for codes 4 and 6).
ModbusRequestResult ModbusWriteRequest(const ModbusRegisterSetting& reg, std::string_view valueText);

// The read that follows a write at once: the register read back.
ModbusRequest ModbusReadBackRequest(const ModbusRegisterSetting& reg, const ModbusRequest& write);
