/*
 * Draws the scrolling cells of a grid and turns keys, mouse, wheel and drags into calls on the
 * grid and its cell types. A redraw request adds cells to the grid's redraw list and asks Qt for a
 * paint; the paint adds the exposed cells, walks the visible ones, draws those listed and clears
 * the list. The walk also stores the edges of the view in the shared sheet info, which scrolling
 * and drag passes read. Cell geometry is logical: points are converted on the way in and
 * rectangles on the way out. Scrolling shifts shown pixels where it can and lists just the
 * uncovered cells.
 */
#include "TableGridArea.h"

#include "ColorRef.h"
#include "DialogHelpers.h"
#include "TableGrid.h"
#include "TableGridInput.h"
#include "TableGridParts.h"

#include "plat/Clock.h"
#include "plat/ui/ClockTimer.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QHelpEvent>
#include <QMimeData>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QToolTip>
#include <QWheelEvent>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace {

// Row and column sums are made in 64 bits and narrowed here, so a target beyond the int range
// stops at its end instead of wrapping to the other sign.
int clampToInt(long long value)
{
    return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

// q cubed plus one, capped: the cube passes 32 bits after about 1,300
// repeats at acceleration 1 and would turn the move backwards.
long long keyScrollStep(long long q, long long cap)
{
    // Two million cubed is 8e18, still below the 64-bit limit of about 9.2e18, and already larger
    // than a cap taken from an int. Below that the formula applies: q 0 gives 1, q 2 gives 9, q 10
    // gives 1001, each cut to the cap.
    if (q >= 2'000'000)
        return cap;
    return std::min(cap, q * q * q + 1);
}

}  // namespace

// What one walk over the cells finds out for the steps after it. A strip position of -1 means the
// cells reach past that edge, so no background shows there.
struct CTableGridArea::Walk {
    // Covers the whole block when the current cell is joined. With row highlighting each drawn
    // cell of the row overwrites it, and later just its top and height are used.
    QRect focusRect;
    bool haveFocus = false;
    int rightStripX = -1;
    int bottomStripY = -1;
    int currentRowRight = 0;
};

CTableGridArea::CTableGridArea(QWidget* parent) : QWidget(parent)
{
    // Every pixel is drawn by the paint: Qt keeps the rest, which scrolling
    // moves.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Moves must arrive with no button held too, for the hints and the mouse-move hook.
    setMouseTracking(true);
    m_DragTimer = new plat::ui::ClockTimer(this);
    // Each drag pass starts the timer again only if it moved something, so auto-scrolling ends by
    // itself.
    m_DragTimer->setSingleShot(true);
    connect(m_DragTimer, &plat::ui::ClockTimer::timeout, this, [this] { runDragPass(); });
}

// The redraw list is the grid's and goes with it: the grid is gone by the
// time Qt deletes its children.
CTableGridArea::~CTableGridArea() = default;

// Mouse points go through ToLogical before a hit test, and rectangles through ToWindow before an
// update. Mixing the two breaks hit tests and redraws when the grid is mirrored.
CTableGridMirror CTableGridArea::mirror() const
{
    return m_Grid->MirrorOf(*this);
}

// --- redraw requests ---

void CTableGridArea::RedrawCell(int column, int row)
{
    RedrawRange(column, row, column, row);
}

// With no columns the range ends at column 0 rather than -1; RedrawCol does the same for rows.
void CTableGridArea::RedrawRow(int row)
{
    RedrawRange(0, row, std::max(0, m_Sheet->m_ColCount - 1), row);
}

void CTableGridArea::RedrawCol(int column)
{
    RedrawRange(column, 0, column, std::max(0, m_Sheet->m_RowCount - 1));
}

// The list tells the walk which cells to draw, and the update makes Qt send the paint. The list
// alone would wait for some later paint.
void CTableGridArea::RedrawRange(int firstCol, int firstRow, int lastCol, int lastRow)
{
    m_Grid->GetAreaRedrawList().AddRange(firstCol, firstRow, lastCol, lastRow);
    QRect rect;
    m_Grid->GetRangeRect(firstCol, firstRow, lastCol, lastRow, rect);
    update(mirror().ToWindow(rect));
}

// Asks for one rectangle around all listed cells, so cells lying between them are repainted as
// well. With nothing listed no paint is requested.
void CTableGridArea::RepaintListed()
{
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    if (m_Grid->GetAreaRedrawList().GetBounds(left, top, right, bottom) == 0)
        return;
    QRect rect;
    m_Grid->GetRangeRect(left, top, right, bottom, rect);
    update(mirror().ToWindow(rect));
}

// The range ends one past the last column and row, which does no harm because the walk stops below
// the counts.
void CTableGridArea::Refresh()
{
    m_Grid->GetAreaRedrawList().AddRange(0, 0, m_Sheet->m_ColCount, m_Sheet->m_RowCount);
    update();
}

int CTableGridArea::SetDoubleBuffer(int flag)
{
    m_DoubleBuffer = flag != 0 ? 1 : 0;
    return 0;
}

// The focus rectangle is drawn only if the walk has drawn the current cell, so each normal paint
// puts that cell on the list first. With row highlighting the whole row looks current and is
// listed as a unit.
void CTableGridArea::addCurrentCell()
{
    const CTableGridSheetInfo& s = *m_Sheet;
    if (s.m_CurrentRow < 0)
        return;
    if (s.m_HighlightRow != 0)
        m_Grid->GetAreaRedrawList().AddRange(0, s.m_CurrentRow, std::max(0, s.m_ColCount - 1), s.m_CurrentRow);
    else if (s.m_CurrentCol >= 0)
        m_Grid->GetAreaRedrawList().AddRange(s.m_CurrentCol, s.m_CurrentRow);
}

// --- drawing ---

