#include "ModbusRegister.h"

#include <array>

namespace {

constexpr std::array<std::uint32_t, 4> kBases = {0, 10000, 30000, 40000};
// Each kind's addresses run from its base plus 1 to its base plus 9999.
constexpr std::uint32_t kRangeLength = 9999;

// The header's first and last address are those of the first and last kind.
static_assert(kModbusFirstAddress == kBases.front() + 1 && kModbusLastAddress == kBases.back() + kRangeLength);

}  // namespace

std::optional<ModbusRegisterAddress> SplitModbusRegisterAddress(std::uint32_t address)
{
    for (int kind = 0; kind < static_cast<int>(kBases.size()); ++kind) {
        const std::uint32_t base = kBases[static_cast<std::size_t>(kind)];
        if (address > base && address - base <= kRangeLength)
            return ModbusRegisterAddress{kind, static_cast<std::uint16_t>(address - base - 1)};
    }
    return std::nullopt;
}

std::uint32_t ModbusRegisterAddressOf(int kind, std::uint16_t offset)
{
    return kBases[static_cast<std::size_t>(kind & 3)] + offset + 1u;
}
