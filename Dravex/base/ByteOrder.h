#pragma once
// Conversion between host order and the big-endian order of the records the
// logger exchanges (icon records, net images, .nt2 records, register files,
// the web bundle image). Comweave passes those bytes through unchanged.
//
// Floating-point values are carried as their bit patterns from the moment the
// bytes are reversed until they are stored, never through a floating-point
// conversion, so every pattern (signalling NaNs and NaN payloads included)
// arrives unchanged.

#include <bit>
#include <cstdint>
#include <cstring>

namespace byte_order_detail {

constexpr bool kHostIsBig = std::endian::native == std::endian::big;

constexpr std::uint16_t swap16(std::uint16_t v) noexcept
{
    return kHostIsBig ? v : static_cast<std::uint16_t>(__builtin_bswap16(v));
}
constexpr std::uint32_t swap32(std::uint32_t v) noexcept
{
    return kHostIsBig ? v : __builtin_bswap32(v);
}
constexpr std::uint64_t swap64(std::uint64_t v) noexcept
{
    return kHostIsBig ? v : __builtin_bswap64(v);
}

}  // namespace byte_order_detail

// 16-bit value as stored big-endian -> host order.
constexpr std::uint16_t FromBigEndian16(std::uint16_t stored) noexcept { return byte_order_detail::swap16(stored); }
// 16-bit host value -> the value to store big-endian.
constexpr std::uint16_t ToBigEndian16(std::uint16_t value) noexcept { return byte_order_detail::swap16(value); }
constexpr std::uint32_t FromBigEndian32(std::uint32_t stored) noexcept { return byte_order_detail::swap32(stored); }
constexpr std::uint32_t ToBigEndian32(std::uint32_t value) noexcept { return byte_order_detail::swap32(value); }
constexpr std::uint64_t FromBigEndian64(std::uint64_t stored) noexcept { return byte_order_detail::swap64(stored); }
constexpr std::uint64_t ToBigEndian64(std::uint64_t value) noexcept { return byte_order_detail::swap64(value); }

// The 32 bits of an IEEE single as stored big-endian -> the float.
constexpr float FromBigEndianFloat(std::uint32_t stored) noexcept
{
    return std::bit_cast<float>(FromBigEndian32(stored));
}
// A float -> the four bytes of its IEEE single representation in big-endian
// order, to be stored as they are.
constexpr std::uint32_t ToBigEndianFloat(float value) noexcept
{
    return ToBigEndian32(std::bit_cast<std::uint32_t>(value));
}
constexpr double FromBigEndianDouble(std::uint64_t stored) noexcept
{
    return std::bit_cast<double>(FromBigEndian64(stored));
}
constexpr std::uint64_t ToBigEndianDouble(double value) noexcept
{
    return ToBigEndian64(std::bit_cast<std::uint64_t>(value));
}

// Reading and writing integers at any byte position of a buffer.
inline std::uint16_t LoadBigEndian16(const void* p) noexcept
{
    std::uint16_t v;
    std::memcpy(&v, p, sizeof v);
    return FromBigEndian16(v);
}
inline std::uint32_t LoadBigEndian32(const void* p) noexcept
{
    std::uint32_t v;
    std::memcpy(&v, p, sizeof v);
    return FromBigEndian32(v);
}
inline std::uint64_t LoadBigEndian64(const void* p) noexcept
{
    std::uint64_t v;
    std::memcpy(&v, p, sizeof v);
    return FromBigEndian64(v);
}
inline void StoreBigEndian16(void* p, std::uint16_t value) noexcept
{
    const std::uint16_t v = ToBigEndian16(value);
    std::memcpy(p, &v, sizeof v);
}
inline void StoreBigEndian32(void* p, std::uint32_t value) noexcept
{
    const std::uint32_t v = ToBigEndian32(value);
    std::memcpy(p, &v, sizeof v);
}
inline void StoreBigEndian64(void* p, std::uint64_t value) noexcept
{
    const std::uint64_t v = ToBigEndian64(value);
    std::memcpy(p, &v, sizeof v);
}

// Files of the program's own (dir.bin) hold little-endian integers.
inline std::uint32_t LoadLittleEndian32(const void* p) noexcept
{
    std::uint32_t v;
    std::memcpy(&v, p, sizeof v);
    return byte_order_detail::kHostIsBig ? __builtin_bswap32(v) : v;
}
inline void StoreLittleEndian32(void* p, std::uint32_t value) noexcept
{
    const std::uint32_t v = byte_order_detail::kHostIsBig ? __builtin_bswap32(value) : value;
    std::memcpy(p, &v, sizeof v);
}
