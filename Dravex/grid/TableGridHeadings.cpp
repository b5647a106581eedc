// The top and side headings and the corner. Heading cells are grid cells
// with negative indices, drawn through their types; the headings' borders
// size columns, rows and the headings themselves, and clicks go to the
// cell's type first, then to the grid's heading hooks.

#include "ColorRef.h"
#include "DialogHelpers.h"
#include "TableGrid.h"
#include "TableGridInput.h"
#include "TableGridParts.h"

#include "plat/ui/ClockTimer.h"

#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

#include <algorithm>
#include <vector>

namespace {

constexpr int kHeadingHotDistance = 3;

// Both limits are exclusive: a border at 100 is hot from 98 to 102.
bool headingNearBorder(int pointer, int border)
{
    return border - kHeadingHotDistance < pointer && pointer < border + kHeadingHotDistance;
}

// A cell that sets no type of its own is handled by type 0.
CTableCellType* headingCellType(CTableGrid& grid, const CTableCell& cell)
{
    return grid.GetCellType(cell.IsPropertySet(CELLPROP_CELLTYPE) ? cell.GetCellType() : 0);
}

// Walks the columns as the cell area draws them: from column 0 up, the
// last locked column followed by the left column; stops past the width.
template <class Visit>
void headingWalkCols(const CTableGridSheetInfo& s, Visit visit)
{
    int x = 0;
    for (int c = 0; c < s.m_ColCount; ++c) {
        // With two locked columns and left column 5, the walk visits 0, 1, 5, 6 and so on.
        if (c == s.m_LockedCols && c < s.m_LeftCol)
            c = s.m_LeftCol;
        if (c >= s.m_ColCount)
            break;
        // Hidden columns are visited too, with width 0; the top heading's testHot needs them to
        // find the owner of a border.
        const int width = s.m_Cols[c].width;
        if (!visit(c, x, width))
            return;
        x += width;
        // Tested after the column is visited, so one that is cut off by the right edge still
        // counts.
        if (x > s.m_AreaWidth)
            return;
    }
}

// The same walk over the rows, with one difference: a row of height 0 is skipped without a visit.
// A caller that cares about hidden rows has to look for them itself, as the side heading's testHot
// does.
template <class Visit>
void headingWalkRows(CTableGrid& grid, const CTableGridSheetInfo& s, Visit visit)
{
    int y = 0;
    for (int r = 0; r < s.m_RowCount; ++r) {
        if (r == s.m_LockedRows && r < s.m_TopRow)
            r = s.m_TopRow;
        if (r >= s.m_RowCount)
            break;
        const int height = grid.GetRowHeight(r);
        if (height == 0)
            continue;
        if (!visit(r, y, height))
            return;
        y += height;
        if (y > s.m_AreaHeight)
            return;
    }
}

// A heading's rows (or columns) stack from its inner edge outward, index -1
// first; sizes[k] is the size of index -k - 1. Out of range sizes are 0.
int headingStackSize(const std::vector<int>& sizes, int index)
{
    // With sizes {20, 15}, index -1 gives 20 and -2 gives 15, while 0 and -3 give 0.
    if (index >= 0 || index < -static_cast<int>(sizes.size()))
        return 0;
    return sizes[-index - 1];
}

// The inner edge of an index: the heading's whole size less the indices
// stacked before it.
int headingStackEdge(const std::vector<int>& sizes, int total, int index)
{
    // With a total of 50 and sizes {20, 15}, the inner edge of -1 is 50 and that of -2 is 30.
    int edge = total;
    for (int i = -1; i > index; --i)
        edge -= headingStackSize(sizes, i);
    return edge;
}

// The size the outermost index takes to fill the heading.
int headingStackFill(const std::vector<int>& sizes, int total)
{
    // The last entry is the outermost and is left out of the sum. With a total of 50 and sizes
    // {20, 15} the answer is 30; when the others already exceed the total it is 0.
    const int n = static_cast<int>(sizes.size());
    int others = 0;
    for (int i = 0; i + 1 < n; ++i)
        others += sizes[i];
    return std::max(0, total - others);
}

// The joined block holding a heading cell: its origin and last cell, kept
// inside the heading (up to maxCol, maxRow). A block whose origin lies in
// another part of the grid leaves the cell on its own.
void headingJoinedBlock(CTableGrid& grid, int& column, int& row, int& lastCol, int& lastRow, int maxCol,
                        int maxRow)
{
    // The extent is asked for with copies, so the caller's column and row change only if the block
    // is accepted.
    int originCol = column;
    int originRow = row;
    if (grid.GetJoinExtent(originCol, originRow, lastCol, lastRow) == 0 && (originCol < 0) == (column < 0) &&
        (originRow < 0) == (row < 0)) {
        column = originCol;
        row = originRow;
        // Cuts a block that reaches out of the heading: in the top heading, rows -2 to 1 end at
        // -1.
        lastCol = std::min(lastCol, maxCol);
        lastRow = std::min(lastRow, maxRow);
    } else {
        lastCol = column;
        lastRow = row;
    }
}

// The index whose span holds pos, or 0 for none.
int headingStackAt(const std::vector<int>& sizes, int total, int pos)
{
    // The spans are half open. With a total of 50 and sizes {20, 15}, positions 30 to 49 give -1
    // and 15 to 29 give -2, while 0 to 14 belong to no index and give 0.
    const int n = static_cast<int>(sizes.size());
    for (int i = -1; i >= -n; --i) {
        const int edge = headingStackEdge(sizes, total, i);
        if (pos < edge && pos >= edge - headingStackSize(sizes, i))
            return i;
    }
    return 0;
}

// The index whose inner edge is hot at pos, or 0 for none.
int headingStackBorderAt(const std::vector<int>& sizes, int total, int pos)
{
    // The search runs from the inner edge outward, so where the hot zones of two thin indices
    // overlap, the one nearer the cells wins.
    const int n = static_cast<int>(sizes.size());
    for (int i = -1; i >= -n; --i) {
        if (headingNearBorder(pos, headingStackEdge(sizes, total, i)))
            return i;
    }
    return 0;
}

// hintCol and hintRow are the caller's memory of the cell last asked about, and are updated here.
void headingShowTip(CTableGrid& grid, QWidget* widget, QHelpEvent* help, int column, int row, int section,
                    int& hintCol, int& hintRow)
{
    if (column != hintCol || row != hintRow) {
        // The first hit in a new cell cancels the tip shown.
        hintCol = column;
        hintRow = row;
        QToolTip::hideText();
    }
    QString text;
    // A tip needs both the answer 1 and a text; otherwise one still on screen is taken down.
    if (grid.OnGetHint(column, row, section, text) == 1 && !text.isEmpty())
        QToolTip::showText(help->globalPos(), text, widget);
    else
        QToolTip::hideText();
}

// A help id of 0 means that there is no help for this place.
void headingAskHelp(CTableGrid& grid, int column, int row, int section)
{
    const int id = grid.OnGetHelpId(column, row, section);
    if (id != 0)
        OpenHelpFile(&grid, id, grid.window()->windowTitle());
}

}  // namespace

