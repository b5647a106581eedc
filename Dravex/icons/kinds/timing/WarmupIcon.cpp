/*
 * Gives the warm-up icon its two trigger outputs, stores its time in ticks and shows that time in
 * a unit the dialog can list. Placing starts from the default time and goes through SetupIcon;
 * loading starts from zero and goes through ReadStoredIcon. Both must agree on no inputs and two
 * outputs.
 */
#include "WarmupIcon.h"

#include "IconGeometry.h"
#include "IconKindRegistry.h"
#include "StoredIconReader.h"
#include "TimeUnits.h"

namespace {

constexpr const char* kWarmupDefaultName = "Warmup";

}  // namespace

CWarmupIcon::CWarmupIcon()
{
    m_PaletteTypeId = kPaletteTypeId;
    m_MinDataInputs = 0;
    m_KindName = kWarmupDefaultName;
}

CWarmupIcon::CWarmupIcon(int x, int y) : CWarmupIcon()
{
    m_Time = kDefaultTime;
    SetupIcon(x, y, 0, 2, m_InputEntries.data(), m_OutputEntries.data(), kRecordType, true, true, false,
              kWarmupDefaultName);
}

ShownPeriod CWarmupIcon::GetShownTime() const
{
    ShownPeriod shown = ShowPeriod(m_Time, 0);
    // A whole number of days is also a whole number of hours, so nothing is lost: 17280000 ticks
    // come back as 1 day and are shown as 24 hours.
    if (shown.unit == kTimeUnitDays) {
        shown.unit = kTimeUnitHours;
        ConvertTimeUnits(shown.value, false, m_Time, kTimeUnitHours, 0);
    }
    return shown;
}

bool CWarmupIcon::UsesMilliseconds() const
{
    // The default 2000 ticks are 10 s and answer false; 2001 ticks are 10005 ms, which no larger
    // unit holds exactly, and answer true.
    return FindLargestTimeUnit(m_Time, 0) == kTimeUnitMilliseconds;
}

void CWarmupIcon::CreateConnectors()
{
    // The delayed trigger below the body; the output forced HIGH at once on the right.
    m_Outputs[0] = COutput(CConnector::kRoleBottomOutput, true, true, {kTriggerOutputPos.x, kTriggerOutputPos.y},
                           CConnector::kTrigger, this);
    m_Outputs[1] = COutput(CConnector::kRoleOutput, true, false, GetConnectorAnchor(1, 1, CConnector::kRoleOutput),
                           CConnector::kTrigger, this);
}

void CWarmupIcon::InitRecord()
{
    m_Record.length = kHeaderLength;
    CreateConnectors();
}

int CWarmupIcon::CheckConnections(bool& whollyUnconnected)
{
    return GetMissingConnections(whollyUnconnected, true, false, 0, true, false);
}

int CWarmupIcon::ConvertRecordHeader(RecordIo& io)
{
    // The four bytes at offset 70 end the header at 74.
    io.U32(m_Time);
    return kHeaderLength;
}

void RegisterWarmupIcon(IconKindRegistry& registry)
{
    IconKind kind;
    kind.name = "Warmup";
    kind.paletteTypeId = CWarmupIcon::kPaletteTypeId;
    kind.recordTypes = {CWarmupIcon::kRecordType};
    kind.place = [](int x, int y) -> std::unique_ptr<CDravexIcon> { return std::make_unique<CWarmupIcon>(x, y); };
    kind.read = [](std::span<const std::uint8_t> record) {
        return ReadStoredIcon(std::make_unique<CWarmupIcon>(), record, {0, 2, true, true, false});
    };
    registry.Register(std::move(kind));
}
