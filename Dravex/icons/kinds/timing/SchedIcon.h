#pragma once
// The scheduler drives its on/off output HIGH for a time at recurring
// moments between a start and a stop (the logger's wall clock): on a day of
// chosen months, on the n-th weekday of chosen months, on chosen weekdays
// of every n-th week, or every n seconds.

#include "EntryIcon.h"

#include <array>
#include <cstdint>

class IconKindRegistry;

class CSchedIcon : public CEntryIcon {
public:
    static constexpr std::uint16_t kRecordType = 272;
    static constexpr int kPaletteTypeId = 10040;
    static constexpr int kHeaderLength = 90;
    // Schedule kinds, bits 0-1 of byte 86.
    enum Kind : std::uint8_t { kMonthDay = 0, kMonthWeekday = 1, kWeekly = 2, kPeriodic = 3 };
    static constexpr std::uint8_t kKindMask = 0x03;
    static constexpr std::uint8_t kMaintainOverReset = 0x80;

    // The fields at offsets 70 to 88.
    struct Schedule {
        std::uint32_t start = 0;
        std::uint32_t stop = 0;
        std::uint32_t highSeconds = 10;
        // Kinds 0 to 2: n (day, week of the month, weeks); kind 3: the period in seconds.
        std::uint32_t repeat = 0;
        std::uint8_t kindFlags = kWeekly;
        std::uint8_t weekdays = 0x02;  // bit 0 Sunday: Monday
        std::uint16_t months = 0x0001;  // bit 0 January

        Kind GetKind() const { return static_cast<Kind>(kindFlags & kKindMask); }
        friend bool operator==(const Schedule&, const Schedule&) = default;
    };

    // The record loader's icon.
    CSchedIcon();
    // A new scheduler with its top-left corner at (x, y).
    CSchedIcon(int x, int y);

    void CreateConnectors() override;
    void InitRecord() override;
    int CheckConnections(bool& whollyUnconnected) override;
    int ConvertRecordHeader(RecordIo& io) override;

    const Schedule& GetSchedule() const { return m_Schedule; }
    void SetSchedule(const Schedule& schedule) { m_Schedule = schedule; }

private:
    Schedule m_Schedule;
};

// What the scheduler's dialog holds when OK is pressed.
struct SchedEntries {
    enum Frequency { kMonthly = 0, kWeekly = 1, kPeriodic = 2 };
    int frequency = kWeekly;
    // The number chosen after "Every:"; 0 when none is.
    std::uint32_t n = 1;
    // Monthly: 0 "Day", 1 to 7 Sunday to Saturday; periodic: the unit, 0 seconds to 3 days.
    int choice = 0;
    // The ticked boxes in the frequency's layout: weekdays, months, or 0 when periodic.
    std::uint16_t mask = 0;
    std::uint32_t start = 0;
    std::uint32_t stop = 0;
    std::uint32_t highValue = 0;
    int highUnit = 0;  // 0 seconds to 3 days
    bool maintain = false;
};

// Seconds of the units 0 (seconds) to 3 (days).
std::uint32_t ScheduleUnitSeconds(int unit);

// The first of the dialog's refusals of the entries, in their order; null
// when there is none.
const char* RefuseSchedule(const SchedEntries& entries);

// The fields the entries store over those the icon held: the fields a kind
// leaves alone keep what they held.
CSchedIcon::Schedule BuildSchedule(const CSchedIcon::Schedule& held, const SchedEntries& entries);

void RegisterSchedIcon(IconKindRegistry& registry);
