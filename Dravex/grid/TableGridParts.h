#pragma once
// The grid's parts as widgets with their control ids. Each knows the grid and
// the current sheet, which the grid renews when the sheet changes. Their
// drawing and input are the cell area's, headings' and bars' own; the cell
// area (TableGridArea.h) and the in-cell editors (TableGridEdit.h) are
// declared apart.

#include "TableCell.h"
#include "TableGridPart.h"
#include "TableGridRedrawList.h"

#include <QScrollBar>
#include <QString>
#include <QWidget>

#include <cstdint>

namespace plat::ui {
class ClockTimer;
}
class CTableCellType;
class CTableGridMirror;
class QMouseEvent;
class QPainter;

// Keeps the arrows, Enter and Escape, and takes Tab and Backtab before the
// dialog's focus chain does, so a dialog's default button never fires from
// the grid.
bool TableGridKeepsKey(QEvent* event);

// What the top and side headings share: the heading cell under a point,
// the sizing state of a border drag, and the tip, What's This and F1 help
// of the cell under the pointer, answered for the heading's grid section.
class CTableGridHeading : public QWidget, public CTableGridPart {
public:
    int IsHot() const { return m_Hot; }
    int IsSizing() const { return m_Sizing; }
    void Refresh();
    // In the heading's pixels; joined blocks answer their origin and whole
    // rectangle. 1 when the cell is not one of the heading's cells.
    virtual int GetHeadingCellRect(int& column, int& row, QRect& rect) = 0;
    // In the heading's pixels; 1 when the point is on no heading cell.
    virtual int HitTest(const QPoint& point, int& column, int& row, QRect& rect) = 0;

protected:
    CTableGridHeading(QWidget* parent, int section);
    // The heading's logical pixels against its window's.
    CTableGridMirror mirror() const;
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // The heading cell under the point read into m_Cell, and its type;
    // nullptr when the point is on no heading cell.
    CTableCellType* cellAt(const QPoint& point, int& column, int& row, QRect& rect);
    // Gives the cell area the focus; true when a left press on a hot border
    // starts sizing it (the start position is set, the sizes are the
    // heading's to note).
    bool beginPress(QMouseEvent* event);
    // The sizing cursor of the hot border's direction, or the arrow.
    void setHotCursor();
    // Draws the cell (c, r) when the redraw list holds it.
    void drawCell(QPainter& painter, int c, int r);
    // 1 when the cells of a column are drawn selected.
    virtual int drawsSelected(int) const { return 0; }

    CTableCell m_Cell;
    CTableGridRedrawList m_RedrawList;
    int m_Sizing = 0;
    int m_Hot = 0;
    int m_SizingMode = 0;
    int m_SizingIndex = 0;
    int m_StartSize = 0;
    int m_StartPos = 0;
    int m_StartHeadingSize = 0;

private:
    int m_Section;
    int m_HintCol = -2;
    int m_HintRow = -2;
};

// The top heading: heading rows -n (topmost) to -1 over the columns. Its
// borders size columns and heading rows, a double click on a column border
// fits the column, and with column swapping on a column is dragged to
// another place.
class CTableGridColHeader : public CTableGridHeading {
public:
    explicit CTableGridColHeader(QWidget* parent);
    // After a move: refreshes when the left column changed.
    void Update();
    int FitHeadingRows();
    int GetHeadingCellRect(int& column, int& row, QRect& rect) override;
    int HitTest(const QPoint& point, int& column, int& row, QRect& rect) override;
    int GetHeadingRowHeight(int row) const;
    int GetDragCol() const { return m_DragCol; }
    int GetDropPos() const { return m_DropPos; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

    int drawsSelected(int column) const override;

private:
    int rowBottom(int row) const;
    void testHot(const QPoint& point);
    void dragBorder(const QPoint& point);
    void endBorderDrag();
    void columnSized();
    void moveColumn(const QPoint& point);
    void dropColumn();
    void autoScroll();

    int m_DragCol = -1;
    int m_DropPos = -1;
    // Column moving past the left or right edge scrolls a column per
    // drag-scroll delay on this timer.
    plat::ui::ClockTimer* m_ScrollTimer = nullptr;
    int m_ScrollKind = 0;
};

// The side heading: heading columns -m (leftmost) to -1 beside the rows.
// Its borders size rows and heading columns.
class CTableGridRowHeader : public CTableGridHeading {
public:
    explicit CTableGridRowHeader(QWidget* parent);
    // After a move: scrolls the pixels shown when the top row changed.
    void Update();
    int FitHeadingCols();
    int GetHeadingCellRect(int& column, int& row, QRect& rect) override;
    int HitTest(const QPoint& point, int& column, int& row, QRect& rect) override;
    int GetHeadingColWidth(int column) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    int colRight(int column) const;
    void testHot(const QPoint& point);
    void dragBorder(const QPoint& point);
    void endBorderDrag();

