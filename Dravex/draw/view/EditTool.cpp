/*
 * Holds the tools in one list and gives the default reaction to a press, a move and a release.
 * Constructing a tool files it in the list, and FindTool searches there by id. The press point,
 * last point and current tool id are static, so all tools and views share them. A derived handler
 * can do its own work and pass the event on here, where the capture is taken at the press and
 * given back at the release.
 */
#include "EditTool.h"

#include "DravexDoc.h"
#include "DravexView.h"
#include "SelectTool.h"

#include <algorithm>
#include <vector>

namespace {

std::vector<CEditTool*>& ToolList()
{
    // The first tool's constructor builds this list, so it is finished before any static tool and
    // outlives it at exit, when the destructor still needs it.
    static std::vector<CEditTool*> tools;
    return tools;
}

}  // namespace

QPoint CEditTool::s_DownPoint;
QPoint CEditTool::s_LastPoint;
unsigned CEditTool::s_DownFlags = 0;
int CEditTool::s_CurrentTool = 0;

CEditTool::CEditTool(int toolId) : m_ToolId(toolId)
{
    ToolList().push_back(this);
}

CEditTool::~CEditTool()
{
    std::erase(ToolList(), this);
}

void CEditTool::MakeTools()
{
    CSelectionTool::Instance();
}

CEditTool* CEditTool::FindTool(int toolId)
{
    MakeTools();
    for (CEditTool* tool : ToolList())
        if (tool->m_ToolId == toolId)
            return tool;
    return nullptr;
}

void CEditTool::OnLButtonDown(CDravexView& view, unsigned flags, QPoint point)
{
    view.SetCapture();
    s_DownFlags = flags;
    s_DownPoint = point;
    s_LastPoint = point;
}

void CEditTool::OnLButtonDblClk(CDravexView&, unsigned, QPoint) {}

void CEditTool::AutoScroll(CDravexView& view, QPoint point, bool& running)
{
    // Esc may have stopped the view's timer under the drag.
    running = running && view.IsScrollTimerRunning();
    const QRect client = view.ClientRect();
    if (client.contains(point)) {
        if (running) {
            view.StopScrollTimer();
            running = false;
        }
        return;
    }
    // A later test overrides an earlier one.
    if (point.x() > client.right())
        view.SetScrollDirection(CDravexView::kScrollRight);
    if (point.x() < client.left())
        view.SetScrollDirection(CDravexView::kScrollLeft);
    if (point.y() < client.top())
        view.SetScrollDirection(CDravexView::kScrollUp);
    if (point.y() > client.bottom())
        view.SetScrollDirection(CDravexView::kScrollDown);
    if (!running) {
        view.StartScrollTimer();
        running = true;
    }
}

// Gives back the capture only if the timer was running; CSelectionTool::OnLButtonUp tests for the
// capture afterwards and then skips its finishing step.
void CEditTool::StopAutoScroll(CDravexView& view, bool& running)
{
    if (running) {
        view.StopScrollTimer();
        running = false;
        view.ReleaseCapture();
    }
}

void CEditTool::OnLButtonUp(CDravexView& view, unsigned, QPoint point)
{
    if (CDravexDoc* doc = view.GetDocument())
        if (CDravexObj* object = doc->ObjectAt(view.ClientToDoc(point)))
            view.ObjectReleased(*object);
    view.ReleaseCapture();
    view.ShowCursor(ObjCursor::Arrow);
    // A click that ends exactly where it began returns to the selection tool, while a drag keeps
    // the current tool.
    if (point == s_DownPoint && s_CurrentTool != kPictureTool)
        s_CurrentTool = kSelectionTool;
}

void CEditTool::OnMouseMove(CDravexView& view, unsigned, QPoint point)
{
    s_LastPoint = point;
    view.ShowCursor(ObjCursor::Arrow);
}

void CEditTool::OnEditProperties(CDravexView&) {}

void CEditTool::OnCancel()
{
    s_CurrentTool = kSelectionTool;
}
