#include "PictureTool.h"

#include "DravexCtrl.h"
#include "LaunchDoc.h"
#include "LaunchView.h"
#include "TbusNode.h"

namespace {

CLaunchDoc* PictureDocument(const CDravexView& view)
{
    return dynamic_cast<CLaunchDoc*>(view.document());
}

CDravexCtrl* ElementAt(const CDravexView& view, QPoint point)
{
    const CLaunchDoc* doc = PictureDocument(view);
    return doc ? dynamic_cast<CDravexCtrl*>(doc->HitTestPicture(view.ClientToDoc(point))) : nullptr;
}

bool IsModuleNode(const CDravexCtrl* element)
{
    return dynamic_cast<const CTbusNode*>(element) != nullptr;
}

}  // namespace

CPictureTool& CPictureTool::Instance()
{
    static CPictureTool tool;
    return tool;
}

CPictureTool::CPictureTool() : CEditTool(kPictureTool) {}

void CPictureTool::OnLButtonDown(CDravexView& view, unsigned flags, QPoint point)
{
    CEditTool::OnLButtonDown(view, flags, point);
    CLaunchDoc* doc = PictureDocument(view);
    CDravexCtrl* element = ElementAt(view, point);
    if (doc && element && element->IsMovable()) {
        // A pressed element comes to the front, so that it is drawn over what it is dragged across.
        doc->AddObject(doc->RemoveObject(element));
        if (!view.IsSelected(element))
            view.Select(element, (flags & kMkShift) != 0);
    }
    m_LastDocPoint = view.ClientToDoc(point);
    m_PressDocPoint = m_LastDocPoint;
}

void CPictureTool::OnMouseMove(CDravexView& view, unsigned flags, QPoint point)
{
    if (!view.HasCapture()) {
        CDravexCtrl* element = ElementAt(view, point);
        if (!element) {
            CEditTool::OnMouseMove(view, flags, point);
            return;
        }
        m_Mode = 2;
        int handle = element->HitTest(view.ClientToDoc(point), &view);
        if (handle > 1 && !(element->IsOnlySelected(view) && element->IsResizable()))
            handle = 1;
        view.ShowCursor(element->GetHandleCursor(handle));
        return;
    }
    if (m_Mode == 2) {
        const CPoint docPoint = view.ClientToDoc(point);
        const CPoint offset = docPoint - m_LastDocPoint;
        const std::vector<CDravexObj*> selection = view.GetSelection();
        for (CDravexObj* object : selection)
            if (object->IsMovable())
                object->MoveTo(object->GetPosition().Offset(offset.x, offset.y), &view);
        m_LastDocPoint = docPoint;
    }
    s_LastPoint = point;
}

void CPictureTool::OnLButtonUp(CDravexView& view, unsigned flags, QPoint point)
{
    if (view.HasCapture()) {
        CLaunchDoc* doc = PictureDocument(view);
        CDravexCtrl* dragged = ElementAt(view, point);
        auto* target = doc ? dynamic_cast<CDravexCtrl*>(doc->HitTestActivePicture(view.ClientToDoc(point))) : nullptr;
        // A release where the press was is a click: the cable under an
        // element (the card reader's) is no place it was dropped on, and
        // the double click that follows runs the element's command once.
        const bool moved = view.ClientToDoc(point) != m_PressDocPoint;
        if (dragged && m_Mode == 2 && target && moved && !IsModuleNode(dragged)) {
            m_Mode = 0;
            dragged->RestorePosition(&view);
            view.ShowCursor(dragged->GetHandleCursor(0));
            const int targetId = target->GetCommandId();
            // The command may rebuild the picture: take the ids before it runs.
            CEditTool::OnLButtonUp(view, flags, point);
            RunPictureCommand(view, dragged->GetCommandId(), targetId, dragged);
            if (doc)
                doc->updateAllViews(&view);
            view.update();
            return;
        }
        if (dragged && !IsModuleNode(dragged))
            dragged->RestorePosition(&view);
        if (doc)
            doc->updateAllViews(&view);
    }
    CEditTool::OnLButtonUp(view, flags, point);
    view.update();
}

void CPictureTool::OnLButtonDblClk(CDravexView& view, unsigned, QPoint point)
{
    CDravexCtrl* element = ElementAt(view, point);
    if (!element)
        return;
    view.ShowCursor(element->GetHandleCursor(0));
    RunPictureCommand(view, element->GetCommandId(), 0, element);
}

void CPictureTool::RunPictureCommand(CDravexView& view, int firstId, int secondId, CDravexCtrl* element)
{
    view.ReleaseCapture();
    auto* launch = dynamic_cast<CLaunchView*>(&view);
    if (!launch)
        return;
    // A module node opens its own dialogs; every other element runs the
    // command whose row names it.
    if (auto* node = dynamic_cast<CTbusNode*>(element); node && firstId == kPictureModule) {
        node->OnOpen(&view);
        return;
    }
    launch->RunPictureCommand(firstId, secondId);
}
