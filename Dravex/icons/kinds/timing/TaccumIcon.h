#pragma once
// The stopwatch accumulates the time its on/off input was HIGH and outputs
// it in seconds, minutes or hours.

#include "EntryIcon.h"

#include <array>
#include <cstdint>

class IconKindRegistry;

class CTaccumIcon : public CEntryIcon {
public:
    static constexpr std::uint16_t kRecordType = 271;
    static constexpr int kPaletteTypeId = 10010;
    static constexpr int kHeaderLength = 72;
    // Flags at offset 70.
    static constexpr std::uint16_t kUnitMask = 0xC000;
    static constexpr std::uint16_t kSeconds = 0x4000;
    static constexpr std::uint16_t kMinutes = 0x8000;
    static constexpr std::uint16_t kHours = 0xC000;
    static constexpr std::uint16_t kOutputOnDisable = 0x08;
    static constexpr std::uint16_t kAlwaysSet = 0x04;
    static constexpr std::uint16_t kClearOnEnable = 0x02;
    static constexpr std::uint16_t kClearOnOutput = 0x01;
    static constexpr std::uint16_t kDefaultFlags = kSeconds | kOutputOnDisable | kAlwaysSet | kClearOnOutput;

    // The record loader's icon.
    CTaccumIcon();
    // A new stopwatch at (x, y).
    CTaccumIcon(int x, int y);

    void CreateConnectors() override;
    void InitRecord() override;
    int CheckConnections(bool& whollyUnconnected) override;
    int ConvertRecordHeader(RecordIo& io) override;

    std::uint16_t GetFlags() const { return m_Flags; }
    void SetFlags(std::uint16_t flags) { m_Flags = flags; }
    // "hr", "min" or "sec" by the unit bits of flags.
    static const char* UnitsText(std::uint16_t flags);

private:
    std::uint16_t m_Flags = 0;  // offset 70
};

void RegisterTaccumIcon(IconKindRegistry& registry);