void CTableGridArea::walkCells(Walk& walk, QPainter* painter)
{
    // Serves drawing and measuring alike: with a null painter nothing is drawn, but m_RightCol,
    // m_BottomRow and the strip positions are still worked out.
    CTableGridSheetInfo& s = *m_Sheet;
    CTableGrid& grid = *m_Grid;
    const CTableGridRedrawList& list = grid.GetAreaRedrawList();
    // The counts stand for "all fit". They are replaced by the index of the column or row that
    // crosses the edge: with an area 250 wide and columns of 100, x reaches 300 at column 2, so
    // m_RightCol becomes 2. In an area 300 wide three columns fit exactly and it stays 3.
    s.m_RightCol = s.m_ColCount;
    s.m_BottomRow = s.m_RowCount;
    int y = 0;
    for (int row = 0; row < s.m_RowCount; ++row) {
        // Rows between the locked ones and the top row are scrolled out.
        if (row == s.m_LockedRows && row < s.m_TopRow)
            row = s.m_TopRow;
        // The jump to the top row can land at or past the end, which the loop condition has not
        // tested for the new value.
        if (row >= s.m_RowCount)
            break;
        const int height = grid.GetRowHeight(row);
        if (height <= 0)
            continue;
        int x = 0;
        for (int column = 0; column < s.m_ColCount; ++column) {
            // The same jump for columns: with 2 locked and m_LeftCol 5 the walk visits 0, 1, 5, 6
            // and so on, placed side by side.
            if (column == s.m_LockedCols && column < s.m_LeftCol)
                column = s.m_LeftCol;
            if (column >= s.m_ColCount)
                break;
            const int width = s.m_Cols[column].width;
            if (width <= 0)
                continue;
            // Cells not listed keep the pixels they have, but must still advance x or the ones
            // after them would be misplaced.
            if (painter != nullptr && list.ContainsCell(column, row))
                drawOneCell(*painter, walk, column, row, QRect(x, y, width, height));
            x += width;
            if (x > s.m_AreaWidth) {
                s.m_RightCol = column;
                break;
            }
        }
        // Kept for the highlighted row's focus rectangle when the columns end inside the area.
        if (row == s.m_CurrentRow)
            walk.currentRowRight = x;
        if (x <= s.m_AreaWidth && s.m_RightCol == s.m_ColCount)
            walk.rightStripX = x;
        y += height;
        if (y > s.m_AreaHeight) {
            s.m_BottomRow = row;
            break;
        }
    }
    // When the last row itself crosses the lower edge, m_BottomRow is its index and no strip is
    // left. With no rows at all y is 0 and the strip is the whole area.
    if (s.m_BottomRow == s.m_RowCount)
        walk.bottomStripY = y;
}

// Draws one visited cell: looks up its data, swaps it for its block's origin if joined, lets the
// cell type paint it, then adds the lines beside the locked part. It also records the focus
// rectangle for drawCells.
void CTableGridArea::drawOneCell(QPainter& painter, Walk& walk, int column, int row, const QRect& rect)
{
    CTableGridSheetInfo& s = *m_Sheet;
    CTableGrid& grid = *m_Grid;
    CTableGridRedrawList& list = grid.GetAreaRedrawList();
    CTableCell cell;
    grid.GetCell(column, row, cell);
    int drawCol = column;
    int drawRow = row;
    QRect drawRect = rect;
    // A covered cell stands for its whole block. GetJoinExtent turns the position into the block's
    // origin, whose data and rectangle replace those of the visited cell.
    if (s.m_Joins != 0 && cell.IsPropertySet(CELLPROP_JOIN)) {
        int originCol = column;
        int originRow = row;
        int lastCol = 0;
        int lastRow = 0;
        if (grid.GetJoinExtent(originCol, originRow, lastCol, lastRow) == 0) {
            // A joined block is drawn once per pass, from its origin.
            if (list.WasDrawn(originCol, originRow))
                return;
            // Marked before drawing, so the next visited cell of the block returns at the test
            // above: a block of 2 by 2 is visited up to four times and drawn once.
            list.AddDrawnCell(originCol, originRow);
            drawCol = originCol;
            drawRow = originRow;
            grid.GetCellRect(originCol, originRow, drawRect);
            // Emptied first so that no property of the covered cell survives into the origin's
            // data.
            cell.ClearAll();
            grid.GetCell(drawCol, drawRow, cell);
        }
    }
    // A cell that names no type of its own is drawn by type 0.
    CTableCellType* type = grid.GetCellType(cell.IsPropertySet(CELLPROP_CELLTYPE) ? cell.GetCellType() : 0);
    // With row highlighting each cell of the current row counts as current, not just the one in
    // m_CurrentCol.
    const bool current = drawRow == s.m_CurrentRow && (drawCol == s.m_CurrentCol || s.m_HighlightRow != 0);
    int selected = 0;
    int block = 0;
    // Block numbers are passed on raised by one, so block 0 becomes 1 and 0 is left to mean "not
    // selected". The current cell is passed as unselected even inside a selection.
    if (!current && s.m_Selection->IsSelected(drawCol, drawRow, &block) != 0)
        selected = block + 1;
    // Whatever pen, font or clip the cell type sets, and the black pen below, must not reach the
    // next cell.
    painter.save();
    type->OnDraw(painter, drawRect, drawCol, drawRow, cell, selected, current ? 1 : 0);
    painter.setPen(QPen(Qt::black, 1));
    const int right = drawRect.left() + drawRect.width() - 1;
    const int bottom = drawRect.top() + drawRect.height() - 1;
    // Two cells can draw this line on the same pixels: if the locked columns end at x 79, the last
    // of them draws at its own right edge, and m_LeftCol, starting at 80, draws one pixel to its
    // left. So redrawing either one restores the line. The visited column is tested, not the
    // block's origin. Locked rows work the same way.
    if (s.m_LockedCols > 0) {
        if (column == s.m_LeftCol)
            painter.drawLine(drawRect.left() - 1, drawRect.top(), drawRect.left() - 1, bottom + 1);
        if (column == s.m_LockedCols - 1)
            painter.drawLine(right, drawRect.top(), right, bottom + 1);
    }
    if (s.m_LockedRows > 0) {
        if (row == s.m_TopRow)
            painter.drawLine(drawRect.left(), drawRect.top() - 1, right + 1, drawRect.top() - 1);
        if (row == s.m_LockedRows - 1)
            painter.drawLine(drawRect.left(), bottom, right + 1, bottom);
    }
    painter.restore();
    if (current) {
        walk.focusRect = drawRect;
        walk.haveFocus = true;
    }
}

