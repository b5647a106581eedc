/*
 * Keeps the owned objects in one vector whose order is the drawing order and, read backwards, the
 * hit order. Changes to the list raise m_ListGeneration and are reported through the ObjectAdded,
 * ObjectRemoved and ObjectsDeleted hooks. Views hold selections that point at these objects, so a
 * removal also drops the object from them before it can be destroyed.
 */
#include "DravexDoc.h"

#include "ObjectView.h"

#include <algorithm>

CDravexDoc::CDravexDoc() = default;

CDravexDoc::~CDravexDoc() = default;

void CDravexDoc::AddObject(std::unique_ptr<CDravexObj> object)
{
    object->SetDocument(this);
    ++m_ListGeneration;
    m_Objects.push_back(std::move(object));
    ObjectAdded(m_Objects.back().get());
}

void CDravexDoc::AddObjectAtHead(std::unique_ptr<CDravexObj> object)
{
    object->SetDocument(this);
    ++m_ListGeneration;
    m_Objects.insert(m_Objects.begin(), std::move(object));
    ObjectAdded(m_Objects.front().get());
}

void CDravexDoc::DropFromSelections(CDravexObj* object)
{
    for (plat::ui::DocumentView* link : viewLinks())
        if (auto* view = dynamic_cast<IObjectView*>(link))
            view->DropFromSelection(object);
}

std::unique_ptr<CDravexObj> CDravexDoc::RemoveObject(CDravexObj* object)
{
    const auto it =
        std::find_if(m_Objects.begin(), m_Objects.end(), [object](const auto& o) { return o.get() == object; });
    std::unique_ptr<CDravexObj> owned;
    if (it != m_Objects.end()) {
        // The hook runs while the object is still listed; the view selections are cleared
        // afterwards, even for an object that was not found.
        ObjectRemoved(object);
        owned = std::move(*it);
        m_Objects.erase(it);
        ++m_ListGeneration;
    }
    DropFromSelections(object);
    return owned;
}

CDravexObj* CDravexDoc::ObjectAt(CPoint point) const
{
    const CRect probe = CRect::FromPointSize(point, {1, 1});
    for (auto it = m_Objects.rbegin(); it != m_Objects.rend(); ++it)
        if ((*it)->Intersects(probe))
            return it->get();
    return nullptr;
}

void CDravexDoc::Draw(QPainter& painter, const IObjectView* view, bool printing)
{
    for (const auto& object : m_Objects) {
        object->Draw(painter);
        if (view && view->IsActiveView() && !printing && view->IsSelected(object.get()))
            object->DrawTracker(painter, CDravexObj::kTrackerSelected);
    }
}

void CDravexDoc::DeleteObjects(bool all)
{
    // The objects kept stay in order; the others leave the list in one
    // pass, and are detached and deleted after it.
    std::vector<std::unique_ptr<CDravexObj>> doomed;
    std::vector<std::unique_ptr<CDravexObj>> kept;
    for (auto& object : m_Objects)
        (all || object->IsDeletable() ? doomed : kept).push_back(std::move(object));
    m_Objects = std::move(kept);
    ++m_ListGeneration;
    for (const auto& object : doomed) {
        ObjectRemoved(object.get());
        DropFromSelections(object.get());
    }
    // Remove runs in a loop of its own, so every doomed object still exists during each call and
    // is already out of the list and the selections.
    for (const auto& object : doomed)
        object->Remove();
    doomed.clear();
    ObjectsDeleted();
    updateAllViews(nullptr);
}
