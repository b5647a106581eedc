/*
 * Creates and loads two separate icon classes, the R-S flip-flop and the latch, which share one
 * record type. Bit 0x1000 of the flags word is what tells their records apart, so ReadFlipFlopIcon
 * looks at it before choosing a class to construct. Each class sets its own default flags and
 * connectors in InitRecord. The flip-flop also names its two inputs during wire dragging and
 * reports an unwired SET separately.
 */
#include "FlipFlopIcon.h"

#include "IconKindRegistry.h"
#include "StoredIconReader.h"

namespace {

constexpr std::size_t kFlipFlopFlagsOffset = 70;

}  // namespace

CFlipFlopIcon::CFlipFlopIcon()
{
    m_PaletteTypeId = kPaletteTypeId;
    m_MinDataInputs = 2;
    m_MaxDataInputs = 2;
    m_KindName = "FlipFlop";
}

CFlipFlopIcon::CFlipFlopIcon(int x, int y) : CFlipFlopIcon()
{
    SetupIcon(x, y, 2, 1, m_InputEntries.data(), m_OutputEntries.data(), kRecordType, false, false, false,
              "FlipFlop");
}

int CFlipFlopIcon::HitTestWireTarget(CPoint point, const IObjectView* view, const CConnector* dragged,
                                     const CDravexIcon* from)
{
    const int code = CDravexIcon::HitTestWireTarget(point, view, dragged, from);
    const CRect body = m_Position.Normalized();
    // The base result stands when nothing was hit or the pointer is right of the body's left edge;
    // only hits at or beyond that edge are refined.
    if (code == 0 || point.x > body.left)
        return code;
    // Left of the body the input is found by its row, and SET and RESET are named.
    for (int i = 0; i < m_DataInputCount; ++i) {
        CInput& input = m_Inputs[static_cast<std::size_t>(i)];
        // The horizontal distance is replaced by a fixed probe just outside the body, so the
        // pointer's height alone selects the input.
        if (input.HitTest(body.left - 1, point.y)) {
            m_pHitConnector = &input;
            const int row = input.GetPosition().y;
            return row == 2 ? kHitSet : row == 18 ? kHitReset : kHitInput;
        }
    }
    return code;
}

void CFlipFlopIcon::CreateConnectors()
{
    for (int i = 0; i < 2; ++i)
        m_Inputs[static_cast<std::size_t>(i)] =
            CInput(CConnector::kRoleInput, true, false, GetConnectorAnchor(i + 1, 2, CConnector::kRoleInput),
                   CConnector::kTrigger, this);
    m_Outputs[0] = COutput(CConnector::kRoleOutput, true, false, GetConnectorAnchor(1, 1, CConnector::kRoleOutput),
                           CConnector::kTrigger, this);
}

void CFlipFlopIcon::InitRecord()
{
    m_Record.length = kHeaderLength;
    // The default is 0xC000, which leaves bit 0x1000 clear, so the record reads back as a
    // flip-flop.
    m_Flags = kDefaultFlags;
    CreateConnectors();
}

int CFlipFlopIcon::CheckConnections(bool& whollyUnconnected)
{
    int missing = GetMissingConnections(whollyUnconnected, false, false, 1, true, false);
    // Entry 0 is SET. It counts as wired only if its source id leads to an existing icon; no
    // inputs or a null entry array count as unwired.
    const bool setWired =
        m_DataInputCount > 0 && m_Record.inputs && FindIcon(0, m_Record.inputs[0].sourceId) != nullptr;
    if (!setWired)
        missing |= kMissingSet;
    return missing;
}

int CFlipFlopIcon::ConvertRecordHeader(RecordIo& io)
{
    // The two flag bytes at 70 complete the 72-byte header.
    io.U16(m_Flags);
    return kHeaderLength;
}

CLatchIcon::CLatchIcon()
{
    m_PaletteTypeId = kPaletteTypeId;
    m_MinDataInputs = 1;
    m_MaxDataInputs = 1;
    m_KindName = "Latch";
}

CLatchIcon::CLatchIcon(int x, int y) : CLatchIcon()
{
    // The trigger input is shown here, matching the shape ReadFlipFlopIcon passes for a stored
    // latch.
    SetupIcon(x, y, 1, 1, m_InputEntries.data(), m_OutputEntries.data(), kRecordType, true, false, false, "Latch");
}

void CLatchIcon::CreateConnectors()
{
    m_Inputs[0] = CInput(CConnector::kRoleInput, true, false, GetConnectorAnchor(1, 1, CConnector::kRoleInput),
                         CConnector::kTrigger, this);
    m_Outputs[0] = COutput(CConnector::kRoleOutput, true, false, GetConnectorAnchor(1, 1, CConnector::kRoleOutput),
                           CConnector::kTrigger, this);
}

void CLatchIcon::InitRecord()
{
    m_Record.length = kHeaderLength;
    // The default is 0x5000 and includes kLatchRecord. Without that bit the stored icon would come
    // back as a flip-flop.
    m_Flags = kDefaultFlags;
    CreateConnectors();
}

int CLatchIcon::CheckConnections(bool& whollyUnconnected)
{
    return GetMissingConnections(whollyUnconnected, true, false, 1, true, false);
}

int CLatchIcon::ConvertRecordHeader(RecordIo& io)
{
    // The word is exchanged whole, including the bit that marks a latch, so a caller of SetFlags
    // has to keep that bit in the value it gives.
    io.U16(m_Flags);
    return kHeaderLength;
}

std::unique_ptr<CDravexIcon> ReadFlipFlopIcon(std::span<const std::uint8_t> record)
{
    // Both flag bytes must be present: a record of 71 bytes is refused, one of 72 passes this
    // test.
    if (record.size() < kFlipFlopFlagsOffset + 2)
        return nullptr;
    // The field is big-endian. Bytes 0x50 0x00 make 0x5000, which has bit 0x1000 and selects the
    // latch; 0xC0 0x00 makes 0xC000 and selects the flip-flop.
    const int flags = record[kFlipFlopFlagsOffset] << 8 | record[kFlipFlopFlagsOffset + 1];
    if (flags & CFlipFlopIcon::kLatchRecord)
        return ReadStoredIcon(std::make_unique<CLatchIcon>(), record, {1, 1, true, false, false});
    return ReadStoredIcon(std::make_unique<CFlipFlopIcon>(), record, {2, 1, false, false, false});
}

void RegisterFlipFlopIcons(IconKindRegistry& registry)
{
    // Both are stored as type 257; the kind that reads them is not on the palette.
    IconKind stored;
    stored.name = "FlipFlop or Latch";
    stored.recordTypes = {CFlipFlopIcon::kRecordType};
    stored.read = ReadFlipFlopIcon;
    registry.Register(std::move(stored));

    IconKind flipFlop;
    flipFlop.name = "R-S FlipFlop";
    flipFlop.paletteTypeId = CFlipFlopIcon::kPaletteTypeId;
    flipFlop.place = [](int x, int y) -> std::unique_ptr<CDravexIcon> { return std::make_unique<CFlipFlopIcon>(x, y); };
    registry.Register(std::move(flipFlop));

    IconKind latch;
    latch.name = "Latch";
    latch.paletteTypeId = CLatchIcon::kPaletteTypeId;
    latch.place = [](int x, int y) -> std::unique_ptr<CDravexIcon> { return std::make_unique<CLatchIcon>(x, y); };
    registry.Register(std::move(latch));
}
