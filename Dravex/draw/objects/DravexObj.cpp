/*
 * Gives drawn objects their shared geometry: a box, a shape code and numbered handles. HitTest
 * turns a point into a handle number, 0 being a miss and 1 the body, and GetHandle,
 * GetHandleCursor and MoveHandleTo go by the same numbering. A drag ends in MoveTo, which repaints
 * and marks the document as modified. The box may be stored with its sides swapped, so the hit and
 * overlap tests normalise it first.
 */
#include "DravexObj.h"

#include "DravexDoc.h"
#include "ObjectView.h"

#include <QPainter>
#include <QPainterPath>
#include <QPen>

#include <cmath>

CDravexObj::CDravexObj() = default;

CDravexObj::CDravexObj(const CRect& position) : m_Position(position)
{
    // The other flags are the subclass's to set.
    m_Movable = true;
}

CDravexObj::~CDravexObj() = default;

const QPen& CDravexObj::HighlightPen()
{
    static const QPen pen(QColor(0, 0, 255), 4, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
    return pen;
}

int CDravexObj::GetHandleCount() const
{
    return m_Shape == kShapeLine ? 2 : 8;
}

CPoint CDravexObj::GetHandle(int handle) const
{
    if (m_Shape == kShapeLine && handle > 2)
        handle = 6;
    const CRect& r = m_Position;
    const int cx = r.left + r.Width() / 2;
    const int cy = r.top + r.Height() / 2;
    // 1 is the centre; 2, the top left, falls to the default, and the numbers go on clockwise to 9
    // at the middle of the left side.
    switch (handle) {
    case 1: return {cx, cy};
    case 3: return {cx, r.top};
    case 4: return {r.right, r.top};
    case 5: return {r.right, cy};
    case 6: return {r.right, r.bottom};
    case 7: return {cx, r.bottom};
    case 8: return {r.left, r.bottom};
    case 9: return {r.left, cy};
    default: return {r.left, r.top};
    }
}

ObjCursor CDravexObj::GetHandleCursor(int handle) const
{
    if (handle == 0)
        return ObjCursor::Arrow;
    if (m_Movable)
        return ObjCursor::Move;
    return m_Resizable ? ObjCursor::SizeAll : ObjCursor::Arrow;
}

void CDravexObj::Draw(QPainter&) {}

void CDravexObj::DrawTracker(QPainter& painter, int state)
{
    if (state != kTrackerSelected && state != kTrackerActive)
        return;
    painter.save();
    if (m_Resizable) {
        painter.setCompositionMode(QPainter::RasterOp_NotDestination);
        for (int n = 1; n <= GetHandleCount(); ++n) {
            const CPoint h = GetHandle(n);
            painter.fillRect(QRect(h.x - 4, h.y - 4, 8, 8), Qt::white);
        }
    } else if (m_Movable) {
        // A frame just outside the 32 x 32 body that icons and buttons share.
        const CPoint h = GetHandle(2);
        // With the body at 100, the frame runs from 98 to 134; the pen is 4 wide, so its inner
        // edge just meets the body at 100 and 132.
        painter.setPen(HighlightPen());
        painter.setBrush(Qt::NoBrush);
        const QPoint frame[] = {{h.x - 2, h.y - 2}, {h.x + 34, h.y - 2}, {h.x + 34, h.y + 34}, {h.x - 2, h.y + 34},
                                {h.x - 2, h.y - 2}};
        painter.drawPolyline(frame, 5);
    }
    painter.restore();
}

void CDravexObj::MoveTo(const CRect& position, IObjectView* view)
{
    if (position == m_Position)
        return;
    if (view) {
        // The object is invalidated at its old place and again at the new one, since the view
        // could otherwise keep its old image.
        view->InvalidateObject(this);
        m_Position = position;
        view->InvalidateObject(this);
    } else {
        m_Position = position;
        if (m_pDocument)
            m_pDocument->updateAllViews(nullptr);
    }
    if (m_pDocument)
        m_pDocument->setModified(true);
}

bool CDravexObj::IsOnlySelected(const IObjectView& view) const
{
    const auto& selection = view.GetSelection();
    return m_Resizable && selection.size() == 1 && selection.front() == this;
}

int CDravexObj::HitTest(CPoint point, const IObjectView* view) const
{
    const CRect r = m_Position.Normalized();
    if (!r.ContainsClosed(point))
        return 0;
    // Handles count just for a resizable object selected on its own; otherwise a hit anywhere
    // means the body, 1.
    if (!view || !IsOnlySelected(*view))
        return 1;
    // A box from 10 to 110 puts x = 14 in column 0 and x = 106 in column 2. In a box too narrow
    // for both bands the left and top ones win, being tested first.
    const int column = point.x <= r.left + 4 ? 0 : point.x >= r.right - 4 ? 2 : 1;
    const int row = point.y <= r.top + 4 ? 0 : point.y >= r.bottom - 4 ? 2 : 1;
    static constexpr int kHandles[3][3] = {{2, 3, 4}, {9, 1, 5}, {8, 7, 6}};
    return kHandles[row][column];
}

bool CDravexObj::Intersects(const CRect& rect) const
{
    switch (m_Shape) {
    case 0:
    case 3: return false;
    case kShapeLine: return IntersectsLine(rect);
    case kShapeRectangle: return IntersectsRect(rect);
    default: return IntersectsRegion(rect);
    }
}

bool CDravexObj::IntersectsRect(const CRect& rect) const
{
    return !m_Position.Normalized().Intersected(rect.Normalized()).IsRectEmpty();
}

bool CDravexObj::IntersectsLine(const CRect& rect) const
{
    // A band around the line from the top-left to the bottom-right corner,
    // as wide as the pen and a few pixels more.
    const CRect line = m_Position.Normalized();
    const double hx = (m_LogPen.width.x + 5) / 2;
    const double hy = (m_LogPen.width.y + 5) / 2;
    const double dx = line.Width();
    const double dy = line.Height();
    const double length = std::hypot(dx, dy);
    // The offset is the line's direction turned a quarter and scaled: 30 across and 40 down, with
    // a half width of 3 from a pen 1 wide, gives nx = -2.4 and ny = 1.8. A line of no length would
    // divide by zero, so it takes a level offset instead.
    const double nx = length > 0 ? -dy / length * hx : hx;
    const double ny = length > 0 ? dx / length * hy : 0;
    QPainterPath band;
    band.moveTo(line.left + nx, line.top + ny);
    band.lineTo(line.right + nx, line.bottom + ny);
    band.lineTo(line.right - nx, line.bottom - ny);
    band.lineTo(line.left - nx, line.top - ny);
    band.closeSubpath();
    const CRect r = rect.Normalized();
    return band.intersects(QRectF(r.left, r.top, std::max(r.Width(), 1), std::max(r.Height(), 1)));
}

bool CDravexObj::IntersectsRegion(const CRect& rect) const
{
    return IntersectsRect(rect);
}

void CDravexObj::MoveHandleTo(int handle, CPoint point, IObjectView* view)
{
    if (m_Shape == kShapeLine && handle > 2)
        handle = 6;
    // The box is not normalised here, so a side can be dragged past its opposite: with left 10,
    // handle 5 taken to x = 0 stores right = 0.
    CRect r = m_Position;
    switch (handle) {
    case 3: r.top = point.y; break;
    case 4: r.right = point.x; r.top = point.y; break;
    case 5: r.right = point.x; break;
    case 6: r.right = point.x; r.bottom = point.y; break;
    case 7: r.bottom = point.y; break;
    case 8: r.left = point.x; r.bottom = point.y; break;
    case 9: r.left = point.x; break;
    default: r.left = point.x; r.top = point.y; break;
    }
    MoveTo(r, view);
}

void CDravexObj::OnOpen(IObjectView*)
{
    EditProperties();
}

void CDravexObj::EditText(IObjectView*) {}

void CDravexObj::EditProperties() {}

void CDravexObj::Remove() {}

CRect CDravexObj::GetDrawnExtent() const
{
    // Room for the tracker handles, and one pixel more.
    const CRect extent = m_Position.Normalized();
    // A box from 100 to 132 gives 95 to 138 across and 94 to 137 down, which covers the handle
    // squares and the frame, both reaching from 96 to 136.
    return {extent.left - 5, extent.top - 6, extent.right + 6, extent.bottom + 5};
}