// Runs one full pass: cells first, then the empty strips, then the focus rectangle on top.
void CTableGridArea::drawCells(QPainter& painter)
{
    CTableGridSheetInfo& s = *m_Sheet;
    CTableGrid& grid = *m_Grid;
    if (s.m_DefaultFont != nullptr)
        painter.setFont(*s.m_DefaultFont);
    grid.OnPrepareDC(&painter, nullptr, GRIDSECTION_AREA);
    Walk walk;
    walkCells(walk, &painter);
    if (s.m_BottomRow == s.m_RowCount) {
        // The rows end inside the area: a source or hook may add rows.
        const int before = s.m_RowCount;
        // If rows were added, just the new ones are listed: going from 50 to 70 lists 50 to 69.
        // The return leaves the list and m_SkipFocusRect as they are, and the paint requested here
        // finishes the work with the new count.
        grid.pastLastRow(before);
        if (s.m_RowCount > before) {
            grid.GetAreaRedrawList().AddRange(0, before, std::max(0, s.m_ColCount - 1), s.m_RowCount - 1);
            update();
            return;
        }
    }
    // The listed cells are drawn by now; left in place they would be drawn again by each later
    // paint.
    grid.GetAreaRedrawList().Clear();
    const QColor back = FromColorRef(grid.OnGetBackColor(GRIDSECTION_AREA));
    if (walk.rightStripX >= 0)
        painter.fillRect(QRect(walk.rightStripX, 0, width() - walk.rightStripX, height()), back);
    if (walk.bottomStripY >= 0)
        painter.fillRect(QRect(0, walk.bottomStripY, width(), height() - walk.bottomStripY), back);

    // The rectangle also shows without focus while the find dialog is open, since the dialog holds
    // the focus then.
    if (m_SkipFocusRect == 0 && grid.IsEditing() == 0 && (m_HasFocus != 0 || grid.IsFindDialogOpen() != 0) &&
        walk.haveFocus) {
        QRect focus = walk.focusRect;
        // The rectangle spans the row from x 0. If the columns end inside the area it stops at the
        // row's own end. Otherwise it stops at the area's edge if so set, or runs the full width
        // of the columns, which puts its right side out of view.
        if (s.m_HighlightRow != 0) {
            int right = 0;
            if (walk.rightStripX >= 0)
                right = walk.currentRowRight;
            else if (s.m_HighlightRowToEdge != 0)
                right = s.m_AreaWidth;
            else
                right = s.m_LockedColsWidth + grid.sumColWidths(s.m_LeftCol, s.m_ColCount - 1);
            focus = QRect(0, focus.top(), right, focus.height());
        }
        grid.OnDrawFocusRect(&painter, focus);
    }
    // Skipping holds for one completed paint only.
    m_SkipFocusRect = 0;
}

// Brings m_RightCol and m_BottomRow up to date without waiting for a paint.
void CTableGridArea::MeasureView()
{
    Walk walk;
    walkCells(walk, nullptr);
}

// Shows a line over a still picture of the area. While the picture exists, paintEvent draws it and
// the line and no cells, so moving the line costs no cell drawing.
void CTableGridArea::SetFocusLine(const QRect& line)
{
    // Taken on the first call only. grab() paints through paintEvent, and m_Frozen is still null
    // at that moment, so the picture holds the real cells.
    if (m_Frozen.isNull())
        m_Frozen = grab();
    const QRect old = m_FocusLine;
    m_FocusLine = line;
    // The old place is included so that the picture covers the previous line.
    update(mirror().ToWindow(old.united(line)));
}

// The whole area is repainted because requests made while the picture was up stayed on the list
// undrawn.
void CTableGridArea::ClearFocusLine()
{
    if (m_Frozen.isNull() && m_FocusLine.isNull())
        return;
    m_Frozen = QPixmap();
    m_FocusLine = QRect();
    update();
}

void CTableGridArea::paintEvent(QPaintEvent* event)
{
    // Returning here leaves the redraw list untouched, so cells listed while drawing is off wait
    // for the first paint after it is on again.
    if (m_Grid == nullptr || m_Sheet->m_DrawingEnabled == 0)
        return;
    const CTableGridMirror mirrored = mirror();
    if (!m_Frozen.isNull()) {
        // The picture is the window's own, already mirrored.
        QPainter painter(this);
        painter.drawPixmap(0, 0, m_Frozen);
        if (!m_FocusLine.isNull())
            painter.fillRect(mirrored.ToWindow(m_FocusLine), QBrush(Qt::black, Qt::Dense4Pattern));
        return;
    }
    const CTableGridSheetInfo& s = *m_Sheet;
    CTableGridRedrawList& list = m_Grid->GetAreaRedrawList();
    const QRegion region = mirrored.ToLogical(event->region());
    // A full exposure needs no hit tests: everything is listed.
    if (region.boundingRect().contains(rect())) {
        list.AddRange(0, 0, s.m_ColCount, s.m_RowCount);
    } else {
        // Each rectangle of the region by itself: a scroll exposes a strip
        // and the old and new current cell, far apart.
        for (const QRect& part : region) {
            int firstCol = 0;
            int firstRow = 0;
            int lastCol = s.m_ColCount;
            int lastRow = s.m_RowCount;
            // A corner that hits no cell widens the range to the start or end of the grid. Too
            // many cells cost time, too few would leave stale pixels.
            if (m_Grid->GetCellFromPoint(part.left(), part.top(), firstCol, firstRow) != 0) {
                firstCol = 0;
                firstRow = 0;
            }
            if (m_Grid->GetCellFromPoint(part.right(), part.bottom(), lastCol, lastRow) == 0) {
                int originCol = 0;
                int originRow = 0;
                int blockCol = 0;
                int blockRow = 0;
                // A corner inside a joined block extends the range to the block's last cell.
                if (m_Grid->joinedBlock(lastCol, lastRow, originCol, originRow, blockCol, blockRow) == 0) {
                    lastCol = std::max(lastCol, blockCol);
                    lastRow = std::max(lastRow, blockRow);
                }
            } else {
                lastCol = s.m_ColCount;
                lastRow = s.m_RowCount;
            }
            list.AddRange(firstCol, firstRow, lastCol, lastRow);
        }
    }
    // Listed even when it lies outside the exposed part, as the focus rectangle depends on it. Qt
    // clips the painter to the exposed region, so extra cells leave no marks outside it.
    addCurrentCell();
    QPainter painter(this);
    mirrored.Apply(painter);
    drawCells(painter);
}

