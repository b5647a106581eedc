/*
 * Builds the multiplexer icon and ties it to the registry. A placed icon and a loaded one both
 * start from the default constructor, which fixes two data inputs and one select input; placing
 * then goes through SetupIcon, loading through ReadStoredIcon. InitRecord sets the record length
 * and leaves the numeric inputs and the output to CreateConnectors.
 */
#include "MultiplexIcon.h"

#include "IconKindRegistry.h"
#include "StoredIconReader.h"

namespace {

constexpr std::uint32_t kMultiplexNumber = 1;

}  // namespace

CMultiplexIcon::CMultiplexIcon()
{
    m_PaletteTypeId = kPaletteTypeId;
    m_MinDataInputs = 2;
    m_MaxDataInputs = 2;
    m_DataInputCount = 2;
    m_SelectInputCount = 1;
    m_KindName = "Mux";
    // A read multiplexer keeps its units as a new one does.
    m_TextFlags = kKeepSetUnits;
}

CMultiplexIcon::CMultiplexIcon(int x, int y) : CMultiplexIcon()
{
    SetupIcon(x, y, 2, 1, m_InputEntries.data(), m_OutputEntries.data(), kRecordType, false, true, true, "Mux");
}

// The loop index is both the slot and the anchor position: i = 1 fills m_Inputs[1] at anchor 1 of
// 2, i = 2 fills m_Inputs[2] at anchor 2 of 2.
void CMultiplexIcon::CreateConnectors()
{
    // Slot 0 is the select input, made with the top edge's inputs.
    for (int i = 1; i <= 2; ++i)
        m_Inputs[static_cast<std::size_t>(i)] = CInput(
            CConnector::kRoleInput, true, false, GetConnectorAnchor(i, 2, CConnector::kRoleInput), kMultiplexNumber, this);
    m_Outputs[0] = COutput(CConnector::kRoleOutput, true, false, GetConnectorAnchor(1, 1, CConnector::kRoleOutput),
                           kMultiplexNumber, this);
}

void CMultiplexIcon::InitRecord()
{
    m_Record.length = kHeaderLength;
    CreateConnectors();
    m_TextFlags = kKeepSetUnits;
}

int CMultiplexIcon::CheckConnections(bool& whollyUnconnected)
{
    return GetMissingConnections(whollyUnconnected, false, true, 2, true, false);
}

int CMultiplexIcon::ConvertRecordHeader(RecordIo&)
{
    return kHeaderLength;
}

std::unique_ptr<CDravexIcon> ReadMultiplexIcon(std::span<const std::uint8_t> record)
{
    // The 3 counts the select entry along with A and B, whereas SetupIcon is given 2; the three
    // switches after the counts match the ones passed there.
    return ReadStoredIcon(std::make_unique<CMultiplexIcon>(), record, {3, 1, false, true, true});
}

void RegisterMultiplexIcon(IconKindRegistry& registry)
{
    IconKind kind;
    kind.name = "Multiplexer";
    kind.paletteTypeId = CMultiplexIcon::kPaletteTypeId;
    kind.recordTypes = {CMultiplexIcon::kRecordType};
    kind.place = [](int x, int y) -> std::unique_ptr<CDravexIcon> { return std::make_unique<CMultiplexIcon>(x, y); };
    kind.read = ReadMultiplexIcon;
    registry.Register(std::move(kind));
}
