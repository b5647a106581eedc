#pragma once
// The hardware-present bits of the connected logger: 256 bits in 32 bytes,
// exchanged with the logger unchanged as configuration item 3. Bit n lives
// in byte n / 8 at value 1 << (n % 8).

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

class HardwareBitTable {
public:
    static constexpr int kBytes = 32;
    static constexpr int kBits = kBytes * 8;

    // Copies at most 32 bytes in; the bytes beyond length keep their value.
    void Store(const std::uint8_t* data, int length)
    {
        if (data && length > 0)
            std::memcpy(m_Bytes.data(), data, static_cast<std::size_t>(std::min(length, kBytes)));
    }
    void CopyOut(std::uint8_t* out) const { std::memcpy(out, m_Bytes.data(), kBytes); }
    const std::array<std::uint8_t, kBytes>& Bytes() const { return m_Bytes; }

    bool Test(int bit) const
    {
        return InRange(bit) && (m_Bytes[static_cast<std::size_t>(bit / 8)] & Mask(bit)) != 0;
    }
    void Set(int bit, bool on = true)
    {
        if (!InRange(bit))
            return;
        std::uint8_t& byte = m_Bytes[static_cast<std::size_t>(bit / 8)];
        byte = static_cast<std::uint8_t>(on ? byte | Mask(bit) : byte & ~Mask(bit));
    }
    void Clear(int bit) { Set(bit, false); }

private:
    static bool InRange(int bit) { return bit >= 0 && bit < kBits; }
    static std::uint8_t Mask(int bit) { return static_cast<std::uint8_t>(1u << (bit % 8)); }

    std::array<std::uint8_t, kBytes> m_Bytes{};
};
