#pragma once
// The cell area: the child window that shows the body cells of the current
// sheet, keeps the grid's keyboard focus and turns keys, clicks, drags and
// the wheel into the grid's moves. Every event goes first to the cell
// type of the cell concerned, then to the grid's hooks.
//
// It draws only inside paint events: a request adds cells to the grid's
// redraw list and asks Qt to repaint their rectangle; a paint adds the
// cells of its region and the current cell and draws the listed ones. A
// move scrolls the pixels already shown where it safely can.

#include "TableGridPart.h"

#include <QPixmap>
#include <QPoint>
#include <QRect>
#include <QWidget>

#include <cstdint>

class CTableGridMirror;
class QInputEvent;
class QPainter;

namespace plat::ui {
class ClockTimer;
}

class CTableGridArea : public QWidget, public CTableGridPart {
public:
    explicit CTableGridArea(QWidget* parent);
    ~CTableGridArea() override;

    // Shows a move of the current cell, the left column or the top row.
    void Update();
    void RedrawCell(int column, int row);
    void RedrawRow(int row);
    void RedrawCol(int column);
    void RedrawRange(int firstCol, int firstRow, int lastCol, int lastRow);
    // The next drawing pass leaves out the focus rectangle.
    void SkipFocusRectOnce() { m_SkipFocusRect = 1; }
    void Refresh();
    // Asks Qt to repaint the rectangle around the cells listed so far.
    void RepaintListed();
    // Qt widgets draw through a back buffer of their own: the flag is kept
    // and the answer is always 0.
    int SetDoubleBuffer(int flag);
    int GetDoubleBuffer() const { return m_DoubleBuffer; }
    // The right column and bottom row a drawing pass of the current view
    // reaches, without drawing; the grid's move needs them at once.
    void MeasureView();
    // Outline sizing and column moving: the area shows the picture it had
    // with a dotted 2-pixel line over it, drawing no cells, until the line
    // is cleared.
    void SetFocusLine(const QRect& line);
    void ClearFocusLine();
    QRect GetFocusLine() const { return m_FocusLine; }
    // Whether the area has the focus as the grid counts it.
    int HasFocus() const { return m_HasFocus; }

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    // Drops, once the grid made the area a drop target: the grid's drag
    // hooks decide, and the view scrolls while the pointer is near an edge.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    struct Walk;
    // The area's logical pixels against its window's.
    CTableGridMirror mirror() const;
    void drawCells(QPainter& painter);
    void walkCells(Walk& walk, QPainter* painter);
    void drawOneCell(QPainter& painter, Walk& walk, int column, int row, const QRect& rect);
    void addCurrentCell();
    void handleKeyDown(int key, bool ctrl);
    void moveAcrossJoins(int key, long long step);
    bool dragPass();
    void runDragPass();
    void noteModifiers(const QInputEvent& event);
    void hitForHint(const QPoint& point);
    void showHint(const QPoint& point, const QPoint& globalPoint);
    void askHelp();

    int m_ButtonDown = 0;
    int m_DoubleBuffer = 0;
    int m_KeyRepeatCount = 0;
    int m_HasFocus = 0;
    int m_CellTypeCapture = 0;
    int m_SkipFocusRect = 0;
    std::int64_t m_LastKeyHandledMs = 0;
    // The drag selection runs as passes on this timer, never spinning.
    plat::ui::ClockTimer* m_DragTimer = nullptr;
    QPoint m_DragPoint;
    QPixmap m_Frozen;
    QRect m_FocusLine;
    int m_HintCol = -1;
    int m_HintRow = -1;
};
