// The grid's cells through the data sources, its rows and columns, their
// sizes, locks and fitting.
#include "TableGrid.h"

#include "TableCellFormat.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <typeinfo>

namespace {

// What a column's default cell may carry that would change the text a read
// shows.
bool shapesText(const CTableCell* columnDefault)
{
    // A column without a default cell adds nothing to a read, so the stored text may be shown as
    // it is.
    if (columnDefault == nullptr)
        return false;
    const std::uint32_t bits = columnDefault->GetPropertyMask();
    if (bits & (CELLPROP_TEXT | CELLPROP_STYLE | CELLPROP_FORMAT | CELLPROP_PRECISION | CELLPROP_PLAINNUMBER))
        return true;
    // A data type in the default counts only when it is the number type; a default that sets just
    // some other type still lets GetCellText take the stored text directly.
    return (bits & CELLPROP_DATATYPE) && columnDefault->GetDataType() == CELLDATA_NUMBER;
}

}  // namespace

CTableDataSource* CTableGrid::columnSource(int column) const
{
    // Heading columns, columns past the last one and columns without a source of their own all
    // fall through to the sheet's source.
    if (column >= 0 && column < m_Sheet->m_ColCount && m_Sheet->m_Cols[column].dataSource != nullptr)
        return m_Sheet->m_Cols[column].dataSource;
    return m_Sheet->m_DataSource;
}

// --- cells ---

int CTableGrid::GetCell(int column, int row, CTableCell& cell)
{
    CTableGridSheetInfo& s = *m_Sheet;
    // Emptying the mask first keeps whatever the caller's cell held from passing as part of this
    // one. The cell is then built in layers: default, source, hook, style, display format.
    cell.SetPropertyMask(0);
    // A column past the last one is treated as a heading too, which keeps the m_Cols lookups below
    // within range.
    const bool heading = column < 0 || row < 0 || column >= s.m_ColCount;
    if (heading) {
        CTableCell::Merge(s.m_HeadingDefaultCell, cell);
        int element = 0;
        // Heading rows count away from the body: with two of them, row -2 is the outermost and
        // gets the element, row -1 gets none. The row test comes first, so the corner cell takes
        // the row's element.
        if (row == -GetTopHeadingRowCount())
            element = 32;
        else if (column == -GetSideHeadingColCount())
            element = 64;
        if (element != 0) {
            cell.SetVisualElement(element);
            cell.SetPropertyMask(cell.GetPropertyMask() | CELLPROP_VISUALELEMENT);
        }
    } else if (s.m_Cols[column].defaultCell) {
        CTableCell::Merge(*s.m_Cols[column].defaultCell, cell);
    }
    // Rows past the end still succeed, but the cell then carries only its defaults: neither the
    // source nor the hook is asked.
    if (row >= s.m_RowCount)
        return 0;
    // Headings are read from the sheet's source under the grid's own column number; body cells go
    // through the column's translation, which can differ after a move.
    const int sourceCol = heading ? column : s.m_Cols[column].dataSourceCol;
    CTableDataSource* source = heading ? s.m_DataSource : columnSource(column);
    source->GetCell(sourceCol, row, cell);
    OnCellRead(sourceCol, row, cell);
    // Style and format are looked up only after the source and the hook have run, so one that
    // either of them put into the cell takes part in this read.
    if (CTableCell* style = cell.GetStyleCell())
        CTableCell::Merge(*style, cell);
    // The format works on the fully merged cell, so it has to stay the last step.
    if (CTableCellFormat* format = cell.GetFormatObject())
        format->ApplyDisplayFormat(cell);
    return 0;
}

// Reads what the source holds, without defaults, hook, style or display format. Methods that
// change a cell and write it back start from this; starting from GetCell would write the column's
// defaults into the source.
int CTableGrid::GetStoredCell(int column, int row, CTableCell& cell)
{
    // Only the upper end is checked here: negative columns are headings and go to the sheet's
    // source untranslated.
    if (column >= m_Sheet->m_ColCount)
        return 1;
    cell.SetPropertyMask(0);
    return columnSource(column)->GetCell(GetColTranslation(column), row, cell);
}

int CTableGrid::SetCell(int column, int row, CTableCell& cell)
{
    if (column < -GetSideHeadingColCount() || column >= m_Sheet->m_ColCount)
        return 1;
    if (row < -GetTopHeadingRowCount() || row > m_Sheet->m_RowCount)
        return 1;
    // The hook runs before the source stores the cell and gets the grid's column number; the
    // translation applies only to the source call.
    OnCellWrite(column, row, cell);
    columnSource(column)->SetCell(GetColTranslation(column), row, cell);
    return 0;
}

int CTableGrid::DeleteCell(int column, int row)
{
    if (column < 0 || column >= m_Sheet->m_ColCount)
        return 1;
    return columnSource(column)->DeleteCell(GetColTranslation(column), row);
}