// --- both headings ---

CTableGridHeading::CTableGridHeading(QWidget* parent, int section) : QWidget(parent), m_Section(section)
{
    // Without tracking, Qt sends moves only while a button is held, and testHot would not follow a
    // hovering pointer.
    setMouseTracking(true);
}

void CTableGridHeading::Refresh()
{
    update();
}

// Hit tests, rectangles and drags work in logical coordinates. Pointer positions are converted
// through this mirror before use, and painters are set up with it.
CTableGridMirror CTableGridHeading::mirror() const
{
    return m_Grid->MirrorOf(*this);
}

// Loads the cell under a logical point into m_Cell and returns its type, or null when no cell is
// hit. In a joined block column and row come back as the block's origin.
CTableCellType* CTableGridHeading::cellAt(const QPoint& point, int& column, int& row, QRect& rect)
{
    if (HitTest(point, column, row, rect) != 0)
        return nullptr;
    m_Cell.ClearAll();
    m_Grid->GetCell(column, row, m_Cell);
    return headingCellType(*m_Grid, m_Cell);
}

// Gives the cell area the focus and returns true if the press starts a border drag. It relies on
// m_Hot, m_SizingMode and m_SizingIndex as the last testHot left them. The caller must then record
// m_StartSize and m_StartHeadingSize, which the drag computes from.
bool CTableGridHeading::beginPress(QMouseEvent* event)
{
    QWidget* area = m_Grid->GetCellArea();
    if (!area->hasFocus())
        area->setFocus(Qt::MouseFocusReason);
    if (event->button() != Qt::LeftButton || m_Hot == 0)
        return false;
    const QPoint point = mirror().ToLogical(event->position().toPoint());
    m_Sizing = 1;
    // Mode 0 changes a width and is measured along x; mode 1 changes a height and is measured
    // along y.
    m_StartPos = m_SizingMode == 0 ? point.x() : point.y();
    return true;
}

// Reads m_Hot and m_SizingMode, so testHot calls it last.
void CTableGridHeading::setHotCursor()
{
    const CTableGridSheetInfo& s = *m_Sheet;
    if (m_Hot != 0)
        setCursor(m_SizingMode == 0 ? s.m_SizeWECursor : s.m_SizeNSCursor);
    else
        setCursor(s.m_ArrowCursor);
}

// A joined block is drawn once, from its origin, whichever of its cells
// comes first.
void CTableGridHeading::drawCell(QPainter& painter, int c, int r)
{
    if (!m_RedrawList.ContainsCell(c, r))
        return;
    int column = c;
    int row = r;
    QRect rect;
    // Moves column and row to the origin of a joined block. An empty rectangle, such as that of a
    // hidden column, is not drawn.
    if (GetHeadingCellRect(column, row, rect) != 0 || rect.isEmpty())
        return;
    if (column != c || row != r) {
        if (m_RedrawList.WasDrawn(column, row))
            return;
        m_RedrawList.AddDrawnCell(column, row);
    }
    m_Cell.ClearAll();
    m_Grid->GetCell(column, row, m_Cell);
    const int selected = drawsSelected(column);
    // Saved and restored around the type's drawing, so that pens, fonts or clips it sets do not
    // carry over to the next cell.
    painter.save();
    headingCellType(*m_Grid, m_Cell)->OnDraw(painter, rect, column, row, m_Cell, selected, 0);
    painter.restore();
}

bool CTableGridHeading::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip && m_Sheet->m_CellHints != 0) {
        auto* help = static_cast<QHelpEvent*>(event);
        int column = -1;
        int row = -1;
        QRect rect;
        // The result is not needed: a miss leaves -1, -1, and the hint hook is asked with those.
        HitTest(mirror().ToLogical(help->pos()), column, row, rect);
        headingShowTip(*m_Grid, this, help, column, row, m_Section, m_HintCol, m_HintRow);
        return true;
    }
    // Answering the query tells Qt that help is available here, so that it can follow up with the
    // WhatsThis event.
    if (event->type() == QEvent::QueryWhatsThis)
        return true;
    if (event->type() == QEvent::WhatsThis) {
        int column = -1;
        int row = -1;
        QRect rect;
        HitTest(mirror().ToLogical(static_cast<QHelpEvent*>(event)->pos()), column, row, rect);
        headingAskHelp(*m_Grid, column, row, m_Section);
        return true;
    }
    // A drag holds on to its state and cursor when the pointer leaves the heading. Otherwise the
    // hot border is forgotten, and it takes a new testHot before a press can start a drag.
    if (event->type() == QEvent::Leave && m_Sizing == 0) {
        m_Hot = 0;
        setCursor(m_Sheet->m_ArrowCursor);
    }
    return QWidget::event(event);
}

void CTableGridHeading::keyPressEvent(QKeyEvent* event)
{
    // A key event carries no usable position, so on key 112 the help is looked up for the cell
    // under the mouse pointer. Other keys take the normal route.
    if (TableGridKeyOf(*event) != 112) {
        QWidget::keyPressEvent(event);
        return;
    }
    int column = -1;
    int row = -1;
    QRect rect;
    HitTest(mirror().ToLogical(mapFromGlobal(QCursor::pos())), column, row, rect);
    headingAskHelp(*m_Grid, column, row, m_Section);
}

// --- top heading ---

CTableGridColHeader::CTableGridColHeader(QWidget* parent) : CTableGridHeading(parent, GRIDSECTION_TOPHEADING)
{
    // A single shot that autoScroll starts again after each step, so a changed delay takes effect
    // from the next step on.
    m_ScrollTimer = new plat::ui::ClockTimer(this);
    m_ScrollTimer->setSingleShot(true);
    connect(m_ScrollTimer, &plat::ui::ClockTimer::timeout, this, [this] { autoScroll(); });
}

// Repaints for a change of the left column alone; other changes have to call Refresh.
void CTableGridColHeader::Update()
{
    if (m_Sheet->m_LeftCol != m_Sheet->m_PrevLeftCol)
        Refresh();
}

