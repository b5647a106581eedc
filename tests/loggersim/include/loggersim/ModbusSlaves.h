#pragma once
// The external Modbus slaves that the simulated logger reaches on its own
// Modbus link when a program asks it for a Modbus transaction (TSM_MBTRAN).
// Tests fill in the slaves, by address, with the coils, discrete inputs,
// input registers and holding registers they have; a register that is not
// listed does not exist.

#include "loggersim/WireBytes.h"

#include <cstdint>
#include <map>
#include <vector>

namespace loggersim {

struct ModbusSlave {
    std::map<std::uint16_t, bool> coils;
    std::map<std::uint16_t, bool> discreteInputs;
    std::map<std::uint16_t, std::uint16_t> inputRegisters;
    std::map<std::uint16_t, std::uint16_t> holdingRegisters;
    // The slave never answers: neither does the logger.
    bool silent = false;
};

struct ModbusTransaction {
    std::uint32_t slave = 0;
    std::uint8_t option = 0;
    std::uint8_t function = 0;
    Bytes data;  // as received: the pad byte of an odd payload included
};

struct ModbusLink {
    std::map<std::uint32_t, ModbusSlave> slaves;
    // Every transaction asked for, in order.
    std::vector<ModbusTransaction> transactions;
};

// Error codes of a refused transaction (the payload's first word): the
// Modbus exception codes, and the gateway's for a slave that is not there.
constexpr std::uint16_t kModbusIllegalFunction = 0x0001;
constexpr std::uint16_t kModbusIllegalAddress = 0x0002;
constexpr std::uint16_t kModbusIllegalValue = 0x0003;
constexpr std::uint16_t kModbusNoSlave = 0x000B;

}  // namespace loggersim
