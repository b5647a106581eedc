#pragma once
// The warning icon forces its on/off output HIGH while any system condition
// the user chose is detected: memory a given percentage full, the net
// falling behind, a low RAM battery, a power failure cycle, a system reset,
// a runtime error or a module-bus communication error. Its record holds
// two output entries; the second, for an inverted output the icon never
// shows, is never wired.

#include "EntryIcon.h"

#include <array>
#include <cstdint>
#include <memory>
#include <span>

class IconKindRegistry;

class CWarningIcon final : public CEntryIcon {
public:
    static constexpr std::uint16_t kRecordType = 65;
    static constexpr int kPaletteTypeId = 10016;
    static constexpr int kHeaderLength = 74;
    static constexpr std::uint8_t kDefaultPercentage = 50;
    // Conditions (offset 70).
    static constexpr std::uint16_t kMemoryFull = 0x8000;
    static constexpr std::uint16_t kFallingBehind = 0x4000;
    static constexpr std::uint16_t kBatteryLow = 0x2000;
    static constexpr std::uint16_t kPowerFailure = 0x1000;
    static constexpr std::uint16_t kSystemReset = 0x0800;
    static constexpr std::uint16_t kRuntimeError = 0x0400;
    static constexpr std::uint16_t kTbusError = 0x0200;

    // The record loader's icon.
    CWarningIcon();
    // A new icon at (x, y): no condition, 50 percent.
    CWarningIcon(int x, int y);

    void CreateConnectors() override;
    void InitRecord() override;
    int CheckConnections(bool& whollyUnconnected) override;
    int ConvertRecordHeader(RecordIo& io) override;

    std::uint16_t GetConditions() const { return m_Conditions; }
    std::uint8_t GetPercentage() const { return m_Percentage; }
    void SetConditions(std::uint16_t conditions) { m_Conditions = conditions; }
    void SetPercentage(std::uint8_t percentage) { m_Percentage = percentage; }

private:
    std::uint16_t m_Conditions = 0;  // offset 70
    std::uint8_t m_Percentage = 0;   // 72
    std::uint8_t m_Reserved = 0;     // 73
};

std::unique_ptr<CDravexIcon> ReadWarningIcon(std::span<const std::uint8_t> record);

void RegisterWarningIcon(IconKindRegistry& registry);
