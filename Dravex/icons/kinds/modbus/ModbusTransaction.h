#pragma once
// One Modbus transaction that the logger performs for the register test:
// the function code and request data for reading or writing the register a
// Modbus slave register icon names (the value of the logger's reply is read
// by ModbusReplyValueText, model/modbus). The request data follow the slave address, option byte and
// function code of the logger's transaction message; Modbus numbers go
// most significant byte first whatever the link's byte order.

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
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

// Reading: function 1, 2, 4 or 3 by kind; the offset and the register count.
ModbusRequest ModbusReadRequest(const ModbusRegisterSetting& reg);

// Why the register cannot be written, nothing sent: discrete inputs
// ("Cannot write discrete input register"), input registers ("Cannot write
// input register") and the bitfield format ("Cannot write bitfield
// register", it has no value bytes); empty when it can be.
std::string ModbusWriteRefusal(const ModbusRegisterSetting& reg);

// Whether the register takes a float (a holding register of format 6 or 7);
// every other takes a whole number.
bool ModbusWritesFloat(const ModbusRegisterSetting& reg);

// The value of a write, read from what the user typed as every number field
// reads it (common/edits/NumberEdit.h, in the dialog): a float for a float
// register, else a whole number.
using ModbusWriteValue = std::variant<std::int64_t, float>;

// The whole numbers a register that takes one holds, least to greatest: a
// coil any (on for one not zero); a 16-bit register -32768 to 65535 and a
// 32-bit one -2^31 to 2^32 - 1, what either sign convention can mean, as
// the register's sign is the device's to know.
struct ModbusWholeRange {
    std::int64_t least;
    std::int64_t greatest;
};
ModbusWholeRange ModbusWholeValues(const ModbusRegisterSetting& reg);

// Writing the value to a register that can be written. A coil takes
// function 5 with 0xFF00 for a non-zero value and 0 for zero; a holding
// register function 6 (16-bit integer) or 16 with two registers (the
// 32-bit formats, low half first for codes 4 and 6), the float's bits or
// the whole number's. None for a whole number outside ModbusWholeValues:
// it is never cut to the register's bits.
std::optional<ModbusRequest> ModbusWriteRequest(const ModbusRegisterSetting& reg, ModbusWriteValue value);

// The read that follows a write at once: the register read back.
ModbusRequest ModbusReadBackRequest(const ModbusRegisterSetting& reg, const ModbusRequest& write);