// Stretches or shrinks the outermost row so that the rows fill the heading: in a heading of 50
// with rows {20, 15}, row -2 becomes 30.
int CTableGridColHeader::FitHeadingRows()
{
    const std::vector<int>& heights = m_Sheet->m_TopHeadingHeights;
    const int n = static_cast<int>(heights.size());
    m_Grid->SetTopHeadingRowHeight(-n, headingStackFill(heights, m_Sheet->m_TopHeadingHeight));
    Refresh();
    return 0;
}

int CTableGridColHeader::GetHeadingRowHeight(int row) const
{
    return headingStackSize(m_Sheet->m_TopHeadingHeights, row);
}

// Heading rows stack upward from the heading's bottom edge, row -1 first.
int CTableGridColHeader::rowBottom(int row) const
{
    return headingStackEdge(m_Sheet->m_TopHeadingHeights, m_Sheet->m_TopHeadingHeight, row);
}

// column and row are both input and output: for a joined cell they come back as the block's
// origin. Returns 1, with everything left as it was, for an index outside the heading.
int CTableGridColHeader::GetHeadingCellRect(int& column, int& row, QRect& rect)
{
    const CTableGridSheetInfo& s = *m_Sheet;
    const int n = static_cast<int>(s.m_TopHeadingHeights.size());
    if (column < 0 || column >= s.m_ColCount || row >= 0 || row < -n)
        return 1;
    int lastCol = column;
    int lastRow = row;
    if (s.m_Joins != 0)
        headingJoinedBlock(*m_Grid, column, row, lastCol, lastRow, s.m_ColCount - 1, -1);
    const int left = m_Grid->colX(column);
    const int right = m_Grid->colX(lastCol) + m_Grid->GetColWidth(lastCol);
    // The origin is the topmost row of a block, as rows count down going outward. In a heading of
    // 50 with rows {20, 15}, a block of rows -2 to -1 runs from 15 to 50.
    const int top = rowBottom(row) - GetHeadingRowHeight(row);
    const int bottom = rowBottom(lastRow);
    rect = QRect(left, top, right - left, bottom - top);
    return 0;
}

// Finds the cell at a logical point and returns 0, or 1 with column and row at -1. A hit in a
// joined block reports its origin, which need not be the column under the pointer; moveColumn
// therefore walks the columns again.
int CTableGridColHeader::HitTest(const QPoint& point, int& column, int& row, QRect& rect)
{
    const CTableGridSheetInfo& s = *m_Sheet;
    column = -1;
    row = -1;
    if (point.y() < 0 || point.y() >= s.m_TopHeadingHeight)
        return 1;
    int found = -1;
    // Returning false ends the walk. A hidden column cannot match, because its span is empty.
    headingWalkCols(s, [&](int c, int x, int width) {
        if (point.x() >= x && point.x() < x + width) {
            found = c;
            return false;
        }
        return true;
    });
    const int foundRow = headingStackAt(s.m_TopHeadingHeights, s.m_TopHeadingHeight, point.y());
    if (found < 0 || foundRow == 0) {
        column = -1;
        row = -1;
        return 1;
    }
    column = found;
    row = foundRow;
    return GetHeadingCellRect(column, row, rect);
}

void CTableGridColHeader::paintEvent(QPaintEvent*)
{
    CTableGridSheetInfo& s = *m_Sheet;
    CTableGrid& grid = *m_Grid;
    if (s.m_DrawingEnabled == 0)
        return;
    const int n = static_cast<int>(s.m_TopHeadingHeights.size());
    // The whole heading is listed, since drawCell skips cells that are not in the list.
    m_RedrawList.AddRange(0, -n, s.m_ColCount, -1);
    QPainter painter(this);
    mirror().Apply(painter);
    grid.OnPrepareDC(&painter, nullptr, GRIDSECTION_TOPHEADING);
    if (s.m_DefaultFont != nullptr)
        painter.setFont(*s.m_DefaultFont);
    int widest = 0;
    // Goes from the outermost row inward over the columns in view. widest ends up as the right end
    // of the last column drawn, where the background fill begins.
    for (int r = -n; r <= -1; ++r) {
        headingWalkCols(s, [&](int c, int x, int width) {
            widest = std::max(widest, x + width);
            drawCell(painter, c, r);
            return true;
        });
    }
    const QColor back = FromColorRef(grid.OnGetBackColor(GRIDSECTION_TOPHEADING));
    if (widest < s.m_AreaWidth)
        painter.fillRect(QRect(widest, 0, s.m_AreaWidth - widest, s.m_TopHeadingHeight), back);
    // Heading rows lower than the heading leave a strip at the top.
    const int topmost = n > 0 ? rowBottom(-n) - GetHeadingRowHeight(-n) : s.m_TopHeadingHeight;
    if (topmost > 0)
        painter.fillRect(QRect(0, 0, widest, topmost), back);
    // Emptied so that the next paint starts from a fresh list.
    m_RedrawList.Clear();
}

// Decides what a press at this point would size, and leaves it in m_Hot, m_SizingMode and
// m_SizingIndex. Column borders come before heading row borders. With m_UserSizing at 0 nothing is
// hot.
void CTableGridColHeader::testHot(const QPoint& point)
{
    CTableGridSheetInfo& s = *m_Sheet;
    CTableGrid& grid = *m_Grid;
    m_Hot = 0;
    if (s.m_UserSizing > 0) {
        struct Shown {
            int column;
            int right;
            int width;
        };
        // Collected first, because the owner of a border depends on the column after it.
        std::vector<Shown> shown;
        headingWalkCols(s, [&](int c, int x, int width) {
            shown.push_back({c, x + width, width});
            return true;
        });
        int hotCol = -1;
        for (std::size_t i = 0; i < shown.size() && hotCol < 0; ++i) {
            if (!headingNearBorder(point.x(), shown[i].right))
                continue;
            hotCol = shown[i].column;
            // A hidden column right of the border owns it, so that it can
            // be opened again.
            if (i + 1 < shown.size() && shown[i + 1].width == 0)
                hotCol = shown[i + 1].column;
        }
        // If the hook refuses this column, the heading row borders are still tried below.
        if (hotCol >= 0 && grid.OnAllowColResize(hotCol) != 0) {
            m_Hot = 1;
            m_SizingMode = 0;
            m_SizingIndex = hotCol;
        }
        if (m_Hot == 0) {
            const int r = headingStackBorderAt(s.m_TopHeadingHeights, s.m_TopHeadingHeight, point.y());
            if (r != 0 && grid.OnAllowTopHeadingResize() != 0) {
                m_Hot = 1;
                m_SizingMode = 1;
                // In mode 1 the index is a position in m_TopHeadingHeights, so row -1 becomes 0
                // and row -2 becomes 1. In mode 0 it is a column number.
                m_SizingIndex = -r - 1;
            }
        }
    }
    setHotCursor();
}

