// The grid's notification hooks and their default answers.
#include "TableGrid.h"

#include "TableGridColors.h"

#include <QPainter>

// A grid that supplies none of these hooks gets the answers below: notifications do nothing, and
// the yes-or-no questions up to the menu hooks return 1 whatever the arguments.
void CTableGrid::OnSetFocus(int) {}
void CTableGrid::OnPrepareGrid() {}
void CTableGrid::OnCreated() {}
void CTableGrid::OnPrepareSheet(int) {}
int CTableGrid::OnAllowMove(int, int, int, int) { return 1; }
int CTableGrid::OnAllowScroll(int, int, int, int) { return 1; }
void CTableGrid::OnPastLastRow(int, int, int) {}
int CTableGrid::OnAllowColResize(int) { return 1; }
// The size arrives by reference and is left untouched, so the caller reads back the value it
// passed in.
void CTableGrid::OnColResizing(int, int&) {}
void CTableGrid::OnColResized(int, int&) {}
int CTableGrid::OnAllowRowResize(int) { return 1; }
void CTableGrid::OnRowResizing(int, int&) {}
void CTableGrid::OnRowResized(int, int&) {}
int CTableGrid::OnAllowTopHeadingResize() { return 1; }
int CTableGrid::OnAllowSideHeadingResize() { return 1; }
int CTableGrid::OnTopHeadingResizing(int&) { return 1; }
int CTableGrid::OnSideHeadingResizing(int&) { return 1; }
int CTableGrid::OnTopHeadingResized(int&) { return 1; }
int CTableGrid::OnSideHeadingResized(int&) { return 1; }
void CTableGrid::OnCurrentColChanged(int, int) {}
void CTableGrid::OnCurrentRowChanged(int, int) {}
void CTableGrid::OnCurrentCellChanged(int, int, int, int) {}
void CTableGrid::OnLeftColChanged(int, int) {}
void CTableGrid::OnTopRowChanged(int, int) {}
void CTableGrid::OnViewScrolled(int, int, int) {}
void CTableGrid::OnSelectionChanged(int, int, int, int, int) {}
void CTableGrid::OnCellClick(int, int, int, const QRect&, const QPoint&, int) {}
void CTableGrid::OnCellRightClick(int, int, int, const QRect&, const QPoint&, int) {}
void CTableGrid::OnCellDoubleClick(int, int, const QRect&, const QPoint&, int) {}
void CTableGrid::OnCellMouseMove(int, int, const QPoint&, int, int) {}
void CTableGrid::OnTopHeadingClick(int, int, int, const QRect&, const QPoint&, int) {}
void CTableGrid::OnTopHeadingRightClick(int, int, int, const QRect&, const QPoint&, int) {}
void CTableGrid::OnTopHeadingDoubleClick(int, int, const QRect&, const QPoint&, int) {}
void CTableGrid::OnSideHeadingClick(int, int, int, const QRect&, const QPoint&, int) {}
void CTableGrid::OnSideHeadingRightClick(int, int, int, const QRect&, const QPoint&, int) {}
void CTableGrid::OnSideHeadingDoubleClick(int, int, const QRect&, const QPoint&, int) {}
void CTableGrid::OnCornerClick(int, const QRect&, const QPoint&, int) {}
void CTableGrid::OnCornerRightClick(int, const QRect&, const QPoint&, int) {}
void CTableGrid::OnCornerDoubleClick(const QRect&, const QPoint&, int) {}
// The key is also passed by reference, so a replacement can alter it, while this empty body hands
// it back unchanged.
void CTableGrid::OnKeyDown(int&, int) {}
void CTableGrid::OnKeyUp(int&, int) {}
void CTableGrid::OnChar(int&, int) {}
void CTableGrid::OnCellRead(int, int, CTableCell&) {}
void CTableGrid::OnCellWrite(int, int, CTableCell&) {}
int CTableGrid::OnCellTypeEvent(int, int, int, int, std::intptr_t) { return 1; }
int CTableGrid::OnBeginEdit(int, int, QWidget*&) { return 1; }
int CTableGrid::OnValidateEdit(int, int, QWidget*, int&) { return 1; }
int CTableGrid::OnEndEdit(int, int, QWidget*, const QString&, int) { return 1; }
int CTableGrid::OnEditNextCell(int, int, int&, int&) { return 1; }
void CTableGrid::OnMenuChoice(int, int, int, int) {}
int CTableGrid::OnBeforeMenu(int, int, int) { return 1; }
// Answers 0, unlike the neighbouring hooks that return 1.
int CTableGrid::OnGetHelpId(int, int, int) { return 0; }

