#pragma once
// Byte-vector helpers for the message tests. Expected payloads are written out
// by hand from the wire layouts; these only glue the pieces together.

#include "messages/RequestPayload.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

// Flag 0 means host order; the expected vectors spell it out little-endian.
static_assert(std::endian::native == std::endian::little, "expected vectors assume a little-endian host");

namespace msgtest {

using Bytes = std::vector<std::uint8_t>;

inline Bytes Cat(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const Bytes& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

// A text field of `width` bytes: the characters, then zeros.
inline Bytes Field(const std::string& text, std::size_t width)
{
    Bytes b(width, 0);
    std::memcpy(b.data(), text.data(), std::min(text.size(), width));
    return b;
}

inline Bytes Text(const std::string& text)
{
    return Bytes(text.begin(), text.end());
}

inline Bytes Zeros(std::size_t n)
{
    return Bytes(n, 0);
}

// n bytes counting up from `first` (wrapping), so that a reversed field shows.
inline Bytes Ramp(std::size_t n, std::uint8_t first = 1)
{
    Bytes b(n);
    for (std::size_t i = 0; i < n; ++i)
        b[i] = static_cast<std::uint8_t>(first + i);
    return b;
}

// `bytes` with the fields at the given (offset, width) reversed: a field as
// big-endian on the wire reads back on a little-endian host.
inline Bytes Reversed(Bytes bytes, std::initializer_list<std::pair<std::size_t, std::size_t>> fields)
{
    for (auto [offset, width] : fields)
        std::reverse(bytes.begin() + static_cast<std::ptrdiff_t>(offset),
                     bytes.begin() + static_cast<std::ptrdiff_t>(offset + width));
    return bytes;
}

// `count` fields of `width` bytes from `offset` on, each reversed.
inline Bytes ReversedRun(Bytes bytes, std::size_t offset, std::size_t count, std::size_t width)
{
    for (std::size_t i = 0; i < count; ++i) {
        auto at = bytes.begin() + static_cast<std::ptrdiff_t>(offset + i * width);
        std::reverse(at, at + static_cast<std::ptrdiff_t>(width));
    }
    return bytes;
}

inline Bytes Of(const comweave::Payload& p)
{
    return Bytes(p.bytes.begin(), p.bytes.begin() + p.length);
}

}  // namespace msgtest
