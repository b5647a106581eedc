#pragma once
// One probe point of the open net as real-time trending takes it: a row of
// a table the caller owns, 36 bytes, fields in this order.

#include <array>
#include <cstddef>
#include <cstdint>

struct ProbePointEntry {
    static constexpr std::size_t kNameLength = 22;
    static constexpr std::size_t kUnitsLength = 10;
    // Data types: how the probe's values are read.
    static constexpr std::uint8_t kOnOff = 0;
    static constexpr std::uint8_t kWholeNumber = 1;
    static constexpr std::uint8_t kDecimal = 2;

    std::uint16_t id = 0;  // the probe icon's
    std::array<char, kNameLength> name{};    // NUL-terminated
    std::array<char, kUnitsLength> units{};  // of the source output, NUL-terminated
    std::uint8_t flags = 0;  // the source output's flag byte
    std::uint8_t dataType = kOnOff;
};

static_assert(sizeof(ProbePointEntry) == 36);
static_assert(offsetof(ProbePointEntry, name) == 2 && offsetof(ProbePointEntry, units) == 24 &&
              offsetof(ProbePointEntry, flags) == 34 && offsetof(ProbePointEntry, dataType) == 35);
