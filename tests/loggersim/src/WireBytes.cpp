/*
 * Builds and reads binary messages whose numbers may be in either byte order. The writer appends
 * to one growing buffer and returns itself, so fields are chained in the order they go out. The
 * reader takes an explicit offset each time and keeps no position. On both sides the byte order
 * affects only the 16- and 32-bit numbers.
 */
#include "loggersim/WireBytes.h"

#include <algorithm>

namespace loggersim {

WireWriter& WireWriter::U8(std::uint8_t v)
{
    m_Bytes.push_back(v);
    return *this;
}

WireWriter& WireWriter::U16(std::uint16_t v)
{
    const auto hi = static_cast<std::uint8_t>(v >> 8);
    const auto lo = static_cast<std::uint8_t>(v);
    m_Bytes.push_back(m_BigEndian ? hi : lo);
    m_Bytes.push_back(m_BigEndian ? lo : hi);
    return *this;
}

WireWriter& WireWriter::U32(std::uint32_t v)
{
    for (int i = 0; i < 4; ++i) {
        // For 0x11223344 the shifts 24, 16, 8, 0 give 11 22 33 44 in big-endian order; 0, 8, 16,
        // 24 give 44 33 22 11.
        const int shift = m_BigEndian ? 24 - 8 * i : 8 * i;
        m_Bytes.push_back(static_cast<std::uint8_t>(v >> shift));
    }
    return *this;
}

WireWriter& WireWriter::Raw(std::span<const std::uint8_t> bytes)
{
    m_Bytes.insert(m_Bytes.end(), bytes.begin(), bytes.end());
    return *this;
}

WireWriter& WireWriter::Raw(std::string_view text)
{
    m_Bytes.insert(m_Bytes.end(), text.begin(), text.end());
    return *this;
}

WireWriter& WireWriter::Text(std::string_view text, std::size_t width)
{
    // Since n never exceeds width, the padding count cannot wrap around. A text of width bytes or
    // more is cut and gets no terminating zero.
    const std::size_t n = std::min(text.size(), width);
    m_Bytes.insert(m_Bytes.end(), text.begin(), text.begin() + static_cast<std::ptrdiff_t>(n));
    return Zeros(width - n);
}

WireWriter& WireWriter::Zeros(std::size_t count)
{
    m_Bytes.insert(m_Bytes.end(), count, 0);
    return *this;
}

// An offset past the end reads as 0, so a wider number cut short by the end gets zeros for its
// missing bytes.
std::uint8_t WireReader::U8(std::size_t offset) const
{
    return offset < m_Bytes.size() ? m_Bytes[offset] : 0;
}

std::uint16_t WireReader::U16(std::size_t offset) const
{
    const std::uint16_t a = U8(offset);
    const std::uint16_t b = U8(offset + 1);
    return static_cast<std::uint16_t>(m_BigEndian ? (a << 8) | b : (b << 8) | a);
}

std::uint32_t WireReader::U32(std::size_t offset) const
{
    const std::uint32_t a = U16(offset);
    const std::uint32_t b = U16(offset + 2);
    // Each half is already in the right order, so only the halves swap: little-endian 44 33 22 11
    // gives a = 0x3344, b = 0x1122 and 0x11223344.
    return m_BigEndian ? (a << 16) | b : (b << 16) | a;
}

std::string WireReader::Text(std::size_t offset, std::size_t width) const
{
    std::string text;
    // The end is checked before the byte is read, so an unterminated field stops at its width or
    // at the end of the data.
    for (std::size_t i = 0; i < width && offset + i < m_Bytes.size() && m_Bytes[offset + i] != 0; ++i)
        text.push_back(static_cast<char>(m_Bytes[offset + i]));
    return text;
}

// The result is a view, not a copy, and must not outlive the bytes being read.
std::span<const std::uint8_t> WireReader::From(std::size_t offset) const
{
    return offset < m_Bytes.size() ? m_Bytes.subspan(offset) : std::span<const std::uint8_t>{};
}

Bytes FixedName(std::string_view name, std::size_t width)
{
    Bytes field(width, 0);
    std::copy_n(name.begin(), std::min(name.size(), width), field.begin());
    return field;
}

std::uint32_t Crc32(std::span<const std::uint8_t> bytes)
{
    // The register is returned without a final inversion, so empty input gives 0xFFFFFFFF.
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::uint8_t byte : bytes) {
        // Bits are taken highest first, so the result differs from zlib's crc32, which works
        // lowest bit first.
        crc ^= static_cast<std::uint32_t>(byte) << 24;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
    }
    return crc;
}

}  // namespace loggersim