// Brings the screen from the previous position, held in the m_Prev fields, to the present one.
// Those fields are read here but not advanced.
void CTableGridArea::Update()
{
    CTableGridSheetInfo& s = *m_Sheet;
    CTableGrid& grid = *m_Grid;
    CTableGridRedrawList& list = grid.GetAreaRedrawList();
    // Saved now because MeasureView overwrites both at the end, while the uncovered strip starts
    // at the old edges.
    const int oldRight = s.m_RightCol;
    const int oldBottom = s.m_BottomRow;
    // Scrolling the shown pixels needs no hint windows over the area.
    const bool canScroll = s.m_VScrollHints == 0 && s.m_HScrollHints == 0;
    long long dx = 0;
    long long dy = 0;
    // The distance is the width of the columns passed: from m_PrevLeftCol 2 to m_LeftCol 4 it is
    // columns 2 and 3, so widths of 50 give 100. Scrolling back gives a negative value.
    if (s.m_LeftCol > s.m_PrevLeftCol)
        dx = grid.sumColWidths(s.m_PrevLeftCol, s.m_LeftCol - 1);
    else if (s.m_LeftCol < s.m_PrevLeftCol)
        dx = -static_cast<long long>(grid.sumColWidths(s.m_LeftCol, s.m_PrevLeftCol - 1));
    if (s.m_TopRow != s.m_PrevTopRow) {
        // Equal heights need no summing over rows. The product is made in 64 bits because rows
        // times height can pass the int range.
        if (s.m_UniformRowHeight != 0)
            dy = (static_cast<long long>(s.m_TopRow) - s.m_PrevTopRow) * s.m_DefaultRowHeight;
        else if (s.m_TopRow > s.m_PrevTopRow)
            dy = grid.sumRowHeights(s.m_PrevTopRow, s.m_TopRow - 1);
        else
            dy = -static_cast<long long>(grid.sumRowHeights(s.m_TopRow, s.m_PrevTopRow - 1));
    }
    bool everything = !canScroll;
    // After a jump longer than the area none of the shown pixels can be reused. This test also
    // keeps the narrowing casts in the scroll call in range.
    if (std::llabs(dx) > s.m_AreaWidth || std::llabs(dy) > s.m_AreaHeight)
        everything = true;
    // Both ways at once would carry the locked part along with the rest.
    if (dx != 0 && dy != 0 && (s.m_LockedCols > 0 || s.m_LockedRows > 0))
        everything = true;
    if (everything) {
        list.AddRange(0, 0, s.m_ColCount, s.m_RowCount);
        update();
    } else if (dx != 0 || dy != 0) {
        // Locked rows stay put when only columns scroll, and locked columns when only rows
        // scroll... the part that moves is trimmed to suit. When both distances are set nothing is
        // locked, by the test above, and the whole area moves.
        QRect moving = rect();
        if (dx == 0)
            moving.setTop(s.m_LockedRowsHeight);
        if (dy == 0)
            moving.setLeft(s.m_LockedColsWidth);
        const CTableGridMirror mirrored = mirror();
        // Pixels move against the scroll: 100 to the right in the grid shifts the picture by -100,
        // converted for the mirrored case.
        scroll(mirrored.ShiftToWindow(static_cast<int>(-dx)), static_cast<int>(-dy), mirrored.ToWindow(moving));
        // The column at the old right edge may have been cut off, so the list starts with it and
        // not with the one after. Scrolling back lists up to the old left column; rows follow the
        // same pattern.
        if (dx > 0)
            list.AddRange(oldRight, 0, s.m_ColCount, s.m_RowCount);
        else if (dx < 0)
            list.AddRange(0, 0, s.m_PrevLeftCol, s.m_RowCount);
        if (dy > 0)
            list.AddRange(0, oldBottom, s.m_ColCount, s.m_RowCount);
        else if (dy < 0)
            list.AddRange(0, 0, s.m_ColCount, s.m_PrevTopRow);
    }
    // Has to follow the lists above, which still use the old edges.
    MeasureView();
    const int lastCol = std::max(0, s.m_ColCount - 1);
    // Both the old and the new current cell are redrawn, the first to lose its focus look and the
    // second to gain it. A negative index means there was none.
    if (s.m_HighlightRow != 0) {
        if (s.m_PrevCurrentRow >= 0)
            RedrawRange(0, s.m_PrevCurrentRow, lastCol, s.m_PrevCurrentRow);
        if (s.m_CurrentRow >= 0)
            RedrawRange(0, s.m_CurrentRow, lastCol, s.m_CurrentRow);
    } else {
        if (s.m_PrevCurrentCol >= 0 && s.m_PrevCurrentRow >= 0)
            RedrawCell(s.m_PrevCurrentCol, s.m_PrevCurrentRow);
        if (s.m_CurrentCol >= 0 && s.m_CurrentRow >= 0)
            RedrawCell(s.m_CurrentCol, s.m_CurrentRow);
    }
}

// --- focus ---

void CTableGridArea::focusInEvent(QFocusEvent* event)
{
    // A button or key release may have gone to another window while the focus was away, so capture
    // and repeat count start afresh.
    m_HasFocus = 1;
    m_CellTypeCapture = 0;
    m_KeyRepeatCount = 0;
    QWidget::focusInEvent(event);
    m_Grid->OnSetFocus(GRIDSECTION_AREA);
    // Whether the focus rectangle shows depends on m_HasFocus, so the current cell is repainted on
    // gaining focus and on losing it.
    addCurrentCell();
    RepaintListed();
}

void CTableGridArea::focusOutEvent(QFocusEvent* event)
{
    m_HasFocus = 0;
    QWidget::focusOutEvent(event);
    // The widget now holding the focus is passed along; it is null when no widget of the
    // application has it.
    m_Grid->OnKillFocus(GRIDSECTION_AREA, QApplication::focusWidget());
    addCurrentCell();
    RepaintListed();
}

void CTableGridArea::enterEvent(QEnterEvent* event)
{
    // Set on each entry, so a cursor changed in the sheet info is picked up the next time the
    // mouse comes in.
    setCursor(m_Sheet->m_ArrowCursor);
    QWidget::enterEvent(event);
}

// --- keys ---

