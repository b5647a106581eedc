/*
 * Keeps lookups over the net's icons in step with its object list: one from an icon's number to
 * the icon, one from a source number to the icons that take input from it. ObjectAdded enters an
 * icon in both and ObjectRemoved takes it out again. Both can also be rebuilt from the object
 * list, the first when a number is not found, the second when it is marked invalid.
 */
#include "NetDoc.h"

#include "DravexIcon.h"
#include "IconNumberAllocator.h"

#include <algorithm>

// A hit counts only if the icon still has that number, so a changed number leads to a rebuild and
// one more try. A number no icon has costs a full rebuild on each call.
CDravexIcon* CNetDoc::FindIconById(std::uint16_t id)
{
    if (id == 0)
        return nullptr;
    const auto lookup = [&]() -> CDravexIcon* {
        CDravexIcon* icon = id < m_IconsById.size() ? m_IconsById[id] : nullptr;
        return icon && icon->GetId() == id ? icon : nullptr;
    };
    if (CDravexIcon* icon = lookup())
        return icon;
    m_IconsById.clear();
    for (const auto& object : GetObjects())
        if (auto* icon = dynamic_cast<CDravexIcon*>(object.get()))
            IndexIcon(icon);
    return lookup();
}

void CNetDoc::IndexIcon(CDravexIcon* icon)
{
    const std::size_t id = icon->GetId();
    if (id >= m_IconsById.size())
        m_IconsById.resize(id + 1, nullptr);
    // The first icon listed with an id keeps it.
    if (!m_IconsById[id])
        m_IconsById[id] = icon;
}

void CNetDoc::RebuildConsumers()
{
    m_Consumers.clear();
    m_NotedSources.clear();
    // Set before the loop, because NoteLink does nothing while the map is invalid.
    m_ConsumersValid = true;
    for (const auto& object : GetObjects()) {
        auto* icon = dynamic_cast<CDravexIcon*>(object.get());
        if (!icon)
            continue;
        icon->ForEachSource([&](std::uint16_t source) { NoteLink(icon, source); });
    }
}

std::vector<CDravexIcon*> CNetDoc::ConsumersOf(std::uint16_t source)
{
    if (!m_ConsumersValid)
        RebuildConsumers();
    const auto it = m_Consumers.find(source);
    return it != m_Consumers.end() ? it->second : std::vector<CDravexIcon*>{};
}

// Notes each pair once, however many inputs of the consumer take the same source. The reverse list
// in m_NotedSources lets ObjectRemoved visit only the entries that hold the icon.
void CNetDoc::NoteLink(CDravexIcon* consumer, std::uint16_t source)
{
    if (!m_ConsumersValid || source == 0 || consumer->GetDocument() != this)
        return;
    std::vector<CDravexIcon*>& consumers = m_Consumers[source];
    if (std::find(consumers.begin(), consumers.end(), consumer) == consumers.end()) {
        consumers.push_back(consumer);
        m_NotedSources[consumer].push_back(source);
    }
}

void CNetDoc::ObjectAdded(CDravexObj* object)
{
    auto* icon = dynamic_cast<CDravexIcon*>(object);
    if (!icon)
        return;
    icon->m_pListingNet = this;
    icon->m_pListingDocument = this;
    IndexIcon(icon);
    icon->ForEachSource([&](std::uint16_t source) { NoteLink(icon, source); });
    icon->JoinedNet();
}

void CNetDoc::ObjectRemoved(CDravexObj* object)
{
    auto* icon = dynamic_cast<CDravexIcon*>(object);
    if (!icon)
        return;
    icon->LeftNet();
    icon->m_pListingNet = nullptr;
    icon->m_pListingDocument = nullptr;
    if (const std::size_t id = icon->GetId(); id < m_IconsById.size() && m_IconsById[id] == icon)
        m_IconsById[id] = nullptr;
    else  // its number changed since it was listed: no slot may keep it
        std::replace(m_IconsById.begin(), m_IconsById.end(), icon, static_cast<CDravexIcon*>(nullptr));
    // The execution list holds plain pointers, so a removed icon must leave it too.
    std::erase(m_ExecutionList, icon);
    const auto noted = m_NotedSources.find(icon);
    if (noted == m_NotedSources.end())
        return;
    for (std::uint16_t source : noted->second)
        if (const auto it = m_Consumers.find(source); it != m_Consumers.end())
            std::erase(it->second, icon);
    m_NotedSources.erase(noted);
}

void CNetDoc::ObjectsDeleted()
{
    // Emptied whole, the net is a new one: its pages never go where the
    // last one's went.
    if (GetObjects().empty())
        m_UnsavedPageFolder.clear();
    std::vector<std::uint16_t> ids;
    for (const auto& object : GetObjects())
        if (const auto* icon = dynamic_cast<const CDravexIcon*>(object.get()))
            ids.push_back(icon->GetId());
    // Passes on the numbers still in use after the deletion.
    CIconNumberAllocator::UpdateIconNumberMax(ids);
}