// Maps a grid column to the column number its source uses. Numbers outside the body come back
// unchanged, which is how heading columns reach the source.
int CTableGrid::GetColTranslation(int column) const
{
    if (column >= 0 && column < m_Sheet->m_ColCount)
        return m_Sheet->m_Cols[column].dataSourceCol;
    return column;
}

// Changes only which source column is shown here: no data moves, and the repaint is left to the
// caller.
int CTableGrid::SetColTranslation(int column, int dataSourceColumn)
{
    if (column < 0 || column >= m_Sheet->m_ColCount)
        return 1;
    m_Sheet->m_Cols[column].dataSourceCol = dataSourceColumn;
    return 0;
}

// Copies the stored cell rather than the shown one, so defaults of the source column are not
// written into the destination.
int CTableGrid::DuplicateCell(int destCol, int destRow, int srcCol, int srcRow)
{
    CTableCell cell;
    if (GetStoredCell(srcCol, srcRow, cell) != 0)
        return 1;
    return SetCell(destCol, destRow, cell) != 0 ? 1 : 0;
}

int CTableGrid::GetColDefaultCell(int column, CTableCell& cell)
{
    if (column < 0 || column >= m_Sheet->m_ColCount)
        return 1;
    cell.SetPropertyMask(0);
    CTableCell::Merge(*m_Sheet->m_Cols[column].defaultCell, cell);
    return 0;
}

int CTableGrid::SetColDefaultCell(int column, CTableCell& cell)
{
    if (column < 0 || column >= m_Sheet->m_ColCount)
        return 1;
    // The new default is complete before the assignment releases the old one, so the column's
    // present default may itself be passed in.
    auto copy = std::make_unique<CTableCell>();
    copy->SetPropertyMask(0);
    CTableCell::Merge(cell, *copy);
    m_Sheet->m_Cols[column].defaultCell = std::move(copy);
    return 0;
}

namespace {

// Makes the target hold the properties of the first cell and nothing left over from before. The
// two must be different objects, since the target is cleared before the merge reads the other.
void replaceCell(CTableCell& from, CTableCell& to)
{
    to.ClearAll();
    to.SetPropertyMask(0);
    CTableCell::Merge(from, to);
}

}  // namespace

int CTableGrid::GetGridDefaultCell(CTableCell& cell)
{
    replaceCell(m_Sheet->m_GridDefaultCell, cell);
    return 0;
}

// Columns take their copy of this default when SetColCount creates them, so a change here reaches
// columns added later and leaves the existing ones alone.
int CTableGrid::SetGridDefaultCell(CTableCell& cell)
{
    replaceCell(cell, m_Sheet->m_GridDefaultCell);
    return 0;
}

int CTableGrid::GetHeadingDefaultCell(CTableCell& cell)
{
    replaceCell(m_Sheet->m_HeadingDefaultCell, cell);
    return 0;
}

// GetCell merges this default anew at each heading read, so unlike the grid default it takes
// effect at the next read.
int CTableGrid::SetHeadingDefaultCell(CTableCell& cell)
{
    replaceCell(cell, m_Sheet->m_HeadingDefaultCell);
    return 0;
}

// --- quick operations ---

int CTableGrid::quickSet(int column, int row, const std::function<void(CTableCell&)>& apply)
{
    // Read, change, write back: the other properties stored in the cell survive the change. The
    // scratch cell is shared with GetCellText, so it must be cleared of the last use first.
    m_ScratchCell.ClearAll();
    GetStoredCell(column, row, m_ScratchCell);
    apply(m_ScratchCell);
    SetCell(column, row, m_ScratchCell);
    return 0;
}

int CTableGrid::SetCellText(int column, int row, const QString& text)
{
    return quickSet(column, row, [&](CTableCell& c) {
        // Empty text removes the property instead of storing an empty string, so the stored cell
        // no longer claims a text of its own.
        if (text.isEmpty())
            c.ClearProperty(CELLPROP_TEXT);
        else
            c.SetText(text);
    });
}

int CTableGrid::SetCellNumber(int column, int row, double number)
{
    return quickSet(column, row, [&](CTableCell& c) { c.SetNumber(number); });
}

int CTableGrid::SetCellMask(int column, int row, const QString& mask)
{
    return quickSet(column, row, [&](CTableCell& c) { c.SetMask(mask); });
}

int CTableGrid::SetCellLabel(int column, int row, const QString& label)
{
    return quickSet(column, row, [&](CTableCell& c) { c.SetLabel(label); });
}

int CTableGrid::SetCellTextColor(int column, int row, std::uint32_t color)
{
    return quickSet(column, row, [&](CTableCell& c) { c.SetTextColor(color); });
}

int CTableGrid::SetCellBackColor(int column, int row, std::uint32_t color)
{
    return quickSet(column, row, [&](CTableCell& c) { c.SetBackColor(color); });
}

int CTableGrid::SetCellHighlightTextColor(int column, int row, std::uint32_t color)
{
    return quickSet(column, row, [&](CTableCell& c) { c.SetHighlightTextColor(color); });
}

int CTableGrid::SetCellHighlightBackColor(int column, int row, std::uint32_t color)
{
    return quickSet(column, row, [&](CTableCell& c) { c.SetHighlightBackColor(color); });
}

