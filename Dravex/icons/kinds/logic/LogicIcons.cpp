/*
 * Creates, loads and draws the And, Or, Exclusive OR and Invert gates from one table indexed by
 * variant. The flags byte carries the variant together with the De Morgan and inverted-output
 * options, and these select the picture as well as the number of outputs. Changing an option
 * therefore means updating m_Flags first and then refreshing connectors or picture from it.
 * Loading picks the class from the stored variant, reads the record, and chooses the picture again
 * once the options are known. Separate functions map picture ids back to variants and options
 * without needing an icon.
 */
#include "LogicIcons.h"

#include "IconKindRegistry.h"
#include "PictureBitmaps.h"
#include "StoredIconReader.h"

#include <QPainter>

#include <algorithm>

namespace {

constexpr std::size_t kLogicFlagsOffset = 70;

struct GateTraits {
    int paletteTypeId;
    int minimum;  // also the inputs of a new gate
    int maximum;
    bool grows;
    const char* name;
    // Pictures: plain, De Morgan, inverted output, both.
    std::array<int, 4> pictures;
};

// By variant.
constexpr GateTraits kGates[] = {
    {CAndIcon::kPaletteTypeId, 2, 24, true, "And", {10018, 12022, 12029, 12030}},
    {COrIcon::kPaletteTypeId, 2, 24, true, "Or", {10019, 12021, 12024, 12028}},
    {CXorIcon::kPaletteTypeId, 2, 2, false, "Exclusive OR", {10020, 10020, 10020, 10020}},
    {CNotIcon::kPaletteTypeId, 1, 1, false, "Invert", {10017, 12023, 12026, 12027}},
};

// The gate type is a template argument, so the placing callable needs no captured state.
template <typename Gate>
IconKind LogicPaletteKind(const char* name)
{
    IconKind kind;
    kind.name = name;
    kind.paletteTypeId = Gate::kPaletteTypeId;
    kind.place = [](int x, int y) -> std::unique_ptr<CDravexIcon> { return std::make_unique<Gate>(x, y); };
    // A stored gate comes back as the gate its record names.
    kind.read = ReadLogicIcon;
    return kind;
}

}  // namespace

// The variant indexes kGates without a check, so it has to be one of the four gate values.
CLogicIcon::CLogicIcon(int variant)
{
    const GateTraits& gate = kGates[variant];
    m_Flags = static_cast<std::uint8_t>(variant);
    m_DisplayTypeId = gate.pictures[0];
    m_PaletteTypeId = gate.paletteTypeId;
    m_MinDataInputs = gate.minimum;
    m_MaxDataInputs = gate.maximum;
    m_VariableInputs = gate.grows;
    m_OutputCount = 1;
    m_KindName = gate.name;
}

// Returns null for a value that is no gate, which ReadLogicIcon uses to refuse such a record.
std::unique_ptr<CLogicIcon> CLogicIcon::CreateForVariant(int variant)
{
    switch (variant) {
    case kAnd:
        return std::make_unique<CAndIcon>();
    case kOr:
        return std::make_unique<COrIcon>();
    case kXor:
        return std::make_unique<CXorIcon>();
    case kNot:
        return std::make_unique<CNotIcon>();
    default:
        return nullptr;
    }
}

void CLogicIcon::Place(int x, int y)
{
    const GateTraits& gate = kGates[GetVariant()];
    // Setup is given the largest input count and both outputs; the counts in use are cut back
    // afterwards. A new And gate is set up with 24 inputs and then shows 2.
    SetupIcon(x, y, gate.maximum, 2, m_InputEntries.data(), m_OutputEntries.data(), kRecordType, false, true, false,
              gate.name);
    // Keeps the variant and drops the option bits, so a new gate starts in its plain form.
    m_Flags = static_cast<std::uint8_t>(GetVariant());
    m_DataInputCount = gate.minimum;
    // Comes last because the layout has to see the reduced input count.
    LayoutConnectors();
}

