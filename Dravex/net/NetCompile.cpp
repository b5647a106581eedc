// The parts of the compile that order a net's icons, check their
// connections and write the net image the logger runs.

#include "NetDoc.h"

#include "DravexIcon.h"
#include "GlobalIcon.h"
#include "NetFile.h"
#include "SampleRateClockIcon.h"

namespace {

constexpr std::uint16_t kFirstMark = 0x5000;
constexpr std::uint16_t kLastMark = 0x9000;
// A record states its length in two bytes, so a buffer of this size holds the longest one that can
// be stated.
constexpr std::size_t kLargestRecord = 0xFFFF;

}  // namespace

// Numbers the icons for BuildExecutionList, which sorts by these numbers; its list in turn feeds
// WriteNetImage. Every icon is reset before the first is numbered, so no order or visit mark of an
// earlier compile survives into this one.
void CNetDoc::OrderIcons()
{
    m_ExecutionCounter = 0;
    for (const auto& object : GetObjects())
        if (auto* icon = dynamic_cast<CDravexIcon*>(object.get())) {
            icon->ResetExecutionOrder();
            icon->ClearVisitMark();
            icon->StorePosition();
        }
    // The loop stops at the first global icon. If there is none, the last cast leaves the pointer
    // null and the global step is skipped.
    CGlobalIcon* global = nullptr;
    for (const auto& object : GetObjects())
        if ((global = dynamic_cast<CGlobalIcon*>(object.get())))
            break;
    if (global) {
        global->AssignExecutionOrder();
        global->SetLoggerModelWord();
    }
    for (const auto& object : GetObjects())
        if (auto* clock = dynamic_cast<CSampleRateClockIcon*>(object.get()))
            clock->AssignExecutionOrder();
    // FTP icons come next once their kind is built.
    for (const auto& object : GetObjects())
        if (auto* icon = dynamic_cast<CDravexIcon*>(object.get()); icon && icon != global)
            icon->AssignExecutionOrder();
}

bool CNetDoc::CheckIconConnections(CDravexIcon& icon)
{
    // The Modbus client and power management icons join the global icon
    // here when their kinds are built.
    if (dynamic_cast<CGlobalIcon*>(&icon))
        return true;
    bool whollyUnconnected = false;
    const int missing = icon.CheckConnections(whollyUnconnected);
    // An icon that misses nothing but is wholly unconnected passes if it is deletable; otherwise
    // it is left out with no error text.
    if (missing == 0)
        return !whollyUnconnected || icon.IsDeletable();
    // This is compared as a whole value before the bits are looked at, so an isolated icon gets
    // one plain message, not a list of parts.
    if (missing == CDravexIcon::kIsolated) {
        AddCheckError(icon.GetName() + "  needs to be connected or deleted  ");
        return false;
    }
    static const std::pair<int, const char*> kParts[] = {
        {CDravexIcon::kMissingTrigger, "Trigger Input, "}, {CDravexIcon::kMissingBottomOutput, "Trigger Output, "},
        {CDravexIcon::kMissingInputs, "Data Input, "},     {CDravexIcon::kMissingOutput, "Data Output, "},
        {CDravexIcon::kMissingSelect, "Select Input, "},   {0x80, "X Input, "},
    };
    // The parts follow in table order: an icon named Timer that lacks its trigger and data inputs
    // gives "'Timer' Icon needs its Trigger Input, Data Input, connected to something."
    std::string text = "'" + icon.GetName() + "' Icon needs its ";
    for (const auto& [bit, part] : kParts)
        if (missing & bit)
            text += part;
    AddCheckError(text + "connected to something.");
    return false;
}

std::vector<CDravexIcon*> CNetDoc::BuildExecutionList()
{
    std::vector<CDravexIcon*> icons;
    for (const auto& object : GetObjects())
        if (auto* icon = dynamic_cast<CDravexIcon*>(object.get()))
            icons.push_back(icon);
    // In execution order, ties in list order; icons never numbered are left out.
    std::vector<std::vector<CDravexIcon*>> byOrder(icons.size() + 1);
    // Sorts by dropping icons into one slot per number: orders 2, 1, 2 give the second icon, then
    // the first, then the third. Numbers count from 1, hence one slot more than there are icons;
    // the range test keeps the index inside them.
    for (CDravexIcon* icon : icons) {
        const int order = icon->GetExecutionOrder();
        if (order >= 0 && order <= static_cast<int>(icons.size()))
            byOrder[static_cast<std::size_t>(order)].push_back(icon);
    }
    std::vector<CDravexIcon*> list;
    for (const auto& same : byOrder)
        for (CDravexIcon* icon : same)
            if (CheckIconConnections(*icon))
                list.push_back(icon);

    // The errors found here do not stop the work: the list is still returned, so a caller has to
    // look at GetCheckErrors as well.
    if (list.size() <= 1) {
        m_CheckErrors.push_back("Please build or open a valid net program before attempting to upload to the logger");
        AddCheckError("-- The current Program Net does not appear to be valid.");
    }
    // The records keep their type words between compiles, so each is cut back to the type bits
    // before the ends are marked. In a list of one icon, front and back are the same record; the
    // second masking lets the last mark replace the first.
    for (CDravexIcon* icon : list)
        icon->GetRecord().typeWord &= kRecordTypeMask;
    if (!list.empty()) {
        list.front()->GetRecord().typeWord |= kFirstMark;
        list.back()->GetRecord().typeWord = (list.back()->GetRecord().typeWord & kRecordTypeMask) | kLastMark;
    }
    bool alwaysEnabledClock = false;
    // This searches all icons of the net, not just those that passed the checks. A source id of 0
    // means that nothing drives the enable input.
    for (CDravexIcon* icon : icons)
        if (dynamic_cast<CSampleRateClockIcon*>(icon) && icon->GetRecord().enable.sourceId == 0)
            alwaysEnabledClock = true;
    if (!alwaysEnabledClock) {
        m_CheckErrors.push_back("Each Program Net requires a Sample Rate Clock Icon that is always enabled.");
        AddCheckError("-- The current Program Net does not contain such an Icon.");
    }
    return list;
}

std::vector<std::uint8_t> CNetDoc::WriteNetImage(const std::vector<CDravexIcon*>& list)
{
    std::vector<std::vector<std::uint8_t>> records;
    std::vector<std::uint8_t> buffer(kLargestRecord);
    for (CDravexIcon* icon : list) {
        const int length = icon->ExchangeRecord(false, buffer, false);
        // One icon that yields no record voids the whole image. An empty result therefore means
        // failure, since even an empty list gives the four checksum bytes.
        if (length <= 0)
            return {};
        records.emplace_back(buffer.begin(), buffer.begin() + length);
    }
    return BuildNetFile(records);
}
