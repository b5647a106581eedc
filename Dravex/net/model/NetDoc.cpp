#include "NetDoc.h"

#include "DravexIcon.h"
#include "IconNumberAllocator.h"

#include <algorithm>

CDravexIcon* CNetDoc::FindIconById(std::uint16_t id)
{
    if (id == 0)
        return nullptr;
    const auto lookup = [&]() -> CDravexIcon* {
        const auto it = m_IconsById.find(id);
        return it != m_IconsById.end() && it->second->GetId() == id ? it->second : nullptr;
    };
    if (CDravexIcon* icon = lookup())
        return icon;
    m_IconsById.clear();
    for (const auto& object : GetObjects())
        if (auto* icon = dynamic_cast<CDravexIcon*>(object.get()))
            m_IconsById.try_emplace(icon->GetId(), icon);
    return lookup();
}

void CNetDoc::RebuildConsumers()
{
    m_Consumers.clear();
    m_NotedSources.clear();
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
    m_IconsById.try_emplace(icon->GetId(), icon);
    icon->ForEachSource([&](std::uint16_t source) { NoteLink(icon, source); });
    icon->JoinedNet();
}

void CNetDoc::ObjectRemoved(CDravexObj* object)
{
    auto* icon = dynamic_cast<CDravexIcon*>(object);
    if (!icon)
        return;
    icon->LeftNet();
    if (const auto it = m_IconsById.find(icon->GetId()); it != m_IconsById.end() && it->second == icon)
        m_IconsById.erase(it);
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
    std::vector<std::uint16_t> ids;
    for (const auto& object : GetObjects())
        if (const auto* icon = dynamic_cast<const CDravexIcon*>(object.get()))
            ids.push_back(icon->GetId());
    CIconNumberAllocator::UpdateIconNumberMax(ids);
}