int CLogicIcon::HitTestWireTarget(CPoint point, const IObjectView* view, const CConnector* dragged,
                                  const CDravexIcon* from)
{
    const int code = CDravexIcon::HitTestWireTarget(point, view, dragged, from);
    const CRect body = m_Position.Normalized();
    // Only hits at or beyond the right edge are refined. The probe below sits one unit outside the
    // body, so just the pointer's height selects the output.
    if (code == 0 || point.x < body.right)
        return code;
    // Right of the body the output is found by its row, and the inverted one is named.
    for (int i = 0; i < m_OutputCount; ++i) {
        COutput& output = m_Outputs[static_cast<std::size_t>(i)];
        if (output.HitTest(body.right + 1, point.y)) {
            m_pHitConnector = &output;
            return output.GetPosition().y == 18 ? kHitInvertedOutput : kHitOutput;
        }
    }
    return code;
}

void CLogicIcon::SetVariantFlags(std::uint16_t flags)
{
    const int variant = flags & kVariantMask;
    if (variant > kNot)
        return;
    // The variant comes from the argument but the options come from m_Flags, which this method
    // does not change. Callers must therefore store the new options first. For an And gate with
    // both bits set the column is 1 + 2 = 3, giving picture 12030.
    const int column = ((m_Flags & kDeMorgan) ? 1 : 0) + ((m_Flags & kInvertedOutput) ? 2 : 0);
    m_DisplayTypeId = kGates[variant].pictures[static_cast<std::size_t>(column)];
}

void CLogicIcon::CreateConnectors()
{
    // Every input the gate may grow to exists; the count says how many are in use.
    for (int i = 0; i < m_MaxDataInputs; ++i)
        m_Inputs[static_cast<std::size_t>(i)] =
            CInput(CConnector::kRoleInput, true, false,
                   GetConnectorAnchor(i + 1, m_MaxDataInputs, CConnector::kRoleInput), CConnector::kTrigger, this);
    // A gate that can grow keeps at least one input in use, even if its count was 0.
    if (m_VariableInputs && m_DataInputCount < 1)
        m_DataInputCount = 1;
    const bool inverted = HasInvertedOutput();
    // The plain output is anchored as the first of two when the inverted one shows and as the
    // first of one otherwise, so it is rebuilt on each change.
    m_Outputs[0] = COutput(CConnector::kRoleOutput, true, false,
                           GetConnectorAnchor(1, inverted ? 2 : 1, CConnector::kRoleOutput), CConnector::kTrigger,
                           this);
    m_Outputs[1] = inverted ? COutput(CConnector::kRoleOutput, true, false,
                                      GetConnectorAnchor(2, 2, CConnector::kRoleOutput),
                                      CConnector::kTrigger | CConnector::kUnresolved, this)
                            : COutput();
    // The count has to follow the flag, since hit testing and ExchangeTail go by it.
    m_OutputCount = inverted ? 2 : 1;
}

void CLogicIcon::InitRecord()
{
    // The flags are left alone here; only the latch byte is reset.
    m_Latch = 0;
    m_Record.length = kHeaderLength;
    CreateConnectors();
}

int CLogicIcon::CheckConnections(bool& whollyUnconnected)
{
    // The inverter has a single input, so it asks for 1 where the other gates ask for 2.
    return GetMissingConnections(whollyUnconnected, false, false, GetVariant() == kNot ? 1 : 2, true, false);
}

int CLogicIcon::ConvertRecordHeader(RecordIo& io)
{
    io.U8(m_Flags);
    io.U8(m_Latch);
    return kHeaderLength;
}

int CLogicIcon::ExchangeTail(RecordIo& io)
{
    // A second output entry means the inverted output is shown, whatever bit 7 says.
    if (io.Reading() && m_OutputCount == 2)
        m_Flags |= kInvertedOutput;
    return 0;
}

void CLogicIcon::SetDeMorgan(bool on)
{
    m_Flags = on ? (m_Flags | kDeMorgan) : (m_Flags & static_cast<std::uint8_t>(~kDeMorgan));
    // Must follow the change to m_Flags, because the picture column is computed from that member.
    SetVariantFlags(m_Flags);
}