int CTableGrid::SetCellBitmap(int column, int row, const QPixmap* bitmap)
{
    return quickSet(column, row, [&](CTableCell& c) { c.SetBitmap(bitmap); });
}

int CTableGrid::SetCellFont(int column, int row, const QFont* font)
{
    return quickSet(column, row, [&](CTableCell& c) { c.SetFont(font); });
}

// The index is resolved to a pointer at once, and the cell is given that pointer, not the index.
int CTableGrid::SetCellBitmap(int column, int row, int bitmapIndex)
{
    return SetCellBitmap(column, row, GetBitmap(bitmapIndex));
}

int CTableGrid::SetCellFont(int column, int row, int fontIndex)
{
    return SetCellFont(column, row, GetFont(fontIndex));
}

int CTableGrid::SetCellAlignment(int column, int row, short alignment)
{
    return quickSet(column, row, [&](CTableCell& c) { c.SetAlignment(alignment); });
}

int CTableGrid::SetCellBorder(int column, int row, short border)
{
    return quickSet(column, row, [&](CTableCell& c) { c.SetBorder(border); });
}

int CTableGrid::SetCellBorderColor(int column, int row, const QPen* pen)
{
    return quickSet(column, row, [&](CTableCell& c) { c.SetBorderPen(pen); });
}

int CTableGrid::AssignCellType(int column, int row, int cellType)
{
    return quickSet(column, row, [&](CTableCell& c) { c.SetCellType(cellType); });
}

int CTableGrid::AssignCellTypeStyle(int column, int row, int style)
{
    return quickSet(column, row, [&](CTableCell& c) { c.SetCellTypeEx(style); });
}

// Copies the text into the caller's string, so it outlasts later reads; a cell with no text to
// show gives an empty string.
int CTableGrid::GetCellText(int column, int row, QString& text)
{
    const QString* shown = GetCellText(column, row);
    text = shown != nullptr ? *shown : QString();
    return 0;
}

const QString* CTableGrid::GetCellText(int column, int row)
{
    // The stored text alone where nothing else would change it: a derived
    // grid's OnCellRead may fill the cell, another source (a derived memory
    // source too) reads in its own way, and a column default, a number or a
    // cell beyond plain text shapes what is shown; those read the whole cell.
    const CTableGridSheetInfo& s = *m_Sheet;
    // The range tests must stand before the default cell test, which indexes m_Cols. Comparing
    // typeid, unlike dynamic_cast, fails for derived classes, and on the source it is what makes
    // the static_cast below valid.
    if (column >= 0 && row >= 0 && column < s.m_ColCount && row < s.m_RowCount && typeid(*this) == typeid(CTableGrid) &&
        !shapesText(s.m_Cols[column].defaultCell.get())) {
        CTableDataSource* source = columnSource(column);
        const QString* text = nullptr;
        if (typeid(*source) == typeid(CTableMemDataSource) &&
            static_cast<CTableMemDataSource*>(source)->GetPlainText(s.m_Cols[column].dataSourceCol, row, text))
            return text;
    }
    // Treat the pointer returned from here as good only until the next text read or quick set,
    // since both reuse the scratch cell.
    m_ScratchCell.ClearForRead();
    GetCell(column, row, m_ScratchCell);
    return m_ScratchCell.GetDisplayText();
}

// Returns how many cells were refused, not a plain error flag: in a sheet of 3 columns, filling
// columns 1 to 3 over rows 0 and 1 writes four cells and returns 2. A reversed range writes
// nothing and returns 0.
int CTableGrid::FillRange(int firstCol, int firstRow, int lastCol, int lastRow, CTableCell& cell)
{
    int failed = 0;
    for (int row = firstRow; row <= lastRow; ++row)
        for (int column = firstCol; column <= lastCol; ++column)
            if (SetCell(column, row, cell) != 0)
                ++failed;
    return failed;
}

// --- joined cells ---

int CTableGrid::JoinCells(int firstCol, int firstRow, int lastCol, int lastRow)
{
    // The whole range is checked before the first write, so a refused join leaves no cell marked.
    if (lastCol < firstCol || lastRow < firstRow)
        return 1;
    if (firstCol < -GetSideHeadingColCount() || lastCol >= m_Sheet->m_ColCount)
        return 1;
    if (firstRow < -GetTopHeadingRowCount() || lastRow >= m_Sheet->m_RowCount)
        return 1;
    CTableCell cell;
    for (int row = firstRow; row <= lastRow; ++row)
        for (int column = firstCol; column <= lastCol; ++column) {
            cell.ClearAll();
            GetStoredCell(column, row, cell);
            // Each cell stores the way back to the origin. Joining columns 2 to 4 and rows 5 to 6
            // gives cell (4, 6) the offsets -2 and -1.
            cell.SetJoinPosition(0, firstCol - column, firstRow - row);
            SetCell(column, row, cell);
        }
    // The loop marked the origin like any other cell, with offsets 0 and 0. It is written again
    // afterwards with the origin flag and its extents, 2 and 1 in the same example; done before
    // the loop, this would be overwritten.
    cell.ClearAll();
    GetStoredCell(firstCol, firstRow, cell);
    cell.SetJoinPosition(1, lastCol - firstCol, lastRow - firstRow);
    SetCell(firstCol, firstRow, cell);
    return 0;
}

