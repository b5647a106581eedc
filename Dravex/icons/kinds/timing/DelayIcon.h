#pragma once
// The delay icon follows its on/off input after an on-delay (the input went
// HIGH) and an off-delay (it went LOW), both in 5 ms ticks. Either delay in
// milliseconds puts the net in the millisecond clock mode.

#include "EntryIcon.h"
#include "ShownPeriod.h"

#include <array>
#include <cstdint>

class IconKindRegistry;

class CDelayIcon : public CEntryIcon {
public:
    static constexpr std::uint16_t kRecordType = 264;
    static constexpr int kPaletteTypeId = 10036;
    static constexpr int kHeaderLength = 78;
    static constexpr std::uint32_t kDefaultDelay = 2000;  // ticks: 10 s

    // The record loader's icon.
    CDelayIcon();
    // A new delay with its top-left corner at (x, y).
    CDelayIcon(int x, int y);

    void CreateConnectors() override;
    void InitRecord() override;
    int CheckConnections(bool& whollyUnconnected) override;
    int ConvertRecordHeader(RecordIo& io) override;
    bool UsesMilliseconds() const override;

    // In 5 ms ticks.
    std::uint32_t GetOnDelay() const { return m_OnDelay; }
    std::uint32_t GetOffDelay() const { return m_OffDelay; }
    void SetOnDelay(std::uint32_t ticks) { m_OnDelay = ticks; }
    void SetOffDelay(std::uint32_t ticks) { m_OffDelay = ticks; }
    // As the dialog shows them; a count too large for milliseconds shows 0.
    ShownPeriod GetShownOnDelay() const { return ShowPeriod(m_OnDelay, 0); }
    ShownPeriod GetShownOffDelay() const { return ShowPeriod(m_OffDelay, 0); }

private:
    std::uint32_t m_OnDelay = 0;   // offset 70
    std::uint32_t m_OffDelay = 0;  // offset 74
};

void RegisterDelayIcon(IconKindRegistry& registry);
