#pragma once
// The small logger's (VU-Vaze) calibration items: item 15, its 2.5 V
// reference in volts × 10000 (u16), and item 43, three reference
// calibration values (low, med, high) as 32-bit floats in host order, which
// the comms library passes as they are both ways.

#include <array>
#include <cstdint>
#include <optional>
#include <span>

constexpr std::uint8_t kMiniReferenceItem = 15;
constexpr std::uint8_t kMiniReferenceCalItem = 43;
// Volts to the item's unit.
constexpr double kMiniReferenceScale = 10000.0;
constexpr std::size_t kMiniReferenceCalLength = 12;

// The reference in the item's unit, truncated; none when it does not fit
// 16 bits once scaled (6.5536 V or more, or below 0).
std::optional<std::uint16_t> MiniReferenceValue(double volts);

// The item's 12 bytes: low, med and high, host order.
std::array<std::uint8_t, kMiniReferenceCalLength> MiniReferenceCalBytes(float low, float med, float high);

// The values read back in an item reply (ReadFactoryItemReply): the
// reference in volts from the item's first two bytes; the three values from
// its first twelve. None when the item is shorter.
std::optional<double> ReadMiniReference(std::span<const std::uint8_t> itemValue);
std::optional<std::array<float, 3>> ReadMiniReferenceCal(std::span<const std::uint8_t> itemValue);