int CTableGrid::UnjoinCells(int column, int row)
{
    int lastCol = 0;
    int lastRow = 0;
    // This moves column and row to the origin, so any cell of the block may be named. A cell
    // outside a join, or a sheet with joins switched off, is left as it is and counts as success.
    if (GetJoinExtent(column, row, lastCol, lastRow) != 0)
        return 0;
    CTableCell cell;
    for (int r = row; r <= lastRow; ++r)
        for (int c = column; c <= lastCol; ++c) {
            cell.ClearAll();
            GetStoredCell(c, r, cell);
            cell.ClearProperty(CELLPROP_JOIN);
            SetCell(c, r, cell);
        }
    return 0;
}

// Replaces column and row with those of the join's origin: cell (4, 6) with offsets -2 and -1
// becomes (2, 5). Returns 1 when the sheet's joins are off and 2 when the cell is in no join; both
// leave the arguments alone.
int CTableGrid::GetJoinOrigin(int& column, int& row)
{
    if (m_Sheet->m_Joins == 0)
        return 1;
    CTableCell cell;
    GetStoredCell(column, row, cell);
    int origin = 0;
    int colOffset = 0;
    int rowOffset = 0;
    if (cell.GetJoinPosition(origin, colOffset, rowOffset) != 0)
        return 2;
    if (origin == 0) {
        column += colOffset;
        row += rowOffset;
    }
    return 0;
}

int CTableGrid::GetJoinExtent(int& column, int& row, int& lastCol, int& lastRow)
{
    const int result = GetJoinOrigin(column, row);
    if (result != 0)
        return result;
    CTableCell cell;
    // Only the origin holds the extents, so it is read again after the step back. Origin (2, 5)
    // with extents 2 and 1 ends at (4, 6).
    GetStoredCell(column, row, cell);
    int origin = 0;
    int colExtent = 0;
    int rowExtent = 0;
    if (cell.GetJoinPosition(origin, colExtent, rowExtent) != 0 || origin == 0)
        return 2;
    lastCol = column + colExtent;
    lastRow = row + rowExtent;
    return 0;
}

// Decides only whether lookups honour joins; the positions stored in the cells stay and count
// again once the flag is back on.
int CTableGrid::EnableJoins(int flag)
{
    m_Sheet->m_Joins = flag;
    return 0;
}

// --- rows and columns ---

int CTableGrid::sumColWidths(int first, int last) const
{
    int sum = 0;
    // Both ends are clamped to the sheet, so a caller may pass a last column of -1, as happens
    // with no locked columns, and get 0.
    for (int c = std::max(0, first); c <= last && c < m_Sheet->m_ColCount; ++c)
        sum += m_Sheet->m_Cols[c].width;
    return sum;
}

int CTableGrid::sumRowHeights(int first, int last) const
{
    // With a uniform height the row vector is empty and must not be indexed. Rows 0 to 9 of a
    // 5-row sheet at 20 pixels clamp to 5 rows and give 100; the outer max turns an empty range
    // into 0.
    if (m_Sheet->m_UniformRowHeight != 0)
        return std::max(0, std::min(last, m_Sheet->m_RowCount - 1) - std::max(0, first) + 1) * m_Sheet->m_DefaultRowHeight;
    int sum = 0;
    for (int r = std::max(0, first); r <= last && r < m_Sheet->m_RowCount; ++r)
        sum += m_Sheet->m_RowHeights[r];
    return sum;
}

// Refreshes the cached sizes of the locked part. Call it after a change to the lock counts or to
// the size of a locked row or column, and before the two methods below, which subtract these sizes
// from the area.
void CTableGrid::recomputeLockedSizes()
{
    m_Sheet->m_LockedColsWidth = sumColWidths(0, m_Sheet->m_LockedCols - 1);
    m_Sheet->m_LockedRowsHeight = sumRowHeights(0, m_Sheet->m_LockedRows - 1);
}

void CTableGrid::recomputeLastLeftCol()
{
    CTableGridSheetInfo& s = *m_Sheet;
    // Finds the furthest the view may scroll by walking back from the last column while whole
    // columns fit. Five columns of 100 in a room of 250 stop at column 3: two fit, a third would
    // need 300. The last column counts even when it is wider than the room.
    const int room = s.m_AreaWidth - s.m_LockedColsWidth;
    int last = s.m_ColCount - 1;
    int sum = last >= 0 ? s.m_Cols[last].width : 0;
    while (last > s.m_LockedCols && sum + s.m_Cols[last - 1].width <= room) {
        --last;
        sum += s.m_Cols[last].width;
    }
    s.m_LastLeftCol = std::max(s.m_LockedCols, last);
}