void CTableGridColHeader::mousePressEvent(QMouseEvent* event)
{
    CTableGridSheetInfo& s = *m_Sheet;
    CTableGrid& grid = *m_Grid;
    const QPoint point = mirror().ToLogical(event->position().toPoint());
    if (beginPress(event)) {
        // Sizes at the start of the drag. dragBorder adds the pointer's whole distance to them on
        // each move, so rounding or clamping in one move does not build up.
        m_StartSize = m_SizingMode == 0 ? grid.GetColWidth(m_SizingIndex) : s.m_TopHeadingHeights[m_SizingIndex];
        m_StartHeadingSize = s.m_TopHeadingHeight;
        return;
    }
    int column = -1;
    int row = -1;
    QRect rect;
    const bool onCell = HitTest(point, column, row, rect) == 0;
    if (event->button() == Qt::LeftButton) {
        if (!onCell)
            return;
        m_Cell.ClearAll();
        grid.GetCell(column, row, m_Cell);
        const int handled = headingCellType(grid, m_Cell)->OnLeftButton(column, row, 1, rect, point);
        grid.OnTopHeadingClick(column, row, 1, rect, point, handled);
        // Only marks the column as a candidate. It starts to move once moveColumn finds a drop
        // position.
        if (grid.OnCanDragCol(column) != 0)
            m_DragCol = column;
    } else if (event->button() == Qt::RightButton) {
        if (onCell) {
            m_Cell.ClearAll();
            grid.GetCell(column, row, m_Cell);
            const int handled = headingCellType(grid, m_Cell)->OnRightButton(column, row, 1, rect, point);
            grid.OnTopHeadingRightClick(column, row, 1, rect, point, handled);
        }
        // The menu also opens beside the cells, where column and row are -1.
        if (s.m_MenuEnabled != 0)
            grid.ShowPopupMenu(column, row, event->globalPosition().toPoint(), GRIDSECTION_TOPHEADING);
    }
}

void CTableGridColHeader::mouseReleaseEvent(QMouseEvent* event)
{
    CTableGrid& grid = *m_Grid;
    const QPoint point = mirror().ToLogical(event->position().toPoint());
    // The release that ends a border drag is not reported as a click on the cell below.
    if (event->button() == Qt::LeftButton && m_Sizing != 0) {
        endBorderDrag();
        return;
    }
    int column = -1;
    int row = -1;
    QRect rect;
    if (CTableCellType* type = cellAt(point, column, row, rect)) {
        if (event->button() == Qt::LeftButton)
            grid.OnTopHeadingClick(column, row, 0, rect, point, type->OnLeftButton(column, row, 0, rect, point));
        else if (event->button() == Qt::RightButton)
            grid.OnTopHeadingRightClick(column, row, 0, rect, point, type->OnRightButton(column, row, 0, rect, point));
    }
    // Runs even when the release hits no cell, so that a column drag ending outside the heading is
    // closed too.
    if (event->button() == Qt::LeftButton)
        dropColumn();
}

void CTableGridColHeader::mouseDoubleClickEvent(QMouseEvent* event)
{
    CTableGridSheetInfo& s = *m_Sheet;
    CTableGrid& grid = *m_Grid;
    const QPoint point = mirror().ToLogical(event->position().toPoint());
    if (event->button() != Qt::LeftButton)
        return;
    // A double click on a column border belongs to the border: it fits the column to its content
    // or, with that switched off, does nothing. On a heading row border it goes on to the cell.
    if (m_Hot != 0 && m_SizingMode == 0) {
        if (s.m_FitOnDoubleClick == 0)
            return;
        grid.FitColsToContent(m_SizingIndex, m_SizingIndex, 20, 1);
        testHot(point);
        columnSized();
        m_Sizing = 0;
        return;
    }
    int column = -1;
    int row = -1;
    QRect rect;
    CTableCellType* type = cellAt(point, column, row, rect);
    if (type == nullptr)
        return;
    const int handled = type->OnDoubleClick(column, row, rect, point);
    grid.OnTopHeadingDoubleClick(column, row, rect, point, handled);
}

void CTableGridColHeader::mouseMoveEvent(QMouseEvent* event)
{
    CTableGridSheetInfo& s = *m_Sheet;
    const QPoint point = mirror().ToLogical(event->position().toPoint());
    // A running border drag comes first, then hovering without the left button, and last the
    // dragging of a column.
    if (m_Sizing != 0) {
        dragBorder(point);
        return;
    }
    if ((event->buttons() & Qt::LeftButton) == 0) {
        testHot(point);
        return;
    }
    if (s.m_ColSwapping != 0 && m_DragCol >= 0)
        moveColumn(point);
}

void CTableGridColHeader::dragBorder(const QPoint& point)
{
    CTableGridSheetInfo& s = *m_Sheet;
    CTableGrid& grid = *m_Grid;
    auto* area = static_cast<CTableGridArea*>(grid.GetCellArea());
    if (m_SizingMode == 0) {
        // Stops the pointer at the column's left edge. If a column 80 wide is pressed at 200, a
        // pointer at 230 gives a width of 110, while one at 100 is held at 120 and gives 0.
        const int x = std::max(point.x(), m_StartPos - m_StartSize);
        int width = x + m_StartSize - m_StartPos;
        const int column = m_SizingIndex;
        // The types of the rows in view hear of the new width first, then the grid's hook, and
        // then it is set.
        for (int r = s.m_TopRow; r < s.m_BottomRow; ++r)
            grid.GetCellTypeAt(column, r)->OnColWidthChanging(column, r, width);
        grid.OnColResizing(column, width);
        grid.SetColWidth(column, std::max(0, width));
        // With m_UserSizing at 1 the cell area gets a two-pixel guide line at the border; with
        // another value the whole grid is redrawn on each move.
        if (s.m_UserSizing == 1) {
            FitHeadingRows();
            area->SetFocusLine(QRect(x - 1, 0, 2, s.m_AreaHeight));
        } else {
            grid.RedrawAll();
        }
        return;
    }
    const int index = m_SizingIndex;
    // The row and the whole heading change by the same distance, which leaves the other rows their
    // size. Dragging from 50 to 60 turns a row of 20 into 30 and a heading of 50 into 60.
    s.m_TopHeadingHeights[index] = std::max(0, point.y() + m_StartSize - m_StartPos);
    int height = std::max(0, point.y() + m_StartHeadingSize - m_StartPos);
    if (grid.OnTopHeadingResizing(height) == 1) {
        s.m_TopHeadingHeight = height;
        grid.AdjustLayout();
    }
}

