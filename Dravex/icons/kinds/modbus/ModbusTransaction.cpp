#include "ModbusTransaction.h"

#include "ModbusRegister.h"

#include <bit>
#include <charconv>
#include <optional>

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

std::string_view Trimmed(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

template <typename T>
std::optional<T> ParseNumber(std::string_view text)
{
    text = Trimmed(text);
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    T value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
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

ModbusRequestResult ModbusWriteRequest(const ModbusRegisterSetting& reg, std::string_view valueText)
{
    ModbusRequestResult result;
    switch (reg.Kind()) {
    case kModbusDiscreteInput: result.refusal = "Cannot write discrete input register"; return result;
    case kModbusInputRegister: result.refusal = "Cannot write input register"; return result;
    default: break;
    }
    const int format = reg.Format();
    if (reg.Kind() == kModbusHoldingRegister && format == 1) {
        result.refusal = "Cannot write bitfield register";
        return result;
    }
    const bool isFloat = reg.Kind() == kModbusHoldingRegister && format >= 6;
    std::uint32_t bits = 0;
    if (isFloat) {
        const std::optional<float> value = ParseNumber<float>(valueText);
        if (!value) {
            result.refusal = "Please enter a number.";
            return result;
        }
        bits = std::bit_cast<std::uint32_t>(*value);
    } else {
        const std::optional<long long> value = ParseNumber<long long>(valueText);
        if (!value) {
            result.refusal = "Please enter a number.";
            return result;
        }
        bits = static_cast<std::uint32_t>(*value);
    }

    ModbusRequest& request = result.request;
    Put16(request.data, reg.offset);
    if (reg.Kind() == kModbusCoil) {
        request.function = kWriteCoil;
        Put16(request.data, bits != 0 ? kCoilOn : 0);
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
    return result;
}

ModbusRequest ModbusReadBackRequest(const ModbusRegisterSetting& reg, const ModbusRequest& write)
{
    ModbusRequest request{write.function == kWriteCoil ? kReadCoils : kReadHoldingRegisters, {}};
    Put16(request.data, reg.offset);
    Put16(request.data, reg.RegisterCount());
    return request;
}
