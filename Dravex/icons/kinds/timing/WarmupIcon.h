#pragma once
// The warm-up icon forces its on/off output HIGH at once on a trigger pulse
// and passes the pulse on (its bottom output) only after the warm-up time,
// in 5 ms ticks: time for a sensor to power up before it is read. A time in
// milliseconds puts the net in the millisecond clock mode.

#include "EntryIcon.h"
#include "ShownPeriod.h"

#include <array>
#include <cstdint>

class IconKindRegistry;

class CWarmupIcon : public CEntryIcon {
public:
    static constexpr std::uint16_t kRecordType = 266;
    static constexpr int kPaletteTypeId = 10035;
    static constexpr int kHeaderLength = 74;
    static constexpr std::uint32_t kDefaultTime = 2000;  // ticks: 10 s

    // The record loader's icon.
    CWarmupIcon();
    // A new warm-up with its top-left corner at (x, y).
    CWarmupIcon(int x, int y);

    void CreateConnectors() override;
    void InitRecord() override;
    int CheckConnections(bool& whollyUnconnected) override;
    int ConvertRecordHeader(RecordIo& io) override;
    bool UsesMilliseconds() const override;

    std::uint32_t GetTime() const { return m_Time; }
    void SetTime(std::uint32_t ticks) { m_Time = ticks; }
    // As the dialog shows it: its list ends at hours, so a whole number of
    // days shows in hours; a count too large for milliseconds shows 0.
    ShownPeriod GetShownTime() const;

private:
    std::uint32_t m_Time = 0;  // offset 70
};

void RegisterWarmupIcon(IconKindRegistry& registry);