void CTableGrid::recomputeLastTopRow()
{
    CTableGridSheetInfo& s = *m_Sheet;
    const int room = s.m_AreaHeight - s.m_LockedRowsHeight;
    int last = s.m_RowCount - 1;
    if (s.m_UniformRowHeight != 0) {
        // The inner max avoids a division by zero, and the outer one counts a row as shown even
        // when the area is lower than a row. With 100 rows of 20 and a room of 210, 10 fit and the
        // last top row is 90.
        const int shown = std::max(1, room / std::max(1, s.m_DefaultRowHeight));
        last = s.m_RowCount - shown;
    } else {
        int sum = last >= 0 ? s.m_RowHeights[last] : 0;
        while (last > s.m_LockedRows && sum + s.m_RowHeights[last - 1] <= room) {
            --last;
            sum += s.m_RowHeights[last];
        }
    }
    s.m_LastTopRow = std::max(s.m_LockedRows, last);
}

void CTableGrid::takeFirstCell()
{
    // A sheet that gains its first rows or columns gets a current cell.
    CTableGridSheetInfo& s = *m_Sheet;
    // A current row of -1 means the sheet has none; SetRowCount(0) leaves that value through count
    // - 1.
    if (s.m_CurrentRow < 0 && s.m_RowCount > 0)
        s.m_CurrentRow = s.m_PrevCurrentRow = s.m_DragRow = 0;
    if (s.m_CurrentCol < 0 && s.m_ColCount > 0)
        s.m_CurrentCol = s.m_PrevCurrentCol = s.m_DragCol = 0;
}

int CTableGrid::SetRowCount(int count, int redraw)
{
    if (count < 0)
        return 1;
    CTableGridSheetInfo& s = *m_Sheet;
    // Kept for the scroll bar test further down, because the value is recomputed in between.
    const int lastTopBefore = s.m_LastTopRow;
    // Keeps at least one row outside the lock: 3 locked rows and a new count of 3 leave 2 locked.
    // It runs before m_RowCount changes because FreezeRows checks against the count in force.
    if (s.m_LockedRows >= count && count > 0)
        FreezeRows(count - 1);
    // Large sheets give up individual heights, and a later, smaller count does not bring them
    // back. Switching before the resize below avoids growing a vector that would be dropped.
    if (count > 64000 && s.m_UniformRowHeight == 0)
        SetUniformRowHeight(1);
    s.m_RowCount = count;
    if (s.m_UniformRowHeight == 0)
        s.m_RowHeights.resize(count, s.m_DefaultRowHeight);
    recomputeLastTopRow();
    // After a shrink the view may start too far down; it is pulled back and the hook is told the
    // old and new top row.
    if (s.m_TopRow > s.m_LastTopRow) {
        const int oldTop = s.m_TopRow;
        s.m_TopRow = s.m_PrevTopRow = s.m_LastTopRow;
        OnTopRowChanged(oldTop, s.m_TopRow);
    }
    if (s.m_CurrentRow >= count)
        s.m_CurrentRow = s.m_PrevCurrentRow = s.m_DragRow = count - 1;
    else if (s.m_DragRow >= count)
        s.m_DragRow = count - 1;
    // Matters for a count of 0, which the freeze above passes over.
    if (s.m_LockedRows > count)
        s.m_LockedRows = count;
    recomputeLockedSizes();
    takeFirstCell();
    // The vertical bar comes or goes with rows beyond the area.
    if (m_Created && (lastTopBefore == 0) != (s.m_LastTopRow == 0))
        AdjustLayout();
    if (m_UpdatesAllowed != 0 && redraw != 0)
        RedrawAll();
    return 0;
}

int CTableGrid::SetColCount(int count, int redraw)
{
    if (count < 0 || count > 32000)
        return 1;
    CTableGridSheetInfo& s = *m_Sheet;
    if (s.m_LockedCols >= count && count > 0)
        FreezeCols(count - 1);
    // Dropped columns lose their width, source and default cell; growing again later creates them
    // afresh.
    if (count < s.m_ColCount)
        s.m_Cols.resize(count);
    // Runs from the old count, so m_ColCount may be updated only after this loop. Each new column
    // gets its own copy of the grid default and at first maps to the source column of the same
    // number.
    for (int c = s.m_ColCount; c < count; ++c) {
        TableGridColumn column;
        column.width = s.m_DefaultColWidth;
        column.dataSource = s.m_DataSource;
        column.defaultCell = std::make_unique<CTableCell>();
        column.defaultCell->SetPropertyMask(0);
        CTableCell::Merge(s.m_GridDefaultCell, *column.defaultCell);
        column.dataSourceCol = c;
        s.m_Cols.push_back(std::move(column));
    }
    s.m_ColCount = count;
    settleLastLeftCol();
    if (s.m_CurrentCol >= count)
        s.m_CurrentCol = s.m_DragCol = count - 1;
    if (s.m_LockedCols > count)
        s.m_LockedCols = count;
    recomputeLockedSizes();
    takeFirstCell();
    if (m_UpdatesAllowed != 0 && redraw != 0)
        RedrawAll();
    return 0;
}

