/*
 * Gives the stopwatch one trigger input and one numeric output, and keeps its settings in a single
 * flags word that is stored in the record. The units text on the output is derived from that word.
 * Placing and loading share the default constructor, then part ways into SetupIcon and
 * ReadStoredIcon.
 */
#include "TaccumIcon.h"

#include "IconKindRegistry.h"
#include "StoredIconReader.h"
#include "UnitsText.h"

namespace {

constexpr const char* kTaccumDefaultName = "Stopwatch";
constexpr std::uint32_t kTaccumNumber = 1;

}  // namespace

CTaccumIcon::CTaccumIcon()
{
    m_PaletteTypeId = kPaletteTypeId;
    m_KindName = kTaccumDefaultName;
}

CTaccumIcon::CTaccumIcon(int x, int y) : CTaccumIcon()
{
    SetupIcon(x, y, 1, 1, m_InputEntries.data(), m_OutputEntries.data(), kRecordType, false, true, false,
              kTaccumDefaultName);
}

const char* CTaccumIcon::UnitsText(std::uint16_t flags)
{
    // Only the top two bits count: the default flags 0x400D masked with 0xC000 leave 0x4000, which
    // takes the default case. Unit bits of zero also read as seconds.
    switch (flags & kUnitMask) {
    case kHours: return "hr";
    case kMinutes: return "min";
    default: return "sec";
    }
}

void CTaccumIcon::CreateConnectors()
{
    m_Inputs[0] = CInput(CConnector::kRoleInput, true, false, GetConnectorAnchor(1, 1, CConnector::kRoleInput),
                         CConnector::kTrigger, this);
    m_Outputs[0] = COutput(CConnector::kRoleOutput, true, false, GetConnectorAnchor(1, 1, CConnector::kRoleOutput),
                           kTaccumNumber, this);
}

void CTaccumIcon::InitRecord()
{
    m_Record.length = kHeaderLength;
    m_Flags = kDefaultFlags;
    CreateConnectors();
    // The flags must be set before this, since the text is chosen from them.
    SetUnitsText(m_OutputEntries[0], UnitsText(m_Flags));
}

int CTaccumIcon::CheckConnections(bool& whollyUnconnected)
{
    return GetMissingConnections(whollyUnconnected, false, false, 1, true, false);
}

int CTaccumIcon::ConvertRecordHeader(RecordIo& io)
{
    // The two bytes at offset 70 end the header at 72.
    io.U16(m_Flags);
    return kHeaderLength;
}

void RegisterTaccumIcon(IconKindRegistry& registry)
{
    IconKind kind;
    kind.name = "Stopwatch";
    kind.paletteTypeId = CTaccumIcon::kPaletteTypeId;
    kind.recordTypes = {CTaccumIcon::kRecordType};
    kind.place = [](int x, int y) -> std::unique_ptr<CDravexIcon> { return std::make_unique<CTaccumIcon>(x, y); };
    kind.read = [](std::span<const std::uint8_t> record) {
        return ReadStoredIcon(std::make_unique<CTaccumIcon>(), record, {1, 1, false, true, false});
    };
    registry.Register(std::move(kind));
}
