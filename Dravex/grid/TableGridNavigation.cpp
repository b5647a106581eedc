// The grid's moves: the drag cell that keys and the mouse move, the current
// cell that follows it, the view's top row and left column, the update step
// that settles every move and raises the notifications, hit testing, the
// selection operations and the tracking window.
#include "TableGrid.h"

#include "TableGridParts.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <climits>

namespace {

// Sums are made in long long and brought back here, so a step past INT_MAX stays at INT_MAX
// instead of overflowing to a negative row or column.
int toIntClamped(long long value)
{
    return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

}  // namespace

// --- where cells are ---

int CTableGrid::insideSheet(int column, int row) const
{
    // Heading cells count as inside: they have negative numbers, down to minus the count of
    // heading columns or rows. The answer is nonzero for inside, unlike the methods here that
    // return 0 for success.
    return column >= -GetSideHeadingColCount() && column < m_Sheet->m_ColCount && row >= -GetTopHeadingRowCount() &&
           row < m_Sheet->m_RowCount;
}

// Returns 0 when the cell belongs to a join, with the block's first and last cells filled in, and
// 1 when it stands alone. Heading cells and cells past the sheet count as standing alone, and the
// four outputs then stay as the caller set them.
int CTableGrid::joinedBlock(int column, int row, int& originCol, int& originRow, int& lastCol, int& lastRow)
{
    const CTableGridSheetInfo& s = *m_Sheet;
    if (s.m_Joins == 0 || column < 0 || row < 0 || column >= s.m_ColCount || row >= s.m_RowCount)
        return 1;
    originCol = column;
    originRow = row;
    return GetJoinExtent(originCol, originRow, lastCol, lastRow) != 0 ? 1 : 0;
}

// Left edge of a column in the cell area's pixels. Locked columns are summed from 0, the others
// from m_LeftCol, which starts right after the locked ones. A column scrolled out gets a place
// further left: with 50 pixels locked, m_LeftCol 5 and columns 80 wide, column 3 is at 50 - 160 =
// -110.
int CTableGrid::colX(int column) const
{
    const CTableGridSheetInfo& s = *m_Sheet;
    if (column < s.m_LockedCols)
        return sumColWidths(0, column - 1);
    if (column >= s.m_LeftCol)
        return s.m_LockedColsWidth + sumColWidths(s.m_LeftCol, column - 1);
    return s.m_LockedColsWidth - sumColWidths(column, s.m_LeftCol - 1);
}

int CTableGrid::rowY(int row) const
{
    const CTableGridSheetInfo& s = *m_Sheet;
    // With uniform heights a multiplication replaces the sum, so the cost does not grow with the
    // row count. The product is made in long long because a far row times its height can exceed an
    // int. With 20 pixels locked, height 20 and top row 10, row 8 is at 20 - 40 = -20.
    if (s.m_UniformRowHeight != 0) {
        const long long h = s.m_DefaultRowHeight;
        const long long y = row < s.m_LockedRows ? row * h : s.m_LockedRowsHeight + (row - static_cast<long long>(s.m_TopRow)) * h;
        return toIntClamped(y);
    }
    if (row < s.m_LockedRows)
        return sumRowHeights(0, row - 1);
    if (row >= s.m_TopRow)
        return s.m_LockedRowsHeight + sumRowHeights(s.m_TopRow, row - 1);
    return s.m_LockedRowsHeight - sumRowHeights(row, s.m_TopRow - 1);
}

// Returns 0 with the rectangle, or 1 for a cell past the sheet. For a cell within a join, column
// and row are changed to the join's first cell and the rectangle covers the whole block, so
// callers must expect their arguments to move. A negative row is tested first, so a cell negative
// in both goes to the top heading.
int CTableGrid::GetCellRect(int& column, int& row, QRect& rect)
{
    const CTableGridSheetInfo& s = *m_Sheet;
    if (row < 0)
        return m_TopHeading->GetHeadingCellRect(column, row, rect);
    if (column < 0)
        return m_SideHeading->GetHeadingCellRect(column, row, rect);
    if (column >= s.m_ColCount || row >= s.m_RowCount)
        return 1;
    int lastCol = column;
    int lastRow = row;
    int originCol = column;
    int originRow = row;
    if (joinedBlock(column, row, originCol, originRow, lastCol, lastRow) == 0) {
        column = originCol;
        row = originRow;
    }
    const int left = colX(column);
    const int top = rowY(row);
    // The far edges come from the last cell's own position, not from added widths, so a block
    // reaching from locked into scrolled columns loses the part scrolled out between them.
    const int right = colX(lastCol) + GetColWidth(lastCol);
    const int bottom = rowY(lastRow) + GetRowHeight(lastRow);
    rect = QRect(left, top, right - left, bottom - top);
    return 0;
}

// Finds the cell under a point of the cell area. Returns 1 and leaves column and row untouched
// when the point is outside the area or beyond the last column or row.
int CTableGrid::GetCellFromPoint(int x, int y, int& column, int& row, QRect* rect)
{
    const CTableGridSheetInfo& s = *m_Sheet;
    if (x < 0 || y < 0 || x >= s.m_AreaWidth || y >= s.m_AreaHeight)
        return 1;
    int found = -1;
    int edge = 0;
    for (int c = 0; c < s.m_ColCount; ++c) {
        // After the last locked column the walk jumps to the first scrolled one, as the view does.
        // The jump can land past the sheet, hence the second bounds test.
        if (c == s.m_LockedCols && c < s.m_LeftCol)
            c = s.m_LeftCol;
        if (c >= s.m_ColCount)
            break;
        edge += s.m_Cols[c].width;
        // The strict comparison means a column of width 0 is never hit, since it does not move the
        // edge.
        if (x < edge) {
            found = c;
            break;
        }
        if (edge > s.m_AreaWidth)
            break;
    }
    if (found < 0)
        return 1;
    int foundRow = -1;
    if (s.m_UniformRowHeight != 0) {
        // At least 1, so that a default height of 0 cannot divide by zero.
        const int h = std::max(1, s.m_DefaultRowHeight);
        // With 40 pixels locked, height 20 and top row 10, y = 75 gives 10 + 35 / 20 = row 11. The
        // result may lie past the last row, which the test after the loop catches.
        foundRow = y < s.m_LockedRowsHeight ? y / h : s.m_TopRow + (y - s.m_LockedRowsHeight) / h;
    } else {
        edge = 0;
        for (int r = 0; r < s.m_RowCount; ++r) {
            if (r == s.m_LockedRows && r < s.m_TopRow)
                r = s.m_TopRow;
            if (r >= s.m_RowCount)
                break;
            edge += s.m_RowHeights[r];
            if (y < edge) {
                foundRow = r;
                break;
            }
            if (edge > s.m_AreaHeight)
                break;
        }
    }
    if (foundRow < 0 || foundRow >= s.m_RowCount)
        return 1;
    column = found;
    row = foundRow;
    QRect cellRect;
    // Called even when the caller wants no rectangle, because it also moves column and row to the
    // first cell of a join.
    GetCellRect(column, row, cellRect);
    if (rect != nullptr)
        *rect = cellRect;
    return 0;
}

// Rectangle of the shown part of a range, given with its first cell before its last. Returns 0
// even when nothing is shown; the rectangle is then empty.
int CTableGrid::GetRangeRect(int firstCol, int firstRow, int lastCol, int lastRow, QRect& rect)
{
    const CTableGridSheetInfo& s = *m_Sheet;
    // An edge that is scrolled out keeps these values, 10 pixels beyond the area, so the rectangle
    // runs off the view on that side instead of ending at its border. In an area 300 wide the
    // right edge is then 310.
    int left = -10;
    int top = -10;
    int right = s.m_AreaWidth + 10;
    int bottom = s.m_AreaHeight + 10;
    const auto colShown = [&](int c) {
        return c >= 0 && c < s.m_ColCount && (c < s.m_LockedCols || (c >= s.m_LeftCol && c <= s.m_RightCol));
    };
    const auto rowShown = [&](int r) {
        return r >= 0 && r < s.m_RowCount && (r < s.m_LockedRows || (r >= s.m_TopRow && r <= s.m_BottomRow));
    };
    // A range wholly scrolled out covers no pixel.
    const auto reaches = [](int first, int last, int locked, int shownFirst, int shownLast) {
        // A range touches the view if it overlaps the locked cells or the scrolled ones shown. One
        // lying wholly in the gap between them does neither.
        return (first < locked && last >= 0) || (last >= shownFirst && first <= shownLast);
    };
    if (!reaches(firstCol, lastCol, s.m_LockedCols, s.m_LeftCol, s.m_RightCol) ||
        !reaches(firstRow, lastRow, s.m_LockedRows, s.m_TopRow, s.m_BottomRow)) {
        rect = QRect();
        return 0;
    }
    if (colShown(firstCol))
        left = colX(firstCol);
    if (colShown(lastCol))
        right = colX(lastCol) + GetColWidth(lastCol);
    if (rowShown(firstRow))
        top = rowY(firstRow);
    if (rowShown(lastRow))
        bottom = rowY(lastRow) + GetRowHeight(lastRow);
    // QRect built from two points includes both corners, so 1 is taken off the far edges: left 10
    // and right 60 become 10 to 59, 50 pixels wide.
    rect = QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
    return 0;
}

// --- clamps ---

void CTableGrid::pastLastRow(int row)
{
    CTableGridSheetInfo& s = *m_Sheet;
    const int count = s.m_RowCount;
    // How many rows are lacking for the wanted one to exist: with 100 rows, asking for row 102
    // lacks 102 - 100 + 1 = 3. clampRow reads m_RowCount again afterwards to see whether they
    // came.
    const int past = toIntClamped(static_cast<long long>(row) - count + 1);
    int found = 0;
    s.m_DataSource->OnPastLastRow(count, past, found);
    OnPastLastRow(count, past, found);
}

// Turns a wanted row into one the drag cell can go to, changing it in place. Returns 1 when there
// is no such row or the drag cell already stands on the last one, else 0. It looks up joins in the
// drag column, so m_DragCol must be current.
int CTableGrid::clampRow(int& row)
{
    CTableGridSheetInfo& s = *m_Sheet;
    // A sheet without columns has no cell in any row to move to.
    if (s.m_ColCount == 0)
        return 1;
    if (row >= s.m_RowCount) {
        // A source or hook may add the rows asked for.
        pastLastRow(row);
        // The count is read afresh, since the call before may have added rows. If they are still
        // lacking, the move ends at the last row.
        if (row >= s.m_RowCount) {
            if (s.m_DragRow == s.m_RowCount - 1)
                return 1;
            row = s.m_RowCount - 1;
        }
    }
    // Nor one without rows, unless the rows asked for came.
    if (s.m_RowCount == 0)
        return 1;
    if (row < 0)
        row = 0;
    int originCol = 0;
    int originRow = 0;
    int lastCol = 0;
    int lastRow = 0;
    if (joinedBlock(s.m_DragCol, row, originCol, originRow, lastCol, lastRow) != 0)
        return 0;
    const int drag = s.m_DragRow;
    // A join is crossed as one cell. With a block over rows 4 to 6, moving down into it from row 2
    // lands on 4, and moving down from 4 to 5 goes on to 7; otherwise the step would stay within
    // the block. Moving up from 6 to 5 goes to 3. A block ending at the last row has nothing
    // below, so the wanted row is kept.
    if (row > drag) {
        if (drag < originRow)
            row = originRow;
        else if (drag <= lastRow && lastRow + 1 < s.m_RowCount)
            row = lastRow + 1;
    } else if (row < drag && lastRow >= drag && originRow >= 2) {
        row = originRow - 1;
    }
    return 0;
}

// The column counterpart of clampRow, with joins looked up in the drag row. No one is asked for
// more columns: a target past the end becomes the last column, or gives 1 if the drag cell is
// already there.
int CTableGrid::clampCol(int& column)
{
    CTableGridSheetInfo& s = *m_Sheet;
    // A sheet without columns or rows has no cell to move to.
    if (s.m_ColCount == 0 || s.m_RowCount == 0)
        return 1;
    if (column >= s.m_ColCount) {
        if (s.m_DragCol == s.m_ColCount - 1)
            return 1;
        column = s.m_ColCount - 1;
    }
    if (column < 0)
        column = 0;
    int originCol = 0;
    int originRow = 0;
    int lastCol = 0;
    int lastRow = 0;
    if (joinedBlock(column, s.m_DragRow, originCol, originRow, lastCol, lastRow) != 0)
        return 0;
    const int drag = s.m_DragCol;
    if (column > drag) {
        if (drag < originCol)
            column = originCol;
        else if (drag <= lastCol && lastCol + 1 < s.m_ColCount)
            column = lastCol + 1;
    } else if (column < drag && lastCol >= drag && originCol >= 2) {
        column = originCol - 1;
    }
    return 0;
}

// --- keeping the drag cell shown ---

void CTableGrid::showDragRow()
{
    CTableGridSheetInfo& s = *m_Sheet;
    const int drag = s.m_DragRow;
    // Locked rows do not scroll, so the view can stay as it is.
    if (drag < s.m_LockedRows)
        return;
    if (drag < s.m_TopRow) {
        s.m_TopRow = drag;
        return;
    }
    if (drag == s.m_TopRow)
        return;
    int room = s.m_AreaHeight - s.m_LockedRowsHeight;
    if (s.m_UniformRowHeight != 0) {
        const int h = std::max(1, s.m_DefaultRowHeight);
        // Scrolls by as little as needed. With 200 pixels of room and height 20, drag row 30 needs
        // top row 30 - 10 + 1 = 21. The max keeps a top row that already shows it, and the min
        // keeps the drag row from being passed when not even one row fits.
        s.m_TopRow = std::min(drag, std::max(s.m_TopRow, drag - room / h + 1));
        return;
    }
    // The top row counts too: a drag row it pushes out scrolls the view.
    for (int k = drag; k >= s.m_TopRow; --k) {
        room -= s.m_RowHeights[k];
        // Counting upwards from the drag row, row k is the first that no longer fits, so the one
        // below it becomes the top row. A drag row taller than the room becomes the top row
        // itself. If the loop runs out, the row was already in full view.
        if (room < 0) {
            s.m_TopRow = std::min(k + 1, drag);
            return;
        }
    }
}

void CTableGrid::showDragCol()
{
    CTableGridSheetInfo& s = *m_Sheet;
    const int drag = s.m_DragCol;
    if (drag < s.m_LockedCols)
        return;
    if (drag < s.m_LeftCol) {
        s.m_LeftCol = drag;
        return;
    }
    int room = s.m_AreaWidth - s.m_LockedColsWidth;
    for (int i = drag; i >= s.m_LeftCol; --i) {
        room -= s.m_Cols[i].width;
        if (room < 0) {
            // With columns 100 wide, room 250 and drag column 7, columns 7 and 6 fit and 5 does
            // not, so m_LeftCol becomes 6. It also never goes past m_LastLeftCol, the limit
            // SetLeftCol keeps too.
            s.m_LeftCol = std::min({i + 1, drag, std::max(s.m_LastLeftCol, s.m_LockedCols)});
            return;
        }
    }
}

void CTableGrid::settleLastLeftCol()
{
    CTableGridSheetInfo& s = *m_Sheet;
    recomputeLastLeftCol();
    // Must follow the recomputation, as the limit may have shrunk below the present left column.
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp does
    // not allow.
    s.m_LeftCol = std::clamp(s.m_LeftCol, s.m_LockedCols, std::max(s.m_LockedCols, s.m_LastLeftCol));
}

// --- moves ---

int CTableGrid::GotoRow(int row)
{
    // Moves the drag cell within its column. Returns 0 when it moved or was already there, 1 when
    // there is no row to go to and 2 when a hook refused.
    CTableGridSheetInfo& s = *m_Sheet;
    // Input action 0 is the keyboard, as updateStep treats it. A plain key without Shift or Ctrl
    // first makes the selection's start cell current again.
    if (s.m_LastInputAction == 0 && !IsShiftHeld() && !IsCtrlHeld()) {
        int column = 0;
        int startRow = 0;
        if (s.m_Selection->GetStartCell(column, startRow) == 0) {
            s.m_CurrentCol = column;
            s.m_CurrentRow = startRow;
        }
    }
    if (row == s.m_DragRow)
        return 0;
    if (clampRow(row) != 0)
        return 1;
    // Tested again because clamping can lead back to the drag row: asking for row -1 from row 0
    // gives 0. Hooks are not asked about such a move.
    if (row == s.m_DragRow)
        return 0;
    if (OnAllowMove(s.m_DragCol, s.m_DragRow, s.m_DragCol, row) == 0)
        return 2;
    if ((row >= s.m_BottomRow || row < s.m_TopRow) && OnAllowScroll(s.m_LeftCol, s.m_TopRow, s.m_LeftCol, row) == 0)
        return 2;
    // The drag row changes only once the hooks have agreed, so a refusal leaves it in place. The
    // view has to be adjusted before updateStep, which compares the top row with the previous one
    // to report a scroll.
    s.m_DragRow = row;
    showDragRow();
    updateStep();
    return 0;
}

int CTableGrid::GotoCol(int column)
{
    CTableGridSheetInfo& s = *m_Sheet;
    if (s.m_LastInputAction == 0 && !IsShiftHeld() && !IsCtrlHeld()) {
        int startCol = 0;
        int row = 0;
        if (s.m_Selection->GetStartCell(startCol, row) == 0) {
            s.m_CurrentCol = startCol;
            s.m_CurrentRow = row;
        }
    }
    if (column == s.m_DragCol)
        return 0;
    if (clampCol(column) != 0)
        return 1;
    if (column == s.m_DragCol)
        return 0;
    // The data source must answer exactly 1 to allow the move, while the grid's own hook forbids
    // it only with 0.
    if (s.m_DataSource->OnAllowMove(s.m_DragCol, s.m_DragRow, column, s.m_DragRow) != 1)
        return 2;
    if (OnAllowMove(s.m_DragCol, s.m_DragRow, column, s.m_DragRow) == 0)
        return 2;
    if ((column >= s.m_RightCol || column < s.m_LeftCol) &&
        OnAllowScroll(s.m_LeftCol, s.m_TopRow, column, s.m_TopRow) == 0)
        return 2;
    s.m_DragCol = column;
    showDragCol();
    updateStep();
    return 0;
}

// Moves both coordinates at once with a single round of questions. Unlike GotoRow and GotoCol it
// does not clamp: a cell outside the sheet gives 1. Heading cells are accepted.
int CTableGrid::GotoCell(int column, int row)
{
    CTableGridSheetInfo& s = *m_Sheet;
    // Past the column records a wrong call would read beyond them.
    if (!insideSheet(column, row))
        return 1;
    if (column == s.m_DragCol && row == s.m_DragRow) {
        // With Shift held, a click on the drag cell can still change the selection although
        // nothing moves. updateStep is not run here, so the selection is told and the grid redrawn
        // directly.
        if (IsShiftHeld() && s.m_MultiSelectMode != 0) {
            s.m_Selection->HandleLeftClick(column, row, s.m_LastInputFlags);
            RedrawAll();
        }
        return 0;
    }
    if (s.m_Joins != 0 && column >= 0 && row >= 0)
        GetJoinOrigin(column, row);
    // The hooks get the current cell as the starting point, not the drag cell that GotoRow and
    // GotoCol pass; the two can differ while a block is selected.
    if (s.m_DataSource->OnAllowMove(s.m_CurrentCol, s.m_CurrentRow, column, row) != 1 ||
        OnAllowMove(s.m_CurrentCol, s.m_CurrentRow, column, row) == 0)
        return 2;
    const bool outside =
        column >= s.m_RightCol || column < s.m_LeftCol || row >= s.m_BottomRow || row < s.m_TopRow;
    if (outside && OnAllowScroll(s.m_LeftCol, s.m_TopRow, column, row) == 0)
        return 2;
    s.m_DragCol = column;
    s.m_DragRow = row;
    showDragCol();
    showDragRow();
    updateStep();
    return 0;
}

// The row one view height away from start. With room for 100 pixels and rows of 20, start 10 gives
// 15 downwards and 5 upwards. The result may lie outside the sheet; GotoRow and SetTopRow bring it
// back into range.
int CTableGrid::pageRows(int start, int down, bool forTopRow) const
{
    const CTableGridSheetInfo& s = *m_Sheet;
    const auto height = [&](int k) {
        // When the top row pages down, rows from m_LastTopRow on count with the default height
        // whatever their own.
        if (k < 0 || k >= s.m_RowCount || (forTopRow && down != 0 && k >= s.m_LastTopRow))
            return s.m_DefaultRowHeight;
        return GetRowHeight(k);
    };
    long long room = s.m_AreaHeight - s.m_LockedRowsHeight;
    long long n = start;
    const int stepBy = down != 0 ? 1 : -1;
    // Rows outside the sheet count with the default height, at least 1.
    while (true) {
        room -= height(toIntClamped(n));
        n += stepBy;
        // Stops at the first row that would not fit whole, so paging down starts the next view
        // with a row that was cut off or not shown.
        if (room < 0 || room < height(toIntClamped(n)))
            break;
    }
    return toIntClamped(n);
}

// The column one view width away. Unlike pageRows it stays within the sheet and returns the column
// that overflows the room: with room 250, columns of 100 and start 2, columns 2 and 3 fit and the
// answer is 4. At either end of the sheet it returns the last column reached.
int CTableGrid::pageCols(int start, int right) const
{
    const CTableGridSheetInfo& s = *m_Sheet;
    const auto width = [&](int c) { return c >= 0 && c < s.m_ColCount ? s.m_Cols[c].width : s.m_DefaultColWidth; };
    long long room = s.m_AreaWidth - s.m_LockedColsWidth;
    int c = std::clamp(start, 0, std::max(0, s.m_ColCount - 1));
    while (true) {
        room -= width(c);
        if (room < 0)
            break;
        const int next = right != 0 ? c + 1 : c - 1;
        if (next >= s.m_ColCount || next < 0)
            break;
        c = next;
    }
    return c;
}

// Kinds 0 and 1 step one row up or down, 2 and 3 a page, 4 and 5 go to the first and last row;
// another kind does nothing and returns 0. Stepping down from the last row asks GotoRow for a row
// past the end, which gives the data source its chance to add rows.
int CTableGrid::MoveRow(int kind)
{
    const CTableGridSheetInfo& s = *m_Sheet;
    const long long drag = s.m_DragRow;
    switch (kind) {
    case 0: return GotoRow(toIntClamped(drag - 1));
    case 1: return GotoRow(toIntClamped(drag + 1));
    case 2: return GotoRow(pageRows(s.m_DragRow, 0, false));
    case 3: return GotoRow(pageRows(s.m_DragRow, 1, false));
    case 4: return GotoRow(0);
    case 5: return GotoRow(std::max(0, s.m_RowCount - 1));
    default: return 0;
    }
}

// The same kinds as in MoveRow, with left for up and right for down.
int CTableGrid::MoveCol(int kind)
{
    const CTableGridSheetInfo& s = *m_Sheet;
    const long long drag = s.m_DragCol;
    switch (kind) {
    case 0: return GotoCol(toIntClamped(drag - 1));
    case 1: return GotoCol(toIntClamped(drag + 1));
    case 2: return GotoCol(pageCols(s.m_DragCol, 0));
    case 3: return GotoCol(pageCols(s.m_DragCol, 1));
    case 4: return GotoCol(0);
    case 5: return GotoCol(std::max(0, s.m_ColCount - 1));
    default: return 0;
    }
}

int CTableGrid::MoveRowBy(int n)
{
    // A negative n moves up. The sum is made in long long so that a huge n ends at a clamped row
    // instead of overflowing.
    return GotoRow(toIntClamped(static_cast<long long>(m_Sheet->m_DragRow) + n));
}

int CTableGrid::MoveColBy(int n)
{
    return GotoCol(toIntClamped(static_cast<long long>(m_Sheet->m_DragCol) + n));
}

// Scrolls the view without moving the drag cell. The row is held between the first unlocked row
// and m_LastTopRow. Returns 0 when scrolled or already there, 2 when the hook refused.
int CTableGrid::SetTopRow(int row)
{
    CTableGridSheetInfo& s = *m_Sheet;
    if (row == s.m_TopRow)
        return 0;
    row = std::clamp(row, s.m_LockedRows, std::max(s.m_LockedRows, s.m_LastTopRow));
    // The clamp may give back the present top row, for example when scrolling on at the end; then
    // neither the hook nor the update step runs.
    if (row == s.m_TopRow)
        return 0;
    if (OnAllowScroll(s.m_LeftCol, s.m_TopRow, s.m_LeftCol, row) == 0)
        return 2;
    s.m_TopRow = row;
    updateStep();
    return 0;
}

int CTableGrid::SetLeftCol(int column)
{
    CTableGridSheetInfo& s = *m_Sheet;
    if (column == s.m_LeftCol)
        return 0;
    column = std::clamp(column, s.m_LockedCols, std::max(s.m_LockedCols, s.m_LastLeftCol));
    if (column == s.m_LeftCol)
        return 0;
    if (OnAllowScroll(s.m_LeftCol, s.m_TopRow, column, s.m_TopRow) == 0)
        return 2;
    s.m_LeftCol = column;
    updateStep();
    return 0;
}

int CTableGrid::MoveTopRow(int kind)
{
    const CTableGridSheetInfo& s = *m_Sheet;
    if (s.m_RowCount == 0)
        return 1;
    const int top = s.m_TopRow;
    switch (kind) {
    case 0: {
        int n = top - 1;
        // Rows of height 0 are skipped in both single steps, since making one the top row would
        // look like no scroll at all. If no visible row is left that way, nothing happens and 0 is
        // returned.
        while (n >= 0 && GetRowHeight(n) == 0)
            --n;
        return n < 0 ? 0 : SetTopRow(n);
    }
    case 1: {
        int n = top + 1;
        while (n < s.m_RowCount && GetRowHeight(n) == 0)
            ++n;
        return n >= s.m_RowCount ? 0 : SetTopRow(n);
    }
    case 2: return SetTopRow(pageRows(top, 0, true));
    case 3: return SetTopRow(pageRows(top, 1, true));
    // SetTopRow clamps both ends, so 0 becomes the first unlocked row and the last row becomes
    // m_LastTopRow.
    case 4: return SetTopRow(0);
    case 5: return SetTopRow(s.m_RowCount - 1);
    default: return 0;
    }
}

int CTableGrid::MoveLeftCol(int kind)
{
    const CTableGridSheetInfo& s = *m_Sheet;
    if (s.m_ColCount == 0)
        return 1;
    const int left = s.m_LeftCol;
    switch (kind) {
    // A step off either end is harmless here and below, as SetLeftCol clamps to the first unlocked
    // column and m_LastLeftCol.
    case 0: return SetLeftCol(left - 1);
    case 1: return SetLeftCol(left + 1);
    case 2: return SetLeftCol(pageCols(left, 0));
    case 3: return SetLeftCol(pageCols(left, 1));
    case 4: return SetLeftCol(0);
    case 5: return SetLeftCol(s.m_ColCount - 1);
    default: return 0;
    }
}

int CTableGrid::MoveTopRowBy(int n)
{
    return SetTopRow(toIntClamped(static_cast<long long>(m_Sheet->m_TopRow) + n));
}

int CTableGrid::MoveLeftColBy(int n)
{
    return SetLeftCol(toIntClamped(static_cast<long long>(m_Sheet->m_LeftCol) + n));
}

int CTableGrid::ResetCurrentCell()
{
    // Must come first: it copies the current cell to the drag cell and would otherwise undo
    // nothing but work on -1.
    ClearSelection();
    CTableGridSheetInfo& s = *m_Sheet;
    // The previous cell is reset as well, so the next updateStep finds no old cell to send
    // OnKillFocus to. No change notification is raised here.
    s.m_CurrentCol = s.m_PrevCurrentCol = s.m_DragCol = -1;
    s.m_CurrentRow = s.m_PrevCurrentRow = s.m_DragRow = -1;
    return 0;
}

// --- the update step ---

void CTableGrid::notifyViewChanged(int column, int row)
{
    const CTableGridSheetInfo& s = *m_Sheet;
    // Guards the callers, which may pass -1 for no cell or a row or column at the edge of the view
    // that the sheet does not have.
    if (column < 0 || row < 0 || column >= s.m_ColCount || row >= s.m_RowCount)
        return;
    CTableCell cell;
    GetCell(column, row, cell);
    // A cell without a type of its own is handled by cell type 0.
    GetCellType(cell.IsPropertySet(CELLPROP_CELLTYPE) ? cell.GetCellType() : 0)->OnViewChanged(column, row, cell);
}

// Settles a move after the drag cell or the view has changed. The order is fixed: selection and
// current cell, change hooks, tracking window, focus, repainting, then the previous values and the
// view notifications. It asks no permission; the callers have done that.
void CTableGrid::updateStep()
{
    CTableGridSheetInfo& s = *m_Sheet;
    // In single selection or while editing, the current cell is simply the drag cell. Otherwise
    // the selection handles the input first and its start cell becomes current, so the drag cell
    // can move on while the current cell stays.
    if (s.m_MultiSelectMode == 0 || m_Editing != 0) {
        s.m_CurrentCol = s.m_DragCol;
        s.m_CurrentRow = s.m_DragRow;
    } else {
        CTableGridSelection& selection = *s.m_Selection;
        switch (s.m_LastInputAction) {
        case 0: selection.HandleKeyMove(s.m_DragCol, s.m_DragRow); break;
        case 1: selection.HandleLeftClick(s.m_DragCol, s.m_DragRow, s.m_LastInputFlags); break;
        case 2: selection.HandleRightClick(s.m_DragCol, s.m_DragRow, s.m_LastInputFlags); break;
        case 3: selection.OnMouseMove(s.m_DragCol, s.m_DragRow, s.m_LastInputFlags); break;
        default: break;
        }
        int column = s.m_DragCol;
        int row = s.m_DragRow;
        if (selection.GetStartCell(column, row) == 0) {
            s.m_CurrentCol = column;
            s.m_CurrentRow = row;
        } else {
            s.m_CurrentCol = s.m_DragCol;
            s.m_CurrentRow = s.m_DragRow;
        }
    }

    // Copied before the hooks run, so that each of them and the focus calls further down get the
    // same old cell.
    const int oldCol = s.m_PrevCurrentCol;
    const int oldRow = s.m_PrevCurrentRow;
    const bool colChanged = oldCol != s.m_CurrentCol;
    const bool rowChanged = oldRow != s.m_CurrentRow;
    if (colChanged) {
        // The data source hears of a change before the grid's own hook, and columns come before
        // rows; the combined hook follows once both are known.
        s.m_DataSource->OnCurrentColChanged(oldCol, s.m_CurrentCol);
        OnCurrentColChanged(oldCol, s.m_CurrentCol);
    }
    if (rowChanged) {
        s.m_DataSource->OnCurrentRowChanged(oldRow, s.m_CurrentRow);
        OnCurrentRowChanged(oldRow, s.m_CurrentRow);
    }
    if (colChanged || rowChanged)
        OnCurrentCellChanged(oldCol, s.m_CurrentCol, oldRow, s.m_CurrentRow);

    // Kept for the comparison after the parts have updated, to tell whether the far edges of the
    // view moved.
    const int oldRight = s.m_RightCol;
    const int oldBottom = s.m_BottomRow;
    if (s.m_LeftCol != s.m_PrevLeftCol)
        OnLeftColChanged(s.m_PrevLeftCol, s.m_LeftCol);
    if (s.m_TopRow != s.m_PrevTopRow)
        OnTopRowChanged(s.m_PrevTopRow, s.m_TopRow);

    moveTrackingWindow();

    if (colChanged || rowChanged) {
        CTableCell cell;
        // The old cell loses the focus before the new one gets it. It is checked against the sheet
        // because the sheet may have shrunk since, and -1 stands for no old cell.
        if (oldCol >= 0 && oldRow >= 0 && insideSheet(oldCol, oldRow)) {
            GetCell(oldCol, oldRow, cell);
            GetCellType(cell.IsPropertySet(CELLPROP_CELLTYPE) ? cell.GetCellType() : 0)
                ->OnKillFocus(oldCol, oldRow, cell);
        }
        if (s.m_CurrentCol >= 0 && s.m_CurrentRow >= 0 && insideSheet(s.m_CurrentCol, s.m_CurrentRow)) {
            // The same object held the old cell, whose properties would otherwise show through in
            // the new one.
            cell.ClearAll();
            GetCell(s.m_CurrentCol, s.m_CurrentRow, cell);
            GetCellType(cell.IsPropertySet(CELLPROP_CELLTYPE) ? cell.GetCellType() : 0)
                ->OnSetFocus(s.m_CurrentCol, s.m_CurrentRow, cell);
        }
    }

    // With drawing disabled only the repainting is left out; the previous values and the
    // notifications below still follow.
    if (s.m_DrawingEnabled != 0) {
        m_Area->Update();
        m_SideHeading->Update();
        m_TopHeading->Update();
        m_VScroll->Update();
        m_HScroll->Update();
        m_Corner->update();
    }

    // Written only now, so code run by the hooks and updates above still finds the old position in
    // these fields.
    s.m_PrevTopRow = s.m_TopRow;
    s.m_PrevCurrentRow = s.m_CurrentRow;
    s.m_PrevLeftCol = s.m_LeftCol;
    s.m_PrevCurrentCol = s.m_CurrentCol;

    // A change of the bottom row is handled first; the right column is looked at only when the
    // bottom row stayed the same.
    if (s.m_BottomRow != oldBottom) {
        const bool movedUp = s.m_BottomRow < oldBottom;
        for (int c = s.m_LeftCol; c < s.m_RightCol; ++c) {
            notifyViewChanged(c, s.m_TopRow);
            notifyViewChanged(c, movedUp ? s.m_TopRow : oldBottom);
        }
    } else if (s.m_RightCol != oldRight) {
        const int other = s.m_RightCol < oldRight ? s.m_RightCol : oldRight;
        for (int r = s.m_TopRow; r < s.m_BottomRow; ++r) {
            notifyViewChanged(s.m_LeftCol, r);
            notifyViewChanged(other, r);
        }
    }
    // The current cell's type is told at every step, even when nothing scrolled.
    notifyViewChanged(s.m_CurrentCol, s.m_CurrentRow);
}

// --- selection ---

int CTableGrid::ClearSelection()
{
    CTableGridSheetInfo& s = *m_Sheet;
    s.m_Selection->ClearSelection();
    // The drag cell returns to the current cell, or the next key would move on from the far end of
    // a block that is gone.
    s.m_DragCol = s.m_CurrentCol;
    s.m_DragRow = s.m_CurrentRow;
    m_Area->RepaintListed();
    return 0;
}

int CTableGrid::SelectCell(int column, int row)
{
    // Anchoring and extending at the same cell makes a block of one. Neither the drag cell nor the
    // current cell moves, and no selection mode is asked for.
    m_Sheet->m_Selection->AnchorBlock(column, row);
    m_Sheet->m_Selection->ExtendBlock(column, row);
    return RedrawCell(column, row);
}

int CTableGrid::SelectRange(int firstCol, int firstRow, int lastCol, int lastRow)
{
    CTableGridSheetInfo& s = *m_Sheet;
    if (s.m_MultiSelectMode == 0)
        return 1;
    s.m_Selection->AnchorBlock(firstCol, firstRow);
    s.m_Selection->ExtendBlock(lastCol, lastRow);
    // The drag cell goes to the end of the range, so a later key moves on from there. The current
    // cell is left to the next updateStep.
    s.m_DragCol = lastCol;
    s.m_DragRow = lastRow;
    // The corners may come in any order: from column 5, row 8 to column 2, row 3 the redraw covers
    // columns 2 to 5 and rows 3 to 8.
    return RedrawRange(std::min(firstCol, lastCol), std::min(firstRow, lastRow), std::max(firstCol, lastCol),
                       std::max(firstRow, lastRow));
}

int CTableGrid::IsSelected(int column, int row, int* block) const
{
    return m_Sheet->m_Selection->IsSelected(column, row, block);
}

int CTableGrid::GetFirstSelected(int& column, int& row)
{
    return m_Sheet->m_Selection->GetFirstSelected(column, row);
}

int CTableGrid::GetNextSelected(int& column, int& row)
{
    return m_Sheet->m_Selection->GetNextSelected(column, row);
}

int CTableGrid::GetFirstBlock(int& left, int& top, int& right, int& bottom)
{
    return m_Sheet->m_Selection->GetFirstBlock(left, top, right, bottom);
}

int CTableGrid::GetNextBlock(int& left, int& top, int& right, int& bottom)
{
    return m_Sheet->m_Selection->GetNextBlock(left, top, right, bottom);
}

int CTableGrid::EnableMultiSelect(int mode)
{
    CTableGridSheetInfo& s = *m_Sheet;
    s.m_MultiSelectMode = mode;
    // Replaces the whole selection mode, and row highlighting decides between rows and single
    // cells. The highlight should therefore be set first, or changed later through
    // EnableRowHighlight, which sets the mode again.
    s.m_Selection->SetSelectionMode(mode == 0 ? 0 : (s.m_HighlightRow != 0 ? SELMODE_ROWS : SELMODE_MULTIPLE));
    return 0;
}

int CTableGrid::EnableRowHighlight(int flag, int toEdge)
{
    CTableGridSheetInfo& s = *m_Sheet;
    int mode = s.m_Selection->GetSelectionMode();
    if (flag != 0) {
        s.m_HighlightRow = 1;
        // Rows and multiple exclude each other, so one bit is set and the other cleared; further
        // bits of the mode are kept.
        mode = (mode | SELMODE_ROWS) & ~SELMODE_MULTIPLE;
        s.m_HighlightRowToEdge = toEdge;
    } else {
        s.m_HighlightRow = 0;
        mode = (mode | SELMODE_MULTIPLE) & ~SELMODE_ROWS;
    }
    s.m_Selection->SetSelectionMode(mode);
    RedrawAll();
    return 0;
}

// --- tracking window ---

int CTableGrid::SetTrackingWindow(QWidget* window)
{
    // A null window is refused and the one set before stays in use.
    if (window == nullptr)
        return 1;
    m_TrackingWindow = window;
    window->raise();
    return 0;
}

int CTableGrid::SetTrackingWindowMode(int mode)
{
    // Mode 1 places the window beside the cell on each move; in other modes it moves only when it
    // would cover the cell.
    m_Sheet->m_TrackingMode = mode;
    return 0;
}

void CTableGrid::moveTrackingWindow()
{
    QWidget* window = m_TrackingWindow.data();
    if (window == nullptr)
        return;
    CTableGridSheetInfo& s = *m_Sheet;
    // A child widget's geometry is relative to its parent, a top-level window's to the screen.
    // Bringing both to screen pixels lets the rest treat them alike.
    const auto toScreen = [window](const QRect& r) {
        if (window->isWindow() || window->parentWidget() == nullptr)
            return r;
        return QRect(window->parentWidget()->mapToGlobal(r.topLeft()), r.size());
    };
    // The screen in the cell area's logical pixels and back: right to left,
    // "after the cell" lies to its left on the screen.
    const CTableGridMirror mirror = MirrorOf(*m_Area);
    const auto fromArea = [&](const QRect& r) {
        const QRect shown = mirror.ToWindow(r);
        return QRect(m_Area->mapToGlobal(shown.topLeft()), shown.size());
    };
    const auto toArea = [&](const QRect& r) {
        return mirror.ToLogical(QRect(m_Area->mapFromGlobal(r.topLeft()), r.size()));
    };
    const QRect old = toScreen(window->geometry());
    // Copies, because GetCellRect changes its arguments to a join's first cell and the drag cell
    // must not move with them.
    int column = s.m_DragCol;
    int row = s.m_DragRow;
    QRect cell;
    if (GetCellRect(column, row, cell) != 0)
        return;
    QRect moved = old;
    bool move = false;
    if (s.m_TrackingMode == 1) {
        // Starts 30 pixels after the cell, level with its top, and keeps the window's size.
        moved = fromArea(QRect(QPoint(cell.left() + cell.width() + 30, cell.top()), old.size()));
        move = true;
    }
    // Both rectangles in the cell area's pixels for the overlap test.
    QRect local = toArea(moved);
    if (local.intersects(cell)) {
        const QScreen* screen = window->screen() != nullptr ? window->screen() : QGuiApplication::primaryScreen();
        const QRect bounds = screen != nullptr ? screen->geometry() : QRect(0, 0, INT_MAX / 2, INT_MAX / 2);
        const QRect shownBounds = toArea(bounds);
        const int cellRight = cell.left() + cell.width();
        const int cellBottom = cell.top() + cell.height();
        const int localRight = local.left() + local.width();
        const int localBottom = local.top() + local.height();
        // Shifts that leave a gap of 5 pixels. For a cell from 100 to 180 and a window from 150 to
        // 350, dx is 180 - 150 + 5 = 35 and the window starts at 185. The places are tried in the
        // order after, below, before and above the cell.
        int dx = cellRight - local.left() + 5;
        int dy = cellBottom - local.top() + 5;
        if (localRight + dx < shownBounds.left() + shownBounds.width()) {
            local.translate(dx, 0);
            move = true;
        } else if (moved.top() + moved.height() + dy < bounds.height()) {
            local.translate(0, dy);
            move = true;
        } else {
            // The same gap on the other side: 100 - 350 - 5 = -255 puts that window's far edge at
            // 95. If this does not fit either, and neither does the place above, the window stays
            // where it was.
            dx = cell.left() - localRight - 5;
            dy = cell.top() - localBottom - 5;
            if (local.left() + dx > shownBounds.left()) {
                local.translate(dx, 0);
                move = true;
            } else if (moved.top() + dy > 0) {
                local.translate(0, dy);
                move = true;
            }
        }
        moved = fromArea(local);
    }
    // Without a move the hook is not called and nothing is redrawn.
    if (!move)
        return;
    OnTrackingWindowMove(old, moved);
    // The reverse of toScreen: a child needs its parent's pixels again.
    if (window->isWindow() || window->parentWidget() == nullptr)
        window->setGeometry(moved);
    else
        window->setGeometry(QRect(window->parentWidget()->mapFromGlobal(moved.topLeft()), moved.size()));
    window->update();
    RedrawAll();
}

// --- cell area pass-throughs ---

int CTableGrid::EnableDoubleBuffering(int mode)
{
    return m_Area->SetDoubleBuffer(mode);
}

int CTableGrid::SkipFocusRectOnce()
{
    m_Area->SkipFocusRectOnce();
    return 0;
}
