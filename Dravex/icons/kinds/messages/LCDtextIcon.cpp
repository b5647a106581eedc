/*
 * Handles an LCD message icon in two variants: latched with two data inputs, conditional with a
 * select input and three. One bit of the variant word decides, and SetVariantFlags derives the
 * name, palette id and input counts from it. A stored record is therefore looked at for that word
 * first, then read by the shape that fits. The header carries the variant and the line map, the
 * tail the message, coded by the input each line shows. MakeMessageArea and MessageFromArea
 * convert the message to its editing form and back.
 */
#include "LCDtextIcon.h"

#include "IconKindRegistry.h"
#include "StoredIconReader.h"

#include <algorithm>

namespace {

// Where the word that ConvertRecordHeader exchanges first stands in the record.
constexpr std::size_t kVariantOffset = 70;
constexpr const char* kLatchedName = "LCD Msg-Latched";
constexpr const char* kConditionalName = "LCD Msg-Conditional";
constexpr std::uint32_t kLCDtextNumber = 1;

// Latched: data inputs 0 and 1, the trigger shown. Conditional: the select
// input, then data inputs 1 to 3, the trigger hidden.
constexpr StoredIconShape kLatchedShape{2, 0, true, true, false};
constexpr StoredIconShape kConditionalShape{4, 0, false, true, true};

LcdMessage NewMessage()
{
    LcdMessage message;
    message.preview = CLCDtextIcon::kDefaultPreview;
    return message;
}

std::unique_ptr<CDravexIcon> ReadLCDtextIcon(std::span<const std::uint8_t> record)
{
    // Both bytes of the variant word must be there, so a record under 72 bytes gives null.
    if (record.size() < kVariantOffset + 2)
        return nullptr;
    auto icon = std::make_unique<CLCDtextIcon>();
    // Must come before ReadStoredIcon, because the shape and the input counts depend on the
    // variant.
    icon->SetVariantFlags(LoadBigEndian16(record.data() + kVariantOffset));
    const StoredIconShape& shape = icon->IsLatched() ? kLatchedShape : kConditionalShape;
    return ReadStoredIcon(std::move(icon), record, shape);
}

}  // namespace

CLCDtextIcon::CLCDtextIcon() : m_Message(NewMessage())
{
    SetVariantFlags(kLatchedBit);
}

CLCDtextIcon::CLCDtextIcon(int x, int y, int paletteTypeId) : CLCDtextIcon()
{
    // Any id other than the conditional one makes a latched icon.
    const bool latched = paletteTypeId != kConditionalTypeId;
    SetVariantFlags(latched ? kLatchedBit : 0);
    SetupIcon(x, y, latched ? 2 : 3, 0, m_InputEntries.data(), m_OutputEntries.data(), kRecordType, latched, true,
              !latched, latched ? kLatchedName : kConditionalName);
}

void CLCDtextIcon::SetVariantFlags(std::uint16_t flags)
{
    const bool latched = (flags & kLatchedBit) != 0;
    // Takes over the latched bit alone; the other bits stay until ConvertRecordHeader reads the
    // whole word.
    m_Variant = static_cast<std::uint16_t>((m_Variant & ~kLatchedBit) | (latched ? kLatchedBit : 0));
    m_PaletteTypeId = latched ? kLatchedTypeId : kConditionalTypeId;
    m_KindName = latched ? kLatchedName : kConditionalName;
    m_MinDataInputs = latched ? 2 : 3;
    m_MaxDataInputs = m_MinDataInputs;
}

