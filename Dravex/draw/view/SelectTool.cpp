/*
 * Turns a press, the moves after it and the release into either a move of the selected objects or
 * a rubber band. The press chooses m_Mode, the moves act on it while the view holds the capture,
 * and the release finishes the work and resets it. Without the capture, a move only picks the
 * cursor for what lies under the mouse. The handlers pass events on to CEditTool, which keeps the
 * shared press and last points that the band is built from.
 */
#include "SelectTool.h"

#include "DravexDoc.h"
#include "DravexView.h"

namespace {

QRect BandRect(QPoint from, QPoint to)
{
    // Normalizing lets the band be drawn up or to the left of the press as well.
    return QRect(from, to).normalized();
}

}  // namespace

CSelectionTool& CSelectionTool::Instance()
{
    static CSelectionTool tool;
    return tool;
}

CSelectionTool::CSelectionTool() : CEditTool(kSelectionTool) {}

void CSelectionTool::OnLButtonDown(CDravexView& view, unsigned flags, QPoint point)
{
    CDravexDoc* doc = view.GetDocument();
    const CPoint docPoint = view.ClientToDoc(point);
    CDravexObj* object = doc ? doc->ObjectAt(docPoint) : nullptr;
    const bool shift = (flags & kMkShift) != 0;
    // Set before the early return below, so that a press the view takes for itself leaves no mode
    // from an earlier drag.
    m_Mode = kModeNone;
    if (object) {
        // A pressed object comes to the front; it leaves every selection on the way.
        doc->AddObject(doc->RemoveObject(object));
        if (view.TakeObjectPress(*object, docPoint, flags, point, shift))
            return;
        m_Mode = kModeMove;
        view.Select(object, shift);
        view.ClearPartSelection();
    } else if (!view.TakePaperPress(docPoint, shift)) {
        // Paper the view leaves alone starts a band; a press it takes
        // neither moves nor draws one.
        view.ClearPartSelection();
        if (!shift)
            view.Select(nullptr);
        m_Mode = kModeBand;
        view.SetFocusRect(BandRect(point, point));
    }
    // The first move measures its offset from here.
    m_LastDocPoint = docPoint;
    m_DragHandle = 1;
    CEditTool::OnLButtonDown(view, flags, point);
}

void CSelectionTool::OnMouseMove(CDravexView& view, unsigned flags, QPoint point)
{
    if (!view.HasCapture()) {
        CEditTool::OnMouseMove(view, flags, point);
        // With several objects selected the plain arrow stays, whatever handle is under the mouse.
        if (view.GetSelection().size() > 1)
            return;
        CDravexDoc* doc = view.GetDocument();
        const CPoint docPoint = view.ClientToDoc(point);
        CDravexObj* object = doc ? doc->ObjectAt(docPoint) : nullptr;
        if (!object)
            return;
        const int handle = view.HitTestObject(*object, docPoint);
        if (handle == 0)
            return;
        if (handle > 1 && object->IsOnlySelected(view))
            view.ShowCrossCursor();
        else
            view.ShowCursor(object->GetHandleCursor(handle));
        return;
    }
    if (m_Mode == kModeBand) {
        AutoScroll(view, point, m_AutoScroll);
        view.SetFocusRect(BandRect(s_DownPoint, point));
        CEditTool::OnMouseMove(view, flags, point);
        return;
    }
    if (m_Mode != kModeMove)
        return;
    AutoScroll(view, point, m_AutoScroll);
    const CPoint docPoint = view.ClientToDoc(point);
    const CPoint offset = docPoint - m_LastDocPoint;
    if (offset != CPoint{0, 0}) {
        // Each object repaints its old and new place (wires included) as it goes.
        const std::vector<CDravexObj*> selection = view.GetSelection();
        // Runs over a copy of the selection, so a MoveTo that changed the view's own list could
        // not upset the loop.
        for (CDravexObj* object : selection)
            object->MoveTo(object->GetPosition().Offset(offset.x, offset.y), &view);
    }
    // Offsets are taken step by step: from (100, 100) through (104, 100) to (110, 103) the objects
    // move by (4, 0) and then (6, 3).
    m_LastDocPoint = docPoint;
    s_LastPoint = point;
    if (CurrentId() == kSelectionTool)
        CEditTool::OnMouseMove(view, flags, point);
}

void CSelectionTool::OnLButtonUp(CDravexView& view, unsigned flags, QPoint point)
{
    // Must come before the capture test: if the view is still scrolling, this gives up the
    // capture, and the band selects nothing.
    StopAutoScroll(view, m_AutoScroll);
    if (view.HasCapture()) {
        if (m_Mode == kModeBand) {
            // The band ends at the last move seen, not at the release point.
            const QRect band = BandRect(s_DownPoint, s_LastPoint);
            view.SetFocusRect({});
            view.SelectWithinRect(band, true);
        } else if (m_Mode == kModeMove) {
            // After a real drag the object under the release point is deselected; a click without
            // movement leaves it selected.
            if (point != s_DownPoint) {
                CDravexDoc* doc = view.GetDocument();
                if (CDravexObj* object = doc ? doc->ObjectAt(view.ClientToDoc(point)) : nullptr)
                    view.Deselect(object);
            }
            if (CDravexDoc* doc = view.GetDocument())
                doc->updateAllViews(&view);
        }
    }
    // A band given up by the auto-scroll leaves no frame behind.
    view.SetFocusRect({});
    m_Mode = kModeNone;
    // Comes last because it releases the capture tested above.
    CEditTool::OnLButtonUp(view, flags, point);
}

void CSelectionTool::OnLButtonDblClk(CDravexView& view, unsigned flags, QPoint point)
{
    // With Shift, a double click on a selected object reduces the selection to it; without Shift,
    // it opens the object if exactly one is selected.
    if (flags & kMkShift) {
        CDravexDoc* doc = view.GetDocument();
        CDravexObj* object = doc ? doc->ObjectAt(view.ClientToDoc(point)) : nullptr;
        if (object && view.IsSelected(object))
            view.Select(object, false);
    } else if (view.GetSelection().size() == 1) {
        view.GetSelection().front()->OnOpen(&view);
    }
    view.update();
}

void CSelectionTool::OnEditProperties(CDravexView& view)
{
    if (view.GetSelection().size() == 1)
        view.GetSelection().front()->EditProperties();
}