void CTableGridArea::noteModifiers(const QInputEvent& event)
{
    Qt::KeyboardModifiers modifiers = event.modifiers();
    // The modifier key's own press or release may not yet show in the event.
    if (event.type() == QEvent::KeyPress || event.type() == QEvent::KeyRelease) {
        const auto& key = static_cast<const QKeyEvent&>(event);
        const bool press = event.type() == QEvent::KeyPress;
        if (key.key() == Qt::Key_Shift)
            modifiers.setFlag(Qt::ShiftModifier, press);
        if (key.key() == Qt::Key_Control)
            modifiers.setFlag(Qt::ControlModifier, press);
    }
    // The grid keeps the modifiers; the key, mouse and wheel handlers store them before they move
    // the current cell or run a hook.
    m_Grid->NoteInputModifiers(modifiers);
}

bool CTableGridArea::event(QEvent* event)
{
    // QWidget::event moves the focus on Tab before keyPressEvent sees it.
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Tab || key == Qt::Key_Backtab) {
            keyPressEvent(static_cast<QKeyEvent*>(event));
            return true;
        }
    }
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        // The hit test needs the logical point, while the tip is placed by the global one, which
        // stays unconverted.
        showHint(mirror().ToLogical(help->pos()), help->globalPos());
        return true;
    }
    return QWidget::event(event);
}

void CTableGridArea::keyPressEvent(QKeyEvent* event)
{
    noteModifiers(*event);
    const int key = TableGridKeyOf(*event);
    if (key != 0)
        handleKeyDown(key, (event->modifiers() & Qt::ControlModifier) != 0);
    int character = TableGridCharOf(*event);
    if (character != 0) {
        // Read after handleKeyDown, which may have moved the current cell: the character goes to
        // the cell that is current now.
        const int column = m_Sheet->m_CurrentCol;
        const int row = m_Sheet->m_CurrentRow;
        const int processed = m_Grid->GetCellTypeAt(column, row)->OnCharTyped(column, row, character);
        m_Grid->OnChar(character, processed);
    }
    // An ignored key travels on to the dialog, whose default button would
    // take Enter and whose Escape would close it.
    switch (key) {
    case GRIDKEY_PRIOR:
    case GRIDKEY_NEXT:
    case GRIDKEY_HOME:
    case GRIDKEY_END:
        event->accept();
        return;
    default:
        break;
    }
    if (TableGridKeepsKey(event))
        event->accept();
    else
        QWidget::keyPressEvent(event);
}

// Handles one press or repeat: works out the step, offers the key to the current cell's type, then
// carries out whatever key comes back.
void CTableGridArea::handleKeyDown(int key, bool ctrl)
{
    CTableGridSheetInfo& s = *m_Sheet;
    CTableGrid& grid = *m_Grid;
    s.m_LastInputAction = 0;
    long long step = 1;
    if (s.m_KeyScrollAccel > 0) {
        ++m_KeyRepeatCount;
        // Whole division makes the step grow in stages. With m_KeyScrollAccel 10, presses 1 to 9
        // give q 0 and step 1, 10 to 19 give step 2, and 20 to 29 give step 9. Dropped repeats are
        // counted too. With no acceleration the step stays 1 and no delay applies.
        const long long q = m_KeyRepeatCount / s.m_KeyScrollAccel;
        step = keyScrollStep(q, std::max({1, s.m_RowCount, s.m_ColCount}));
        // Repeats sooner than the delay after the last one handled are
        // dropped: the GUI thread never sleeps.
        if (s.m_KeyScrollDelay > 0 && q == 0 && m_KeyRepeatCount > 1 &&
            plat::clock().nowMs() - m_LastKeyHandledMs < s.m_KeyScrollDelay)
            return;
    }
    // Dropped repeats never get here, so the delay runs from the last key that was acted on.
    m_LastKeyHandledMs = plat::clock().nowMs();

    const int column = s.m_CurrentCol;
    const int row = s.m_CurrentRow;
    int changed = key;
    // The cell type may replace the key; the hook and the switch below use the replacement. A
    // value with no case there moves nothing.
    const int processed = grid.GetCellTypeAt(column, row)->OnKeyDown(column, row, changed);
    grid.OnKeyDown(changed, processed);
    switch (changed) {
    case GRIDKEY_LEFT:
    case GRIDKEY_RIGHT:
    case GRIDKEY_UP:
    case GRIDKEY_DOWN: moveAcrossJoins(changed, step); break;
    case GRIDKEY_PRIOR: grid.MoveRow(2); break;
    case GRIDKEY_NEXT: grid.MoveRow(3); break;
    // Ctrl switches Home and End from columns to rows.
    case GRIDKEY_HOME: ctrl ? grid.MoveRow(4) : grid.MoveCol(4); break;
    case GRIDKEY_END: ctrl ? grid.MoveRow(5) : grid.MoveCol(5); break;
    case GRIDKEY_F1: askHelp(); break;
    default: break;
    }
}

// Moves the drag cell by the step but treats a joined block as one stop. Whether a block is in the
// way is judged from the current cell, while the target is counted from the drag cell; the two can
// differ while a selection is being extended.
void CTableGridArea::moveAcrossJoins(int key, long long step)
{
    const CTableGridSheetInfo& s = *m_Sheet;
    CTableGrid& grid = *m_Grid;
    const long long c = s.m_CurrentCol;
    const long long r = s.m_CurrentRow;
    const long long dragCol = s.m_DragCol;
    const long long dragRow = s.m_DragRow;
    int originCol = 0;
    int originRow = 0;
    int lastCol = 0;
    int lastRow = 0;
    // Onto a joined block: to its origin, shifted from the drag cell as the
    // current cell is from the origin.
    const auto onBlock = [&](long long column, long long row) {
        // The bounds test comes before the casts to int, as a large step can lead far outside the
        // grid.
        return column >= 0 && row >= 0 && column < s.m_ColCount && row < s.m_RowCount &&
               grid.joinedBlock(static_cast<int>(column), static_cast<int>(row), originCol, originRow, lastCol,
                                lastRow) == 0;
    };
    const auto gotoOrigin = [&] {
        // With current column 3, drag column 5 and a block starting at 2, the target is 5 - (3 -
        // 2) = 4. When the drag cell is the current cell, this is the origin itself.
        grid.GotoCell(clampToInt(dragCol - (c - originCol)), clampToInt(dragRow - (r - originRow)));
    };
    switch (key) {
    case GRIDKEY_LEFT:
        if (onBlock(c - step, r))
            gotoOrigin();
        else
            grid.GotoCol(clampToInt(dragCol - step));
        break;
    case GRIDKEY_UP:
        if (onBlock(c, r - step))
            gotoOrigin();
        else
            grid.GotoRow(clampToInt(dragRow - step));
        break;
    case GRIDKEY_RIGHT: {
        // Leaving a block has to clear its far side first: from column 2 in a block ending at 4, a
        // step of 1 becomes (4 - 2) + 1 = 3 and lands on 5. lastCol must be used before the second
        // onBlock call, which writes over it. Down does the same with rows.
        long long n = step;
        if (onBlock(c, r))
            n = (lastCol - c) + step;
        if (onBlock(c + n, r))
            gotoOrigin();
        else
            grid.GotoCol(clampToInt(dragCol + n));
        break;
    }
    case GRIDKEY_DOWN: {
        long long n = step;
        if (onBlock(c, r))
            n = (lastRow - r) + step;
        if (onBlock(c, r + n))
            gotoOrigin();
        else
            grid.GotoRow(clampToInt(dragRow + n));
        break;
    }
    default: break;
    }
}

