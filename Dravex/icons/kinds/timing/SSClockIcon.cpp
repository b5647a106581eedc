/*
 * Builds the start-stop clock icon and maps its flags and two times onto the stored record. The
 * times are carried as plain numbers here; the kAbsolute flag decides whether they mean a delay
 * and a duration or two moments, so flags and times belong together. Placing and loading both
 * begin with the default constructor, then part ways into SetupIcon and ReadStoredIcon.
 */
#include "SSClockIcon.h"

#include "IconKindRegistry.h"
#include "StoredIconReader.h"

namespace {

constexpr const char* kSSClockDefaultName = "SSClock";
constexpr std::uint32_t kSSClockNumber = 1;

}  // namespace

CSSClockIcon::CSSClockIcon()
{
    m_PaletteTypeId = kPaletteTypeId;
    m_MinDataInputs = 0;
    m_KindName = kSSClockDefaultName;
}

CSSClockIcon::CSSClockIcon(int x, int y) : CSSClockIcon()
{
    SetupIcon(x, y, 0, 1, m_InputEntries.data(), m_OutputEntries.data(), kRecordType, false, true, false,
              kSSClockDefaultName);
    // With no flag set, a placed clock is in delayed mode, with no delay and no time HIGH.
    SetTimes(0, 0, 0);
}

void CSSClockIcon::CreateConnectors()
{
    // Data input slot 0 exists, hidden, and is never counted.
    m_Inputs[0] = CInput(CConnector::kRoleInput, false, false, GetConnectorAnchor(1, 1, CConnector::kRoleInput),
                         kSSClockNumber, this);
    m_Outputs[0] = COutput(CConnector::kRoleOutput, true, false, GetConnectorAnchor(1, 1, CConnector::kRoleOutput),
                           CConnector::kTrigger, this);
}

void CSSClockIcon::InitRecord()
{
    m_Record.length = kHeaderLength;
    CreateConnectors();
}

int CSSClockIcon::CheckConnections(bool& whollyUnconnected)
{
    return GetMissingConnections(whollyUnconnected, false, false, 0, true, false);
}

int CSSClockIcon::ConvertRecordHeader(RecordIo& io)
{
    // The 2-byte flags come first, which puts the times at offsets 72 and 76 and the end at 80.
    io.U16(m_Flags);
    io.U32(m_Start);
    io.U32(m_Stop);
    return kHeaderLength;
}

void RegisterSSClockIcon(IconKindRegistry& registry)
{
    IconKind kind;
    kind.name = "Start-Stop Clock";
    kind.paletteTypeId = CSSClockIcon::kPaletteTypeId;
    kind.recordTypes = {CSSClockIcon::kRecordType};
    kind.place = [](int x, int y) -> std::unique_ptr<CDravexIcon> { return std::make_unique<CSSClockIcon>(x, y); };
    kind.read = [](std::span<const std::uint8_t> record) {
        // No data input is declared here, as in the SetupIcon call, although CreateConnectors
        // fills input slot 0.
        return ReadStoredIcon(std::make_unique<CSSClockIcon>(), record, {0, 1, false, true, false});
    };
    registry.Register(std::move(kind));
}
