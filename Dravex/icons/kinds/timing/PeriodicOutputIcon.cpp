/*
 * Builds the periodic output icon, maps its timing onto the stored record and converts between
 * ticks and the dialog's clock parts. Placed and loaded icons share the default constructor and
 * start from the defaults of Timing. The tick conversions stand apart from the class and hold no
 * state.
 */
#include "PeriodicOutputIcon.h"

#include "IconKindRegistry.h"
#include "StoredIconReader.h"
#include "TimeUnits.h"

namespace {

constexpr const char* kPeriodicOutputDefaultName = "POI";
constexpr std::uint32_t kTicksPerHour = 720000;
constexpr std::uint32_t kTicksPerMinute = 12000;

}  // namespace

ClockDuration SplitTicks(std::uint32_t ticks)
{
    // Each remainder drops the larger units before the next division. For example, 732345 ticks
    // give 1 hour, 1 minute and 1 second, with 145 ticks left, which are 725 ms.
    return {ticks / kTicksPerHour, ticks % kTicksPerHour / kTicksPerMinute, ticks % kTicksPerMinute / kTicksPerSecond,
            ticks % kTicksPerSecond * 5};
}

std::uint32_t DurationTicks(const ClockDuration& d)
{
    // Adding 2 before dividing rounds to the nearest tick: 7 ms gives 1 tick and 8 ms gives 2.
    // Multiples of 5 ms, as SplitTicks produces, come back exactly.
    return (d.milliseconds + 2) / 5 + d.seconds * kTicksPerSecond + d.minutes * kTicksPerMinute
           + d.hours * kTicksPerHour;
}

CPeriodicOutputIcon::CPeriodicOutputIcon()
{
    m_PaletteTypeId = kPaletteTypeId;
    m_MinDataInputs = 0;
    m_KindName = kPeriodicOutputDefaultName;
}

CPeriodicOutputIcon::CPeriodicOutputIcon(int x, int y) : CPeriodicOutputIcon()
{
    SetupIcon(x, y, 0, 1, m_InputEntries.data(), m_OutputEntries.data(), kRecordType, false, true, false,
              kPeriodicOutputDefaultName);
}

void CPeriodicOutputIcon::CreateConnectors()
{
    m_Outputs[0] = COutput(CConnector::kRoleOutput, true, false, GetConnectorAnchor(1, 1, CConnector::kRoleOutput),
                           CConnector::kTrigger, this);
}

void CPeriodicOutputIcon::InitRecord()
{
    m_Record.length = kHeaderLength;
    // Puts the timing back to its defaults, so a timing set before this call is lost.
    m_Timing = Timing{};
    CreateConnectors();
}

int CPeriodicOutputIcon::CheckConnections(bool& whollyUnconnected)
{
    return GetMissingConnections(whollyUnconnected, false, false, 0, true, false);
}

int CPeriodicOutputIcon::ConvertRecordHeader(RecordIo& io)
{
    // Flags, three times and cycles take 2 + 4 + 4 + 4 + 2 = 16 bytes, which end at 86 when
    // counted from offset 70. Reordering the calls would change the stored format.
    io.U16(m_Timing.flags);
    io.U32(m_Timing.delay);
    io.U32(m_Timing.on);
    io.U32(m_Timing.off);
    io.U16(m_Timing.cycles);
    return kHeaderLength;
}

void RegisterPeriodicOutputIcon(IconKindRegistry& registry)
{
    IconKind kind;
    kind.name = "Periodic Output Initiator";
    kind.paletteTypeId = CPeriodicOutputIcon::kPaletteTypeId;
    kind.recordTypes = {CPeriodicOutputIcon::kRecordType};
    kind.place = [](int x, int y) -> std::unique_ptr<CDravexIcon> {
        return std::make_unique<CPeriodicOutputIcon>(x, y);
    };
    kind.read = [](std::span<const std::uint8_t> record) {
        return ReadStoredIcon(std::make_unique<CPeriodicOutputIcon>(), record, {0, 1, false, true, false});
    };
    registry.Register(std::move(kind));
}