int CTableGrid::OnGetHint(int column, int row, int, QString& text)
{
    // The cast makes the argument match %ld, since a plain int there would be undefined behaviour
    // in a variadic call. Column 2 and row 5 give "Col:2 Row:5".
    text = QString::asprintf("Col:%d Row:%ld", column, static_cast<long>(row));
    return 1;
}

// Returns 1 like OnGetHint but writes no text, so the string keeps whatever the caller put in it.
int CTableGrid::OnGetVScrollHint(int, QString&) { return 1; }
int CTableGrid::OnGetHScrollHint(int, QString&) { return 1; }
// Qt::IgnoreAction is the Qt drop action for taking nothing, so a grid that wants drops must
// replace these three answers.
int CTableGrid::OnDragEnter(const QMimeData*) { return Qt::IgnoreAction; }
int CTableGrid::OnDragOver(const QMimeData*, int, int) { return Qt::IgnoreAction; }
int CTableGrid::OnDragDrop(const QMimeData*, int, int) { return Qt::IgnoreAction; }

int CTableGrid::OnCompareCells(CTableCell* first, CTableCell* second, int flags)
{
    return TableDefaultCompareCells(first, second, flags);
}

void CTableGrid::OnPrepareDC(QPainter*, QPainter*, int) {}
void CTableGrid::OnLayoutAdjusted(QRect&, QRect&, QRect&, QRect&, QRect&, QRect&, QRect&) {}
void CTableGrid::OnTabSelected(int) {}

void CTableGrid::OnDrawFocusRect(QPainter* painter, const QRect& rect)
{
    // The cell comes from the grid's current position, not from the rectangle, which only says
    // where to draw.
    const int column = GetCurrentCol();
    const int row = GetCurrentRow();
    // The cell type gets the first chance to draw. A nonzero result ends the work here, before
    // save(), so no painter state is left to restore.
    if (GetCellTypeAt(column, row)->OnDrawFocusRect(*painter, rect, column, row) != 0)
        return;
    painter->save();
    painter->setPen(QPen(Qt::black, 1, Qt::DotLine));
    // Without a fill, the outline leaves the cell contents visible. For an 80 by 20 rectangle, the
    // adjusted one is 78 by 18 and its one-pixel stroke covers 79 by 19, staying inside the cell.
    painter->setBrush(Qt::NoBrush);
    // A stroked QRect covers one pixel more than its size.
    painter->drawRect(rect.adjusted(0, 0, -2, -2));
    // Pairs with save() so the dotted pen and empty brush do not carry over into the caller's
    // later painting.
    painter->restore();
}

std::uint32_t CTableGrid::OnGetBackColor(int section)
{
    // Any section other than GRIDSECTION_AREA, including an unknown value, falls back to the
    // button face colour.
    return GetTableGridSysColor(section == GRIDSECTION_AREA ? COLOR_WINDOW : COLOR_BTNFACE);
}

void CTableGrid::OnKillFocus(int section, QWidget*)
{
    // Passes on the section and drops the widget. A replacement for OnKillFocus must make this
    // call itself if OnLostFocus is still to run from here.
    OnLostFocus(section);
}

void CTableGrid::OnLostFocus(int) {}
int CTableGrid::OnCanDragCol(int) { return 1; }
int CTableGrid::OnCanMoveCol(int, int) { return 1; }
void CTableGrid::OnColMoved(int, int) {}
void CTableGrid::OnTrackingWindowMove(const QRect&, QRect&) {}
