/*
 * Builds the sample-rate clock icon, maps its two periods onto the stored record and gives it its
 * own start for the execution-order walk. Its alternate-rate input may be absent from a loaded
 * record, so CreateConnectors restores it and the icon has the same connectors whether placed or
 * loaded. Connection checking reports nothing missing, which makes an unwired clock acceptable.
 */
#include "SampleRateClockIcon.h"

#include "IconGeometry.h"
#include "IconKindRegistry.h"
#include "NetDoc.h"
#include "StoredIconReader.h"
#include "TimeUnits.h"

namespace {

constexpr const char* kSampleRateClockDefaultName = "Trigger";

bool SampleRateClockInMilliseconds(std::uint32_t ticks)
{
    return FindLargestTimeUnit(ticks, 0) == kTimeUnitMilliseconds;
}

}  // namespace

CSampleRateClockIcon::CSampleRateClockIcon()
{
    m_PaletteTypeId = kPaletteTypeId;
    // Zero to one data inputs are allowed, so a record without the alternate-rate input stays
    // within the limits.
    m_MinDataInputs = 0;
    m_MaxDataInputs = 1;
    m_VariableInputs = true;
    m_KindName = kSampleRateClockDefaultName;
}

bool CSampleRateClockIcon::UsesMilliseconds() const
{
    // One period in milliseconds is enough, even if it is the alternate one and its input is not
    // wired.
    return SampleRateClockInMilliseconds(m_SamplePeriod) || SampleRateClockInMilliseconds(m_AlternatePeriod);
}

CSampleRateClockIcon::CSampleRateClockIcon(int x, int y) : CSampleRateClockIcon()
{
    // A record-built clock skips these defaults and holds 0 in both periods until the record
    // supplies them.
    m_SamplePeriod = kDefaultSamplePeriod;
    m_AlternatePeriod = kDefaultAlternatePeriod;
    SetupIcon(x, y, 1, 1, m_InputEntries.data(), m_OutputEntries.data(), kRecordType, false, true, false,
              kSampleRateClockDefaultName);
}

void CSampleRateClockIcon::CreateConnectors()
{
    // A record from a net image carries the alternate-rate input only while it is wired.
    if (m_DataInputCount == 0) {
        // The restored input has no wire, so its link is cleared before the count makes the slot
        // part of the icon.
        ClearLink(0);
        m_DataInputCount = 1;
    }
    m_Inputs[0] = CInput(CConnector::kRoleInput, true, false, GetConnectorAnchor(1, 1, CConnector::kRoleInput),
                         CConnector::kTrigger, this);
    // The trigger output sits at a fixed position instead of one computed by GetConnectorAnchor.
    m_Outputs[0] = COutput(CConnector::kRoleBottomOutput, true, true, {kTriggerOutputPos.x, kTriggerOutputPos.y},
                           CConnector::kTrigger, this);
    m_OutputCount = 1;
}

void CSampleRateClockIcon::InitRecord()
{
    m_Record.length = kHeaderLength;
    CreateConnectors();
}

int CSampleRateClockIcon::CheckConnections(bool& whollyUnconnected)
{
    // Called for whollyUnconnected alone; the returned count is dropped on purpose, since no
    // connection of a clock is required.
    GetMissingConnections(whollyUnconnected, false, false, 0, false, true);
    return 0;
}

int CSampleRateClockIcon::ConvertRecordHeader(RecordIo& io)
{
    // The sample period comes first, at offset 70, and the alternate period follows at 74.
    io.U32(m_SamplePeriod);
    io.U32(m_AlternatePeriod);
    return kHeaderLength;
}

void CSampleRateClockIcon::StartExecutionOrder()
{
    // A clock met again on the way is passed once by the base walk; a circle
    // of clocks alone ends there with the circular-dependency error.
    AssignExecutionOrderFromTopEdge();
}

std::unique_ptr<CDravexIcon> ReadSampleRateClockIcon(std::span<const std::uint8_t> record)
{
    return ReadStoredIcon(std::make_unique<CSampleRateClockIcon>(), record, {1, 1, false, true, false});
}

void RegisterSampleRateClockIcon(IconKindRegistry& registry)
{
    IconKind kind;
    kind.name = "Sample Rate Clock";
    kind.paletteTypeId = CSampleRateClockIcon::kPaletteTypeId;
    kind.recordTypes = {CSampleRateClockIcon::kRecordType};
    kind.place = [](int x, int y) -> std::unique_ptr<CDravexIcon> {
        return std::make_unique<CSampleRateClockIcon>(x, y);
    };
    kind.read = ReadSampleRateClockIcon;
    registry.Register(std::move(kind));
}