int CTableGrid::AppendRow()
{
    // The source goes first, and the grid's count follows only if it succeeded; otherwise its
    // error code goes back to the caller and the sheet stays as it was.
    const int result = m_Sheet->m_DataSource->AppendRow();
    if (result == 0)
        SetRowCount(m_Sheet->m_RowCount + 1, 1);
    return result;
}

int CTableGrid::InsertRow(int row)
{
    if (row < 0 || row > m_Sheet->m_RowCount)
        return 1;
    const int result = m_Sheet->m_DataSource->InsertRow(row);
    if (result == 0)
        SetRowCount(m_Sheet->m_RowCount + 1, 1);
    return result;
}

int CTableGrid::DeleteRow(int row)
{
    if (row < 0 || row >= m_Sheet->m_RowCount)
        return 1;
    const int result = m_Sheet->m_DataSource->DeleteRow(row);
    if (result == 0)
        SetRowCount(m_Sheet->m_RowCount - 1, 1);
    return result;
}

int CTableGrid::AppendCol()
{
    const int result = m_Sheet->m_DataSource->AppendCol();
    if (result == 0)
        SetColCount(m_Sheet->m_ColCount + 1, 1);
    return result;
}

int CTableGrid::InsertCol(int column)
{
    CTableGridSheetInfo& s = *m_Sheet;
    if (column < 0 || column >= s.m_ColCount)
        return 1;
    CTableDataSource* source = columnSource(column);
    const int sourceCol = s.m_Cols[column].dataSourceCol;
    // The source renumbers the grid's columns it moved.
    const int result = source->InsertCol(sourceCol);
    if (result != 0)
        return result;
    // The new record is created at the end and then rotated into place: inserting at 1 turns A B C
    // N into A N B C, so later columns keep their widths and defaults.
    SetColCount(s.m_ColCount + 1, 1);
    std::rotate(s.m_Cols.begin() + column, s.m_Cols.end() - 1, s.m_Cols.end());
    s.m_Cols[column].dataSourceCol = column;
    return 0;
}

int CTableGrid::DeleteCol(int column)
{
    CTableGridSheetInfo& s = *m_Sheet;
    if (s.m_ColCount == 0 || column < 0 || column >= s.m_ColCount)
        return 1;
    CTableDataSource* source = columnSource(column);
    const int sourceCol = s.m_Cols[column].dataSourceCol;
    const int result = source->DeleteCol(sourceCol);
    if (result != 0)
        return result;
    // Moves the record to the end, where the shrink in SetColCount cuts it off: deleting 1 turns A
    // B C D into A C D B and then A C D.
    std::rotate(s.m_Cols.begin() + column, s.m_Cols.begin() + column + 1, s.m_Cols.end());
    SetColCount(s.m_ColCount - 1, 1);
    return 0;
}

int CTableGrid::MoveColumnTo(int from, int to, int before)
{
    CTableGridSheetInfo& s = *m_Sheet;
    if (from < 0 || from >= s.m_ColCount)
        return 1;
    // The target is a gap between columns, counted before anything is removed. The gaps on either
    // side of the moved column both mean it stays where it is.
    const int target = before != 0 ? to : to + 1;
    if (target < 0 || target > s.m_ColCount)
        return 1;
    if (target == from || target == from + 1)
        return 0;
    // Taking the record out shifts later columns left by one. Moving 1 to behind 3 gives target 4
    // and landing 3, so A B C D becomes A C D B.
    const int landing = from < target ? target - 1 : target;
    // The record carries width, default cell and source column along, so the source's data need
    // not move.
    TableGridColumn record = std::move(s.m_Cols[from]);
    s.m_Cols.erase(s.m_Cols.begin() + from);
    s.m_Cols.insert(s.m_Cols.begin() + landing, std::move(record));
    // A move across the lock boundary changes which widths make up the locked part.
    recomputeLockedSizes();
    return 0;
}

// --- widths and heights ---

int CTableGrid::SetColWidth(int column, int width)
{
    CTableGridSheetInfo& s = *m_Sheet;
    if (column < 0)
        return column >= -GetSideHeadingColCount() ? SetSideHeadingColWidth(column, width) : 1;
    if (column >= s.m_ColCount)
        return 1;
    // Cell types and the hook hear of the change before the width is stored, and it is the
    // variable handed to them that is stored afterwards. A hidden grid or one with drawing off
    // skips this.
    if (isVisible() && s.m_DrawingEnabled != 0)
        notifyShownCells(column, width);
    s.m_Cols[column].width = width;
    if (column < s.m_LockedCols)
        recomputeLockedSizes();
    return 0;
}

void CTableGrid::notifyShownCells(int column, int& width)
{
    for (int row = m_Sheet->m_TopRow; row < m_Sheet->m_BottomRow; ++row)
        GetCellTypeAt(column, row)->OnColWidthChanged(column, row, width);
    OnColResized(column, width);
}

