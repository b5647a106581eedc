#pragma once
// The base of everything drawn on a program-net view or on the logger
// communications view: net icons and the elements of the logger picture.
// An object owns its rectangle in logical view coordinates, its pen and
// brush description and its selection flags; the views and editing tools
// call its operations without knowing the concrete class.

#include "Rect.h"

#include <cstdint>
#include <vector>

class CDravexDoc;
class IObjectView;
class QPainter;
class QPen;

// Cursors an object asks for; the view turns them into the desktop's. Any
// other value is the cursor resource of that id (ResourceCursor), drawn by
// the program (an icon's connectors).
enum class ObjCursor : int {
    Arrow,
    Move,     // the program's move cursor
    SizeAll,  // four-way size
};

constexpr ObjCursor ResourceCursor(int resourceId)
{
    return static_cast<ObjCursor>(resourceId);
}

// Pen and brush descriptions, as stored with the object.
struct LogPen {
    std::uint32_t style = 6;  // inside frame
    CPoint width{1, 1};
    std::uint32_t colour = 0x000000;  // 0x00BBGGRR
};

struct LogBrush {
    std::uint32_t style = 0;  // solid
    std::uint32_t colour = 0xC0C0C0;
    std::uint32_t hatch = 0;
};

class CDravexObj {
public:
    static constexpr int kShapeLine = 1;
    static constexpr int kShapeRectangle = 2;
    // Tracker states of DrawTracker.
    static constexpr int kTrackerSelected = 1;
    static constexpr int kTrackerActive = 2;

    CDravexObj();
    explicit CDravexObj(const CRect& position);
    CDravexObj(const CDravexObj&) = delete;
    CDravexObj& operator=(const CDravexObj&) = delete;
    virtual ~CDravexObj();

    virtual int GetHandleCount() const;
    // Handles are numbered from 1: 1 the centre, 2 to 9 clockwise from the top-left corner.
    virtual CPoint GetHandle(int handle) const;
    virtual ObjCursor GetHandleCursor(int handle) const;
    virtual void Draw(QPainter& painter);
    virtual void DrawTracker(QPainter& painter, int state);
    // Moves the object to position; with a view, that view repaints the old
    // and the new place, else every view of the document does.
    virtual void MoveTo(const CRect& position, IObjectView* view);
    virtual bool IsOnlySelected(const IObjectView& view) const;
    // 0 outside (edges are inside), 1 the body, else the handle under the
    // point when the object is the only one selected.
    virtual int HitTest(CPoint point, const IObjectView* view) const;
    virtual bool Intersects(const CRect& rect) const;
    virtual bool IntersectsRect(const CRect& rect) const;
    virtual bool IntersectsLine(const CRect& rect) const;
    virtual bool IntersectsRegion(const CRect& rect) const;
    virtual void MoveHandleTo(int handle, CPoint point, IObjectView* view);
    // A double click.
    virtual void OnOpen(IObjectView* view);
    virtual void EditText(IObjectView* view);
    virtual void EditProperties();
    // Detaches the object from what refers to it, just before it is deleted.
    virtual void Remove();
    // The document area the object draws into: its place with room for the
    // tracker handles (a kind that draws past it widens it).
    virtual CRect GetDrawnExtent() const;
    // What else a change of the object repaints (wires other objects draw to it).
    virtual std::vector<CRect> GetDependentExtents() const { return {}; }
    // The objects whose drawn extents a change of this one changes.
    virtual std::vector<const CDravexObj*> GetDependentObjects() const { return {}; }
    // The id a tool tip over the object names; -1: no tool tip.
    virtual int GetToolTipId() const { return -1; }

    const CRect& GetPosition() const { return m_Position; }
    int GetShape() const { return m_Shape; }
    CDravexDoc* GetDocument() const { return m_pDocument; }
    void SetDocument(CDravexDoc* document) { m_pDocument = document; }
    bool IsDeletable() const { return m_Deletable; }
    bool IsResizable() const { return m_Resizable; }
    bool IsMovable() const { return m_Movable; }
    const LogPen& GetLogPen() const { return m_LogPen; }
    const LogBrush& GetLogBrush() const { return m_LogBrush; }

protected:
    CRect m_Position;
    int m_Shape = 0;
    CDravexDoc* m_pDocument = nullptr;
    bool m_PenOn = true;
    bool m_BrushOn = true;
    LogPen m_LogPen;
    LogBrush m_LogBrush;
    bool m_Deletable = true;
    bool m_Flag2 = true;
    bool m_Resizable = true;
    bool m_Movable = true;
    static const QPen& HighlightPen();
};