// Settles the width after a drag or a fit. The types and then the hook may alter it; it is set
// again only if they did, since the column already has the width they were given.
void CTableGridColHeader::columnSized()
{
    CTableGridSheetInfo& s = *m_Sheet;
    CTableGrid& grid = *m_Grid;
    const int column = m_SizingIndex;
    const int before = grid.GetColWidth(column);
    int width = before;
    for (int r = s.m_TopRow; r < s.m_BottomRow; ++r)
        grid.GetCellTypeAt(column, r)->OnColWidthChanged(column, r, width);
    grid.OnColResized(column, width);
    if (width != before)
        grid.SetColWidth(column, width);
}

void CTableGridColHeader::endBorderDrag()
{
    CTableGridSheetInfo& s = *m_Sheet;
    CTableGrid& grid = *m_Grid;
    // Cleared before the hooks run, so that mouse moves handled during them no longer drag the
    // border.
    m_Sizing = 0;
    if (m_SizingMode == 0) {
        columnSized();
    } else {
        int height = s.m_TopHeadingHeight;
        grid.OnTopHeadingResized(height);
    }
    auto* area = static_cast<CTableGridArea*>(grid.GetCellArea());
    area->ClearFocusLine();
    area->update();
    grid.AdjustLayout();
}

// Follows a column drag. Inside the heading it keeps m_DropPos, the position to insert before,
// from 0 up to the column count. Past the left or right edge it scrolls instead.
void CTableGridColHeader::moveColumn(const QPoint& point)
{
    CTableGridSheetInfo& s = *m_Sheet;
    auto* area = static_cast<CTableGridArea*>(m_Grid->GetCellArea());
    if (point.x() < 0 || point.x() > s.m_AreaWidth) {
        if (!area->GetFocusLine().isNull())
            area->SetFocusLine(QRect());
        m_ScrollKind = point.x() < 0 ? 0 : 1;
        // A running timer already keeps the scroll going; a step on each mouse move would tie the
        // speed to the pointer's jitter.
        if (!m_ScrollTimer->isActive())
            autoScroll();
        return;
    }
    m_ScrollTimer->stop();
    int column = -1;
    int row = -1;
    QRect rect;
    // The height is clamped into the heading, so the drag goes on when the pointer strays above or
    // below it. The inner max keeps the upper limit from falling below 0, which std::clamp does
    // not allow.
    if (HitTest(QPoint(point.x(), std::clamp(point.y(), 0, std::max(0, s.m_TopHeadingHeight - 1))), column, row,
                rect) != 0)
        return;
    // The column under the pointer, not a joined block's origin.
    int under = -1;
    int underX = 0;
    int underWidth = 0;
    headingWalkCols(s, [&](int c, int x, int width) {
        if (point.x() >= x && point.x() < x + width) {
            under = c;
            underX = x;
            underWidth = width;
            return false;
        }
        return true;
    });
    // Until the pointer first reaches another column nothing is marked, so a click with a slight
    // movement does not turn into a move. After that the column's own place counts as well.
    if (under < 0 || (under == m_DragCol && m_DropPos < 0))
        return;
    int drop = under;
    int marker = underX;
    // The nearer side decides. Over a column from 100 to 180, a pointer at 150 drops after it with
    // the marker at 180, and one at 130 drops before it with the marker at 100.
    if (point.x() > underX + underWidth / 2) {
        drop = under + 1;
        marker = underX + underWidth;
    }
    drop = std::min(drop, s.m_ColCount);
    const bool first = m_DropPos < 0;
    m_DropPos = drop;
    // Repainted once at the first drop position, from when drawsSelected shows the dragged column
    // as selected.
    if (first)
        update();
    area->SetFocusLine(QRect(marker - 1, 0, 2, s.m_AreaHeight));
}

int CTableGridColHeader::drawsSelected(int column) const
{
    return column == m_DragCol && m_DropPos >= 0 ? 1 : 0;
}

// One column per drag-scroll delay while the pointer stays past the edge.
void CTableGridColHeader::autoScroll()
{
    // Without a dragged column the timer is not started again, which ends the scrolling.
    if (m_DragCol < 0)
        return;
    m_Grid->MoveLeftCol(m_ScrollKind);
    // The lower limit of 1 matters for the cast: a negative delay would turn into a huge unsigned
    // one.
    m_ScrollTimer->start(static_cast<std::uint32_t>(std::max(1, m_Sheet->m_DragScrollDelay)));
}

void CTableGridColHeader::dropColumn()
{
    CTableGridSheetInfo& s = *m_Sheet;
    CTableGrid& grid = *m_Grid;
    m_ScrollTimer->stop();
    if (m_DragCol >= 0 && s.m_ColSwapping != 0) {
        int target = m_DropPos;
        // m_DropPos still counts the dragged column itself. Column 2 dropped before column 5 ends
        // up at 4 once it is taken out, and that is the index the hooks get, while MoveColumnTo
        // gets m_DropPos.
        if (target >= 0 && m_DragCol < target)
            --target;
        if (grid.OnCanMoveCol(m_DragCol, target) != 0) {
            grid.MoveColumnTo(m_DragCol, m_DropPos, 1);
            grid.OnColMoved(m_DragCol, target);
            if (m_DropPos >= 0) {
                m_DropPos = -1;
                grid.RedrawAll();
            } else {
                update();
            }
        } else {
            m_DropPos = -1;
            grid.RedrawAll();
        }
    }
    // Reset whatever the outcome, or a later move with the button down would go on dragging this
    // column.
    m_DragCol = -1;
    m_DropPos = -1;
    static_cast<CTableGridArea*>(grid.GetCellArea())->ClearFocusLine();
}

// --- side heading ---