    int m_LastRow = 0;
    int m_Divisor = 0;
};

// Where the headings meet: draws the cell (-1, -1) and sizes both headings
// from its right and bottom edges.
class CTableGridCorner : public QWidget, public CTableGridPart {
public:
    explicit CTableGridCorner(QWidget* parent);
    void Update() {}
    void Refresh();
    int IsSizing() const { return m_Sizing; }

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    CTableGridMirror mirror() const;
    void testHot(const QPoint& point);
    QRect cornerRect() const;

    int m_Sizing = 0;
    int m_Hot = 0;
    int m_HeightZone = 0;
    int m_WidthZone = 0;
};

// The base of the grid's bars: Qt's slider actions become the scroll codes
// (0 and 1 single steps, 2 and 3 pages, 4 the thumb released, 5 the thumb
// dragged, 6 and 7 the ends) and a right press opens the grid's menu.
class QFont;

class CTableGridScrollBar : public QScrollBar, public CTableGridPart {
public:
    CTableGridScrollBar(Qt::Orientation orientation, QWidget* parent);
    // Brings range, page and thumb in step with the sheet.
    virtual void Update() = 0;
    // A range with a page as Windows keeps it: the thumb's last position is
    // maximum - page + 1, or the maximum for page 0.
    void SetPagedRange(int minimum, int maximum, int page);
    // The thumb at a position without reporting a move.
    void SetThumb(int position);

protected:
    virtual void OnScroll(int code, int position) = 0;
    virtual int Section() const = 0;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;
    // Where the message that scrolls was, in the grid's logical pixels.
    QPoint m_MessagePos;

private:
    void sliderAction(int action);
    void scrollCode(int code, int position);
    void askHelp();
    bool m_Setting = false;
};

class CTableGridHScrollBar : public CTableGridScrollBar {
public:
    explicit CTableGridHScrollBar(QWidget* parent) : CTableGridScrollBar(Qt::Horizontal, parent) {}
    void Update() override;

protected:
    void OnScroll(int code, int position) override;
    int Section() const override { return 5; }

private:
    int m_LastLeftCol = -1;
    int m_LastLockedCols = -1;
    int m_TrackedCol = 0;
};

class CTableGridVScrollBar : public CTableGridScrollBar {
public:
    explicit CTableGridVScrollBar(QWidget* parent) : CTableGridScrollBar(Qt::Vertical, parent) {}
    void Update() override;
    double GetScaleToBar() const { return m_ScaleToBar; }
    double GetScaleFromBar() const { return m_ScaleFromBar; }

protected:
    void OnScroll(int code, int position) override;
    int Section() const override { return 6; }

private:
    double m_ScaleToBar = 1.0;
    double m_ScaleFromBar = 1.0;
    int m_LastTopRow = -2;
    int m_LastMode = -2;
    int m_LastLockedRows = -2;
    int m_TrackedRow = 0;
};

// The small window beside a bar's thumb while it is dragged: a frameless
// tool window that never takes the activation.
enum : int {
    HINTALIGN_RIGHT = 2,
    HINTALIGN_HCENTER = 4,
    HINTALIGN_BOTTOM = 0x10,
    HINTALIGN_VCENTER = 0x20,
};

class CTableGridHint : public QWidget, public CTableGridPart {
public:
    explicit CTableGridHint(QWidget* parent);
    int SetFont(const QFont* font);
    int SetAlign(int flags)
    {
        m_Align = flags;
        return 0;
    }
    int SetTextColor(std::uint32_t color)
    {
        m_TextColor = color;
        return 0;
    }
    int SetBackColor(std::uint32_t color)
    {
        m_BackColor = color;
        return 0;
    }
    int SetText(const QString& text, int redraw);
    // x and y in the grid's pixels, placed by the alignment flags and kept
    // inside the grid.
    int MoveHint(int x, int y, int minimumWidth);
    int Hide();
    int Show();
    const QString& GetText() const { return m_Text; }
    int GetLineHeight() const { return m_LineHeight; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_Text;
    std::uint32_t m_TextColor = 0;
    std::uint32_t m_BackColor = 0xE0FFFF;
    int m_Align = 1;
    const QFont* m_Font = nullptr;
    int m_LineHeight = 0;
};

#include "TableGridArea.h"
#include "TableGridEdit.h"
#include "TableGridTabs.h"
