#pragma once
// The logger's 120-byte state record, the reply to the state request, as
// Comweave hands it over: the 32-bit fields at 44, 48, 52, 56, 104, 108 and
// 112 already in the host's order, every other byte as the logger sent it.

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>

struct LoggerState {
    static constexpr std::size_t kSize = 120;
    static constexpr std::uint32_t kEnabledBit = 0x80000000u;  // of the status word

    std::array<std::uint8_t, kSize> bytes{};

    // Empty for a payload shorter than the record; a longer one is cut.
    static std::optional<LoggerState> FromPayload(std::span<const std::uint8_t> payload)
    {
        if (payload.size() < kSize)
            return std::nullopt;
        LoggerState state;
        std::memcpy(state.bytes.data(), payload.data(), kSize);
        return state;
    }

    std::uint32_t U32(std::size_t offset) const
    {
        std::uint32_t v = 0;
        std::memcpy(&v, bytes.data() + offset, sizeof v);
        return v;
    }

    // The logger's version: the hardware family in bits 24-31, the firmware
    // version in bits 16-23, 8-15 and 0-7. Also the interface version the
    // logger requires of the programs.
    std::uint32_t Version() const { return U32(44); }
    std::uint8_t Family() const { return static_cast<std::uint8_t>(Version() >> 24); }
    std::uint32_t Status() const { return U32(48); }
    bool IsEnabled() const { return (Status() & kEnabledBit) != 0; }
    // The logger's clock: seconds since 1970 of its local wall time.
    std::uint32_t Clock() const { return U32(52); }
};
