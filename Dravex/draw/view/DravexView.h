#pragma once
// The base view of the communications window and the program net: a
// scrolled page of its document's drawn objects on the paper colour. It
// keeps the selection, hands every press, release, double click and move of
// the mouse to the editing tool that is current program-wide, scrolls by
// itself while a drag leaves the window, and changes the drawing order of
// the selected object.

#include "DravexObj.h"
#include "ExtentIndex.h"
#include "ObjectView.h"

#include "plat/ui/View.h"

#include <QRect>
#include <QSize>

#include <vector>

class CDravexDoc;
class QScrollBar;

namespace plat::ui {
class ClockTimer;
}

class CDravexView : public plat::ui::View, public IObjectView {
public:
    // Commands of the view (menu, accelerators).
    static constexpr int ID_CANCEL_EDIT = 32768;  // Esc
    static constexpr int ID_VIEW_GRID = 32769;
    static constexpr int ID_DRAW_SELECT = 32770;
    static constexpr int ID_DRAW_LINE = 32771;
    static constexpr int ID_DRAW_LINE2 = 32772;
    static constexpr int ID_OBJECT_MOVETOFRONT = 32777;
    static constexpr int ID_OBJECT_MOVETOBACK = 32778;
    static constexpr int ID_OBJECT_MOVEFORWARD = 32779;
    static constexpr int ID_OBJECT_MOVEBACK = 32780;
    static constexpr int ID_EDIT_PROPERTIES = 32785;
    static constexpr int ID_EDIT_CLEAR = 57632;
    static constexpr int ID_EDIT_COPY = 57634;
    static constexpr int ID_EDIT_CUT = 57635;
    static constexpr int ID_EDIT_PASTE = 57637;
    static constexpr int ID_EDIT_SELECT_ALL = 57642;
    // Update hints of OnUpdate.
    static constexpr int kHintAll = 0;
    static constexpr int kHintObject = 1;
    static constexpr int kHintSelection = 2;
    static constexpr int kHintDeselect = 3;
    static constexpr int kHintModulePoll = 5;
    // Auto-scroll directions.
    static constexpr int kScrollUp = 0;
    static constexpr int kScrollDown = 1;
    static constexpr int kScrollLeft = 2;
    static constexpr int kScrollRight = 3;
    static constexpr int kScrollStep = 32;
    static constexpr int kScrollTimerMs = 100;
    static constexpr int kPageStep = 448;
    static constexpr int kLineStep = 32;
    // The page of a document without a printer, hundredths of an inch.
    static constexpr int kDefaultPageSize = 5000;

    explicit CDravexView(QWidget* parent = nullptr);
    ~CDravexView() override;

    CDravexDoc* GetDocument() const;

    // --- selection, in the order the objects were selected
    const std::vector<CDravexObj*>& GetSelection() const override { return m_Selection; }
    bool IsSelected(const CDravexObj* object) const override;
    // Without add, the selection is repainted and emptied first; then object
    // (when given) is appended.
    void Select(CDravexObj* object, bool add = false);
    // Selects, adding, every object that meets the client rectangle.
    void SelectWithinRect(const QRect& clientRect, bool add);
    void Deselect(CDravexObj* object);
    // Without repainting.
    void DropFromSelection(CDravexObj* object) override;
    void ClearSelectionList() { m_Selection.clear(); }
    void ClearSelection() { Select(nullptr); }

    // Repaints everything object draws (its drawn extent) and what it
    // changes elsewhere (its dependent extents).
    void InvalidateObject(const CDravexObj* object) override;
    // Object draws elsewhere now, with the area it leaves and takes
    // repainted by the caller: the view finds it there at the next repaint.
    void NoteObjectExtent(const CDravexObj& object);
    // The document area an object draws into.
    static CRect DrawnExtent(const CDravexObj& object) { return object.GetDrawnExtent(); }
    // The update hints of the document's views: 1 with an object, 2 and 3
    // with a list (2 without one: the selection).
    void OnUpdate(int hint, const CDravexObj* object = nullptr, const std::vector<CDravexObj*>* list = nullptr);
    void onUpdate(plat::ui::View* sender) override;
    // Sizes the page and, once, starts watching the frame's activation.
    void onInitialUpdate() override;
    // The view's frame became the active child of the main window.
    virtual void OnActivateView() {}
    // Sends a hint to every view of document but sender.
    static void UpdateAllViews(CDravexDoc* document, CDravexView* sender, int hint,
                               const CDravexObj* object = nullptr, const std::vector<CDravexObj*>* list = nullptr);

    // --- coordinates: the client area shows the document from the scroll position
    CPoint ClientToDoc(QPoint client) const;
    CRect ClientToDoc(const CRect& client) const;
    QPoint DocToClient(CPoint point) const;
    CRect DocToClient(const CRect& rect) const;
    // The part of the widget the page shows in (without the scroll bars).
    QRect ClientRect() const;

