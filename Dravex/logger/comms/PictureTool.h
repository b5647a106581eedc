#pragma once
// The editing tool of the communications window: a double click on an
// element of the logger picture, or a drag of one element onto another, runs
// the communications view's command for the pair of command ids.

#include "EditTool.h"

class CDravexCtrl;
class CDravexView;

class CPictureTool : public CEditTool {
public:
    static CPictureTool& Instance();

    void OnLButtonDown(CDravexView& view, unsigned flags, QPoint point) override;
    void OnLButtonDblClk(CDravexView& view, unsigned flags, QPoint point) override;
    void OnLButtonUp(CDravexView& view, unsigned flags, QPoint point) override;
    void OnMouseMove(CDravexView& view, unsigned flags, QPoint point) override;

    // firstId: the element's command; secondId: 0 for a double click, else
    // the command of the element it was dropped on.
    static void RunPictureCommand(CDravexView& view, int firstId, int secondId, CDravexCtrl* element);

private:
    CPictureTool();

    int m_Mode = 0;  // 2 once the cursor has been over an element
    CPoint m_PressDocPoint;  // where the button went down: a release there is a click, not a drop
};
