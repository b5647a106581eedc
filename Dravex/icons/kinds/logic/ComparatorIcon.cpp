/*
 * Builds, loads and edits the icon for both the two-input comparator and the three-input window
 * comparator. m_PaletteTypeId decides the form, and the connectors, hit codes and input limits
 * follow from it, so it has to be settled before they are worked out. A new icon takes its form
 * from the palette id, a stored one from its input count before ReadStoredIcon is called.
 */
#include "ComparatorIcon.h"

#include "IconKindRegistry.h"
#include "StoredIconReader.h"

#include <utility>

namespace {

constexpr std::uint32_t kNumber = 1;
constexpr std::size_t kInputCountOffset = 56;

// The id is captured by value because the callable stays in the kind and runs after this function
// has returned.
IconKind PaletteKind(const char* name, int paletteTypeId)
{
    IconKind kind;
    kind.name = name;
    kind.paletteTypeId = paletteTypeId;
    kind.place = [paletteTypeId](int x, int y) -> std::unique_ptr<CDravexIcon> {
        return std::make_unique<CComparatorIcon>(x, y, paletteTypeId);
    };
    return kind;
}

}  // namespace

CComparatorIcon::CComparatorIcon()
{
    m_PaletteTypeId = kComparatorTypeId;
    m_KindName = "Compare";
}

CComparatorIcon::CComparatorIcon(int x, int y, int paletteTypeId)
{
    m_KindName = "Compare";
    // An id other than the comparator's gives the window form. IsWindow() reads this member, so it
    // must be set before the limits and flags below.
    m_PaletteTypeId = paletteTypeId == kComparatorTypeId ? kComparatorTypeId : kWindowTypeId;
    m_MinDataInputs = IsWindow() ? 3 : 2;
    m_MaxDataInputs = m_MinDataInputs;
    m_Flags = IsWindow() ? kWindowHigh : kComparatorFlags;
    SetupIcon(x, y, m_MinDataInputs, 1, m_InputEntries.data(), m_OutputEntries.data(), kRecordType, false, true,
              false, "Compare");
    m_Hysteresis = 0.0f;
}

int CComparatorIcon::HitTestWireTarget(CPoint point, const IObjectView* view, const CConnector* dragged,
                                       const CDravexIcon* from)
{
    const int code = CDravexIcon::HitTestWireTarget(point, view, dragged, from);
    const CRect body = m_Position.Normalized();
    // Past this test only the height counts: probing one unit left of the body lets a pointer
    // farther out still find an input.
    if (code == 0 || point.x > body.left)
        return code;
    // Left of the body the input is found by its row, and each is named.
    for (int i = 0; i < m_DataInputCount; ++i) {
        CInput& input = m_Inputs[static_cast<std::size_t>(i)];
        if (!input.HitTest(body.left - 1, point.y))
            continue;
        m_pHitConnector = &input;
        const int row = input.GetPosition().y;
        // Row 2 is the high threshold in the window form but the minus input in the comparator.
        // The window's input on neither row 2 nor row 22 gets the general code.
        if (IsWindow())
            return row == 2 ? kHitHighThreshold : row == 22 ? kHitLowThreshold : kHitInput;
        return row == 2 ? kHitMinusIn : row == 18 ? kHitPlusIn : kHitInput;
    }
    return code;
}

void CComparatorIcon::SetVariantFlags(std::uint16_t flags)
{
    m_PaletteTypeId = flags != 0 ? kWindowTypeId : kComparatorTypeId;
    m_MinDataInputs = IsWindow() ? 3 : 2;
    m_MaxDataInputs = m_MinDataInputs;
}

void CComparatorIcon::CreateConnectors()
{
    const int inputs = IsWindow() ? 3 : 2;
    for (int i = 0; i < inputs; ++i)
        m_Inputs[static_cast<std::size_t>(i)] = CInput(CConnector::kRoleInput, true, false,
                                                       GetConnectorAnchor(i + 1, inputs, CConnector::kRoleInput),
                                                       kNumber, this);
    m_Outputs[0] = COutput(CConnector::kRoleOutput, true, false, GetConnectorAnchor(1, 1, CConnector::kRoleOutput),
                           CConnector::kTrigger, this);
}

void CComparatorIcon::InitRecord()
{
    m_Record.length = kHeaderLength;
    CreateConnectors();
}

int CComparatorIcon::CheckConnections(bool& whollyUnconnected)
{
    // The window's low threshold may stay unwired.
    return GetMissingConnections(whollyUnconnected, false, false, 2, true, false);
}

int CComparatorIcon::ConvertRecordHeader(RecordIo& io)
{
    // Two bytes at 70 and four at 72 end at 76, which is kHeaderLength; the order of the calls is
    // the stored layout.
    io.U16(m_Flags);
    io.F32(m_Hysteresis);
    return kHeaderLength;
}

void CComparatorIcon::SwapInputs()
{
    if (!m_Record.inputs || m_DataInputCount < 2)
        return;
    InputEntry& first = m_Record.inputs[0];
    InputEntry& second = m_Record.inputs[1];
    // Only the source fields trade places; anything else in an entry stays with its slot. A
    // window's third input is not touched.
    std::swap(first.sourceId, second.sourceId);
    std::swap(first.sourceOutput, second.sourceOutput);
    m_Inputs[0].SetLinkPoint({});
    m_Inputs[1].SetLinkPoint({});
    RefreshWireEnds();
}

std::unique_ptr<CDravexIcon> ReadComparatorIcon(std::span<const std::uint8_t> record)
{
    if (record.size() <= kInputCountOffset)
        return nullptr;
    auto icon = std::make_unique<CComparatorIcon>();
    // An input count of 3 passes 1 and gives the window form; a count of 2 passes 0 and gives the
    // comparator.
    icon->SetVariantFlags(record[kInputCountOffset] > 2 ? 1 : 0);
    return ReadStoredIcon(std::move(icon), record, {3, 1, false, true, false});
}

void RegisterComparatorIcons(IconKindRegistry& registry)
{
    // Both forms are stored as type 261; the kind that reads them is not on the palette.
    IconKind stored;
    stored.name = "Compare";
    stored.recordTypes = {CComparatorIcon::kRecordType};
    stored.read = ReadComparatorIcon;
    registry.Register(std::move(stored));
    registry.Register(PaletteKind("Comparator", CComparatorIcon::kComparatorTypeId));
    registry.Register(PaletteKind("Window Comparator", CComparatorIcon::kWindowTypeId));
}
