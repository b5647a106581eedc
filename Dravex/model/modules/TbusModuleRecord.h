#pragma once
// One module on the logger's module bus (TBus) as the logger describes it in
// its module list: 42 bytes per module, kept exactly as they came.
//
//   0      not used
//   1      module address = bus slot, 0-15
//   2      module type (TbusModuleType)
//   3..5   firmware version: major, minor, patch; FF FF FF = no valid firmware
//   6..9   serial number, unsigned 32-bit, big-endian
//   10..41 module name, not necessarily terminated (the logger's text)

#include "LoggerText.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

enum TbusModuleType : std::uint8_t {
    kTbusIsolatedInput = 0,  // TSIM-7
    kTbusDigitalIo = 1,      // TSIM-2
    kTbusWireless = 2,       // TSIM-3
};

// The operation byte of a module-bus transaction (CxTbTran, CxTbFlash).
enum class TbusModuleCommand : std::uint8_t {
    ReadInfo = 0,
    SetSerialNumber = 6,
    SetName = 7,
    // An answer of the wireless module that nothing uses.
    MeshAnswer = 16,
    ReadStatus = 17,
    // Wireless module: enumerate the mesh nodes; each answer is one node record.
    MeshEnumerate = 18,
    // Wireless module: ping a mesh node by its radio address.
    MeshPingNode = 21,
    ReadCalibration = 28,
};

struct TbusModuleRecord {
    static constexpr std::size_t kSize = 42;
    static constexpr std::size_t kAddressOffset = 1;
    static constexpr std::size_t kTypeOffset = 2;
    static constexpr std::size_t kFirmwareOffset = 3;
    static constexpr std::size_t kSerialOffset = 6;
    static constexpr std::size_t kNameOffset = 10;
    static constexpr std::size_t kNameLength = 32;

    std::array<std::uint8_t, kSize> bytes{};

    std::uint8_t Address() const { return bytes[kAddressOffset]; }
    std::uint8_t Type() const { return bytes[kTypeOffset]; }
    std::array<std::uint8_t, 3> Firmware() const
    {
        return {bytes[kFirmwareOffset], bytes[kFirmwareOffset + 1], bytes[kFirmwareOffset + 2]};
    }
    bool HasValidFirmware() const
    {
        const auto fw = Firmware();
        return !(fw[0] == 0xFF && fw[1] == 0xFF && fw[2] == 0xFF);
    }
    std::uint32_t SerialNumber() const
    {
        const std::uint8_t* s = bytes.data() + kSerialOffset;
        return std::uint32_t{s[0]} << 24 | std::uint32_t{s[1]} << 16 | std::uint32_t{s[2]} << 8 | s[3];
    }
    // Up to the first zero byte, at most 32 characters.
    LoggerText Name() const
    {
        const auto* begin = reinterpret_cast<const char*>(bytes.data()) + kNameOffset;
        return LoggerText::FromField(std::span(begin, kNameLength));
    }

    const std::uint8_t* data() const { return bytes.data(); }
    std::uint8_t* data() { return bytes.data(); }
};

static_assert(sizeof(TbusModuleRecord) == TbusModuleRecord::kSize);
