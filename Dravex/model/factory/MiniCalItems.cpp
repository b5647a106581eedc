/*
 * Converts the small logger's two reference items between values and raw item bytes. Writing
 * checks the range, reading checks the length.
 */
#include "MiniCalItems.h"

#include "ScaledDecimal.h"

#include <cstring>

// 2.5 V becomes 25000, and ReadMiniReference turns that back into 2.5.
std::optional<std::uint16_t> MiniReferenceValue(double volts)
{
    return ScaleToU16(volts, kMiniReferenceScale);
}

std::array<std::uint8_t, kMiniReferenceCalLength> MiniReferenceCalBytes(float low, float med, float high)
{
    const std::array<float, 3> values{low, med, high};
    std::array<std::uint8_t, kMiniReferenceCalLength> bytes{};
    static_assert(sizeof values == kMiniReferenceCalLength);
    std::memcpy(bytes.data(), values.data(), bytes.size());
    return bytes;
}

std::optional<double> ReadMiniReference(std::span<const std::uint8_t> itemValue)
{
    std::uint16_t reference = 0;
    if (itemValue.size() < sizeof reference)
        return std::nullopt;
    // Copying avoids any alignment demand on the reply's bytes.
    std::memcpy(&reference, itemValue.data(), sizeof reference);
    return reference / kMiniReferenceScale;
}

// Only the length is checked; the floats come back as stored, NaN included.
std::optional<std::array<float, 3>> ReadMiniReferenceCal(std::span<const std::uint8_t> itemValue)
{
    if (itemValue.size() < kMiniReferenceCalLength)
        return std::nullopt;
    std::array<float, 3> values{};
    std::memcpy(values.data(), itemValue.data(), kMiniReferenceCalLength);
    return values;
}
