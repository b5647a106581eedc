#pragma once
// One class for two palette entries measuring between two trigger pulses:
// the time integral integrates a numeric rate (per second, minute, hour or
// day), the duty cycle outputs the part of the period an on/off input was
// HIGH (or LOW), in percent or as a fraction. Bit 0x0800 of the flags tells
// them apart in the record.

#include "EntryIcon.h"

#include <array>
#include <cstdint>

class IconKindRegistry;

class CDCintIcon : public CEntryIcon {
public:
    static constexpr std::uint16_t kRecordType = 267;
    static constexpr int kIntegralPaletteTypeId = 10023;
    static constexpr int kDutyCyclePaletteTypeId = 10025;
    static constexpr int kHeaderLength = 72;
    // Flags at offset 70.
    static constexpr std::uint16_t kIntegral = 0x0800;
    static constexpr std::uint16_t kRateMask = 0xC000;  // per second, minute, hour, day
    static constexpr int kRateShift = 14;
    static constexpr std::uint16_t kMeasureLow = 0x2000;
    static constexpr std::uint16_t kPercent = 0x1000;

    // The record loader's icon; its variant comes from the record's flags.
    CDCintIcon() = default;
    // A new time integral (10023) or duty cycle (10025) at (x, y).
    CDCintIcon(int x, int y, int paletteTypeId);

    void SetVariantFlags(std::uint16_t flags) override;
    void CreateConnectors() override;
    void InitRecord() override;
    int CheckConnections(bool& whollyUnconnected) override;
    int ConvertRecordHeader(RecordIo& io) override;

    bool IsIntegral() const { return m_PaletteTypeId != kDutyCyclePaletteTypeId; }
    std::uint16_t GetFlags() const { return m_Flags; }
    void SetFlags(std::uint16_t flags) { m_Flags = flags; }

private:
    std::uint16_t m_Flags = 0;  // offset 70
};

// The stored kind and the two palette entries.
void RegisterDCintIcons(IconKindRegistry& registry);
