/*
 * Editing tools enter a shared list when constructed and leave it when destroyed, and FindTool
 * picks them by id. The press point, last point and current tool are static, so one gesture is
 * tracked for the whole program. The base handlers do the common part of a gesture: capture on
 * press, release and cursor reset at its end.
 */
#include "EditTool.h"

#include "DravexView.h"

#include <algorithm>
#include <vector>

namespace {

std::vector<CEditTool*>& ToolList()
{
    // A local static is built on first use, so tools that are themselves static objects can
    // register whatever the initialisation order.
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

CEditTool* CEditTool::FindTool(int toolId)
{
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

void CEditTool::OnLButtonUp(CDravexView& view, unsigned, QPoint point)
{
    view.ReleaseCapture();
    view.ShowCursor(ObjCursor::Arrow);
    // A click that ends where it began returns to the selection tool, but the picture tool stays
    // current.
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
