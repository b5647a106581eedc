#pragma once
// One node of the wireless mesh behind a TSIM-3 module, as the module sends
// it after the two header bytes of an enumeration answer: 51 bytes, every
// field read byte by byte.
//
//   0       node number: the table row and the store slot
//   1       not used
//   2..9    modem address, the radio's 64-bit address, first byte first
//   10..13  firmware version; byte 10 is also the module type
//   14..27  not used
//   28      mesh id
//   29      second node id
//   30..50  node name, up to the first zero byte

#include "LoggerText.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

struct MeshNodeInfo {
    static constexpr std::size_t kSize = 51;
    static constexpr std::size_t kNodeOffset = 0;
    static constexpr std::size_t kModemAddressOffset = 2;
    static constexpr std::size_t kModemAddressLength = 8;
    static constexpr std::size_t kFirmwareOffset = 10;
    static constexpr std::size_t kMeshIdOffset = 28;
    static constexpr std::size_t kSecondNodeIdOffset = 29;
    static constexpr std::size_t kNameOffset = 30;
    static constexpr std::size_t kNameLength = 21;

    std::array<std::uint8_t, kSize> bytes{};

    std::uint8_t NodeNumber() const { return bytes[kNodeOffset]; }
    std::span<const std::uint8_t, kModemAddressLength> ModemAddress() const
    {
        return std::span<const std::uint8_t, kModemAddressLength>(bytes.data() + kModemAddressOffset,
                                                                  kModemAddressLength);
    }
    std::array<std::uint8_t, 4> Firmware() const
    {
        const std::uint8_t* f = bytes.data() + kFirmwareOffset;
        return {f[0], f[1], f[2], f[3]};
    }
    std::uint8_t ModuleType() const { return bytes[kFirmwareOffset]; }
    std::uint8_t MeshId() const { return bytes[kMeshIdOffset]; }
    std::uint8_t SecondNodeId() const { return bytes[kSecondNodeIdOffset]; }
    // The logger's text up to the first zero byte or the end of the field.
    LoggerText Name() const
    {
        const auto* begin = reinterpret_cast<const char*>(bytes.data()) + kNameOffset;
        return LoggerText::FromField(std::span(begin, kNameLength));
    }
};

static_assert(sizeof(MeshNodeInfo) == MeshNodeInfo::kSize);

// The node record of a wireless module's enumeration answer: byte 1 of the
// payload names the operation (18), the record follows the two header
// bytes. None for another operation or for a payload that cannot hold the
// whole record; bytes past it are not read.
std::optional<MeshNodeInfo> ReadMeshNodeReply(std::span<const std::uint8_t> payload);
