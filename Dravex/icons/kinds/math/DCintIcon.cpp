/*
 * Serves the time integral and the duty cycle with one class and one record type. In memory the
 * palette id tells the two apart, and IsIntegral reads it to choose the input's type and the
 * starting flags. A loaded icon has its id set from the stored flags before ReadStoredIcon runs; a
 * placed one gets it from its palette entry.
 */
#include "DCintIcon.h"

#include "ByteOrder.h"
#include "IconKindRegistry.h"
#include "StoredIconReader.h"

namespace {

constexpr std::size_t kDCintFlagsOffset = 70;
constexpr std::uint32_t kDCintNumber = 1;

const char* DCintDefaultName(int paletteTypeId)
{
    return paletteTypeId == CDCintIcon::kDutyCyclePaletteTypeId ? "Duty" : "Integ";
}

std::unique_ptr<CDravexIcon> ReadDCintIcon(std::span<const std::uint8_t> record)
{
    // The two flag bytes sit at 70 and 71, so at least 72 bytes are needed before they can be
    // loaded.
    if (record.size() < kDCintFlagsOffset + 2)
        return nullptr;
    auto icon = std::make_unique<CDCintIcon>();
    // The variant decides the input's type, which the connectors are made with.
    icon->SetVariantFlags(LoadBigEndian16(record.data() + kDCintFlagsOffset));
    return ReadStoredIcon(std::move(icon), record, {1, 1, true, true, false});
}

}  // namespace

CDCintIcon::CDCintIcon(int x, int y, int paletteTypeId)
{
    m_PaletteTypeId = paletteTypeId;
    SetupIcon(x, y, 1, 1, m_InputEntries.data(), m_OutputEntries.data(), kRecordType, true, true, false,
              DCintDefaultName(paletteTypeId));
}

// Sets the id and name but leaves m_Flags alone, which ConvertRecordHeader fills. Flags 0x1800
// contain 0x0800 and give 10023; 0x1000 gives 10025.
void CDCintIcon::SetVariantFlags(std::uint16_t flags)
{
    m_PaletteTypeId = (flags & kIntegral) ? kIntegralPaletteTypeId : kDutyCyclePaletteTypeId;
    m_KindName = DCintDefaultName(m_PaletteTypeId);
}

void CDCintIcon::CreateConnectors()
{
    m_Inputs[0] = CInput(CConnector::kRoleInput, true, false, GetConnectorAnchor(1, 1, CConnector::kRoleInput),
                         IsIntegral() ? kDCintNumber : CConnector::kTrigger, this);
    m_Outputs[0] = COutput(CConnector::kRoleOutput, true, false, GetConnectorAnchor(1, 1, CConnector::kRoleOutput),
                           kDCintNumber, this);
}

void CDCintIcon::InitRecord()
{
    // The whole word is replaced, so the rate, measure-low and percent bits start at zero.
    m_Flags = IsIntegral() ? kIntegral : 0;
    m_Record.length = kHeaderLength;
    CreateConnectors();
    m_TextFlags |= kKeepSetUnits;
}

int CDCintIcon::CheckConnections(bool& whollyUnconnected)
{
    return GetMissingConnections(whollyUnconnected, true, false, 1, true, false);
}

int CDCintIcon::ConvertRecordHeader(RecordIo& io)
{
    io.U16(m_Flags);
    return kHeaderLength;
}

void RegisterDCintIcons(IconKindRegistry& registry)
{
    // Record type 267 is registered once for both variants; the palette kinds below carry no
    // record type and only place icons.
    IconKind stored;
    stored.name = "Time Integral and Duty Cycle";
    stored.recordTypes = {CDCintIcon::kRecordType};
    stored.read = ReadDCintIcon;
    registry.Register(std::move(stored));
    for (const auto& [name, id] : {std::pair{"Integral", CDCintIcon::kIntegralPaletteTypeId},
                                   {"Duty Cycle", CDCintIcon::kDutyCyclePaletteTypeId}}) {
        IconKind kind;
        kind.name = name;
        kind.paletteTypeId = id;
        // The lambda holds its own copy of the id, so it stays valid after the loop pass that made
        // it.
        kind.place = [id = id](int x, int y) -> std::unique_ptr<CDravexIcon> {
            return std::make_unique<CDCintIcon>(x, y, id);
        };
        registry.Register(std::move(kind));
    }
}