void CTableGridArea::keyReleaseEvent(QKeyEvent* event)
{
    noteModifiers(*event);
    // Auto-repeat comes as releases and presses; only the last release ends
    // the key.
    if (event->isAutoRepeat()) {
        event->accept();
        return;
    }
    // The next press is a first one again: step 1, and not held back by the repeat delay.
    m_KeyRepeatCount = 0;
    int key = TableGridKeyOf(*event);
    const int column = m_Sheet->m_CurrentCol;
    const int row = m_Sheet->m_CurrentRow;
    const int processed = m_Grid->GetCellTypeAt(column, row)->OnKeyUp(column, row, key);
    m_Grid->OnKeyUp(key, processed);
    QWidget::keyReleaseEvent(event);
}

void CTableGridArea::askHelp()
{
    // An id of 0 means there is no help for this cell, and nothing opens.
    const int id = m_Grid->OnGetHelpId(m_Sheet->m_CurrentCol, m_Sheet->m_CurrentRow, GRIDSECTION_AREA);
    if (id != 0)
        OpenHelpFile(m_Grid, id, m_Grid->window()->windowTitle());
}

// --- mouse ---

void CTableGridArea::mousePressEvent(QMouseEvent* event)
{
    CTableGridSheetInfo& s = *m_Sheet;
    CTableGrid& grid = *m_Grid;
    noteModifiers(*event);
    const QPoint point = mirror().ToLogical(event->position().toPoint());
    const int flags = TableGridMouseFlags(event->buttons(), event->modifiers());
    int column = -1;
    int row = -1;
    QRect rect;
    if (event->button() == Qt::LeftButton) {
        // Focus moves before the editing test, so the test sees the state that the focus change
        // leaves.
        if (!hasFocus())
            setFocus(Qt::MouseFocusReason);
        if (grid.IsEditing() != 0)
            return;
        // Tells the code called below what set it off: 1 for a left press, 2 for a right press, 3
        // for a move or drag. It goes back to 0 once the calls are done.
        s.m_LastInputAction = 1;
        s.m_LastInputFlags = flags;
        int answer = 0;
        if (grid.GetCellFromPoint(point.x(), point.y(), column, row, &rect) == 0) {
            // The cell is made current before its type gets the press; captured moves are later
            // sent to the type of the current cell.
            grid.GotoCell(column, row);
            answer = grid.GetCellTypeAt(column, row)->OnLeftButton(column, row, 1, rect, point);
            // A nonzero answer claims the mouse: until the left button is released, moves go to
            // this cell type and start no drag pass.
            if (answer != 0)
                m_CellTypeCapture = 1;
        } else {
            // The hook is called for presses beside the cells too, with -1 for both.
            column = row = -1;
        }
        grid.OnCellClick(column, row, 1, rect, point, answer);
        s.m_LastInputAction = 0;
        // Set only when the press was handled. After a press ignored because of editing it stays
        // 0, so the matching release is ignored as well.
        m_ButtonDown = 1;
    } else if (event->button() == Qt::RightButton) {
        if (grid.IsEditing() != 0)
            return;
        s.m_LastInputAction = 2;
        s.m_LastInputFlags = flags;
        int answer = 0;
        if (grid.GetCellFromPoint(point.x(), point.y(), column, row, &rect) == 0) {
            grid.GotoCell(column, row);
            answer = grid.GetCellTypeAt(column, row)->OnRightButton(column, row, 1, rect, point);
        } else {
            column = row = -1;
        }
        grid.OnCellRightClick(column, row, 1, rect, point, answer);
        s.m_LastInputAction = 0;
        // Opens after the hook has run. The logical point is turned back into window coordinates
        // before it is mapped to the screen.
        if (s.m_MenuEnabled != 0)
            grid.ShowPopupMenu(column, row, mapToGlobal(mirror().ToWindow(point)), GRIDSECTION_AREA);
        m_ButtonDown = 1;
    }
}

void CTableGridArea::mouseReleaseEvent(QMouseEvent* event)
{
    CTableGridSheetInfo& s = *m_Sheet;
    CTableGrid& grid = *m_Grid;
    noteModifiers(*event);
    if (m_ButtonDown == 0)
        return;
    const QPoint point = mirror().ToLogical(event->position().toPoint());
    int column = -1;
    int row = -1;
    QRect rect;
    const bool onCell = grid.GetCellFromPoint(point.x(), point.y(), column, row, &rect) == 0;
    if (!onCell)
        column = row = -1;
    if (event->button() == Qt::LeftButton) {
        // Stopped before the hooks run, so no waiting pass can move the selection after the
        // release.
        m_DragTimer->stop();
        const int answer = onCell ? grid.GetCellTypeAt(column, row)->OnLeftButton(column, row, 0, rect, point) : 0;
        grid.OnCellClick(column, row, 0, rect, point, answer);
        m_CellTypeCapture = 0;
    } else if (event->button() == Qt::RightButton) {
        const int answer = onCell ? grid.GetCellTypeAt(column, row)->OnRightButton(column, row, 0, rect, point) : 0;
        grid.OnCellRightClick(column, row, 0, rect, point, answer);
    } else {
        // Releasing another button changes nothing, so a left or right press still held stays in
        // force.
        return;
    }
    // The drag cell returns to the current cell, from which the next drag or key move starts.
    s.m_DragCol = s.m_CurrentCol;
    s.m_DragRow = s.m_CurrentRow;
    m_ButtonDown = 0;
}

