/*
 * Keeps a document's drawn objects in one owning list whose order is the stacking order. Painting
 * runs from first to last, so the hit test runs from last to first and returns the topmost object.
 * Views hold raw pointers to the same objects, so a removal clears those before handing the object
 * over. Derived documents follow changes through the ObjectAdded and ObjectRemoved hooks.
 */
#include "DravexDoc.h"

#include "DravexIcon.h"
#include "DravexView.h"
#include "IconNumberAllocator.h"

#include <algorithm>

CDravexDoc::CDravexDoc() = default;

CDravexDoc::~CDravexDoc() = default;

void CDravexDoc::AddObject(std::unique_ptr<CDravexObj> object)
{
    object->SetDocument(this);
    m_Objects.push_back(std::move(object));
    ObjectAdded(m_Objects.back().get());
}

std::unique_ptr<CDravexObj> CDravexDoc::RemoveObject(CDravexObj* object)
{
    const auto it =
        std::find_if(m_Objects.begin(), m_Objects.end(), [object](const auto& o) { return o.get() == object; });
    std::unique_ptr<CDravexObj> owned;
    if (it != m_Objects.end()) {
        // The hook runs while the list still owns the object, so an override can read it and still
        // find it listed.
        ObjectRemoved(object);
        owned = std::move(*it);
        m_Objects.erase(it);
    }
    for (plat::ui::View* view : views())
        if (auto* dravexView = dynamic_cast<CDravexView*>(view))
            dravexView->DropFromSelection(object);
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

void CDravexDoc::Draw(QPainter& painter, const CDravexView* view, bool printing)
{
    for (const auto& object : m_Objects) {
        object->Draw(painter);
        if (view && view->IsActiveView() && !printing && view->IsSelected(object.get()))
            object->DrawTracker(painter, CDravexObj::kTrackerSelected);
    }
}

void CDravexDoc::DeleteObjects(bool all)
{
    // RemoveObject erases from m_Objects, which would invalidate a loop over that list, so the
    // pointers are gathered first.
    std::vector<CDravexObj*> doomed;
    for (const auto& object : m_Objects)
        if (all || object->IsDeletable())
            doomed.push_back(object.get());
    for (CDravexObj* object : doomed) {
        std::unique_ptr<CDravexObj> owned = RemoveObject(object);
        // By now the object is out of the list and the views' selections; owned destroys it at the
        // end of the pass.
        owned->Remove();
    }
    // New icons are numbered on from the highest id left.
    std::vector<std::uint16_t> ids;
    for (const auto& object : m_Objects)
        if (const auto* icon = dynamic_cast<const CDravexIcon*>(object.get()))
            ids.push_back(icon->GetId());
    CIconNumberAllocator::UpdateIconNumberMax(ids);
    updateAllViews(nullptr);
}