CTableGridRowHeader::CTableGridRowHeader(QWidget* parent) : CTableGridHeading(parent, GRIDSECTION_SIDEHEADING)
{
    // A paint covers the whole heading, so a scroll moves the pixels shown
    // and repaints only the rows it uncovers.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

// Brings the heading up to date after a scroll or a change of the current row by moving the pixels
// shown and repainting little else.
void CTableGridRowHeader::Update()
{
    const CTableGridSheetInfo& s = *m_Sheet;
    CTableGrid& grid = *m_Grid;
    if (s.m_TopRow == s.m_PrevTopRow && s.m_CurrentRow == s.m_PrevCurrentRow)
        return;
    if (s.m_TopRow != s.m_PrevTopRow) {
        // The rows between the old and the new top row, in pixels.
        const int low = std::min(s.m_TopRow, s.m_PrevTopRow);
        const int high = std::max(s.m_TopRow, s.m_PrevTopRow);
        long long moved = 0;
        // The sum stops once it exceeds the area's height, so a long jump does not measure the
        // rows in between. Nothing on screen could be reused then, and the whole heading is
        // repainted.
        for (int r = low; r < high && moved <= s.m_AreaHeight; ++r)
            moved += grid.GetRowHeight(r);
        if (moved > s.m_AreaHeight) {
            update();
            return;
        }
        // A higher top row moves the picture up: going from 10 to 12 with rows of 20 gives -40.
        const int dy = s.m_TopRow > s.m_PrevTopRow ? -static_cast<int>(moved) : static_cast<int>(moved);
        const int lockedHeight = s.m_LockedRowsHeight;
        // The locked rows at the top stay where they are and are left out of the scroll.
        scroll(0, dy, QRect(0, lockedHeight, width(), std::max(0, height() - lockedHeight)));
    }
    // The rows that lost and gained the current cell are repainted. An index outside the sheet, as
    // with no current cell, is skipped.
    for (int row : {s.m_PrevCurrentRow, s.m_CurrentRow}) {
        if (row < 0 || row >= s.m_RowCount)
            continue;
        const int top = grid.rowY(row);
        update(QRect(0, top, width(), grid.GetRowHeight(row)));
    }
}

// Sets the outermost column so that the columns together fill the heading's width.
int CTableGridRowHeader::FitHeadingCols()
{
    const std::vector<int>& widths = m_Sheet->m_SideHeadingWidths;
    const int m = static_cast<int>(widths.size());
    m_Grid->SetSideHeadingColWidth(-m, headingStackFill(widths, m_Sheet->m_SideHeadingWidth));
    Refresh();
    return 0;
}

int CTableGridRowHeader::GetHeadingColWidth(int column) const
{
    return headingStackSize(m_Sheet->m_SideHeadingWidths, column);
}

// Heading columns stack leftward from the heading's right edge, column -1
// first.
int CTableGridRowHeader::colRight(int column) const
{
    return headingStackEdge(m_Sheet->m_SideHeadingWidths, m_Sheet->m_SideHeadingWidth, column);
}

// The top heading's rule with the axes swapped: column and row move to a joined block's origin,
// and a block is cut off at column -1, before the cells begin.
int CTableGridRowHeader::GetHeadingCellRect(int& column, int& row, QRect& rect)
{
    const CTableGridSheetInfo& s = *m_Sheet;
    const int m = static_cast<int>(s.m_SideHeadingWidths.size());
    if (column >= 0 || column < -m || row < 0 || row >= s.m_RowCount)
        return 1;
    int lastCol = column;
    int lastRow = row;
    if (s.m_Joins != 0)
        headingJoinedBlock(*m_Grid, column, row, lastCol, lastRow, -1, s.m_RowCount - 1);
    const int left = colRight(column) - GetHeadingColWidth(column);
    const int right = colRight(lastCol);
    const int top = m_Grid->rowY(row);
    const int bottom = m_Grid->rowY(lastRow) + m_Grid->GetRowHeight(lastRow);
    rect = QRect(left, top, right - left, bottom - top);
    return 0;
}

int CTableGridRowHeader::HitTest(const QPoint& point, int& column, int& row, QRect& rect)
{
    const CTableGridSheetInfo& s = *m_Sheet;
    column = -1;
    row = -1;
    if (point.x() < 0 || point.x() >= s.m_SideHeadingWidth)
        return 1;
    int found = -1;
    // Hidden rows are not visited, so they cannot be hit.
    headingWalkRows(*m_Grid, s, [&](int r, int y, int height) {
        if (point.y() >= y && point.y() < y + height) {
            found = r;
            return false;
        }
        return true;
    });
    const int foundCol = headingStackAt(s.m_SideHeadingWidths, s.m_SideHeadingWidth, point.x());
    if (found < 0 || foundCol == 0)
        return 1;
    column = foundCol;
    row = found;
    return GetHeadingCellRect(column, row, rect);
}

void CTableGridRowHeader::paintEvent(QPaintEvent*)
{
    CTableGridSheetInfo& s = *m_Sheet;
    CTableGrid& grid = *m_Grid;
    const int m = static_cast<int>(s.m_SideHeadingWidths.size());
    m_RedrawList.AddRange(-m, 0, 0, s.m_RowCount);
    QPainter painter(this);
    mirror().Apply(painter);
    grid.OnPrepareDC(&painter, nullptr, GRIDSECTION_SIDEHEADING);
    if (s.m_DefaultFont != nullptr)
        painter.setFont(*s.m_DefaultFont);
    int bottom = 0;
    headingWalkRows(grid, s, [&](int r, int y, int height) {
        // bottom ends as the lower end of the last row drawn, and m_LastRow as its index, even if
        // that row is partly cut off.
        bottom = y + height;
        m_LastRow = r;
        for (int c = -m; c <= -1; ++c)
            drawCell(painter, c, r);
        return true;
    });
    const QColor back = FromColorRef(grid.OnGetBackColor(GRIDSECTION_SIDEHEADING));
    // Qt does not erase an opaque widget before painting, so the space below the rows has to be
    // filled here.
    if (bottom < s.m_AreaHeight)
        painter.fillRect(QRect(0, bottom, s.m_SideHeadingWidth, s.m_AreaHeight - bottom), back);
    // Heading columns narrower than the heading leave a strip on the left.
    const int leftmost = m > 0 ? colRight(-m) - GetHeadingColWidth(-m) : s.m_SideHeadingWidth;
    if (leftmost > 0)
        painter.fillRect(QRect(0, 0, leftmost, bottom), back);
    m_RedrawList.Clear();
}

// Here the heading's own column borders come before the row borders, the reverse of the top
// heading. Mode 0 still means a width and mode 1 a height.
void CTableGridRowHeader::testHot(const QPoint& point)
{
    CTableGridSheetInfo& s = *m_Sheet;
    CTableGrid& grid = *m_Grid;
    m_Hot = 0;
    if (s.m_UserSizing > 0) {
        const int c = headingStackBorderAt(s.m_SideHeadingWidths, s.m_SideHeadingWidth, point.x());
        if (c != 0 && grid.OnAllowSideHeadingResize() != 0) {
            m_Hot = 1;
            m_SizingMode = 0;
            m_SizingIndex = -c - 1;
        }
        if (m_Hot == 0) {
            int hotRow = -1;
            headingWalkRows(grid, s, [&](int r, int y, int height) {
                // The first border near the pointer wins; the walk ends at the visit after it.
                if (hotRow >= 0)
                    return false;
                if (headingNearBorder(point.y(), y + height)) {
                    hotRow = r;
                    // A hidden row below owns the border.
                    if (r + 1 < s.m_RowCount && grid.GetRowHeight(r + 1) == 0)
                        hotRow = r + 1;
                }
                return true;
            });
            if (hotRow >= 0 && grid.OnAllowRowResize(hotRow) != 0) {
                m_Hot = 1;
                m_SizingMode = 1;
                m_SizingIndex = hotRow;
                // With uniform heights a border's position depends on all rows above it, so their
                // number is kept. With a default height of 20, a border caught at 100 gives 5.
                if (s.m_UniformRowHeight != 0 && s.m_DefaultRowHeight != 0)
                    m_Divisor = point.y() / s.m_DefaultRowHeight;
            }
        }
    }
    setHotCursor();
}

void CTableGridRowHeader::mousePressEvent(QMouseEvent* event)
{
    CTableGridSheetInfo& s = *m_Sheet;
    CTableGrid& grid = *m_Grid;
    const QPoint point = mirror().ToLogical(event->position().toPoint());
    if (beginPress(event)) {
        // The index is a position in m_SideHeadingWidths in mode 0 and a grid row in mode 1.
        m_StartSize =
            m_SizingMode == 0 ? s.m_SideHeadingWidths[m_SizingIndex] : grid.GetRowHeight(m_SizingIndex);
        m_StartHeadingSize = s.m_SideHeadingWidth;
        return;
    }
    int column = -1;
    int row = -1;
    QRect rect;
    CTableCellType* type = cellAt(point, column, row, rect);
    if (event->button() == Qt::LeftButton && type != nullptr) {
        const int handled = type->OnLeftButton(column, row, 1, rect, point);
        grid.OnSideHeadingClick(column, row, 1, rect, point, handled);
    } else if (event->button() == Qt::RightButton) {
        if (type != nullptr) {
            const int handled = type->OnRightButton(column, row, 1, rect, point);
            grid.OnSideHeadingRightClick(column, row, 1, rect, point, handled);
        }
        if (s.m_MenuEnabled != 0)
            grid.ShowPopupMenu(column, row, event->globalPosition().toPoint(), GRIDSECTION_SIDEHEADING);
    }
}

void CTableGridRowHeader::mouseReleaseEvent(QMouseEvent* event)
{
    CTableGrid& grid = *m_Grid;
    const QPoint point = mirror().ToLogical(event->position().toPoint());
    // Ending a border drag is not a click, so the cell hooks are left out.
    if (event->button() == Qt::LeftButton && m_Sizing != 0) {
        endBorderDrag();
        return;
    }
    int column = -1;
    int row = -1;
    QRect rect;
    CTableCellType* type = cellAt(point, column, row, rect);
    if (type == nullptr)
        return;
    if (event->button() == Qt::LeftButton)
        grid.OnSideHeadingClick(column, row, 0, rect, point, type->OnLeftButton(column, row, 0, rect, point));
    else if (event->button() == Qt::RightButton)
        grid.OnSideHeadingRightClick(column, row, 0, rect, point, type->OnRightButton(column, row, 0, rect, point));
}

void CTableGridRowHeader::mouseDoubleClickEvent(QMouseEvent* event)
{
    CTableGrid& grid = *m_Grid;
    const QPoint point = mirror().ToLogical(event->position().toPoint());
    // On a hot border a double click does nothing here, as rows have no fit to content.
    if (event->button() != Qt::LeftButton || m_Hot != 0)
        return;
    int column = -1;
    int row = -1;
    QRect rect;
    CTableCellType* type = cellAt(point, column, row, rect);
    if (type == nullptr)
        return;
    const int handled = type->OnDoubleClick(column, row, rect, point);
    grid.OnSideHeadingDoubleClick(column, row, rect, point, handled);
}

void CTableGridRowHeader::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint point = mirror().ToLogical(event->position().toPoint());
    if (m_Sizing != 0)
        dragBorder(point);
    else if ((event->buttons() & Qt::LeftButton) == 0)
        testHot(point);
}