int CTableGrid::SetRowHeight(int row, int height)
{
    CTableGridSheetInfo& s = *m_Sheet;
    if (row < 0)
        return row >= -GetTopHeadingRowCount() ? SetTopHeadingRowHeight(row, height) : 1;
    if (row >= s.m_RowCount)
        return 1;
    if (isVisible() && s.m_DrawingEnabled != 0) {
        for (int c = s.m_LeftCol; c < s.m_RightCol; ++c)
            GetCellTypeAt(c, row)->OnRowHeightChanged(c, row, height);
        OnRowResized(row, height);
    }
    // Under a uniform height, sizing one row sizes them all, and the locked height below must then
    // be recomputed whichever row was named.
    if (s.m_UniformRowHeight != 0)
        s.m_DefaultRowHeight = height;
    else
        s.m_RowHeights[row] = height;
    if (row < s.m_LockedRows || s.m_UniformRowHeight != 0)
        recomputeLockedSizes();
    return 0;
}

// Gives 0 for headings and for columns outside the sheet; the overload with a width argument also
// covers side headings and reports a bad column through its result.
int CTableGrid::GetColWidth(int column) const
{
    return column >= 0 && column < m_Sheet->m_ColCount ? m_Sheet->m_Cols[column].width : 0;
}

int CTableGrid::GetColWidth(int column, int& width) const
{
    if (column >= m_Sheet->m_ColCount || column < -GetSideHeadingColCount())
        return 1;
    // Headings count from -1 outward, so column -1 is entry 0 and column -3 is entry 2.
    width = column >= 0 ? m_Sheet->m_Cols[column].width : m_Sheet->m_SideHeadingWidths[-column - 1];
    return 0;
}

int CTableGrid::GetRowHeight(int row) const
{
    if (row < 0 || row >= m_Sheet->m_RowCount)
        return 0;
    return m_Sheet->m_UniformRowHeight != 0 ? m_Sheet->m_DefaultRowHeight : m_Sheet->m_RowHeights[row];
}

int CTableGrid::GetRowHeight(int row, int& height) const
{
    if (row >= m_Sheet->m_RowCount || row < -GetTopHeadingRowCount())
        return 1;
    height = row >= 0 ? GetRowHeight(row) : m_Sheet->m_TopHeadingHeights[-row - 1];
    return 0;
}

// Existing columns keep their widths; the new default is used for columns and side headings added
// from now on.
int CTableGrid::SetDefaultColWidth(int width)
{
    if (width < 0)
        return 1;
    m_Sheet->m_DefaultColWidth = width;
    return 0;
}

int CTableGrid::SetDefaultRowHeight(int height)
{
    if (height < 1 || height > 1024)
        return 1;
    m_Sheet->m_DefaultRowHeight = height;
    return 0;
}

int CTableGrid::SetUniformRowHeight(int flag)
{
    CTableGridSheetInfo& s = *m_Sheet;
    if (flag != 0) {
        s.m_UniformRowHeight = 1;
        // Swapping with an empty vector gives the memory back, which clear() need not do. The
        // individual heights are gone: switching the flag off later starts each row at the default
        // height.
        std::vector<int>().swap(s.m_RowHeights);
    } else {
        s.m_UniformRowHeight = 0;
        if (s.m_RowCount > 0 && s.m_RowHeights.empty())
            s.m_RowHeights.assign(s.m_RowCount, s.m_DefaultRowHeight);
    }
    return 0;
}

int CTableGrid::SetTopHeadingRowCount(int count)
{
    if (count < 1 || count > 64)
        return 1;
    m_Sheet->m_TopHeadingHeights.resize(count, m_Sheet->m_DefaultRowHeight);
    return 0;
}

int CTableGrid::SetSideHeadingColCount(int count)
{
    if (count < 1 || count > 64)
        return 1;
    m_Sheet->m_SideHeadingWidths.resize(count, m_Sheet->m_DefaultColWidth);
    return 0;
}

int CTableGrid::SetTopHeadingRowHeight(int row, int height)
{
    if (row >= 0 || row < -GetTopHeadingRowCount())
        return 1;
    if (height < 0 || height > 1024)
        return 2;
    m_Sheet->m_TopHeadingHeights[-row - 1] = height;
    // With a single heading row, its height is also the height of the whole heading.
    if (GetTopHeadingRowCount() == 1)
        m_Sheet->m_TopHeadingHeight = height;
    return 0;
}

int CTableGrid::SetSideHeadingColWidth(int column, int width)
{
    if (column >= 0 || column < -GetSideHeadingColCount())
        return 1;
    if (width < 0 || width > 1024)
        return 2;
    m_Sheet->m_SideHeadingWidths[-column - 1] = width;
    if (GetSideHeadingColCount() == 1)
        m_Sheet->m_SideHeadingWidth = width;
    return 0;
}

int CTableGrid::FreezeCols(int count)
{
    CTableGridSheetInfo& s = *m_Sheet;
    if (count < 0 || count > s.m_ColCount)
        return 1;
    if (count == s.m_LockedCols)
        return 0;
    s.m_LockedCols = count;
    recomputeLockedSizes();
    // The view jumps to the first column after the lock: freezing 2 columns puts column 2 next to
    // them.
    s.m_LeftCol = s.m_PrevLeftCol = count;
    recomputeLastLeftCol();
    return 0;
}

