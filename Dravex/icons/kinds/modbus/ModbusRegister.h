#pragma once
// A register of an external Modbus slave as the logger's Modbus icons name
// it: its kind (coil, discrete input, input register, holding register) and
// its offset within the kind, written to the user as one address of the
// classic numbering (1-9999 coils, 10001-19999 discrete inputs, 30001-39999
// input registers, 40001-49999 holding registers).

#include <cstdint>
#include <optional>

enum ModbusRegisterKind : int {
    kModbusCoil = 0,
    kModbusDiscreteInput = 1,
    kModbusInputRegister = 2,
    kModbusHoldingRegister = 3,
};

struct ModbusRegisterAddress {
    int kind = kModbusHoldingRegister;
    std::uint16_t offset = 0;

    bool operator==(const ModbusRegisterAddress&) const = default;
};

// The addresses of the four ranges lie from the first to the last.
inline constexpr std::uint32_t kModbusFirstAddress = 1;
inline constexpr std::uint32_t kModbusLastAddress = 49999;

// The kind and offset of an address; none for an address outside the four
// ranges (0, 10000, 20000 to 30000, 40000, 50000 and up).
std::optional<ModbusRegisterAddress> SplitModbusRegisterAddress(std::uint32_t address);

// The address the user sees for a kind and offset: the kind's base plus
// the offset plus one.
std::uint32_t ModbusRegisterAddressOf(int kind, std::uint16_t offset);

// Coils and discrete inputs carry an on/off state; the registers a number.
inline bool IsModbusOnOffKind(int kind)
{
    return kind == kModbusCoil || kind == kModbusDiscreteInput;
}