// Applies the pointer's position to the row or heading column picked by testHot; mousePressEvent
// must have recorded the start values.
void CTableGridRowHeader::dragBorder(const QPoint& point)
{
    CTableGridSheetInfo& s = *m_Sheet;
    CTableGrid& grid = *m_Grid;
    if (m_SizingMode == 1) {
        const int row = m_SizingIndex;
        int height = 0;
        // Uniform rows share the distance from the top: with m_Divisor at 5, a pointer at 150
        // makes each row 30 high. A border within the first row takes the pointer's position as it
        // is. Otherwise the row grows by the distance dragged.
        if (s.m_UniformRowHeight != 0)
            height = m_Divisor < 1 ? point.y() : std::max(1, point.y()) / m_Divisor;
        else
            height = point.y() + m_StartSize - m_StartPos;
        height = std::max(0, height);
        for (int c = s.m_LeftCol; c < s.m_RightCol; ++c)
            grid.GetCellTypeAt(c, row)->OnRowHeightChanging(c, row, height);
        grid.OnRowResizing(row, height);
        grid.SetRowHeight(row, height);
        if (s.m_UserSizing == 1) {
            FitHeadingCols();
            static_cast<CTableGridArea*>(grid.GetCellArea())
                ->SetFocusLine(QRect(0, point.y() - 1, s.m_AreaWidth, 2));
        } else {
            grid.RedrawAll();
        }
        return;
    }
    // The column and the whole heading change by the same distance, so the other columns keep
    // their widths.
    s.m_SideHeadingWidths[m_SizingIndex] = std::max(0, point.x() + m_StartSize - m_StartPos);
    int width = std::max(0, point.x() + m_StartHeadingSize - m_StartPos);
    grid.OnSideHeadingResizing(width);
    s.m_SideHeadingWidth = width;
    grid.AdjustLayout();
}

// Ends the drag by passing the final size to the hooks. For a row the types of the columns in view
// come first, then the grid's hook, and then the height is set.
void CTableGridRowHeader::endBorderDrag()
{
    CTableGridSheetInfo& s = *m_Sheet;
    CTableGrid& grid = *m_Grid;
    m_Sizing = 0;
    if (m_SizingMode == 1) {
        const int row = m_SizingIndex;
        int height = grid.GetRowHeight(row);
        for (int c = s.m_LeftCol; c < s.m_RightCol; ++c)
            grid.GetCellTypeAt(c, row)->OnRowHeightChanged(c, row, height);
        grid.OnRowResized(row, height);
        grid.SetRowHeight(row, height);
    } else {
        int width = s.m_SideHeadingWidth;
        grid.OnSideHeadingResized(width);
    }
    static_cast<CTableGridArea*>(grid.GetCellArea())->ClearFocusLine();
    grid.AdjustLayout();
}

// --- corner ---

CTableGridCorner::CTableGridCorner(QWidget* parent) : QWidget(parent)
{
    setMouseTracking(true);
}

