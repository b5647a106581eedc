// What other parts of the program ask of the open net: the logger model
// kept by its global settings icon, its probe points, and whether its
// clocks need the logger's millisecond clock. The queries read the icons
// and change none.

#include "NetDoc.h"

#include "ControlLibrary.h"
#include "DravexIcon.h"
#include "ListedIcon.h"
#include "ProbePointList.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <span>
#include <string>

namespace {

// Memory and probe icons share a record type; the first word of their
// header tells them apart and holds the number format.
constexpr std::uint16_t kMemoryRecordType = 112;
constexpr std::size_t kMemoryFlagsOffset = 70;
constexpr std::uint16_t kProbeFlag = 0x4000;
constexpr std::uint16_t kWholeNumberFlag = 0x0800;

constexpr const char* kMillisecondNote =
    "NOTE: Millisecond Clock Resolution should only be used for sub-second sampling applications, "
    "as battery life will be drastically reduced. "
    "Additionally, ms Rate logging sessions will automatically halt after approximately 248 days "
    "due to an internal counter overflow.   Accept Change?";

constexpr const char* kRoundingNotice =
    "Notice: Sample rates will be rounded to the nearest one-second interval during upload.  "
    "Accept rate change?";

// As much of text as fits before the terminator; the rest of field stays zero.
template <std::size_t N>
void CopyTerminated(std::array<char, N>& field, const char* text, std::size_t maximum)
{
    std::memcpy(field.data(), text, std::min(strnlen(text, maximum), N - 1));
}

// How the probe's values are read: on/off when the source's first output
// is a trigger output, whatever output the probe is wired to.
std::uint8_t ProbeDataType(const OutputEntry& first, std::uint16_t probeFlags)
{
    if (first.kind == kTriggerLink)
        return ProbePointEntry::kOnOff;
    return (probeFlags & kWholeNumberFlag) ? ProbePointEntry::kWholeNumber : ProbePointEntry::kDecimal;
}

}  // namespace

std::uint32_t CNetDoc::GetLoggerConfigWord() const
{
    for (const auto& object : GetObjects()) {
        const auto* icon = dynamic_cast<const CDravexIcon*>(object.get());
        if (icon && icon->HoldsNetSettings())
            return icon->GetLoggerModelWord();
    }
    return 0;
}

int CNetDoc::GetLoggerModel() const
{
    return LoggerModelOf(GetLoggerConfigWord());
}

CNetDoc::ProbeLink CNetDoc::FindProbeSource(CDravexIcon& icon)
{
    const IconRecord& record = icon.GetRecord();
    if (icon.GetRecordType() != kMemoryRecordType || !record.inputs ||
        icon.GetSelectInputCount() + icon.GetDataInputCount() == 0)
        return {};
    const std::vector<std::uint8_t> stored = StoredRecord(icon);
    if (stored.size() < kMemoryFlagsOffset + 2)
        return {};
    const std::uint16_t flags = LoadBigEndian16(&stored[kMemoryFlagsOffset]);
    if (!(flags & kProbeFlag))
        return {};
    // This net's own icons, whichever net the editor works on.
    const InputEntry& input = record.inputs[0];
    CDravexIcon* source = FindIconById(input.sourceId);
    // An output index the source has not (a damaged file) names nothing to
    // describe: the probe is left out as if its source were gone.
    if (!source || !source->GetRecord().outputs || input.sourceOutput >= source->GetOutputCount())
        return {};
    return {source, input.sourceOutput, flags};
}

void CNetDoc::ListMemoryIcons(IMemoryIconLists& lists)
{
    for (const auto& object : GetObjects()) {
        auto* icon = dynamic_cast<CDravexIcon*>(object.get());
        IListedIcon* listed = icon ? icon->GetListedIcon() : nullptr;
        if (!listed)
            continue;
        const LoggerText name = icon->GetRecord().Name();
        if (listed->IsProbePoint())
            lists.AddProbeIcon(icon->GetId(), name, listed->GetListIndex());
        else
            lists.AddMemoryIcon(icon->GetId(), name, listed->GetListIndex());
    }
}

