#pragma once
// The sample-rate clock paces a program net: a trigger pulse on its bottom
// output every sample period, and every alternate period while its one data
// input (the alternate-rate select input) is HIGH. The compile numbers the
// clocks first, each with its own walk, which follows only its enable and
// trigger inputs: a wire into the alternate-rate input makes no dependency.

#include "EntryIcon.h"
#include "ShownPeriod.h"

#include <array>
#include <cstdint>
#include <memory>
#include <span>

class IconKindRegistry;

class CSampleRateClockIcon : public CEntryIcon {
public:
    static constexpr std::uint16_t kRecordType = 2;
    static constexpr int kPaletteTypeId = 10001;
    static constexpr int kHeaderLength = 78;
    static constexpr std::uint32_t kDefaultSamplePeriod = 200;      // ticks: 1 s
    static constexpr std::uint32_t kDefaultAlternatePeriod = 2000;  // ticks: 10 s

    // The record loader's icon.
    CSampleRateClockIcon();
    // A new clock with its top-left corner at (x, y).
    CSampleRateClockIcon(int x, int y);

    void CreateConnectors() override;
    void InitRecord() override;
    // Nothing is ever missing, not even on a clock wired to nothing.
    int CheckConnections(bool& whollyUnconnected) override;
    int ConvertRecordHeader(RecordIo& io) override;
    bool IsSampleRateClock() const override { return true; }
    // Either period in milliseconds.
    bool UsesMilliseconds() const override;

    // The clock's own start of the execution-order walk: the sources of its
    // enable and trigger inputs are numbered first, then the clock.
    void StartExecutionOrder() override;

    // Periods in 5 ms ticks.
    std::uint32_t GetSamplePeriod() const { return m_SamplePeriod; }
    std::uint32_t GetAlternatePeriod() const { return m_AlternatePeriod; }
    void SetSamplePeriod(std::uint32_t ticks) { m_SamplePeriod = ticks; }
    void SetAlternatePeriod(std::uint32_t ticks) { m_AlternatePeriod = ticks; }
    // As the dialog shows them, and set from a value in a unit; false, and
    // nothing changed, when the value does not fit in ticks.
    ShownPeriod GetShownSamplePeriod() const { return ShowPeriod(m_SamplePeriod); }
    ShownPeriod GetShownAlternatePeriod() const { return ShowPeriod(m_AlternatePeriod); }
    bool SetSamplePeriod(std::uint32_t value, int unit) { return PeriodToTicks(value, unit, m_SamplePeriod); }
    bool SetAlternatePeriod(std::uint32_t value, int unit) { return PeriodToTicks(value, unit, m_AlternatePeriod); }

private:
    std::uint32_t m_SamplePeriod = 0;     // offset 70
    std::uint32_t m_AlternatePeriod = 0;  // offset 74
};

// A clock from its stored record; null for a malformed record.
std::unique_ptr<CDravexIcon> ReadSampleRateClockIcon(std::span<const std::uint8_t> record);

void RegisterSampleRateClockIcon(IconKindRegistry& registry);
