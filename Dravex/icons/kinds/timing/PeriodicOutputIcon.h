#pragma once
// The periodic output initiator makes a square wave on its on/off output:
// an initial delay, then ON and OFF times (5 ms ticks) repeated a number of
// cycles or without end; while disabled it resets or is suspended.

#include "EntryIcon.h"

#include <array>
#include <cstdint>

class IconKindRegistry;

class CPeriodicOutputIcon : public CEntryIcon {
public:
    static constexpr std::uint16_t kRecordType = 268;
    static constexpr int kPaletteTypeId = 10034;
    static constexpr int kHeaderLength = 86;
    static constexpr std::uint16_t kSuspendWhileDisabled = 0x8000;
    static constexpr std::uint32_t kDefaultTime = 200;  // ticks: 1 s

    struct Timing {
        std::uint16_t flags = 0;
        std::uint32_t delay = kDefaultTime;
        std::uint32_t on = kDefaultTime;
        std::uint32_t off = kDefaultTime;
        std::uint16_t cycles = 0;  // 0: without end

        friend bool operator==(const Timing&, const Timing&) = default;
    };

    // The record loader's icon.
    CPeriodicOutputIcon();
    // A new initiator with its top-left corner at (x, y).
    CPeriodicOutputIcon(int x, int y);

    void CreateConnectors() override;
    void InitRecord() override;
    int CheckConnections(bool& whollyUnconnected) override;
    int ConvertRecordHeader(RecordIo& io) override;

    const Timing& GetTiming() const { return m_Timing; }
    void SetTiming(const Timing& timing) { m_Timing = timing; }

private:
    Timing m_Timing;
};

// A duration of the dialog (hours, minutes, seconds, milliseconds) and its ticks.
struct ClockDuration {
    std::uint32_t hours = 0;
    std::uint32_t minutes = 0;
    std::uint32_t seconds = 0;
    std::uint32_t milliseconds = 0;

    friend bool operator==(const ClockDuration&, const ClockDuration&) = default;
};
ClockDuration SplitTicks(std::uint32_t ticks);
// Milliseconds round to the nearest tick. The parts are those the dialog
// allows (hours to 99), whose sum fits 32 bits.
std::uint32_t DurationTicks(const ClockDuration& duration);

void RegisterPeriodicOutputIcon(IconKindRegistry& registry);
