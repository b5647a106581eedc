/*
 * Creates and loads the icon shared by the counter and the timed counter. The palette id and the
 * kCounter flag state the same choice: SetVariantFlags derives the id from the flag when loading,
 * and InitRecord derives the flag from the id for a fresh record. Name, trigger input and flags
 * all follow that choice.
 */
#include "CountIcon.h"

#include "ByteOrder.h"
#include "IconKindRegistry.h"
#include "StoredIconReader.h"

namespace {

constexpr std::size_t kCountFlagsOffset = 70;
constexpr std::uint32_t kCountNumber = 1;

const char* DefaultName(int paletteTypeId)
{
    return paletteTypeId == CCountIcon::kCounterPaletteTypeId ? "Count" : "Timed Count";
}

std::unique_ptr<CDravexIcon> ReadCountIcon(std::span<const std::uint8_t> record)
{
    if (record.size() < kCountFlagsOffset + 2)
        return nullptr;
    auto icon = std::make_unique<CCountIcon>();
    // The variant must be known before the shape is built, because IsCounter() decides whether the
    // trigger input shows.
    icon->SetVariantFlags(LoadBigEndian16(record.data() + kCountFlagsOffset));
    // The timed counter's trigger input shows, as when it was placed.
    const bool triggerShown = !icon->IsCounter();
    return ReadStoredIcon(std::move(icon), record, {1, 1, triggerShown, true, false});
}

}  // namespace

CCountIcon::CCountIcon(int x, int y, int paletteTypeId)
{
    m_Count = 1;
    m_Flags = 0;
    // The id is stored unchecked, so callers must pass one of the two palette ids.
    m_PaletteTypeId = paletteTypeId;
    SetupIcon(x, y, 1, 1, m_InputEntries.data(), m_OutputEntries.data(), kRecordType,
              paletteTypeId != kCounterPaletteTypeId, true, false, DefaultName(paletteTypeId));
}

void CCountIcon::SetVariantFlags(std::uint16_t flags)
{
    // Only the kCounter bit of the argument is used; the other bits of m_Flags keep their values.
    // Passing 0x18 to an icon with flags 0 leaves 0x10.
    if (flags & kCounter) {
        m_PaletteTypeId = kCounterPaletteTypeId;
        m_Flags |= kCounter;
    } else {
        m_PaletteTypeId = kTimedPaletteTypeId;
        m_Flags &= ~kCounter;
    }
    m_KindName = DefaultName(m_PaletteTypeId);
}

void CCountIcon::CreateConnectors()
{
    m_Inputs[0] = CInput(CConnector::kRoleInput, true, false, GetConnectorAnchor(1, 1, CConnector::kRoleInput),
                         CConnector::kTrigger, this);
    m_Outputs[0] = COutput(CConnector::kRoleOutput, true, false, GetConnectorAnchor(1, 1, CConnector::kRoleOutput),
                           kCountNumber, this);
}

void CCountIcon::InitRecord()
{
    m_Record.length = kHeaderLength;
    // Bits are merged into the existing flags. Starting from 0, a counter ends at 0x18 and a timed
    // counter at 0x08.
    m_Flags |= kRisingEdges;
    if (m_PaletteTypeId == kTimedPaletteTypeId)
        m_Flags &= ~kCounter;
    else
        m_Flags |= kCounter;
    CreateConnectors();
    m_OutputEntries[0].kind = kDataLink;
    m_TextFlags |= kKeepSetUnits;
}

int CCountIcon::CheckConnections(bool& whollyUnconnected)
{
    return GetMissingConnections(whollyUnconnected, false, false, 1, true, false);
}

int CCountIcon::ConvertRecordHeader(RecordIo& io)
{
    // The 16-bit flags at 70 and the 32-bit count at 72 fill the header up to 76, so their order
    // is fixed by the record.
    io.U16(m_Flags);
    io.U32(m_Count);
    return kHeaderLength;
}

void RegisterCountIcons(IconKindRegistry& registry)
{
    IconKind stored;
    stored.name = "Counter and Timed Counter";
    stored.recordTypes = {CCountIcon::kRecordType};
    stored.read = ReadCountIcon;
    registry.Register(std::move(stored));
    for (const auto& [name, id] : {std::pair{"Counter", CCountIcon::kCounterPaletteTypeId},
                                   {"Timed Counter", CCountIcon::kTimedPaletteTypeId}}) {
        IconKind kind;
        kind.name = name;
        kind.paletteTypeId = id;
        kind.place = [id = id](int x, int y) -> std::unique_ptr<CDravexIcon> {
            return std::make_unique<CCountIcon>(x, y, id);
        };
        registry.Register(std::move(kind));
    }
}
