#pragma once
// The base view of the communications window and the program net: it paints
// its document's drawn objects on the paper colour, keeps the selection, and
// hands every press, release, double click and move of the mouse to the
// editing tool that is current program-wide.

#include "DravexObj.h"

#include "plat/ui/View.h"

#include <vector>

class CDravexDoc;

class CDravexView : public plat::ui::View {
public:
    explicit CDravexView(QWidget* parent = nullptr);
    ~CDravexView() override;

    CDravexDoc* GetDocument() const;

    const std::vector<CDravexObj*>& GetSelection() const { return m_Selection; }
    bool IsSelected(const CDravexObj* object) const;
    // Selects object; without add the selection holds it alone afterwards.
    void Select(CDravexObj* object, bool add = false);
    void DropFromSelection(CDravexObj* object);
    void ClearSelection();
    // Repaints the place of object (its tracker included).
    void InvalidateObject(const CDravexObj* object);

    // Client and document coordinates: the same in this view, which neither
    // scrolls nor zooms.
    CPoint ClientToDoc(QPoint client) const { return {client.x(), client.y()}; }
    QPoint DocToClient(CPoint point) const { return {point.x, point.y}; }

    // The view the user works in: the active child's, or one shown alone.
    bool IsActiveView() const;
    // Clicks and drags go to the picture tool.
    void UsePictureTool();

    // The mouse is captured between a tool's press and its release.
    void SetCapture() { m_Capture = true; }
    void ReleaseCapture() { m_Capture = false; }
    bool HasCapture() const { return m_Capture; }
    void ShowCursor(ObjCursor cursor);

protected:
    virtual void OnDraw(QPainter& painter);

    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    std::vector<CDravexObj*> m_Selection;
    bool m_Capture = false;
};
