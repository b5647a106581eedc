#pragma once
// The start-stop clock drives its on/off output HIGH for a stretch of time:
// after a delay from being enabled for a time HIGH (seconds), or from an
// absolute start to an absolute stop (the logger's wall clock: seconds
// since 1970 of the local time counted as UTC).

#include "EntryIcon.h"

#include <array>
#include <cstdint>

class IconKindRegistry;

class CSSClockIcon : public CEntryIcon {
public:
    static constexpr std::uint16_t kRecordType = 3;
    static constexpr int kPaletteTypeId = 10011;
    static constexpr int kHeaderLength = 80;
    // Flags at offset 70.
    static constexpr std::uint16_t kAbsolute = 0x8000;
    static constexpr std::uint16_t kResetOnDisable = 0x4000;
    static constexpr std::uint16_t kSuspendWhileDisabled = 0x2000;
    static constexpr std::uint16_t kResetOnLoggerReset = 0x0001;
    static constexpr std::uint16_t kDialogFlags = kAbsolute | kResetOnDisable | kSuspendWhileDisabled
                                                  | kResetOnLoggerReset;

    // The record loader's icon.
    CSSClockIcon();
    // A new clock with its top-left corner at (x, y).
    CSSClockIcon(int x, int y);

    void CreateConnectors() override;
    void InitRecord() override;
    int CheckConnections(bool& whollyUnconnected) override;
    int ConvertRecordHeader(RecordIo& io) override;

    std::uint16_t GetFlags() const { return m_Flags; }
    // Delayed: the delay until HIGH; absolute: the start.
    std::uint32_t GetStart() const { return m_Start; }
    // Delayed: the time HIGH; absolute: the stop.
    std::uint32_t GetStop() const { return m_Stop; }
    void SetTimes(std::uint16_t flags, std::uint32_t start, std::uint32_t stop)
    {
        m_Flags = flags;
        m_Start = start;
        m_Stop = stop;
    }

private:
    std::uint16_t m_Flags = 0;  // offset 70
    std::uint32_t m_Start = 0;  // offset 72
    std::uint32_t m_Stop = 0;   // offset 76
};

void RegisterSSClockIcon(IconKindRegistry& registry);
