// The wires of a program net: links kept in the consumer's input entries,
// made, cleared and found over the icon's own net; names and units passed
// from source to consumer; the missing-connection test; and the compaction
// of variable input lists.

#include "DravexIcon.h"

#include "AsciiCase.h"
#include "IconNumberAllocator.h"
#include "NetDoc.h"

#include <algorithm>
#include <cstring>

namespace {

// Names a consumer may take over from its source.
bool IsPlaceholderName(const LoggerText& name)
{
    const std::string& bytes = name.Bytes();
    return bytes.empty() || EqualsAsciiNoCase(bytes, "Memory") || EqualsAsciiNoCase(bytes, "Probe");
}

}  // namespace

CNetDoc* CDravexIcon::CastNet() const
{
    return dynamic_cast<CNetDoc*>(GetDocument());
}

CDravexIcon* CDravexIcon::FindIcon(int mode, int key) const
{
    CNetDoc* net = GetNet();
    if (!net || key == 0)
        return nullptr;
    if (mode == 0)
        return net->FindIconById(static_cast<std::uint16_t>(key));
    for (const auto& object : net->GetObjects())
        if (auto* icon = dynamic_cast<CDravexIcon*>(object.get()); icon && icon->m_PaletteTypeId == key)
            return icon;
    return nullptr;
}

void CDravexIcon::ClearLink(int index)
{
    InputEntry* entry = EntryAt(index);
    if (!entry)
        return;
    entry->sourceId = 0;
    entry->sourceOutput = 0;
    if (entry->linkKind != kDataLink)
        entry->linkKind = kTriggerLink;
}

void CDravexIcon::TakeFromSavedFile(const std::string&)
{
    ClearLink(kTriggerIndex);
    ClearLink(kEnableIndex);
    for (int i = 0; i < m_SelectInputCount + m_DataInputCount; ++i)
        ClearLink(i);
}

void CDravexIcon::RelinkOutput(int outputIndex)
{
    if (m_Record.id == 0)
        return;
    if (m_Record.outputs && outputIndex >= 0 && outputIndex < IconRecord::kMaxOutputs) {
        m_Record.outputs[outputIndex].flags = 0;
        if (m_Record.outputs[outputIndex].kind != kDataLink)
            m_Record.outputs[outputIndex].kind = 0;
    }
    CNetDoc* net = GetNet();
    if (!net)
        return;
    for (CDravexIcon* icon : net->ConsumersOf(m_Record.id)) {
        icon->ForEachInput([&](int index, CInput& input, InputEntry& entry) {
            if (entry.sourceId != m_Record.id || entry.sourceOutput != outputIndex)
                return;
            input.SetOwner(icon);
            input.SetLinkPoint({});
            icon->ClearLink(index);
        });
    }
}

CConnector* CDravexIcon::FindNextConsumer(const COutput* output, std::size_t& position, int* inputIndex)
{
    CNetDoc* net = GetNet();
    if (!net || m_Record.id == 0)
        return nullptr;
    int outputIndex = -1;
    for (int i = 0; i < IconRecord::kMaxOutputs; ++i)
        if (&m_Outputs[static_cast<std::size_t>(i)] == output)
            outputIndex = i;
    if (outputIndex < 0)
        return nullptr;
    // The consumers come from the net's index, each icon once.
    const std::vector<CDravexIcon*> consumers = net->ConsumersOf(m_Record.id);
    while (position < consumers.size()) {
        CDravexIcon* icon = consumers[position++];
        CConnector* found = nullptr;
        int foundIndex = kNoIndex;
        icon->ForEachInput([&](int index, CInput& input, InputEntry& entry) {
            if (entry.sourceId == m_Record.id && entry.sourceOutput == outputIndex) {
                found = &input;
                foundIndex = index;
            }
        });
        if (found) {
            found->SetOwner(icon);
            if (inputIndex)
                *inputIndex = foundIndex;
            return found;
        }
    }
    return nullptr;
}