// Gives an input's signal type from what feeds it: the source's output if that can be found, else
// the link kind kept in the record. An unwired input is kAdaptive alone, and the other results
// carry that flag too.
std::uint32_t CLCDtextIcon::AdaptedInputType(int index)
{
    if (!m_Record.inputs)
        return CConnector::kAdaptive;
    const InputEntry& entry = m_Record.inputs[index];
    if (entry.sourceId == 0)
        return CConnector::kAdaptive;
    // The output number comes from the entry, so it is checked before GetOutput uses it.
    if (CDravexIcon* source = FindIcon(0, entry.sourceId); source && entry.sourceOutput < source->GetOutputCount())
        return (source->GetOutput(entry.sourceOutput).GetInputSignalType() & ~CConnector::kUnresolved) |
               CConnector::kAdaptive;
    // Its source not read yet: the kind the record keeps.
    return (entry.linkKind == kTriggerLink ? CConnector::kTrigger : kLCDtextNumber) | CConnector::kAdaptive;
}

void CLCDtextIcon::CreateConnectors()
{
    const bool latched = IsLatched();
    // The counts come first, since the loop and NamesInput work from them. Data input i stands at
    // slot i + 1 on the conditional variant, behind the select input, and at slot i on the latched
    // one.
    m_SelectInputCount = latched ? 0 : 1;
    m_DataInputCount = m_MinDataInputs;
    m_OutputCount = 0;
    if (!latched)
        m_Inputs[0] = CInput(CConnector::kRoleSelect, true, true, {24, -9}, CConnector::kTrigger, this);
    for (int i = 0; i < m_DataInputCount; ++i) {
        const int index = m_SelectInputCount + i;
        m_Inputs[static_cast<std::size_t>(index)] =
            CInput(CConnector::kRoleInput, true, false,
                   GetConnectorAnchor(i + 1, m_DataInputCount, CConnector::kRoleInput), AdaptedInputType(index), this);
    }
}

void CLCDtextIcon::InitRecord()
{
    m_Record.length = kHeaderLength;
    m_Message = NewMessage();
    CreateConnectors();
}

// The trigger is asked for on the latched variant alone, the one that shows it.
int CLCDtextIcon::CheckConnections(bool& whollyUnconnected)
{
    return GetMissingConnections(whollyUnconnected, IsLatched(), false, 0, false, false);
}

// The bound counts the select input too: 0 to 3 pass on the conditional icon, 0 and 1 on the
// latched one. Callers rely on it before they index m_Record.inputs.
bool CLCDtextIcon::NamesInput(std::uint8_t input) const
{
    return input < m_SelectInputCount + m_DataInputCount;
}

int CLCDtextIcon::ConvertRecordHeader(RecordIo& io)
{
    if (!io.Reading()) {
        // Must run before the tail is written, because LineInputs takes each line's on/off state
        // from the link kinds.
        SetLinkKinds();
        // A line whose data input has no source is set to show no input. This changes the icon's
        // own message, not a copy; a line showing the select input is left alone.
        for (std::uint8_t& input : m_Message.lineMap)
            if (input != LcdMessage::kNoInput && input >= m_SelectInputCount && NamesInput(input) && m_Record.inputs &&
                m_Record.inputs[input].sourceId == 0)
                input = LcdMessage::kNoInput;
    }
    io.U16(m_Variant);
    io.Bytes(m_Message.lineMap.data(), m_Message.lineMap.size());
    return kHeaderLength;
}

// Tells for each editable line which input it shows and whether that is on/off; a line without a
// usable input keeps the default entry.
std::array<LcdLineInput, LcdStoredTail::kLines> CLCDtextIcon::LineInputs()
{
    std::array<LcdLineInput, LcdStoredTail::kLines> inputs{};
    for (int k = 0; k < GetEditableLines(); ++k) {
        const std::uint8_t input = m_Message.lineMap[static_cast<std::size_t>(k)];
        if (input == LcdMessage::kNoInput || !NamesInput(input) || !m_Record.inputs)
            continue;
        inputs[static_cast<std::size_t>(k)] = {input, m_Record.inputs[input].linkKind == kTriggerLink};
    }
    return inputs;
}