void CTableGridArea::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Qt sends this in place of the second press, so m_ButtonDown stays 0 and the release that
    // follows is ignored.
    noteModifiers(*event);
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint point = mirror().ToLogical(event->position().toPoint());
    int column = -1;
    int row = -1;
    QRect rect;
    int answer = 0;
    if (m_Grid->GetCellFromPoint(point.x(), point.y(), column, row, &rect) == 0)
        answer = m_Grid->GetCellTypeAt(column, row)->OnDoubleClick(column, row, rect, point);
    else
        column = row = -1;
    m_Grid->OnCellDoubleClick(column, row, rect, point, answer);
}

void CTableGridArea::mouseMoveEvent(QMouseEvent* event)
{
    CTableGridSheetInfo& s = *m_Sheet;
    CTableGrid& grid = *m_Grid;
    noteModifiers(*event);
    if (grid.IsEditing() != 0)
        return;
    const QPoint point = mirror().ToLogical(event->position().toPoint());
    const int flags = TableGridMouseFlags(event->buttons(), event->modifiers());
    hitForHint(point);
    if (m_CellTypeCapture != 0) {
        // While captured, the type of the current cell gets the moves wherever the pointer is.
        const int column = s.m_CurrentCol;
        const int row = s.m_CurrentRow;
        const int answer = grid.GetCellTypeAt(column, row)->OnMouseMove(column, row, point, flags);
        grid.OnCellMouseMove(column, row, point, flags, answer);
        return;
    }
    s.m_LastInputAction = 3;
    s.m_LastInputFlags = flags;
    int column = -1;
    int row = -1;
    if (grid.GetCellFromPoint(point.x(), point.y(), column, row) == 0) {
        const int answer = grid.GetCellTypeAt(column, row)->OnMouseMove(column, row, point, flags);
        grid.OnCellMouseMove(column, row, point, flags, answer);
    }
    if ((event->buttons() & Qt::LeftButton) == 0) {
        s.m_LastInputAction = 0;
        return;
    }
    // A move ends the pass waiting and starts one at the new point.
    m_DragTimer->stop();
    // Kept for the timer: while the mouse rests no events come, and later passes reuse this point.
    m_DragPoint = point;
    runDragPass();
}

// Timer passes have no mouse event behind them, so the input action is set here. The flags are put
// back afterwards for the next pass, whatever the grid calls did to them.
void CTableGridArea::runDragPass()
{
    CTableGridSheetInfo& s = *m_Sheet;
    const int flags = s.m_LastInputFlags;
    s.m_LastInputAction = 3;
    dragPass();
    s.m_LastInputAction = 0;
    s.m_LastInputFlags = flags;
}

// Moves the drag cell towards the pointer, scrolls if it is beyond an edge, and starts the timer
// if anything changed. The result tells whether another pass is due.
bool CTableGridArea::dragPass()
{
    CTableGridSheetInfo& s = *m_Sheet;
    CTableGrid& grid = *m_Grid;
    if (m_ButtonDown == 0)
        return false;
    const QPoint point = m_DragPoint;
    int column = s.m_DragCol;
    int row = s.m_DragRow;
    const bool onCell = grid.GetCellFromPoint(point.x(), point.y(), column, row) == 0;
    // m_BottomRow and m_RightCol are the cells cut off by the edge. Unless dragging into them is
    // allowed the pass ends here, with no scrolling. If all rows fit, m_BottomRow equals the row
    // count and matches no row.
    if ((row == s.m_BottomRow || column == s.m_RightCol) && s.m_DragIntoLastCell == 0)
        return false;
    // Compared at the end to see whether the pass had any effect.
    const int beforeCol = s.m_DragCol;
    const int beforeRow = s.m_DragRow;
    const int beforeLeft = s.m_LeftCol;
    const int beforeTop = s.m_TopRow;
    if (s.m_LockedCols == 0 && s.m_LockedRows == 0) {
        if (column != s.m_DragCol || row != s.m_DragRow)
            grid.GotoCell(column, row);
    } else {
        // Coming from the scrolling part onto a locked column moves one step back instead of
        // jumping there: with 2 locked columns, drag column 7 and the pointer on column 1, the
        // drag cell does not go straight to 1. Rows are handled alike.
        if (s.m_DragCol >= s.m_LockedCols && column < s.m_LockedCols)
            grid.MoveCol(0);
        else
            grid.GotoCol(column);
        if (s.m_DragRow >= s.m_LockedRows && row < s.m_LockedRows)
            grid.MoveRow(0);
        else
            grid.GotoRow(row);
    }

    // Auto-scroll beyond the edges, or over the partly shown last column
    // and row.
    const int accel = s.m_DragScrollAccel;
    long long lastStep = 0;
    // The step is a power of the distance measured in default cell sizes, plus one. At distance
    // 45, size 20 and acceleration 2 the whole-number form gives 3 squared, 9; with the fraction
    // kept 3.25 squared gives 10. Only scrolling to the right keeps the fraction.
    const auto stepFor = [&](long long distance, int size, bool keepFraction, int count) -> long long {
        if (accel == 0)
            return 1;
        double n = 1;
        // The default size may be 0: then no distance counts.
        if (size >= 1) {
            // The distance is negative when the pointer is still inside the area, over the cut-off
            // last cell; it then counts as 0 and the step is 1.
            distance = std::max<long long>(0, distance);
            n = keepFraction ? static_cast<double>(distance) / size + 1 : static_cast<double>(distance / size + 1);
        }
        const double power = std::pow(n, accel);
        const long long cap = std::max(1, count);
        // Compared as doubles before the cast, because a huge power would not fit the integer
        // type.
        return power >= static_cast<double>(cap) ? cap : static_cast<long long>(power);
    };
    const bool left = point.x() < 0;
    const bool right = point.x() > s.m_AreaWidth || (onCell && column == s.m_RightCol);
    const bool up = point.y() < 0;
    const bool down = point.y() > s.m_AreaHeight || (onCell && row == s.m_BottomRow);
    if (left || right) {
        const long long distance = left ? -point.x() : point.x() - s.m_AreaWidth;
        lastStep = stepFor(distance, s.m_DefaultColWidth, right, s.m_ColCount);
        if (accel == 0)
            grid.MoveCol(left ? 0 : 1);
        else
            grid.GotoCol(clampToInt(static_cast<long long>(s.m_DragCol) + (left ? -lastStep : lastStep)));
    }
    if (up || down) {
        const long long distance = up ? -point.y() : point.y() - s.m_AreaHeight;
        lastStep = stepFor(distance, s.m_DefaultRowHeight, false, s.m_RowCount);
        if (accel == 0)
            grid.MoveRow(up ? 0 : 1);
        else
            grid.GotoRow(clampToInt(static_cast<long long>(s.m_DragRow) + (up ? -lastStep : lastStep)));
    }
    const bool moved = s.m_DragCol != beforeCol || s.m_DragRow != beforeRow || s.m_LeftCol != beforeLeft ||
                       s.m_TopRow != beforeTop;
    // At the end of the grid nothing moves any more, so the timer is not started and scrolling
    // rests until the next mouse move.
    if (!moved)
        return false;
    // The next pass: after the delay for single steps, else at once.
    m_DragTimer->start(accel == 0 || lastStep <= 1 ? static_cast<std::uint32_t>(std::max(0, s.m_DragScrollDelay)) : 0);
    return true;
}

