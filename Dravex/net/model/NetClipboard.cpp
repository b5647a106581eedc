#include "NetClipboard.h"

#include "DravexIcon.h"
#include "IconKindRegistry.h"
#include "IconNumberAllocator.h"
#include "NetDoc.h"

#include "ByteOrder.h"
#include "MainWindowHandle.h"

#include <map>
#include <memory>

namespace {

// The sum kept in 16 bits.
void AddToWord(std::uint8_t* at, int delta)
{
    StoreBigEndian16(at, static_cast<std::uint16_t>(LoadBigEndian16(at) + delta));
}

}  // namespace

void CNetClipboard::Clear()
{
    m_Buffer.clear();
    m_RecordCount = 0;
    m_Pages.clear();
}

bool CNetClipboard::AddIcon(CDravexIcon& icon)
{
    icon.StorePosition();
    std::vector<std::uint8_t> record = icon.NetFileRecord();
    if (record.empty())
        return false;
    AddToWord(&record[6], kPasteOffset);
    AddToWord(&record[8], kPasteOffset);
    m_Buffer.insert(m_Buffer.end(), record.begin(), record.end());
    ++m_RecordCount;
    const IWebPageIcon* web = icon.GetWebPage();
    m_Pages.push_back(web ? std::optional(web->GetPageState()) : std::nullopt);
    return true;
}

std::vector<CDravexIcon*> CNetClipboard::Paste(CNetDoc& net)
{
    // The records become icons; the first one of no known kind ends the
    // paste's reading, as the rest cannot be told apart from it.
    std::vector<std::unique_ptr<CDravexIcon>> pasted;
    std::size_t at = 0;
    for (int i = 0; i < m_RecordCount && m_Buffer.size() - at >= 2; ++i) {
        const std::size_t length = LoadBigEndian16(m_Buffer.data() + at);
        if (length > m_Buffer.size() - at)
            break;
        std::unique_ptr<CDravexIcon> icon =
            net.GetIconKinds().ReadIcon(std::span(m_Buffer).subspan(at, length));
        if (!icon)
            break;
        icon->LoadPosition();
        pasted.push_back(std::move(icon));
        at += length;
    }

    // New numbers; the old ones map the wires between pasted icons.
    std::map<std::uint16_t, std::uint16_t> newIds;
    for (auto& icon : pasted) {
        const std::uint16_t fresh = CIconNumberAllocator::NextIconNumber();
        newIds[icon->GetId()] = fresh;
        icon->GetRecord().id = fresh;
    }
    for (auto& icon : pasted) {
        const auto relink = [&](int index) {
            InputEntry* entry = icon->EntryAt(index);
            const auto it = newIds.find(entry->sourceId);
            if (entry->sourceId != 0 && it != newIds.end()) {
                entry->sourceId = it->second;
                return;
            }
            icon->ClearLink(index);
            if (CInput* input = icon->InputAt(index))
                input->SetLinkPoint({});
        };
        relink(CDravexIcon::kEnableIndex);
        relink(CDravexIcon::kTriggerIndex);
        for (int i = 0; i < icon->GetRecord().inputCount; ++i)
            relink(i);
        icon->LayoutConnectors();
        if (icon->HasVariableInputs())
            icon->CompactInputs();
    }

    NoticeBatch notices;
    std::vector<CDravexIcon*> made;
    for (std::size_t i = 0; i < pasted.size(); ++i) {
        std::unique_ptr<CDravexIcon>& icon = pasted[i];
        made.push_back(icon.get());
        icon->OnReadIntoNet(net);
        net.AddObject(std::move(icon));
        // Among the net's icons: its page is never another's.
        if (IWebPageIcon* web = made.back()->GetWebPage(); web && m_Pages[i])
            web->TakePastedPage(*m_Pages[i]);
    }
    for (CDravexIcon* icon : made)
        icon->RefreshWireEnds();
    return made;
}
