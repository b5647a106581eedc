#include "ModbusTransaction.h"

#include "ModbusRegister.h"

#include <bit>
#include <limits>

namespace {

enum : std::uint8_t {
    kReadCoils = 1,
    kReadDiscreteInputs = 2,
    kReadHoldingRegisters = 3,
    kReadInputRegisters = 4,
    kWriteCoil = 5,
    kWriteRegister = 6,
    kWriteRegisters = 16,
};

constexpr std::uint16_t kCoilOn = 0xFF00;

void Put16(std::vector<std::uint8_t>& out, std::uint16_t value)
{
    out.push_back(static_cast<std::uint8_t>(value >> 8));
    out.push_back(static_cast<std::uint8_t>(value));
}

}  // namespace

std::uint16_t ModbusRegisterSetting::RegisterCount() const
{
    return IsModbusOnOffKind(Kind()) || Format() <= 3 ? 1 : 2;
}

ModbusRequest ModbusReadRequest(const ModbusRegisterSetting& reg)
{
    static constexpr std::uint8_t kFunctions[] = {kReadCoils, kReadDiscreteInputs, kReadInputRegisters,
                                                  kReadHoldingRegisters};
    ModbusRequest request{kFunctions[reg.Kind()], {}};
    Put16(request.data, reg.offset);
    Put16(request.data, reg.RegisterCount());
    return request;
}

std::string ModbusWriteRefusal(const ModbusRegisterSetting& reg)
{
    switch (reg.Kind()) {
    case kModbusDiscreteInput: return "Cannot write discrete input register";
    case kModbusInputRegister: return "Cannot write input register";
    default: break;
    }
    if (reg.Kind() == kModbusHoldingRegister && reg.Format() == 1)
        return "Cannot write bitfield register";
    return {};
}

bool ModbusWritesFloat(const ModbusRegisterSetting& reg)
{
    return reg.Kind() == kModbusHoldingRegister && reg.Format() >= 6;
}

ModbusWholeRange ModbusWholeValues(const ModbusRegisterSetting& reg)
{
    if (reg.Kind() == kModbusCoil)
        return {std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max()};
    if (reg.RegisterCount() == 1)
        return {std::numeric_limits<std::int16_t>::min(), std::numeric_limits<std::uint16_t>::max()};
    return {std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::uint32_t>::max()};
}

std::optional<ModbusRequest> ModbusWriteRequest(const ModbusRegisterSetting& reg, ModbusWriteValue value)
{
    if (const std::int64_t* whole = std::get_if<std::int64_t>(&value)) {
        const ModbusWholeRange range = ModbusWholeValues(reg);
        if (*whole < range.least || *whole > range.greatest)
            return std::nullopt;
    }
    const bool nonZero = std::visit([](auto number) { return number != 0; }, value);
    const std::uint32_t bits = std::holds_alternative<float>(value)
                                   ? std::bit_cast<std::uint32_t>(std::get<float>(value))
                                   : static_cast<std::uint32_t>(std::get<std::int64_t>(value));
    const int format = reg.Format();
    ModbusRequest request;
    Put16(request.data, reg.offset);
    if (reg.Kind() == kModbusCoil) {
        request.function = kWriteCoil;
        Put16(request.data, nonZero ? kCoilOn : 0);
    } else if (format <= 3) {
        request.function = kWriteRegister;
        Put16(request.data, static_cast<std::uint16_t>(bits));
    } else {
        request.function = kWriteRegisters;
        Put16(request.data, 2);
        request.data.push_back(4);
        const auto high = static_cast<std::uint16_t>(bits >> 16);
        const auto low = static_cast<std::uint16_t>(bits);
        const bool lowFirst = format == 4 || format == 6;
        Put16(request.data, lowFirst ? low : high);
        Put16(request.data, lowFirst ? high : low);
    }
    return request;
}

ModbusRequest ModbusReadBackRequest(const ModbusRegisterSetting& reg, const ModbusRequest& write)
{
    ModbusRequest request{write.function == kWriteCoil ? kReadCoils : kReadHoldingRegisters, {}};
    Put16(request.data, reg.offset);
    Put16(request.data, reg.RegisterCount());
    return request;
}