void CTableGridArea::wheelEvent(QWheelEvent* event)
{
    CTableGridSheetInfo& s = *m_Sheet;
    // Ignored so that the event can travel on to the parent widget.
    if (m_Grid->IsEditing() != 0) {
        event->ignore();
        return;
    }
    noteModifiers(*event);
    s.m_LastInputAction = 4;
    // Qt reports 120 for one notch of a common wheel. Each notch moves three rows, so a delta of
    // 240 lowers the top row by 6.
    const long long notches = event->angleDelta().y() / 120;
    m_Grid->SetTopRow(clampToInt(s.m_TopRow - notches * 3));
    m_Grid->GetSideHeading()->update();
    event->accept();
}

// --- tool tips ---

void CTableGridArea::hitForHint(const QPoint& point)
{
    // Runs on mouse moves and remembers the cell under the pointer, so that a later tip request
    // can tell whether the pointer has changed cells.
    if (m_Sheet->m_CellHints == 0)
        return;
    int column = -1;
    int row = -1;
    if (m_Grid->GetCellFromPoint(point.x(), point.y(), column, row) != 0)
        return;
    if (column != m_HintCol || row != m_HintRow) {
        // A new cell: the tip showing goes; the next hit here shows its own.
        QToolTip::hideText();
        m_HintCol = column;
        m_HintRow = row;
    }
}

void CTableGridArea::showHint(const QPoint& point, const QPoint& globalPoint)
{
    if (m_Sheet->m_CellHints == 0)
        return;
    int column = -1;
    int row = -1;
    if (m_Grid->GetCellFromPoint(point.x(), point.y(), column, row) != 0) {
        QToolTip::hideText();
        return;
    }
    // A request for a cell not yet noted just records it; a further request on the same cell shows
    // the text.
    if (column != m_HintCol || row != m_HintRow) {
        QToolTip::hideText();
        m_HintCol = column;
        m_HintRow = row;
        return;
    }
    QString text;
    // Only the answer 1 means that the hook has supplied a text.
    if (m_Grid->OnGetHint(column, row, GRIDSECTION_AREA, text) != 1) {
        QToolTip::hideText();
        return;
    }
    QToolTip::showText(globalPoint, text, this);
}

// --- drag and drop ---

void CTableGridArea::dragEnterEvent(QDragEnterEvent* event)
{
    // Taken, so that the moves come; each move's hook sets the effect.
    const int action = m_Grid->OnDragEnter(event->mimeData());
    event->setDropAction(static_cast<Qt::DropAction>(action));
    event->accept();
}

void CTableGridArea::dragMoveEvent(QDragMoveEvent* event)
{
    const QPoint point = mirror().ToLogical(event->position().toPoint());
    // Within 10 pixels of an edge each move event scrolls one column or row. The sides are tested
    // first, so in a corner only the columns scroll.
    constexpr int edge = 10;
    if (point.x() < edge)
        m_Grid->SetLeftCol(m_Sheet->m_LeftCol - 1);
    else if (point.x() >= width() - edge)
        m_Grid->SetLeftCol(m_Sheet->m_LeftCol + 1);
    else if (point.y() < edge)
        m_Grid->SetTopRow(m_Sheet->m_TopRow - 1);
    else if (point.y() >= height() - edge)
        m_Grid->SetTopRow(m_Sheet->m_TopRow + 1);
    int column = -1;
    int row = -1;
    // Looked up after the scrolling, so the hook is given the cell now under the pointer.
    m_Grid->GetCellFromPoint(point.x(), point.y(), column, row);
    const int action = m_Grid->OnDragOver(event->mimeData(), column, row);
    if (action == Qt::IgnoreAction) {
        event->ignore();
        return;
    }
    event->setDropAction(static_cast<Qt::DropAction>(action));
    event->accept();
}

void CTableGridArea::dropEvent(QDropEvent* event)
{
    const QPoint point = mirror().ToLogical(event->position().toPoint());
    int column = -1;
    int row = -1;
    m_Grid->GetCellFromPoint(point.x(), point.y(), column, row);
    const QMimeData* data = event->mimeData();
    // The hook decides before anything is changed; on IgnoreAction nothing is pasted.
    const int action = m_Grid->OnDragDrop(data, column, row);
    if (action == Qt::IgnoreAction) {
        event->ignore();
        return;
    }
    // Data without text pastes nothing: an empty paste would clear the
    // current cell.
    if (data != nullptr && data->hasText()) {
        // PasteString takes no position, so the drop cell has to become current first.
        m_Grid->GotoCell(column, row);
        m_Grid->PasteString(data->text());
    }
    // The action the hook chose is handed back to the drag's source.
    event->setDropAction(static_cast<Qt::DropAction>(action));
    event->accept();
}
