#pragma once
// The base document of the communications window and the program net: the
// drawn objects of its window in drawing order (first drawn first), which it
// owns, and the paper colour its views fill the page with.

#include "DravexObj.h"

#include "plat/ui/Document.h"

#include <memory>
#include <vector>

class IObjectView;

class CDravexDoc : public plat::ui::Document {
public:
    CDravexDoc();
    ~CDravexDoc() override;

    // Appends object (drawn last, on top) and makes this its document.
    void AddObject(std::unique_ptr<CDravexObj> object);
    // The same at the head of the list (drawn first, stored first).
    void AddObjectAtHead(std::unique_ptr<CDravexObj> object);
    // Takes object out of the list and out of every view's selection, and
    // hands it back; null when it is not listed.
    std::unique_ptr<CDravexObj> RemoveObject(CDravexObj* object);
    const std::vector<std::unique_ptr<CDravexObj>>& GetObjects() const { return m_Objects; }
    int GetObjectCount() const { return static_cast<int>(m_Objects.size()); }
    // Changes whenever an object joins, leaves or moves within the list.
    std::uint64_t GetListGeneration() const { return m_ListGeneration; }
    // The topmost object under point, or null.
    CDravexObj* ObjectAt(CPoint point) const;
    // Draws every object, and the trackers of those view has selected when
    // it is the active view and not printing.
    void Draw(QPainter& painter, const IObjectView* view, bool printing = false);
    // Removes and deletes the deletable objects, or every object with all.
    void DeleteObjects(bool all);

    std::uint32_t GetPaperColor() const { return m_PaperColor; }

protected:
    // The list gained or is about to lose an object.
    virtual void ObjectAdded(CDravexObj* object) { (void)object; }
    virtual void ObjectRemoved(CDravexObj* object) { (void)object; }
    // DeleteObjects has deleted what it deletes.
    virtual void ObjectsDeleted() {}

private:
    void DropFromSelections(CDravexObj* object);

    std::vector<std::unique_ptr<CDravexObj>> m_Objects;
    std::uint32_t m_PaperColor = 0xFFFFFF;  // 0x00BBGGRR
    std::uint64_t m_ListGeneration = 0;
};