int CTableGrid::FreezeRows(int count)
{
    CTableGridSheetInfo& s = *m_Sheet;
    if (count < 0 || count > s.m_RowCount)
        return 1;
    if (count == s.m_LockedRows)
        return 0;
    s.m_LockedRows = count;
    recomputeLockedSizes();
    s.m_TopRow = s.m_PrevTopRow = count;
    recomputeLastTopRow();
    return 0;
}

int CTableGrid::FitColsToWindow(int firstCol, int lastCol)
{
    CTableGridSheetInfo& s = *m_Sheet;
    const int drawing = s.m_DrawingEnabled;
    // The layout runs with drawing on so that the area width used below is current. Both ways out
    // put the old flag back.
    if (drawing == 0) {
        s.m_DrawingEnabled = 1;
        AdjustLayout();
    }
    if (firstCol < 0 || lastCol < firstCol || lastCol >= s.m_ColCount) {
        s.m_DrawingEnabled = drawing;
        return 1;
    }
    const int room = s.m_AreaWidth;
    // Summed before any column is resized; summing inside the loop would mix old and new widths.
    // The 64-bit product below keeps width times room from overflowing.
    const long long sum = sumColWidths(firstCol, lastCol);
    const int count = lastCol - firstCol + 1;
    int given = 0;
    for (int c = firstCol; c < lastCol; ++c) {
        // Widths that sum to nothing have no proportion: they share alike.
        const int width = sum > 0 ? static_cast<int>(s.m_Cols[c].width * static_cast<long long>(room) / sum)
                                  : room / count;
        SetColWidth(c, width);
        // Reads back the stored width, since the notifications may have altered the one asked for.
        given += s.m_Cols[c].width;
    }
    // The last column takes what rounding left over: three columns of 50 in a room of 100 become
    // 33, 33 and 34.
    SetColWidth(lastCol, room - given);
    RedrawAll();
    s.m_DrawingEnabled = drawing;
    return 0;
}

int CTableGrid::FitColsToContent(int firstCol, int lastCol, int rowsToScan, int flags)
{
    CTableGridSheetInfo& s = *m_Sheet;
    if (firstCol < -GetSideHeadingColCount())
        return 1;
    if (lastCol >= s.m_ColCount)
        return 2;
    if (lastCol < firstCol)
        return 3;
    // Cell types measure through a painter, and a painter needs a device; one pixel is enough
    // because the picture is never shown.
    QImage scratch(1, 1, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&scratch);
    if (s.m_DefaultFont != nullptr)
        painter.setFont(*s.m_DefaultFont);
    const int limit = s.m_AreaWidth > 0 ? s.m_AreaWidth - s.m_VScrollWidth : 300;
    CTableCell cell;
    bool headings = false;
    for (int column = firstCol; column <= lastCol; ++column) {
        int best = 3;
        int scanned = 0;
        // Bit 1 of the flags starts the scan at the outermost heading row, and those rows count
        // towards rowsToScan as well.
        for (int row = (flags & 1) ? -GetTopHeadingRowCount() : 0; row < s.m_RowCount; ++row) {
            // Skips the rows scrolled out between the lock and the view: with 2 locked rows and
            // top row 50, the scan reads 0, 1, 50, 51 and on. A rowsToScan of 0 or less goes on to
            // the last row.
            if (row == s.m_LockedRows && row < s.m_TopRow)
                row = s.m_TopRow;
            if (rowsToScan > 0 && scanned >= rowsToScan)
                break;
            ++scanned;
            GetCell(column, row, cell);
            // A joined cell may spread over several columns, so its content says nothing about the
            // width this one needs; it still counts as scanned.
            if (s.m_Joins != 0 && cell.IsPropertySet(CELLPROP_JOIN))
                continue;
            int width = 0;
            GetColWidth(column, width);
            int height = 0;
            GetRowHeight(row, height);
            QSize size(width, height);
            GetCellType(cell.IsPropertySet(CELLPROP_CELLTYPE) ? cell.GetCellType() : 0)
                ->GetBestSize(painter, size, cell);
            best = std::max(best, size.width());
        }
        // Two pixels are added to the widest content, so 80 becomes 82; content wider than the
        // limit is cut to the limit. With nothing measured, the starting value of 3 gives 5.
        int width = best <= limit ? best + 2 : limit;
        if (column >= 0) {
            notifyShownCells(column, width);
            SetColWidth(column, width);
        } else {
            SetSideHeadingColWidth(column, width);
            headings = true;
        }
    }
    // The total runs over every side heading column, including those not fitted in this call, and
    // is capped at 1024.
    if (headings) {
        int total = 0;
        for (int width : s.m_SideHeadingWidths)
            total += width;
        s.m_SideHeadingWidth = std::min(1024, total);
    }
    AdjustLayout();
    return 0;
}
