#pragma once
// The editing tools that the mouse in a drawn view works through. Each tool
// exists once for the whole program, and one of them is current for every
// view: switching between a net window and the communications window
// switches the tool.

#include "Rect.h"

#include <QPoint>

class CDravexView;

class CEditTool {
public:
    // Mouse flags of the handlers.
    static constexpr unsigned kMkLButton = 0x0001;
    static constexpr unsigned kMkShift = 0x0004;
    static constexpr unsigned kMkControl = 0x0008;
    // Tool ids.
    static constexpr int kSelectionTool = 0;
    static constexpr int kWireTool = 1;
    static constexpr int kWireTool2 = 2;
    static constexpr int kPictureTool = 3;

    explicit CEditTool(int toolId);
    CEditTool(const CEditTool&) = delete;
    CEditTool& operator=(const CEditTool&) = delete;
    virtual ~CEditTool();

    // Makes the selection tool and the two wire tools, once; every view does
    // so before it handles the mouse.
    static void MakeTools();
    // The first tool with that id, or null.
    static CEditTool* FindTool(int toolId);
    static CEditTool* Current() { return FindTool(s_CurrentTool); }
    static int CurrentId() { return s_CurrentTool; }
    static void SetCurrent(int toolId) { s_CurrentTool = toolId; }

    int GetToolId() const { return m_ToolId; }

    // Points are client points of the view.
    virtual void OnLButtonDown(CDravexView& view, unsigned flags, QPoint point);
    virtual void OnLButtonDblClk(CDravexView& view, unsigned flags, QPoint point);
    virtual void OnLButtonUp(CDravexView& view, unsigned flags, QPoint point);
    virtual void OnMouseMove(CDravexView& view, unsigned flags, QPoint point);
    virtual void OnEditProperties(CDravexView& view);
    virtual void OnCancel();

    static QPoint GetDownPoint() { return s_DownPoint; }
    static QPoint GetLastPoint() { return s_LastPoint; }
    int GetDragHandle() const { return m_DragHandle; }

protected:
    // While a drag is captured: outside the client area the view scrolls
    // toward the point on a timer, inside it stops.
    static void AutoScroll(CDravexView& view, QPoint point, bool& running);
    static void StopAutoScroll(CDravexView& view, bool& running);

    // Program-wide: the press and the last point seen, client coordinates.
    static QPoint s_DownPoint;
    static QPoint s_LastPoint;
    static unsigned s_DownFlags;

    int m_ToolId;
    int m_DragHandle = 0;
    CPoint m_LastDocPoint;

private:
    static int s_CurrentTool;
};
