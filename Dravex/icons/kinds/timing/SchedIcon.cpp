/*
 * Builds the scheduler icon, maps its schedule onto the stored record and turns dialog entries
 * into a schedule. RefuseSchedule judges the entries and BuildSchedule converts them without
 * checking, so entries should pass the first before they reach the second. The meaning of the
 * mask, count and choice entries depends on the frequency, and so does which schedule fields are
 * written.
 */
#include "SchedIcon.h"

#include "IconKindRegistry.h"
#include "StoredIconReader.h"

namespace {

constexpr const char* kSchedDefaultName = "Sched";
constexpr std::uint32_t kSchedNumber = 1;

}  // namespace

CSchedIcon::CSchedIcon()
{
    m_PaletteTypeId = kPaletteTypeId;
    m_MinDataInputs = 0;
    m_KindName = kSchedDefaultName;
}

CSchedIcon::CSchedIcon(int x, int y) : CSchedIcon()
{
    SetupIcon(x, y, 0, 1, m_InputEntries.data(), m_OutputEntries.data(), kRecordType, false, true, false,
              kSchedDefaultName);
    m_Schedule = Schedule{};
}

void CSchedIcon::CreateConnectors()
{
    // Data input slot 0 exists, hidden, and is never counted.
    m_Inputs[0] = CInput(CConnector::kRoleInput, false, false, GetConnectorAnchor(1, 1, CConnector::kRoleInput),
                         kSchedNumber, this);
    m_Outputs[0] = COutput(CConnector::kRoleOutput, true, false, GetConnectorAnchor(1, 1, CConnector::kRoleOutput),
                           CConnector::kTrigger, this);
}

void CSchedIcon::InitRecord()
{
    m_Record.length = kHeaderLength;
    CreateConnectors();
}

int CSchedIcon::CheckConnections(bool& whollyUnconnected)
{
    return GetMissingConnections(whollyUnconnected, false, false, 0, true, false);
}

int CSchedIcon::ConvertRecordHeader(RecordIo& io)
{
    // Four 4-byte values, two single bytes and one 2-byte mask make 20 bytes; their order is the
    // stored format.
    io.U32(m_Schedule.start);
    io.U32(m_Schedule.stop);
    io.U32(m_Schedule.highSeconds);
    io.U32(m_Schedule.repeat);
    io.U8(m_Schedule.kindFlags);
    io.U8(m_Schedule.weekdays);
    io.U16(m_Schedule.months);
    return kHeaderLength;
}

std::uint32_t ScheduleUnitSeconds(int unit)
{
    constexpr std::uint32_t kSeconds[] = {1, 60, 3600, 86400};
    // Units 0 to 3 are seconds, minutes, hours and days; an index outside that range counts as
    // seconds.
    return unit >= 0 && unit < 4 ? kSeconds[unit] : 1;
}

// Returns the message for the first rule broken, or null when the entries are acceptable, so the
// order of the tests decides which message is shown.
const char* RefuseSchedule(const SchedEntries& e)
{
    // Bit 0 stands for January, so February is bit 1, and April, June, September and November are
    // bits 3, 5, 8 and 10.
    constexpr std::uint16_t kFebruary = 1u << 1;
    constexpr std::uint16_t kThirtyDayMonths = (1u << 3) | (1u << 5) | (1u << 8) | (1u << 10);
    if (e.frequency == SchedEntries::kWeekly && e.mask == 0)
        return "At least one day of the week must be selected";
    if (e.frequency == SchedEntries::kMonthly && e.mask == 0)
        return "At least one month must be selected";
    // Equal times are refused too, as the schedule would cover no time.
    if (e.stop <= e.start)
        return "Stop Time must be set to a time that is later than the start time.";
    if ((e.mask & kFebruary) && e.n > 29)
        return "February never has more than 29 days.";
    if (e.n == 31 && (e.mask & kThirtyDayMonths))
        return "April, June, September and November only have 30 days.";
    if (e.highValue == 0)
        return "HIGH time must be greater than zero.";
    return nullptr;
}

CSchedIcon::Schedule BuildSchedule(const CSchedIcon::Schedule& held, const SchedEntries& e)
{
    // Starting from the held schedule keeps the fields a frequency does not use: weekly leaves the
    // months alone, and periodic leaves both months and weekdays.
    CSchedIcon::Schedule s = held;
    s.start = e.start;
    s.stop = e.stop;
    // Stored in seconds whatever the unit: a value of 2 with unit 2 (hours) becomes 7200.
    s.highSeconds = e.highValue * ScheduleUnitSeconds(e.highUnit);
    std::uint8_t kind = CSchedIcon::kWeekly;
    switch (e.frequency) {
    case SchedEntries::kMonthly:
        // In a monthly schedule, choice 0 means a day of the month, and a positive choice picks a
        // weekday.
        kind = e.choice > 0 ? CSchedIcon::kMonthWeekday : CSchedIcon::kMonthDay;
        s.repeat = e.n;
        s.months = e.mask;
        // Choices count from 1 but bits from 0, so choice 3 sets bit 2, the value 4.
        s.weekdays = e.choice > 0 ? static_cast<std::uint8_t>(1u << (e.choice - 1)) : 0;
        break;
    case SchedEntries::kWeekly:
        s.repeat = e.n;
        s.weekdays = static_cast<std::uint8_t>(e.mask);
        break;
    default:
        kind = CSchedIcon::kPeriodic;
        // Here the choice is a time unit: 2 with choice 1 (minutes) repeats every 120 seconds.
        s.repeat = e.n * ScheduleUnitSeconds(e.choice);
        break;
    }
    // The flags are rebuilt whole, so the old kind and reset setting do not carry over from the
    // held schedule.
    s.kindFlags = static_cast<std::uint8_t>(kind | (e.maintain ? CSchedIcon::kMaintainOverReset : 0));
    return s;
}

void RegisterSchedIcon(IconKindRegistry& registry)
{
    IconKind kind;
    kind.name = "Scheduler";
    kind.paletteTypeId = CSchedIcon::kPaletteTypeId;
    kind.recordTypes = {CSchedIcon::kRecordType};
    kind.place = [](int x, int y) -> std::unique_ptr<CDravexIcon> { return std::make_unique<CSchedIcon>(x, y); };
    kind.read = [](std::span<const std::uint8_t> record) {
        return ReadStoredIcon(std::make_unique<CSchedIcon>(), record, {0, 1, false, true, false});
    };
    registry.Register(std::move(kind));
}
