/*
 * Paints the document and turns Qt mouse events into calls on the current editing tool, which is
 * looked up anew for each event, so it may change between a press and its release. The selection
 * is a list of raw pointers to objects the document owns. The document has to drop an object from
 * it before destroying that object, and asks IsSelected while drawing to decide which objects get
 * a tracker.
 */
#include "DravexView.h"

#include "DravexDoc.h"
#include "EditTool.h"

#include "plat/ui/MdiChildFrame.h"

#include <QMdiArea>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace {

QColor FromColorRef(std::uint32_t colour)
{
    // Red sits in the low byte and blue in the third: 0x0000FF gives QColor(255, 0, 0), pure red.
    return QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
}

unsigned MouseFlags(const QMouseEvent* event)
{
    // Qt's buttons() holds what is still down after the event, so the release of the left button
    // arrives without kMkLButton.
    unsigned flags = 0;
    if (event->buttons() & Qt::LeftButton)
        flags |= CEditTool::kMkLButton;
    if (event->modifiers() & Qt::ShiftModifier)
        flags |= CEditTool::kMkShift;
    if (event->modifiers() & Qt::ControlModifier)
        flags |= CEditTool::kMkControl;
    return flags;
}

}  // namespace

CDravexView::CDravexView(QWidget* parent) : plat::ui::View(parent)
{
    // Without tracking, Qt sends moves only while a button is held, and the tool could not set the
    // cursor on hover.
    setMouseTracking(true);
}

CDravexView::~CDravexView() = default;

CDravexDoc* CDravexView::GetDocument() const
{
    return dynamic_cast<CDravexDoc*>(document());
}

bool CDravexView::IsSelected(const CDravexObj* object) const
{
    return std::find(m_Selection.begin(), m_Selection.end(), object) != m_Selection.end();
}

void CDravexView::Select(CDravexObj* object, bool add)
{
    if (!add) {
        // The old selection is repainted to wipe its trackers. This dereferences each pointer, so
        // a destroyed object must not remain in the list.
        for (CDravexObj* selected : m_Selection)
            InvalidateObject(selected);
        m_Selection.clear();
    }
    if (object && !IsSelected(object)) {
        m_Selection.push_back(object);
        InvalidateObject(object);
    }
}

void CDravexView::DropFromSelection(CDravexObj* object)
{
    std::erase(m_Selection, object);
}

void CDravexView::ClearSelection()
{
    Select(nullptr);
}

void CDravexView::InvalidateObject(const CDravexObj* object)
{
    // The margin takes in the tracker around the object: corners (10, 10) and (50, 40) become (4,
    // 4) and (56, 46).
    const CRect r = object->GetPosition().Normalized().Inflated(6);
    update(QRect(DocToClient(r.TopLeft()), DocToClient(r.BottomRight())));
}

bool CDravexView::IsActiveView() const
{
    const plat::ui::MdiChildFrame* frame = parentFrame();
    // A view without a child frame, or whose frame is in no MDI area, has no rival and counts as
    // active.
    return !frame || !frame->mdiArea() || frame->mdiArea()->activeSubWindow() == frame;
}

void CDravexView::UsePictureTool()
{
    CEditTool::SetCurrent(CEditTool::kPictureTool);
}

void CDravexView::ShowCursor(ObjCursor cursor)
{
    switch (cursor) {
    case ObjCursor::Arrow: setCursor(Qt::ArrowCursor); break;
    case ObjCursor::Move: setCursor(Qt::OpenHandCursor); break;
    case ObjCursor::SizeAll: setCursor(Qt::SizeAllCursor); break;
    }
}

void CDravexView::OnDraw(QPainter& painter)
{
    if (CDravexDoc* doc = GetDocument())
        doc->Draw(painter, this);
}

void CDravexView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const CDravexDoc* doc = GetDocument();
    painter.fillRect(rect(), FromColorRef(doc ? doc->GetPaperColor() : 0xFFFFFF));
    OnDraw(painter);
}

void CDravexView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    if (CEditTool* tool = CEditTool::Current())
        tool->OnLButtonDown(*this, MouseFlags(event), event->position().toPoint());
}

void CDravexView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    if (CEditTool* tool = CEditTool::Current())
        tool->OnLButtonUp(*this, MouseFlags(event), event->position().toPoint());
}

void CDravexView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    if (CEditTool* tool = CEditTool::Current())
        tool->OnLButtonDblClk(*this, MouseFlags(event), event->position().toPoint());
}

void CDravexView::mouseMoveEvent(QMouseEvent* event)
{
    // Moves are passed on whether or not a button is down; the tool tells a drag from hovering by
    // the flags.
    if (CEditTool* tool = CEditTool::Current())
        tool->OnMouseMove(*this, MouseFlags(event), event->position().toPoint());
}