int CLCDtextIcon::ExchangeTail(RecordIo& io)
{
    const int editable = GetEditableLines();
    // On reading, this needs the line map from the header and the link kinds of the input entries,
    // so both must be in place before the tail.
    const auto inputs = LineInputs();
    if (!io.Reading()) {
        LcdStoredTail tail = EncodeLcdTail(*this, m_Message, editable, inputs);
        return ExchangeLcdTail(io, tail, editable);
    }
    LcdStoredTail tail;
    const int used = ExchangeLcdTail(io, tail, editable);
    // A tail that could not be read leaves the message as it was.
    if (used > 0)
        DecodeLcdTail(tail, editable, inputs, m_Message);
    return used;
}

LcdMessageArea CLCDtextIcon::MakeMessageArea(const LcdMessage& message)
{
    LcdMessageArea area;
    area.lineCount = GetEditableLines();
    area.selectCount = m_SelectInputCount;
    for (int i = 0; i < m_DataInputCount; ++i) {
        const int index = m_SelectInputCount + i;
        LcdInputSlot slot;
        // Taken from the connector, so it is known without a source; the name and units need the
        // source icon.
        slot.onOff = (m_Inputs[static_cast<std::size_t>(index)].GetInputSignalType() & CConnector::kTrigger) != 0;
        const InputEntry* entry = m_Record.inputs ? &m_Record.inputs[index] : nullptr;
        if (CDravexIcon* source = entry && entry->sourceId != 0 ? FindIcon(0, entry->sourceId) : nullptr) {
            slot.present = true;
            slot.name = source->GetName();
            slot.units = source->GetUnits(entry->sourceOutput);
        }
        // Added even when unwired, so that position i stands for data input i.
        area.dataInputs.push_back(std::move(slot));
    }
    area.text = message.text;
    area.rendering = message.preview;
    // Lines showing one input carry the same texts; the first line's count.
    for (int k = LcdMessageArea::kMaxLines - 1; k >= 0; --k) {
        const std::uint8_t input = message.lineMap[static_cast<std::size_t>(k)];
        if (input >= LcdMessageArea::kMaxInputs)
            continue;
        area.lineMap[static_cast<std::size_t>(k)] = input;
        area.inputs[input] = message.lines[static_cast<std::size_t>(k)];
    }
    return area;
}

// The way back from MakeMessageArea, building a new message without touching the icon. An input's
// texts go to each line that shows it; a line whose number is out of range keeps its default
// entry.
LcdMessage CLCDtextIcon::MessageFromArea(const LcdMessageArea& area)
{
    LcdMessage message;
    message.text = area.text;
    message.preview = area.rendering;
    for (int k = 0; k < std::min(area.lineCount, LcdMessageArea::kMaxLines); ++k) {
        const int input = area.lineMap[static_cast<std::size_t>(k)];
        if (input < 0 || input >= static_cast<int>(LcdMessageArea::kMaxInputs))
            continue;
        message.lineMap[static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(input);
        message.lines[static_cast<std::size_t>(k)] = area.inputs[static_cast<std::size_t>(input)];
    }
    return message;
}

void RegisterLCDtextIcon(IconKindRegistry& registry)
{
    // The record type is registered once, without a palette id, while the two palette entries
    // carry no record type. All three read through ReadLCDtextIcon, which picks the variant.
    IconKind stored;
    stored.name = "LCD Message";
    stored.recordTypes = {CLCDtextIcon::kRecordType};
    stored.read = ReadLCDtextIcon;
    registry.Register(std::move(stored));
    const std::pair<int, const char*> entries[] = {{CLCDtextIcon::kLatchedTypeId, kLatchedName},
                                                   {CLCDtextIcon::kConditionalTypeId, kConditionalName}};
    for (const auto& [id, name] : entries) {
        IconKind kind;
        kind.name = name;
        kind.paletteTypeId = id;
        // Copied into the lambda, since id refers to the local array, which is gone once this
        // function returns.
        kind.place = [id = id](int x, int y) -> std::unique_ptr<CDravexIcon> {
            return std::make_unique<CLCDtextIcon>(x, y, id);
        };
        kind.read = ReadLCDtextIcon;
        registry.Register(std::move(kind));
    }
}
