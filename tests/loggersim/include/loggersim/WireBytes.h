#pragma once
// Payload fields in the peer's byte order. The peer keeps its own writer and
// reader rather than the library's, so that a byte-order mistake on one side
// is not repeated on the other.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace loggersim {

using Bytes = std::vector<std::uint8_t>;

// Appends fields in wire order: most significant byte first when big-endian.
class WireWriter {
public:
    explicit WireWriter(bool bigEndian) : m_BigEndian(bigEndian) {}

    WireWriter& U8(std::uint8_t v);
    WireWriter& U16(std::uint16_t v);
    WireWriter& U32(std::uint32_t v);
    WireWriter& Raw(std::span<const std::uint8_t> bytes);
    WireWriter& Raw(std::string_view text);
    // A fixed-width text field: the text cut to the width, then zeros.
    WireWriter& Text(std::string_view text, std::size_t width);
    WireWriter& Zeros(std::size_t count);

    std::size_t size() const { return m_Bytes.size(); }
    const Bytes& bytes() const { return m_Bytes; }
    Bytes Take() { return std::move(m_Bytes); }

private:
    bool m_BigEndian;
    Bytes m_Bytes;
};

// Reads fields at offsets. Bytes past the end read as zero, as a logger
// reading a short request out of a cleared buffer would see them.
class WireReader {
public:
    WireReader(std::span<const std::uint8_t> bytes, bool bigEndian) : m_Bytes(bytes), m_BigEndian(bigEndian) {}

    std::size_t size() const { return m_Bytes.size(); }
    bool Has(std::size_t offset, std::size_t count) const { return offset + count <= m_Bytes.size(); }

    std::uint8_t U8(std::size_t offset) const;
    std::uint16_t U16(std::size_t offset) const;
    std::uint32_t U32(std::size_t offset) const;
    // Up to `width` bytes from `offset`, ending at the first zero byte.
    std::string Text(std::size_t offset, std::size_t width) const;
    // The bytes from `offset` to the end (empty past the end).
    std::span<const std::uint8_t> From(std::size_t offset) const;

private:
    std::span<const std::uint8_t> m_Bytes;
    bool m_BigEndian;
};

// Fixed-width name fields (8-byte session names, 12-byte file names) as the
// logger stores them: cut to the width and zero-filled.
Bytes FixedName(std::string_view name, std::size_t width);

// CRC-32 as the custom web bundle and net images use it: polynomial
// 0x04C11DB7, most significant bit first, initial value 0xFFFFFFFF, no
// reflection, no final inversion.
std::uint32_t Crc32(std::span<const std::uint8_t> bytes);

}  // namespace loggersim
