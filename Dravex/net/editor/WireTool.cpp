/*
 * Turns a drag from one icon's connector to another's into a link. The press picks the source icon
 * and connector, moves store the cursor's place as the source connector's link point and repaint
 * that wire, and the release runs CanConnect, Connect and CancelDrag in that order. m_pSource and
 * m_pSourceConnector carry the drag from event to event; they point at objects of the document,
 * which the tool does not own. CancelDrag clears them and hands over to the selection tool.
 */
#include "WireTool.h"

#include "DravexDoc.h"
#include "DravexIcon.h"
#include "DravexView.h"

#include <QRect>

namespace {

// The document area of the wire being dragged from anchor to point.
QRect DraggedWire(const CDravexView& view, CPoint anchor, CPoint point)
{
    // A drag may run up or to the left, hence the normalizing. The bend of an elbowed wire falls
    // on a corner of this rectangle, and the three extra pixels take in the width of the pen.
    return QRect(view.DocToClient(anchor), view.DocToClient(point)).normalized().adjusted(-3, -3, 3, 3);
}

}  // namespace

// The two tools are made on the first call and shared from then on; an id other than kWireTool2
// gives the first.
CWireTool& CWireTool::Instance(int toolId)
{
    static CWireTool first(kWireTool);
    static CWireTool second(kWireTool2);
    return toolId == kWireTool2 ? second : first;
}

CWireTool::CWireTool(int toolId) : CEditTool(toolId) {}

void CWireTool::OnLButtonDown(CDravexView& view, unsigned flags, QPoint point)
{
    CDravexDoc* doc = view.GetDocument();
    const CPoint docPoint = view.ClientToDoc(point);
    m_pSource = doc ? dynamic_cast<CDravexIcon*>(doc->ObjectAt(docPoint)) : nullptr;
    m_pSourceConnector = nullptr;
    if (m_pSource) {
        // With no dragged connector the test has no shortcut to a lone connector, so the press
        // must land on a connector itself. The returned code is not needed, as the connector is
        // read from the icon.
        m_pSource->HitTestWireTarget(docPoint, &view, nullptr, nullptr);
        m_pSourceConnector = m_pSource->GetHitConnector();
        if (!m_pSourceConnector)
            m_pSource = nullptr;
    }
    if (!m_pSource)
        SetCurrent(kSelectionTool);
    m_DragHandle = 1;
    m_LastDocPoint = docPoint;
    CEditTool::OnLButtonDown(view, flags, point);
}

void CWireTool::OnMouseMove(CDravexView& view, unsigned, QPoint point)
{
    if (!m_pSource || !m_pSourceConnector)
        return;
    const CPoint docPoint = view.ClientToDoc(point);
    const CPoint anchor = m_pSourceConnector->GetEdgePoint();
    // Read before it is overwritten: the old wire's area must be repainted as well, or its line
    // would stay on the screen. (0, 0) means that no wire was drawn yet.
    const CPoint before = m_pSourceConnector->GetLinkPoint();
    m_pSourceConnector->SetLinkPoint(docPoint);
    view.NoteObjectExtent(*m_pSource);
    // Only the dragged wire changes.
    if (before != CPoint{0, 0})
        view.update(DraggedWire(view, anchor, before));
    view.update(DraggedWire(view, anchor, docPoint));
    AutoScroll(view, point, m_AutoScroll);

    CDravexDoc* doc = view.GetDocument();
    CDravexObj* object = doc ? doc->ObjectAt(docPoint) : nullptr;
    // The hit test is told what is being dragged, as on release, so the cursor shows the connector
    // that a release here would take.
    if (auto* icon = dynamic_cast<CDravexIcon*>(object))
        view.ShowCursor(icon->GetHandleCursor(
            icon->HitTestWireTarget(docPoint, &view, m_pSourceConnector, m_pSource)));
    else if (object)
        view.ShowCursor(object->GetHandleCursor(object->HitTest(docPoint, &view)));
    else
        view.ShowCrossCursor();
    m_LastDocPoint = docPoint;
}