void CLogicIcon::SetInvertedOutput(bool shown)
{
    // Without this early return, showing an output that is already shown would wipe its entry.
    if (shown == HasInvertedOutput())
        return;
    if (shown) {
        // The inverted output starts with the units of the plain one.
        m_OutputEntries[1] = {};
        m_OutputEntries[1].units = m_OutputEntries[0].units;
        m_Flags |= kInvertedOutput;
    } else {
        // The links are dealt with while the second output still exists; CreateConnectors below
        // replaces it with an empty one.
        RelinkOutput(1);
        m_Outputs[1].SetLinkPoint({});
        m_Flags &= static_cast<std::uint8_t>(~kInvertedOutput);
    }
    // Runs after the flag has changed, since the flag decides how many outputs are built. The
    // picture is chosen last from the same flag.
    CreateConnectors();
    SetLinkKinds();
    LayoutConnectors();
    SetVariantFlags(m_Flags);
}

CAndIcon::CAndIcon() : CLogicIcon(kAnd) {}

// Place runs in the constructor body, after the base has stored the variant that it looks up.
CAndIcon::CAndIcon(int x, int y) : CLogicIcon(kAnd)
{
    Place(x, y);
}

COrIcon::COrIcon() : CLogicIcon(kOr) {}

COrIcon::COrIcon(int x, int y) : CLogicIcon(kOr)
{
    Place(x, y);
}

CXorIcon::CXorIcon() : CLogicIcon(kXor) {}

CXorIcon::CXorIcon(int x, int y) : CLogicIcon(kXor)
{
    Place(x, y);
}

CNotIcon::CNotIcon() : CLogicIcon(kNot) {}

CNotIcon::CNotIcon(int x, int y) : CLogicIcon(kNot)
{
    Place(x, y);
}

std::unique_ptr<CDravexIcon> ReadLogicIcon(std::span<const std::uint8_t> record)
{
    if (record.size() <= kLogicFlagsOffset)
        return nullptr;
    const std::uint8_t flags = record[kLogicFlagsOffset];
    std::unique_ptr<CLogicIcon> gate = CLogicIcon::CreateForVariant(flags & CLogicIcon::kVariantMask);
    if (!gate)
        return nullptr;
    // At this point m_Flags holds just the variant, so this call gives the plain picture whatever
    // options the record has.
    gate->SetVariantFlags(flags);
    // Taken before the gate is moved from. The shape allows the gate's maximum, so a stored And
    // may have up to 24 inputs.
    const StoredIconShape shape{gate->GetMaxDataInputs(), 2, false, true, false};
    std::unique_ptr<CDravexIcon> icon = ReadStoredIcon(std::move(gate), record, shape);
    // Now with the stored De Morgan and inverted-output bits.
    if (icon)
        icon->SetVariantFlags(flags);
    return icon;
}

int LogicVariantOfPicture(int displayTypeId)
{
    // This picture is not in kGates, so the search below would miss it. An id that belongs to no
    // gate gives -1; 12024, for example, is found in the Or row.
    if (displayTypeId == kXorInvertedPicture)
        return CLogicIcon::kXor;
    for (int variant = CLogicIcon::kAnd; variant <= CLogicIcon::kNot; ++variant)
        for (const int picture : kGates[variant].pictures)
            if (picture == displayTypeId)
                return variant;
    return -1;
}