bool CNetDoc::SetMemoryIconIndex(std::uint16_t id, int position)
{
    CDravexIcon* icon = id != 0 ? FindIconById(id) : nullptr;
    IListedIcon* listed = icon ? icon->GetListedIcon() : nullptr;
    if (!listed)
        return false;
    const int before = listed->GetListIndex();
    listed->SetListIndex(position);
    // Closing the net must not drop a new order unasked.
    if (listed->GetListIndex() != before)
        setModified(true);
    return true;
}

int CNetDoc::CountProbePoints()
{
    int count = 0;
    for (const auto& object : GetObjects())
        if (auto* icon = dynamic_cast<CDravexIcon*>(object.get()); icon && FindProbeSource(*icon).source)
            ++count;
    return count;
}

int CNetDoc::FillProbePointTable(std::uint16_t* count, ProbePointEntry* table)
{
    if (!count)
        return 0;
    const std::uint16_t capacity = *count;
    *count = 0;
    if (!table || capacity == 0 || GetObjects().empty())
        return 0;
    for (const auto& object : GetObjects()) {
        if (*count >= capacity)
            break;
        auto* icon = dynamic_cast<CDravexIcon*>(object.get());
        const ProbeLink link = icon ? FindProbeSource(*icon) : ProbeLink{};
        if (!link.source)
            continue;
        // The units and flag byte are the wired output's; the data type
        // always follows the source's first output.
        const OutputEntry* outputs = link.source->GetRecord().outputs;
        const OutputEntry& wired = outputs[link.output];
        ProbePointEntry& entry = table[*count];
        entry = {};
        entry.dataType = ProbeDataType(outputs[0], link.flags);
        entry.flags = wired.flags;
        CopyTerminated(entry.units, wired.units.data(), wired.units.size());
        CopyTerminated(entry.name, icon->GetRecord().name.data(), IconRecord::kNameChars);
        entry.id = icon->GetId();
        ++*count;
    }
    return 1;
}

int CNetDoc::SendProbePointsToDisplay(CControlLibrary* library)
{
    if (!library)
        return 0;
    for (const auto& object : GetObjects()) {
        auto* icon = dynamic_cast<CDravexIcon*>(object.get());
        const ProbeLink link = icon ? FindProbeSource(*icon) : ProbeLink{};
        if (!link.source)
            continue;
        const OutputEntry& first = link.source->GetRecord().outputs[0];
        library->AddProbePoint(icon->GetId(), icon->GetRecord().Name(), LoggerText::FromField(first.units),
                               ProbeDataType(first, link.flags), first.flags);
    }
    return 0;
}

int CNetDoc::AssignProbePoints(CProbePointList& list)
{
    for (const auto& object : GetObjects()) {
        auto* icon = dynamic_cast<CDravexIcon*>(object.get());
        const ProbeLink link = icon ? FindProbeSource(*icon) : ProbeLink{};
        if (!link.source)
            continue;
        const OutputEntry& first = link.source->GetRecord().outputs[0];
        list.AddNetProbePoint(icon->GetId(), icon->GetRecord().Name(), LoggerText::FromField(first.units),
                              ProbeDataType(first, link.flags));
    }
    return 0;
}

int CNetDoc::ComputeMsClockMode(bool recompute, const CDravexIcon* excluded)
{
    if (!recompute)
        return m_msClockMode;
    m_msClockMode = 0;
    for (const auto& object : GetObjects()) {
        if (object.get() == excluded)
            continue;
        // Clocks, delays and warm-up icons answer for their own times.
        if (const auto* icon = dynamic_cast<const CDravexIcon*>(object.get()); icon && icon->UsesMilliseconds()) {
            m_msClockMode = 1;
            break;
        }
    }
    return m_msClockMode;
}

void CNetDoc::GetClockResolutionNotice(int newMs, int previousMs, std::string& text, const CDravexIcon* edited)
{
    text.clear();
    if (newMs == previousMs || (newMs != 0 && previousMs != 0))
        return;
    if (newMs != 0) {
        // The note is given once, for the net's first time in milliseconds.
        if (m_msClockMode == 1)
            return;
        text = kMillisecondNote;
        m_msClockMode = 1;
        return;
    }
    // The edited icon still holds its old time: the others decide.
    if (ComputeMsClockMode(true, edited) == 0)
        text = kRoundingNotice;
}
