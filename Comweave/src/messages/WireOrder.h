#pragma once
// Multi-byte fields of payloads travel big-endian when the link's endian flag
// is set and in host order otherwise. Turning a field from host to wire order
// and back is the same swap. Fields sit at any offset, so they are read and
// written bytewise, never through a cast pointer.

#include <bit>
#include <cstdint>
#include <cstring>

namespace comweave {

constexpr bool SwapsOnWire(bool bigEndian)
{
    return bigEndian && std::endian::native == std::endian::little;
}

inline std::uint16_t LoadU16(const std::uint8_t* at)
{
    std::uint16_t v;
    std::memcpy(&v, at, sizeof v);
    return v;
}

inline std::uint32_t LoadU32(const std::uint8_t* at)
{
    std::uint32_t v;
    std::memcpy(&v, at, sizeof v);
    return v;
}

inline void StoreU16(std::uint8_t* at, std::uint16_t v)
{
    std::memcpy(at, &v, sizeof v);
}

inline void StoreU32(std::uint8_t* at, std::uint32_t v)
{
    std::memcpy(at, &v, sizeof v);
}

// Host value <-> wire value.
constexpr std::uint16_t WireOrder16(std::uint16_t v, bool bigEndian)
{
    return SwapsOnWire(bigEndian) ? static_cast<std::uint16_t>((v << 8) | (v >> 8)) : v;
}

constexpr std::uint32_t WireOrder32(std::uint32_t v, bool bigEndian)
{
    return SwapsOnWire(bigEndian)
               ? (v << 24) | ((v & 0xFF00u) << 8) | ((v >> 8) & 0xFF00u) | (v >> 24)
               : v;
}

// The field at `at` turned in place between wire and host order.
inline void ReorderU16(std::uint8_t* at, bool bigEndian)
{
    StoreU16(at, WireOrder16(LoadU16(at), bigEndian));
}

inline void ReorderU32(std::uint8_t* at, bool bigEndian)
{
    StoreU32(at, WireOrder32(LoadU32(at), bigEndian));
}

}  // namespace comweave