int LogicPictureWith(int displayTypeId, std::uint8_t bit, bool on)
{
    const int variant = LogicVariantOfPicture(displayTypeId);
    // A picture that is not a gate's is handed back unchanged.
    if (variant < 0)
        return displayTypeId;
    // The Exclusive OR row repeats one picture, so a column could not be recovered from it. Its De
    // Morgan option has no picture of its own and changes nothing.
    if (variant == CLogicIcon::kXor) {
        if (bit != CLogicIcon::kInvertedOutput)
            return displayTypeId;
        return on ? kXorInvertedPicture : kGates[variant].pictures[0];
    }
    const auto& pictures = kGates[variant].pictures;
    // The search cannot fail, because the variant was found through this same row.
    const auto column = static_cast<std::size_t>(std::find(pictures.begin(), pictures.end(), displayTypeId) -
                                                 pictures.begin());
    // Columns: plain, De Morgan, inverted output, both.
    const std::size_t mask = bit == CLogicIcon::kDeMorgan ? 1 : 2;
    // Setting or clearing one bit of the column leaves the other option as it was. From 12022,
    // column 1, turning the inverted output on gives 1 | 2 = 3, picture 12030; turning De Morgan
    // off from there gives column 2, picture 12029.
    return pictures[on ? (column | mask) : (column & ~mask)];
}

namespace {

// A bubble: the inverting circle of a gate's symbol.
void DrawBubble(QPainter& p, QPointF centre)
{
    // Pen and brush are left changed on the painter, so the caller has to save and restore its
    // state. The white fill hides any line drawn beneath the circle.
    p.setPen(QPen(QColor(0x20, 0x20, 0x20), 1.3));
    p.setBrush(Qt::white);
    p.drawEllipse(centre, 2.4, 2.4);
}

// The gates' other pictures: the De Morgan form is the dual gate's symbol
// with its inputs and output inverted (the inverter's: the bubble at its
// input); the inverted output is a second, bubbled lead below the first.
void RegisterGatePictures()
{
    struct Picture {
        int id;
        int drawnAs;
        bool deMorgan;
        bool inverted;
        bool inverter;
    };
    // Each row names the base symbol to draw. The And gate's De Morgan picture 12022 starts from
    // 10019, the Or symbol, while the inverter's pictures all start from its own 10017.
    static constexpr Picture kPictures[] = {
        {12022, 10019, true, false, false}, {12029, 10018, false, true, false}, {12030, 10019, true, true, false},
        {12021, 10018, true, false, false}, {12024, 10019, false, true, false}, {12028, 10018, true, true, false},
        {12023, 10017, true, false, true},  {12026, 10017, false, true, true},  {12027, 10017, true, true, true},
        {kXorInvertedPicture, 10020, false, false, false},
    };
    for (const Picture& picture : kPictures)
        RegisterPictureBitmap(picture.id, 32, 32, [picture](QPainter& p) {
            DrawPictureBitmap(p, picture.drawnAs, QRect(0, 0, 32, 32));
            p.save();
            p.setRenderHint(QPainter::Antialiasing);
            if (picture.deMorgan) {
                if (picture.inverter) {
                    DrawBubble(p, {6, 16});
                } else {
                    // Two bubbles sit at the inputs on the left and one at the output on the
                    // right.
                    DrawBubble(p, {5, 12});
                    DrawBubble(p, {5, 20});
                    DrawBubble(p, {26, 16});
                }
            }
            if (picture.inverted) {
                p.setPen(QPen(QColor(0x20, 0x20, 0x20), 1.3));
                // The lead is drawn before its bubble so that the filled circle covers the line.
                p.drawLine(QPointF(18, 26), QPointF(31, 26));
                DrawBubble(p, {21, 26});
            }
            p.restore();
        });
}

}  // namespace

void RegisterLogicGateIcons(IconKindRegistry& registry)
{
    RegisterGatePictures();
    // Every gate is stored as type 256; the kind that reads them is not on the palette.
    IconKind stored;
    stored.name = "Logic";
    stored.recordTypes = {CLogicIcon::kRecordType};
    stored.read = ReadLogicIcon;
    registry.Register(std::move(stored));
    // The palette kinds carry no record type, so the entry registered above is the one that claims
    // type 256.
    registry.Register(LogicPaletteKind<CNotIcon>("Logical Not"));
    registry.Register(LogicPaletteKind<CAndIcon>("Logical And"));
    registry.Register(LogicPaletteKind<COrIcon>("Logical Or"));
    registry.Register(LogicPaletteKind<CXorIcon>("Logical Exclusive Or"));
}
