#include "ScratchPadIcon.h"

#include "IconKindRegistry.h"
#include "StoredIconReader.h"

namespace {

constexpr const char* kScratchPadDefaultName = "Scratchpad";
constexpr int kScratchPadInputs = 3;

}  // namespace

CScratchPadIcon::CScratchPadIcon()
{
    m_PaletteTypeId = kPaletteTypeId;
    m_MinDataInputs = kScratchPadInputs;
    m_KindName = kScratchPadDefaultName;
}

CScratchPadIcon::CScratchPadIcon(int x, int y) : CScratchPadIcon()
{
    SetupIcon(x, y, kScratchPadInputs, 1, m_InputEntries.data(), m_OutputEntries.data(), kRecordType, false, true, false,
              kScratchPadDefaultName);
}

int CScratchPadIcon::HitTestWireTarget(CPoint point, const IObjectView* view, const CConnector* dragged,
                                       const CDravexIcon* from)
{
    const int code = CDravexIcon::HitTestWireTarget(point, view, dragged, from);
    const CRect body = m_Position.Normalized();
    if (code == 0 || point.x > body.left)
        return code;
    // Left of the body the terminal is found by its row and named.
    for (int i = 0; i < m_DataInputCount; ++i) {
        CInput& input = m_Inputs[static_cast<std::size_t>(i)];
        if (input.HitTest(body.left - 1, point.y)) {
            m_pHitConnector = &input;
            switch (input.GetPosition().y) {
            case 12: return kHitMiddleInput;
            case 22: return kHitLowerInput;
            default: return kHitInput;
            }
        }
    }
    return code;
}

void CScratchPadIcon::CreateConnectors()
{
    const bool read = IsReadMode();
    m_DataInputCount = kScratchPadInputs;
    m_OutputCount = 1;
    for (int i = 0; i < kScratchPadInputs; ++i)
        m_Inputs[static_cast<std::size_t>(i)] = CInput(
            CConnector::kRoleInput, !read, false, GetConnectorAnchor(i + 1, kScratchPadInputs, CConnector::kRoleInput), 1u,
            this);
    m_Outputs[0] = COutput(CConnector::kRoleOutput, read, false, GetConnectorAnchor(1, 3, CConnector::kRoleOutput),
                           1u, this);
    m_TriggerInput.SetVisible(read);
    if (!read) {
        ClearLink(kTriggerIndex);
        m_TriggerInput.SetLinkPoint({});
    }
    LayoutConnectors();
}

void CScratchPadIcon::InitRecord()
{
    m_Record.length = kHeaderLength;
    CreateConnectors();
}

int CScratchPadIcon::CheckConnections(bool& whollyUnconnected)
{
    return GetMissingConnections(whollyUnconnected, false, false, 0, false, true);
}

int CScratchPadIcon::ConvertRecordHeader(RecordIo& io)
{
    // Bounding is on exactly while a Min or Max terminal is wired; a record
    // just read holds it clear until it is written again.
    const bool bounded = m_Record.inputs && !io.Reading() &&
                         (m_Record.inputs[1].sourceId != 0 || m_Record.inputs[2].sourceId != 0);
    m_Flags = bounded ? m_Flags | kBounded : m_Flags & static_cast<std::uint8_t>(~kBounded);
    io.U8(m_Flags);
    io.U8(m_Register);
    io.F32(m_InitialValue);
    if (io.Reading())
        m_Flags &= static_cast<std::uint8_t>(~kBounded);
    return kHeaderLength;
}

void CScratchPadIcon::ApplyMode()
{
    if (IsReadMode()) {
        for (int i = 0; i < kScratchPadInputs; ++i) {
            ClearLink(i);
            m_Inputs[static_cast<std::size_t>(i)].SetLinkPoint({});
        }
    } else {
        RelinkOutput(0);
    }
    CreateConnectors();
    SetLinkKinds();
    LayoutConnectors();
}

std::unique_ptr<CDravexIcon> ReadScratchPadIcon(std::span<const std::uint8_t> record)
{
    return ReadStoredIcon(std::make_unique<CScratchPadIcon>(), record, {kScratchPadInputs, 1, false, true, false});
}

void RegisterScratchPadIcon(IconKindRegistry& registry)
{
    IconKind kind;
    kind.name = "Scratchpad";
    kind.paletteTypeId = CScratchPadIcon::kPaletteTypeId;
    kind.recordTypes = {CScratchPadIcon::kRecordType};
    kind.place = [](int x, int y) -> std::unique_ptr<CDravexIcon> {
        return std::make_unique<CScratchPadIcon>(x, y);
    };
    kind.read = ReadScratchPadIcon;
    registry.Register(std::move(kind));
}
