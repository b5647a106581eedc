/*
 * Builds the delay icon and maps its two delays onto the stored record. Registration gives the
 * registry two factories: place makes an icon with default delays, while read makes a bare one and
 * hands it to ReadStoredIcon with the record bytes. Both paths run the default constructor, which
 * sets what placed and loaded icons have in common.
 */
#include "DelayIcon.h"

#include "IconKindRegistry.h"
#include "StoredIconReader.h"
#include "TimeUnits.h"

namespace {

constexpr const char* kDelayDefaultName = "Delay";

bool InMilliseconds(std::uint32_t ticks)
{
    return FindLargestTimeUnit(ticks, 0) == kTimeUnitMilliseconds;
}

}  // namespace

CDelayIcon::CDelayIcon()
{
    m_PaletteTypeId = kPaletteTypeId;
    m_KindName = kDelayDefaultName;
}

CDelayIcon::CDelayIcon(int x, int y) : CDelayIcon()
{
    // Only a placed icon gets the 2000-tick defaults; one made for the loader holds 0 until its
    // record is read.
    m_OnDelay = kDefaultDelay;
    m_OffDelay = kDefaultDelay;
    SetupIcon(x, y, 1, 1, m_InputEntries.data(), m_OutputEntries.data(), kRecordType, false, true, false,
              kDelayDefaultName);
}

void CDelayIcon::CreateConnectors()
{
    m_Inputs[0] = CInput(CConnector::kRoleInput, true, false, GetConnectorAnchor(1, 1, CConnector::kRoleInput),
                         CConnector::kTrigger, this);
    // The trigger output's role, on the right edge where data outputs go.
    m_Outputs[0] = COutput(CConnector::kRoleBottomOutput, true, false,
                           GetConnectorAnchor(1, 1, CConnector::kRoleOutput), CConnector::kTrigger, this);
}

void CDelayIcon::InitRecord()
{
    m_Record.length = kHeaderLength;
    CreateConnectors();
}

int CDelayIcon::CheckConnections(bool& whollyUnconnected)
{
    return GetMissingConnections(whollyUnconnected, false, false, 1, true, false);
}

int CDelayIcon::ConvertRecordHeader(RecordIo& io)
{
    // The call order is the record layout: two 4-byte delays from offset 70 end at 78, the length
    // returned.
    io.U32(m_OnDelay);
    io.U32(m_OffDelay);
    return kHeaderLength;
}

bool CDelayIcon::UsesMilliseconds() const
{
    return InMilliseconds(m_OnDelay) || InMilliseconds(m_OffDelay);
}

void RegisterDelayIcon(IconKindRegistry& registry)
{
    IconKind kind;
    kind.name = "Delay";
    kind.paletteTypeId = CDelayIcon::kPaletteTypeId;
    kind.recordTypes = {CDelayIcon::kRecordType};
    kind.place = [](int x, int y) -> std::unique_ptr<CDravexIcon> { return std::make_unique<CDelayIcon>(x, y); };
    kind.read = [](std::span<const std::uint8_t> record) {
        // The braces repeat the counts and flags passed to SetupIcon, so change both together.
        return ReadStoredIcon(std::make_unique<CDelayIcon>(), record, {1, 1, false, true, false});
    };
    registry.Register(std::move(kind));
}