void CWireTool::OnLButtonUp(CDravexView& view, unsigned flags, QPoint point)
{
    // Done before the early return, so that scrolling ends even when there is no source.
    StopAutoScroll(view, m_AutoScroll);
    if (!m_pSource) {
        CEditTool::OnLButtonUp(view, flags, point);
        return;
    }
    CDravexDoc* doc = view.GetDocument();
    const CPoint docPoint = view.ClientToDoc(point);
    auto* target = doc ? dynamic_cast<CDravexIcon*>(doc->ObjectAt(docPoint)) : nullptr;
    if (target) {
        // Sets the target's hit connector, which CanConnect reads, and gives the code by which
        // Connect picks the link's direction.
        const int code = target->HitTestWireTarget(docPoint, &view, m_pSourceConnector, m_pSource);
        if (target->GetHitConnector()) {
            if (CanConnect(target))
                Connect(target, code);
            doc->setModified(true);
        }
    }
    // Needed after a successful link too, since Connect leaves the source members and the tool
    // choice as they are.
    CancelDrag(target);
    // The release becomes a press of the selection tool, as a click there would be.
    view.StartSelectionTool(flags, point);
    CEditTool::OnLButtonUp(view, flags, point);
    // A connector pressed by that replay must not stay a source once this tool is no longer in use.
    if (CurrentId() != m_ToolId && m_pSource) {
        m_pSource->ClearHitConnector();
        m_pSource = nullptr;
        m_pSourceConnector = nullptr;
    }
    view.update();
}

void CWireTool::OnCancel()
{
    // A wire given up half-way is not left drawn to where the cursor was.
    CancelDrag(nullptr);
}

// Reads the source connector and its link point, so it must run before CancelDrag clears them. A
// link needs two different icons, one input and one output, and signal types that fit.
bool CWireTool::CanConnect(CDravexIcon* target)
{
    CConnector* targetConnector = target ? target->GetHitConnector() : nullptr;
    if (!targetConnector || !m_pSource || !m_pSourceConnector) {
        CancelDrag(target);
        return false;
    }
    if (target == m_pSource)
        return false;
    // The link point is set by mouse moves, so a press and release without a move makes no link.
    if (m_pSourceConnector->GetLinkPoint() == CPoint{0, 0})
        return false;
    if (targetConnector->IsOnInputEdge() == m_pSourceConnector->IsOnInputEdge())
        return false;
    // kUnresolved is masked out, so it does not count in the match: 10 against 2 compares as 2
    // against 2.
    const std::uint32_t source = m_pSourceConnector->GetInputSignalType() & ~CConnector::kUnresolved;
    const std::uint32_t other = targetConnector->GetInputSignalType() & ~CConnector::kUnresolved;
    if (source == other)
        return true;
    // An adaptive end takes a partner that has bit 1 or 2 set: 4 against 2 passes, 4 against 0
    // does not. Two different types with no adaptive end, such as 1 and 2, are refused.
    if (source & CConnector::kAdaptive)
        return (other & 1) || (other & 2);
    if (!(other & CConnector::kAdaptive))
        return false;
    return (source & 1) || (source & 2);
}

// LinkFrom is called on the icon that owns the input, with the output's icon as its argument. A
// hit code in the output range means that the target is the output end, so the source icon is the
// one that receives.
void CWireTool::Connect(CDravexIcon* target, int hitCode)
{
    if (hitCode >= CDravexIcon::kHitOutput && hitCode <= 17)
        m_pSource->LinkFrom(target);
    else
        target->LinkFrom(m_pSource);
    m_pSource->ClearHitConnector();
    target->ClearHitConnector();
}

// The link point is cleared while the connector is still known; left set, it would keep the
// abandoned wire on the drawing. A second call finds no source and just clears the given icon's
// hit connector and selects the tool again.
void CWireTool::CancelDrag(CDravexIcon* icon)
{
    if (m_pSource) {
        if (m_pSourceConnector)
            m_pSourceConnector->SetLinkPoint({});
        m_pSourceConnector = nullptr;
        m_pSource->ClearHitConnector();
        m_pSource = nullptr;
    }
    if (icon)
        icon->ClearHitConnector();
    SetCurrent(kSelectionTool);
}