    // --- scrolling
    QSize GetTotalSize() const { return m_TotalSize; }
    QSize GetPageSize() const { return m_PageSize; }
    QPoint GetScrollPosition() const { return m_ScrollPos; }
    void SetScrollSizes(QSize total, QSize page = {kPageStep, kPageStep}, QSize line = {kLineStep, kLineStep});
    // Clamped to the page.
    void ScrollToPosition(QPoint position);
    // Scrolls by size (when doScroll); answers whether the position changed.
    virtual bool OnScrollBy(QSize size, bool doScroll = true);
    // The printer's page, hundredths of an inch.
    void SetPageSize(int width, int height);
    void SetScrollDirection(int direction) { m_ScrollDirection = direction; }
    int GetScrollDirection() const { return m_ScrollDirection; }
    void StartScrollTimer();
    void StopScrollTimer();
    bool IsScrollTimerRunning() const;
    // One auto-scroll step: the last move again, then the scroll.
    void OnTimer();

    // --- tools
    // The view the user works in: the active child's, or one shown alone.
    bool IsActiveView() const override;
    void UsePictureTool();
    // Make the wire tool, or the selection tool, current and give it the press again.
    void StartLineTool(unsigned flags, QPoint point);
    void StartSelectionTool(unsigned flags, QPoint point);
    // The mouse is captured between a tool's press and its release.
    void SetCapture() { m_Capture = true; }
    void ReleaseCapture() { m_Capture = false; }
    bool HasCapture() const { return m_Capture; }
    void ShowCursor(ObjCursor cursor);
    void ShowCrossCursor();
    // The rubber band of the selection tool, client coordinates; empty: none.
    void SetFocusRect(const QRect& rect);
    QRect GetFocusRect() const { return m_FocusRect; }

    // The mouse as the tools see it (the widget's mouse events come here).
    void OnLButtonDown(unsigned flags, QPoint point);
    void OnLButtonUp(unsigned flags, QPoint point);
    void OnLButtonDblClk(unsigned flags, QPoint point);
    void OnMouseMove(unsigned flags, QPoint point);

    // --- commands
    bool onCommand(int id) override;
    bool handlesCommand(int id) const override;
    // The grid command is checked while the grid is on; of the tool
    // commands, the current tool's has the round mark.
    plat::ui::CommandMark commandMark(int id) const override;
    bool IsGridOn() const { return m_Grid; }
    void OnObjectMoveToFront();
    void OnObjectMoveToBack();
    void OnObjectMoveForward();
    void OnObjectMoveBack();
    void OnEditSelectAll();
    void OnEditProperties();
    // The net view replaces these; the base's delete and copy do nothing.
    virtual void OnEditClear() {}
    virtual void OnEditCopy() {}
    virtual void OnEditCut();
    virtual void OnEditPaste();

    // --- what the derived views add
    // The module-bus poll ended.
    virtual void OnModulePollDone() {}
    virtual bool HasIcons() const;
    // The selection tool's press on object at docPoint (client point):
    // true when the view takes it over (the net view starts a wire from a
    // connector); nothing in the base.
    virtual bool TakeObjectPress(CDravexObj& object, CPoint docPoint, unsigned flags, QPoint point, bool shift);
    // The selection tool's press at docPoint where no object lies: true
    // when the view takes it (the net view selects a wire there); nothing
    // in the base.
    virtual bool TakePaperPress(CPoint docPoint, bool shift)
    {
        (void)docPoint;
        (void)shift;
        return false;
    }
    // The handle of object under docPoint that the cursor shows.
    virtual int HitTestObject(CDravexObj& object, CPoint docPoint) { return object.HitTest(docPoint, this); }
    // A tool released the mouse over object.
    virtual void ObjectReleased(CDravexObj& object) { (void)object; }
    // Parts of objects the view selects besides whole objects (the net
    // view's connectors) leave the selection.
    virtual void ClearPartSelection() {}
    // The text of a tool tip id: the workspace buttons' own texts, "ID <n>"
    // for another id.
    virtual QString GetToolTipText(int toolId) const;

protected:
    // Draws the document area rect (document coordinates).
    virtual void OnDraw(QPainter& painter, const CRect& area);
    virtual void DrawGrid(QPainter& painter) { (void)painter; }
    // Drawn over the paper before the objects.
    virtual void DrawBanner(QPainter& painter) { (void)painter; }

    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void MakeScrollBars();
    void LayoutScrollBars();
    // Puts object at index of the document's list (its drawing order).
    void ReorderObject(CDravexObj* object, int index);
    CDravexObj* FirstSelected() const { return m_Selection.empty() ? nullptr : m_Selection.front(); }

    QSize m_PageSize;
    QSize m_TotalSize;
    QSize m_PageStep{kPageStep, kPageStep};
    QSize m_LineStep{kLineStep, kLineStep};
    QPoint m_ScrollPos;
    QScrollBar* m_HBar = nullptr;
    QScrollBar* m_VBar = nullptr;
    int m_ScrollDirection = kScrollUp;
    plat::ui::ClockTimer* m_ScrollTimer;
    unsigned m_LastMoveFlags = 0;
    QPoint m_LastMovePoint;
    std::vector<CDravexObj*> m_Selection;
    bool m_Grid = true;
    bool m_Capture = false;
    QRect m_FocusRect;
    bool m_ActivationWatched = false;
    // Where the objects draw, so that a small repaint asks only those near it.
    CExtentIndex m_Extents;
    std::vector<int> m_Candidates;
    bool m_PaintingWholeClient = false;
};