void CDravexIcon::LinkFrom(CDravexIcon* source)
{
    if (!source || !m_pHitConnector || !source->m_pHitConnector)
        return;
    int index = kNoIndex;
    ForEachInput([&](int i, CInput& input, InputEntry&) {
        if (&input == m_pHitConnector)
            index = i;
    });
    InputEntry* entry = EntryAt(index);
    if (!entry)
        return;
    int outputIndex = -1;
    for (int i = 0; i < source->m_OutputCount; ++i)
        if (&source->m_Outputs[static_cast<std::size_t>(i)] == source->m_pHitConnector)
            outputIndex = i;
    if (outputIndex < 0)
        return;
    CInput& input = *InputAt(index);
    entry->sourceId = source->m_Record.id;
    entry->sourceOutput = static_cast<std::uint8_t>(outputIndex);
    if (CNetDoc* net = GetNet())
        net->NoteLink(this, entry->sourceId);
    if (!input.IsElbow())
        InheritSourceText(source, outputIndex);
    input.SetLinkPoint({});
    source->m_pHitConnector->SetLinkPoint({});

    if (GrowSpareInput())
        LayoutConnectors();

    AdaptAlongWire(input, *entry);
    RefreshWireEnds();
}

void CDravexIcon::AdaptAlongWire(CInput& input, InputEntry& entry)
{
    CDravexIcon* source = FindIcon(0, entry.sourceId);
    if (!source || entry.sourceOutput >= IconRecord::kMaxOutputs)
        return;
    COutput& sourceOutput = source->m_Outputs[entry.sourceOutput];
    const std::uint32_t a = input.GetInputSignalType() & ~CConnector::kUnresolved;
    const std::uint32_t b = sourceOutput.GetInputSignalType() & ~CConnector::kUnresolved;
    if (a & CConnector::kAdaptive) {
        input.SetInputSignalType(b | CConnector::kAdaptive);
        entry.linkKind = (b & CConnector::kTrigger) ? kTriggerLink : kDataLink;
    }
    if (b & CConnector::kAdaptive)
        sourceOutput.SetInputSignalType(input.GetInputSignalType() | CConnector::kAdaptive);
}

void CDravexIcon::AdaptSignalTypes()
{
    ForEachInput([&](int, CInput& input, InputEntry& entry) {
        if (entry.sourceId != 0 && (input.GetInputSignalType() & CConnector::kAdaptive))
            AdaptAlongWire(input, entry);
    });
}

void CDravexIcon::RefreshWireEnds()
{
    ForEachInput([&](int, CInput& input, InputEntry& entry) {
        if (entry.sourceId == 0)
            return;
        CDravexIcon* source = FindIcon(0, entry.sourceId);
        if (!source || entry.sourceOutput >= IconRecord::kMaxOutputs)
            return;
        const CPoint anchor = source->m_Outputs[entry.sourceOutput].GetEdgePoint();
        if (anchor != CPoint{0, 0})
            input.SetLinkPoint(anchor);
    });
}

void CDravexIcon::Remove()
{
    for (int out = 0; out < m_OutputCount; ++out) {
        COutput& output = m_Outputs[static_cast<std::size_t>(out)];
        std::size_t position = 0;
        int index = kNoIndex;
        while (CConnector* consumer = FindNextConsumer(&output, position, &index)) {
            consumer->SetLinkPoint({});
            if (CDravexIcon* owner = consumer->GetOwner())
                owner->ClearLink(index);
        }
        RelinkOutput(out);
        output.SetLinkPoint({});
    }
    CIconNumberAllocator::ReleaseIconNumber(m_Record.id);
}

void CDravexIcon::CompactInputs()
{
    if (!m_Record.inputs)
        return;
    // The wired data inputs move to the front in their order, the last one
    // included: a list need not end in a spare input.
    const int first = m_SelectInputCount;
    int linked = 0;
    for (int i = first; i < first + m_DataInputCount; ++i) {
        if (m_Record.inputs[i].sourceId == 0)
            continue;
        const int to = first + linked++;
        if (to == i)
            continue;
        m_Record.inputs[to] = m_Record.inputs[i];
        m_Record.inputs[i] = {};
        m_Inputs[static_cast<std::size_t>(i)].SetLinkPoint({});
    }
    // Never fewer entries than the minimum (a sample-rate clock's is 0, so an
    // unwired alternate-rate input goes); a logic gate keeps only its wired
    // inputs, but at least one entry.
    const int count = IsLogicGate() ? std::max(linked, 1) : std::max(linked, m_MinDataInputs);
    m_DataInputCount = count;
    m_Record.inputCount = static_cast<std::uint8_t>(m_SelectInputCount + m_DataInputCount);
    m_Record.outputCount = static_cast<std::uint8_t>(m_OutputCount);
    LayoutConnectors();
    m_pHitConnector = nullptr;
}

