/*
 * Draws a picture element and adapts the base object's cursor and hit rules to it. One flag,
 * m_Movable, set from framed, decides the frame in Draw and takes part in the cursor choice. The
 * home rectangle is kept apart from m_Position, so RestorePosition can undo a drag.
 */
#include "DravexCtrl.h"

#include "PictureBitmaps.h"

#include <QPainter>

CDravexCtrl::CDravexCtrl(std::uint8_t flagA, std::uint8_t flagB, bool framed, std::uint8_t dropTarget, int bitmapId,
                         int commandId, const CRect& home)
    : CDravexObj(home), m_BitmapId(bitmapId), m_Home(home), m_DropTarget(dropTarget), m_CommandId(commandId),
      m_FlagA(flagA), m_FlagB(flagB)
{
    m_Shape = kShapeRectangle;
    m_Movable = framed;
    m_Deletable = false;
    m_Flag2 = false;
    m_Resizable = false;
}

void CDravexCtrl::Draw(QPainter& painter)
{
    const CRect& r = m_Position;
    if (m_Movable) {
        painter.save();
        painter.setPen(QPen(QColor(0x60, 0x68, 0x70), 1));
        painter.setBrush(QColor(0xF4, 0xF6, 0xF8));
        // The outline falls one pixel outside the picture: for a body 32 wide at left 10 it runs
        // down x = 9 and x = 42.
        painter.drawRect(QRect(r.left - 1, r.top - 1, r.Width() + 1, r.Height() + 1));
        painter.restore();
    }
    DrawPictureBitmap(painter, GetShownBitmap(), QRect(r.left, r.top, r.Width(), r.Height()));
}

void CDravexCtrl::MoveHandleTo(int, CPoint point, IObjectView* view)
{
    // Whatever the handle, the element is carried by its centre.
    CRect r = m_Position.Normalized();
    const int width = r.Width();
    const int height = r.Height();
    r.left = point.x - width / 2;
    r.top = point.y - height / 2;
    MoveTo(r.Normalized(), view);
}

ObjCursor CDravexCtrl::GetHandleCursor(int handle) const
{
    // An unframed drop target shows the arrow, as a miss (handle 0) does; an unframed element that
    // is no target still gets the move cursor.
    if (handle == 0 || (!m_Movable && m_DropTarget != 0))
        return ObjCursor::Arrow;
    return ObjCursor::Move;
}

bool CDravexCtrl::Intersects(const CRect& rect) const
{
    if (!CDravexObj::Intersects(rect))
        return false;
    if (m_Shape > 3)
        return IntersectsRegion(rect);
    return m_Shape == kShapeRectangle && IntersectsRect(rect);
}

void CDravexCtrl::RestorePosition(IObjectView* view)
{
    MoveTo(m_Home, view);
}
