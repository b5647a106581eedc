#pragma once
// The rate of change icon: the derivative of its numeric input over a set
// number of sample intervals (1 to 16), per second, minute, hour or day.

#include "EntryIcon.h"

#include <array>
#include <cstdint>

class IconKindRegistry;

class CRateOfChangeIcon : public CEntryIcon {
public:
    static constexpr std::uint16_t kRecordType = 269;
    static constexpr int kPaletteTypeId = 10024;
    static constexpr int kHeaderLength = 74;
    static constexpr std::uint16_t kDefaultIntervals = 10;
    // The rate unit, bits 14 and 15 of offset 70.
    static constexpr std::uint16_t kPerMinute = 0x4000;
    static constexpr std::uint16_t kPerHour = 0x8000;
    static constexpr std::uint16_t kPerDay = 0xC000;

    // The record loader's icon.
    CRateOfChangeIcon();
    // A new icon with its top-left corner at (x, y).
    CRateOfChangeIcon(int x, int y);

    void CreateConnectors() override;
    void InitRecord() override;
    int CheckConnections(bool& whollyUnconnected) override;
    int ConvertRecordHeader(RecordIo& io) override;

    std::uint16_t GetUnitWord() const { return m_Unit; }
    void SetUnitWord(std::uint16_t word) { m_Unit = word; }
    std::uint16_t GetIntervals() const { return m_Intervals; }
    void SetIntervals(std::uint16_t intervals) { m_Intervals = intervals; }

private:
    std::uint16_t m_Unit = 0;                       // offset 70
    std::uint16_t m_Intervals = kDefaultIntervals;  // offset 72
};

void RegisterRateOfChangeIcon(IconKindRegistry& registry);