int CDravexIcon::CheckConnections(bool& whollyUnconnected)
{
    whollyUnconnected = true;
    return 0;
}

int CDravexIcon::GetMissingConnections(bool& whollyUnconnected, bool triggerRequired, bool selectRequired,
                                       int minimumLinked, bool outputsRequired, bool isolatedAllowed)
{
    whollyUnconnected = true;
    int bits = 0;
    int linked = 0;
    for (int i = m_SelectInputCount; i < m_SelectInputCount + m_DataInputCount && m_Record.inputs; ++i)
        if (m_Record.inputs[i].sourceId != 0 && FindIcon(0, m_Record.inputs[i].sourceId)) {
            ++linked;
            whollyUnconnected = false;
        }
    if (linked < minimumLinked)
        bits |= kMissingInputs;
    bool consumed = false;
    for (int out = 0; out < std::min(m_OutputCount, 2) && !consumed; ++out) {
        std::size_t position = 0;
        consumed = FindNextConsumer(&m_Outputs[static_cast<std::size_t>(out)], position) != nullptr;
    }
    if (consumed)
        whollyUnconnected = false;
    else if (outputsRequired)
        bits |= m_Outputs[0].IsElbow() ? kMissingBottomOutput : kMissingOutput;
    const auto exists = [this](const InputEntry& entry) {
        return entry.sourceId != 0 && FindIcon(0, entry.sourceId);
    };
    if (exists(m_Record.trigger))
        whollyUnconnected = false;
    else if (triggerRequired)
        bits |= kMissingTrigger;
    if (m_SelectInputCount > 0 && m_Record.inputs) {
        if (exists(m_Record.inputs[0]))
            whollyUnconnected = false;
        else if (selectRequired)
            bits |= kMissingSelect;
    }
    if (exists(m_Record.enable))
        whollyUnconnected = false;
    if (whollyUnconnected)
        return isolatedAllowed ? 0 : kIsolated;
    return bits;
}

void CDravexIcon::SetName(const LoggerText& name)
{
    if (name == m_Name)
        return;
    const LoggerText previous = m_Name;
    name.StoreInField(m_Record.name, IconRecord::kNameChars);
    m_Name = name;
    for (int out = 0; out < m_OutputCount; ++out) {
        std::size_t position = 0;
        while (CConnector* consumer = FindNextConsumer(&m_Outputs[static_cast<std::size_t>(out)], position)) {
            CDravexIcon* icon = consumer->GetOwner();
            if (icon && icon != this && (IsPlaceholderName(icon->m_Name) || icon->m_Name == previous))
                icon->SetName(name);
        }
    }
}

void CDravexIcon::InheritSourceText(CDravexIcon* source, int outputIndex)
{
    if (!source)
        return;
    if (IsPlaceholderName(m_Name))
        SetName(source->m_Name);
    const LoggerText units = source->GetUnits(outputIndex);
    if (units.empty() || (m_TextFlags & kNeverInheritUnits) || !m_Record.outputs || m_Record.outputs[0].kind == 0)
        return;
    if ((m_TextFlags & kKeepSetUnits) && !GetUnits(0).empty())
        return;
    // Units already in place are not passed on again: a circle of wires ends here.
    bool changed = m_OutputCount == 0 && GetUnits(0) != units;
    for (int out = 0; out < m_OutputCount; ++out)
        changed = changed || GetUnits(out) != units.Left(8);
    if (!changed)
        return;
    const auto copyUnits = [&](OutputEntry& entry) { StoreUnits(entry, units); };
    if (m_OutputCount == 0) {
        copyUnits(m_Record.outputs[0]);
        return;
    }
    for (int out = 0; out < m_OutputCount; ++out) {
        copyUnits(m_Record.outputs[out]);
        if (m_Record.outputs[out].kind == 0)
            continue;
        std::size_t position = 0;
        while (CConnector* consumer = FindNextConsumer(&m_Outputs[static_cast<std::size_t>(out)], position))
            if (CDravexIcon* icon = consumer->GetOwner(); icon && icon != this)
                icon->InheritSourceText(this, out);
    }
}