void CTableGridCorner::Refresh()
{
    update();
}

CTableGridMirror CTableGridCorner::mirror() const
{
    return m_Grid->MirrorOf(*this);
}

// The corner in its own coordinates, as handed to the click hooks: the size comes from the sheet's
// layout, and the origin is 0, 0.
QRect CTableGridCorner::cornerRect() const
{
    return QRect(QPoint(0, 0), m_Sheet->m_Rects[GRIDRECT_CORNER].size());
}

void CTableGridCorner::paintEvent(QPaintEvent*)
{
    CTableGridSheetInfo& s = *m_Sheet;
    CTableGrid& grid = *m_Grid;
    if (s.m_DrawingEnabled == 0)
        return;
    QPainter painter(this);
    mirror().Apply(painter);
    grid.OnPrepareDC(&painter, nullptr, GRIDSECTION_CORNER);
    CTableCell cell;
    // The corner is the grid cell -1, -1, drawn through its type like the other heading cells.
    grid.GetCell(-1, -1, cell);
    painter.save();
    if (s.m_DefaultFont != nullptr)
        painter.setFont(*s.m_DefaultFont);
    headingCellType(grid, cell)->OnDraw(painter, rect(), -1, -1, cell, 0, 0);
    painter.restore();
}

// The last three pixels on the right size the side heading and the last three at the bottom the
// top heading: in a corner 40 wide, x from 37 to 39. Where both strips meet, the right one takes
// the point.
void CTableGridCorner::testHot(const QPoint& point)
{
    CTableGridSheetInfo& s = *m_Sheet;
    CTableGrid& grid = *m_Grid;
    m_Hot = 0;
    m_WidthZone = 0;
    m_HeightZone = 0;
    if (point.x() > width() - 4) {
        if (grid.OnAllowSideHeadingResize() != 0)
            m_WidthZone = 1;
    } else if (point.y() > height() - 4) {
        if (grid.OnAllowTopHeadingResize() != 0)
            m_HeightZone = 1;
    }
    m_Hot = m_WidthZone | m_HeightZone;
    if (m_WidthZone != 0 && m_HeightZone != 0)
        setCursor(Qt::SizeFDiagCursor);
    else if (m_WidthZone != 0)
        setCursor(s.m_SizeWECursor);
    else if (m_HeightZone != 0)
        setCursor(s.m_SizeNSCursor);
    else
        setCursor(s.m_ArrowCursor);
}

void CTableGridCorner::mousePressEvent(QMouseEvent* event)
{
    CTableGridSheetInfo& s = *m_Sheet;
    CTableGrid& grid = *m_Grid;
    const QPoint point = mirror().ToLogical(event->position().toPoint());
    QWidget* area = grid.GetCellArea();
    if (event->button() == Qt::LeftButton) {
        if (!area->hasFocus())
            area->setFocus(Qt::MouseFocusReason);
        // Tested again at the press itself, so the zones fit this point even if no move came
        // before it.
        testHot(point);
        if (m_Hot != 0) {
            m_Sizing = 1;
            // The last argument tells the hook whether the press took hold of a border.
            grid.OnCornerClick(1, cornerRect(), point, 1);
        } else {
            grid.OnCornerClick(1, cornerRect(), point, 0);
        }
    } else if (event->button() == Qt::RightButton) {
        grid.OnCornerRightClick(1, cornerRect(), point, 0);
        if (s.m_MenuEnabled != 0)
            grid.ShowPopupMenu(-1, -1, event->globalPosition().toPoint(), GRIDSECTION_CORNER);
    }
}

void CTableGridCorner::mouseReleaseEvent(QMouseEvent* event)
{
    CTableGrid& grid = *m_Grid;
    const QPoint point = mirror().ToLogical(event->position().toPoint());
    if (event->button() == Qt::RightButton) {
        grid.OnCornerRightClick(0, cornerRect(), point, 0);
        return;
    }
    if (event->button() != Qt::LeftButton)
        return;
    // A release without a drag is a plain click; after a drag the resized hook is called first and
    // then the click hook, marked with 1.
    if (m_Sizing == 0) {
        grid.OnCornerClick(0, cornerRect(), point, 0);
        return;
    }
    m_Sizing = 0;
    if (m_HeightZone != 0) {
        int height = m_Sheet->m_TopHeadingHeight;
        grid.OnTopHeadingResized(height);
    } else {
        int width = m_Sheet->m_SideHeadingWidth;
        grid.OnSideHeadingResized(width);
    }
    grid.OnCornerClick(0, cornerRect(), point, 1);
}

void CTableGridCorner::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_Grid->OnCornerDoubleClick(cornerRect(), mirror().ToLogical(event->position().toPoint()), 0);
}

void CTableGridCorner::mouseMoveEvent(QMouseEvent* event)
{
    CTableGrid& grid = *m_Grid;
    const QPoint point = mirror().ToLogical(event->position().toPoint());
    if (m_Sizing == 0) {
        if ((event->buttons() & Qt::LeftButton) == 0)
            testHot(point);
        return;
    }
    // The corner starts where both headings start, so the pointer's position is the new size
    // itself and no start values are needed.
    if (m_HeightZone != 0) {
        int height = std::max(0, point.y());
        grid.OnTopHeadingResizing(height);
        grid.SetTopHeadingHeight(height);
    } else if (m_WidthZone != 0) {
        int width = std::max(0, point.x());
        grid.OnSideHeadingResizing(width);
        grid.SetSideHeadingWidth(width);
    }
    // The new heading size moves the other parts of the grid, so the layout follows on each move.
    grid.AdjustLayout();
}

bool CTableGridCorner::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip && m_Sheet->m_CellHints != 0) {
        auto* help = static_cast<QHelpEvent*>(event);
        QString text;
        // There is a single cell here, so no last cell has to be remembered as in the headings.
        if (m_Grid->OnGetHint(-1, -1, GRIDSECTION_CORNER, text) == 1 && !text.isEmpty())
            QToolTip::showText(help->globalPos(), text, this);
        else
            QToolTip::hideText();
        return true;
    }
    if (event->type() == QEvent::QueryWhatsThis)
        return true;
    if (event->type() == QEvent::WhatsThis) {
        headingAskHelp(*m_Grid, -1, -1, GRIDSECTION_CORNER);
        return true;
    }
    return QWidget::event(event);
}

void CTableGridCorner::keyPressEvent(QKeyEvent* event)
{
    // Key 112 asks for the corner's help wherever the pointer is.
    if (TableGridKeyOf(*event) == 112)
        headingAskHelp(*m_Grid, -1, -1, GRIDSECTION_CORNER);
    else
        QWidget::keyPressEvent(event);
}
