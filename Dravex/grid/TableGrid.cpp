/*
 * Builds the grid widget from child parts (cell area, headings, corner, scroll bars, tab strip,
 * hint, editors) and manages the sheets they show. m_Sheet points at the current sheet and the
 * parts hold the same pointer, so a change of m_Sheet has to be followed by pointPartsAtSheet.
 * CreateGrid or AttachToDialogItem gives the grid its place and sets m_Created; until then
 * AdjustLayout computes rectangles but places no part. Most setters here change a sheet field and
 * run AdjustLayout, which ends in refreshParts. That repaint is held back while m_UpdatesAllowed
 * or the sheet's m_DrawingEnabled is 0.
 */
#include "TableGrid.h"

#include "ColorRef.h"
#include "TableGridFindDialog.h"
#include "TableGridFont.h"
#include "TableGridPaletteColors.h"
#include "TableGridParts.h"
#include "TableGridPrinter.h"

#include "plat/ui/ControlId.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QLayout>
#include <QMenu>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>

#include <algorithm>
#include <cmath>

// The parts must exist before the first sheet, because setUpSheet hands the sheet m_Edit and
// m_MaskedEdit. On this first call SetSheetCount selects nothing, so the constructor itself takes
// sheet 0 as current and points the parts at it.
CTableGrid::CTableGrid(QWidget* parent)
    : QWidget(parent)
    , m_Window([this](plat::Message& message) { windowProc(message); })
{
    // One provider for every grid: it holds nothing but reads the palette,
    // so no grid's end takes the colours from another.
    static const CTableGridPaletteColors colors;
    SetTableGridColors(&colors);
    m_Menu = new QMenu(this);
    m_Printer = std::make_unique<CTableGridPrinter>();
    connect(m_Menu, &QMenu::triggered, this, [this](QAction* action) { menuChosen(action); });
    createParts();
    recreatePens();
    SetSheetCount(1);
    m_CurrentSheetIndex = 0;
    m_Sheet = m_Sheets[0].get();
    pointPartsAtSheet();
    // The order matters: RemoveCellType treats indexes 0 to 3 as these four members, and
    // GetCellType answers index 0 with the normal type.
    for (CTableCellType* type : std::initializer_list<CTableCellType*>{&m_NormalType, &m_DropListType,
                                                                       &m_CheckBoxType, &m_SideArrowsType})
        AddCellType(type);
    m_UpdatesAllowed = 1;
}

void CTableGrid::windowProc(plat::Message& message)
{
    // wParam carries the cell type's index and lParam the value for its OnMessage. GetCellType
    // falls back to the normal type, so an index without a type needs no check here.
    if (message.message == 0x464)
        GetCellType(static_cast<int>(message.wParam))->OnMessage(static_cast<std::intptr_t>(message.lParam));
}

CTableGrid::~CTableGrid()
{
    // The parts and the find dialog call the grid, and Qt deletes them only
    // after the grid's own members: a part holding the focus would tell a
    // half-destroyed grid that it lost it. Both happen here, while the grid
    // is whole.
    delete m_FindDialog;
    if (QWidget* focused = QApplication::focusWidget(); focused && isAncestorOf(focused))
        focused->clearFocus();
    ClearAllFonts();
    ClearAllBitmaps();
}

void CTableGrid::createParts()
{
    // The parts exist from construction, hidden until the grid is a window,
    // so that a derived grid may reach them in its set-up.
    m_Area = new CTableGridArea(this);
    m_TopHeading = new CTableGridColHeader(this);
    m_SideHeading = new CTableGridRowHeader(this);
    m_VScroll = new CTableGridVScrollBar(this);
    m_HScroll = new CTableGridHScrollBar(this);
    m_Corner = new CTableGridCorner(this);
    m_Tabs = new CTableGridTabs(this);
    m_Hint = new CTableGridHint(this);
    m_Edit = new CTableEdit(this);
    m_MaskedEdit = new CTableMaskedEdit(this);
    plat::ui::setControlId(m_Area, IDC_GRID_AREA);
    plat::ui::setControlId(m_TopHeading, IDC_GRID_TOPHEADING);
    plat::ui::setControlId(m_SideHeading, IDC_GRID_SIDEHEADING);
    plat::ui::setControlId(m_Corner, IDC_GRID_CORNER);
    plat::ui::setControlId(m_Tabs, IDC_GRID_TABS);
    plat::ui::setControlId(m_VScroll, IDC_GRID_VSCROLL);
    plat::ui::setControlId(m_HScroll, IDC_GRID_HSCROLL);
    plat::ui::setControlId(m_Edit, IDC_GRID_EDIT);
    plat::ui::setControlId(m_MaskedEdit, IDC_GRID_MASKEDEDIT);
    m_Area->setFocusPolicy(Qt::StrongFocus);
    m_Hint->hide();
    m_Edit->hide();
    m_MaskedEdit->hide();
    setFocusPolicy(Qt::TabFocus);
    // Focus given to the grid itself goes on to the cell area, so tabbing into the grid lands
    // where keys are handled.
    setFocusProxy(m_Area);
    // The grid's direction is its own: a right-to-left parent switches it
    // on creation, as SetRightToLeft would, never only half the parts.
    setLayoutDirection(Qt::LeftToRight);
}

// Each part keeps its own sheet pointer, and so does the printer. The two editors are not in the
// list: sheets refer to them through setUpSheet instead.
void CTableGrid::pointPartsAtSheet()
{
    for (CTableGridPart* part : std::initializer_list<CTableGridPart*>{
             m_Area, m_TopHeading, m_SideHeading, m_Corner, m_Tabs, m_VScroll, m_HScroll, m_Hint})
        part->SetGrid(this, m_Sheet);
    m_Printer->SetGrid(this, m_Sheet);
}

// The pens hold copies of the system colours, so changeEvent calls this again when the palette
// changes.
void CTableGrid::recreatePens()
{
    m_HighlightPen = QPen(FromColorRef(GetTableGridSysColor(COLOR_BTNHIGHLIGHT)), 1, Qt::SolidLine);
    m_ShadowPen = QPen(FromColorRef(GetTableGridSysColor(COLOR_BTNSHADOW)), 1, Qt::SolidLine);
}

QWidget* CTableGrid::GetCellArea() const { return m_Area; }
QWidget* CTableGrid::GetTopHeading() const { return m_TopHeading; }
QWidget* CTableGrid::GetSideHeading() const { return m_SideHeading; }
QWidget* CTableGrid::GetCorner() const { return m_Corner; }
QWidget* CTableGrid::GetTabs() const { return m_Tabs; }
QWidget* CTableGrid::GetVScrollBar() const { return m_VScroll; }
QWidget* CTableGrid::GetHScrollBar() const { return m_HScroll; }
QWidget* CTableGrid::GetHintWindow() const { return m_Hint; }

// --- creation ---

int CTableGrid::CreateGrid(const QRect& rect, QWidget* parent, int id)
{
    // Qt hides a widget when its parent is set, hence the show() further down. m_Created is set
    // before that, so that a resize arriving with show() already places the parts.
    setParent(parent);
    setGeometry(rect);
    plat::ui::setControlId(this, id);
    m_Created = true;
    show();
    // The parent's direction is taken over before the OnPrepare hooks run, so they already see the
    // final direction.
    if (parent != nullptr && parent->layoutDirection() == Qt::RightToLeft)
        SetRightToLeft(1);
    OnPrepareGrid();
    OnCreated();
    OnPrepareSheet(0);
    // Turns drawing on even if a hook switched it off with EnableUpdate(0); otherwise the
    // AdjustLayout below would place no part.
    m_Sheet->m_DrawingEnabled = 1;
    AdjustLayout();
    return 1;
}

int CTableGrid::AttachToDialogItem(QWidget* dialog, int id)
{
    // Without a dialog or a control of that id the call returns 0 and leaves the grid as it was.
    QWidget* item = dialog != nullptr ? plat::ui::findControl(dialog, id) : nullptr;
    if (item == nullptr)
        return 0;
    QWidget* parent = item->parentWidget();
    setParent(parent);
    setGeometry(item->geometry());
    // replaceWidget hands back the old layout item, which the caller must delete; it is null when
    // the control is not in that layout, and deleting null does nothing.
    if (parent != nullptr && parent->layout() != nullptr)
        delete parent->layout()->replaceWidget(item, this);
    stackUnder(item);
    // The placeholder lives on until the event loop runs deleteLater. Its id is cleared so that a
    // lookup in the meantime finds the grid and not the placeholder.
    plat::ui::setControlId(item, 0);
    plat::ui::setControlId(this, id);
    const bool rightToLeft = item->layoutDirection() == Qt::RightToLeft;
    // The placeholder goes the way a subclassed control's old window does.
    item->hide();
    item->deleteLater();

    TableGridLogFont logFont = TableGridLogFontOf(dialog->font());
    const auto add = [this](const TableGridLogFont& f) {
        const auto& n = f.numbers;
        return AddFont(n[0], n[1], n[2], n[3], n[4], n[5], n[6], n[7], n[8], n[9], n[10], n[11], n[12], f.face);
    };
    SetDefaultFont(add(logFont));
    // The fifth number is the weight, as in a LOGFONT, so the headings get a bolder cut of the
    // dialog's font: 400 becomes 600.
    logFont.numbers[4] += 200;
    m_Sheet->m_HeadingDefaultCell.SetFont(GetFont(add(logFont)));

    m_Created = true;
    show();
    if (rightToLeft)
        SetRightToLeft(1);
    // The hooks run as in CreateGrid, except that OnCreated is not called on this path.
    OnPrepareGrid();
    OnPrepareSheet(0);
    m_Sheet->m_DrawingEnabled = 1;
    AdjustLayout();
    return 1;
}

// --- sheets ---

void CTableGrid::setUpSheet(CTableGridSheetInfo& sheet)
{
    // Each sheet has its own selection and data source, but all start with the same two editor
    // widgets. SetEditControl and SetMaskedEditControl change this for the current sheet alone.
    sheet.m_Selection->SetGrid(this);
    sheet.m_OwnDataSource.SetGrid(this);
    sheet.m_Editor = m_Edit;
    sheet.m_MaskedEditor = m_MaskedEdit;
}

int CTableGrid::SetSheetCount(int count)
{
    if (count < 1 || count > 1024)
        return 1;
    const int oldCount = GetSheetCount();
    const int tabWidth = m_Sheet != nullptr ? m_Sheet->m_TabWidth : 0;
    // With five sheets, the last one current, a count of 3 passes the tab width on to sheet 2,
    // which is selected at the end.
    if (count < oldCount && m_CurrentSheetIndex >= count) {
        // The current sheet goes: the last one kept takes its place.
        m_Sheets[count - 1]->m_TabWidth = tabWidth;
    }
    // Stays null when the current sheet is about to be dropped, and on the constructor's call. The
    // sheets are held by pointer, so growing the vector leaves this address valid.
    CTableGridSheetInfo* previous = m_CurrentSheetIndex < count ? m_Sheet : nullptr;
    if (count < oldCount)
        m_Sheets.resize(count);
    if (previous == nullptr && oldCount > 0)
        m_Sheet = m_Sheets[count - 1].get();
    for (int i = oldCount; i < count; ++i) {
        m_Sheets.push_back(std::make_unique<CTableGridSheetInfo>());
        CTableGridSheetInfo& sheet = *m_Sheets.back();
        setUpSheet(sheet);
        // Each new sheet is made current while OnPrepareSheet runs, so the setters called there
        // work on it. m_CurrentSheetIndex is not moved along; the sheet shown before is put back
        // after the loop.
        m_Sheet = &sheet;
        pointPartsAtSheet();
        OnPrepareSheet(i);
        sheet.m_DrawingEnabled = 1;
    }
    if (previous != nullptr) {
        m_Sheet = previous;
        pointPartsAtSheet();
    } else if (oldCount > 0) {
        SelectSheet(count - 1, 1);
    }
    return 0;
}

int CTableGrid::SelectSheet(int index, int redraw)
{
    // An index out of range returns 1 and changes nothing; 0 means the sheet was selected.
    if (index < 0 || index >= GetSheetCount())
        return 1;
    // With redraw 0 the layout is still done, but refreshParts does nothing. The earlier value is
    // restored rather than 1, so a caller that had already blocked updates keeps them blocked.
    const int updatesAllowed = m_UpdatesAllowed;
    if (redraw == 0)
        m_UpdatesAllowed = 0;
    // The focus moves before m_Sheet changes here, so code that runs on the focus change still
    // works with the sheet set until now.
    if (m_Created)
        m_Area->setFocus();
    const int tabWidth = m_Sheet->m_TabWidth;
    m_CurrentSheetIndex = index;
    m_Sheet = m_Sheets[index].get();
    pointPartsAtSheet();
    // The strip's width is carried from sheet to sheet, so its edge does not jump when another tab
    // is chosen.
    m_Sheet->m_TabWidth = tabWidth;
    AdjustLayout();
    m_UpdatesAllowed = updatesAllowed;
    return 0;
}

// --- layout ---

void CTableGrid::placePart(QWidget* part, const QRect& rect)
{
    // The layout is computed left to right and mirrored here. An empty rectangle hides the part,
    // which is how a scroll bar that is not needed or a heading of size 0 disappears.
    part->setGeometry(MirrorOf(*this).ToWindow(rect));
    part->setVisible(!rect.isEmpty());
}

// Decides which bars are needed, computes the part rectangles and, once the grid is created and
// drawing is on, places the parts. It returns the current sheet's index, not a success code. The
// bar and tab sizes are worked on in local copies, so the sizes set for the sheet survive a layout
// that hides or narrows those parts.
int CTableGrid::AdjustLayout()
{
    CTableGridSheetInfo& s = *m_Sheet;
    int v = s.m_VScrollWidth;
    int h = s.m_HScrollHeight;
    int t = s.m_TabWidth;
    const int w = width();
    const int ht = height();
    int roomCols = w - s.m_SideHeadingWidth;
    int roomRows = ht - s.m_TopHeadingHeight;
    int sumWidths = 0;
    // Adding stops once the room is exceeded, which keeps large sheets cheap. The room can only
    // shrink below, so a sum that was cut short still counts as too wide.
    for (int c = 0; c < s.m_ColCount && sumWidths <= roomCols; ++c)
        sumWidths += s.m_Cols[c].width;
    int sumHeights = 0;
    for (int r = 0; r < s.m_RowCount && sumHeights <= roomRows; ++r)
        sumHeights += GetRowHeight(r);
    // One bar can force the other. At 500 x 300 with headings of 40 and 20 and bars of 17, the
    // room is 460 x 280. Columns of 470 need the horizontal bar, leaving 263 for rows; rows of 270
    // then no longer fit, so the vertical bar comes too and leaves 443 for columns.
    if (t > 0 || sumWidths > roomCols)
        roomRows -= h;
    if (sumHeights > roomRows)
        roomCols -= v;
    if (sumWidths <= roomCols && t <= 0)
        h = 0;
    if (sumHeights <= roomRows)
        v = 0;
    // When the columns fit, the strip takes the whole width and 6 more, which leaves the
    // horizontal bar an empty rectangle, so it is hidden. Otherwise the strip is capped to leave
    // the bar some room: with the numbers above at 443 - 17 = 426, so the bar runs from 426 to
    // 483.
    if (sumWidths <= roomCols && t > 0)
        t = w + 6;
    else if (t > 0 && t >= roomCols - v)
        t = roomCols - v;

    QRect& area = s.m_Rects[GRIDRECT_AREA];
    QRect& top = s.m_Rects[GRIDRECT_TOPHEADING];
    QRect& side = s.m_Rects[GRIDRECT_SIDEHEADING];
    QRect& corner = s.m_Rects[GRIDRECT_CORNER];
    QRect& vBar = s.m_Rects[GRIDRECT_VSCROLL];
    QRect& hBar = s.m_Rects[GRIDRECT_HSCROLL];
    QRect& tabs = s.m_Rects[GRIDRECT_TABS];
    const auto box = [](int left, int topEdge, int right, int bottom) {
        // QRect counts its corner points as inside, hence the - 1: edges 0 and 17 give a width of
        // 17, and equal edges give an empty rectangle.
        return QRect(QPoint(left, topEdge), QPoint(right - 1, bottom - 1));
    };
    vBar = box(w - v, 0, w, ht - h);
    hBar = box(t, ht - h, w - v, ht);
    tabs = box(0, ht - h, t, ht);
    top = box(s.m_SideHeadingWidth, 0, w - v, s.m_TopHeadingHeight);
    side = box(0, s.m_TopHeadingHeight, s.m_SideHeadingWidth, ht - h);
    corner = box(0, 0, s.m_SideHeadingWidth, s.m_TopHeadingHeight);
    area = box(s.m_SideHeadingWidth, s.m_TopHeadingHeight, top.left() + top.width(), side.top() + side.height());
    s.m_AreaWidth = area.width();
    s.m_AreaHeight = area.height();
    OnLayoutAdjusted(area, top, side, corner, vBar, hBar, tabs);

    if (s.m_DrawingEnabled != 0 && m_Created && m_TabStripSizing != 0) {
        // The strip's edge is being dragged: only the bar beside it moves.
        placePart(m_HScroll, hBar);
        placePart(m_Tabs, tabs);
        m_Tabs->Refresh();
        m_HScroll->Update();
    } else if (s.m_DrawingEnabled != 0 && m_Created) {
        placePart(m_Area, area);
        placePart(m_TopHeading, top);
        placePart(m_SideHeading, side);
        placePart(m_Corner, corner);
        placePart(m_VScroll, vBar);
        placePart(m_HScroll, hBar);
        placePart(m_Tabs, tabs);
        recomputeLastTopRow();
        // The last top row must be known first. The std::max keeps the upper bound from falling
        // below the lower, which std::clamp does not allow: with 2 locked rows and a last top row
        // of 0, both bounds become 2.
        s.m_TopRow = std::clamp(s.m_TopRow, s.m_LockedRows, std::max(s.m_LockedRows, s.m_LastTopRow));
        settleLastLeftCol();
        m_Area->MeasureView();
        refreshParts();
    }
    // The previous position is set level with the current one, so no scroll difference is left
    // over from before the layout.
    s.m_PrevTopRow = s.m_TopRow;
    s.m_PrevLeftCol = s.m_LeftCol;
    return m_CurrentSheetIndex;
}

void CTableGrid::refreshParts()
{
    if (m_UpdatesAllowed == 0 || m_Sheet->m_DrawingEnabled == 0)
        return;
    // Counts the refreshes that got past the check above, not the calls.
    ++m_RefreshCount;
    m_Area->update();
    m_Corner->update();
    m_VScroll->Update();
    m_HScroll->Update();
    m_Tabs->update();
    m_TopHeading->update();
    m_SideHeading->update();
}

int CTableGrid::RedrawAll()
{
    refreshParts();
    return 0;
}

// A negative column is tested first, so -1, -1 updates the side heading. A heading is updated
// whole, not just the one cell.
int CTableGrid::RedrawCell(int column, int row)
{
    if (column < 0)
        m_SideHeading->update();
    else if (row < 0)
        m_TopHeading->update();
    else
        m_Area->RedrawCell(column, row);
    return 0;
}

int CTableGrid::RedrawRow(int row)
{
    m_Area->RedrawRow(row);
    return 0;
}

int CTableGrid::RedrawCol(int column)
{
    m_Area->RedrawCol(column);
    return 0;
}

int CTableGrid::RedrawRange(int firstCol, int firstRow, int lastCol, int lastRow)
{
    m_Area->RedrawRange(firstCol, firstRow, lastCol, lastRow);
    return 0;
}

// Shares a new total out in proportion to the old sizes: 20 and 40 scaled to 90 become 30 and 60.
// The list must not be empty, because the branch for a zero total writes to its last entry.
void CTableGrid::scaleHeadings(std::vector<int>& sizes, int newTotal)
{
    int oldTotal = 0;
    for (int size : sizes)
        oldTotal += size;
    // A heading set to size 0 has all its sizes at 0, so showing it again comes through here: 0
    // and 0 with a new total of 20 become 0 and 20.
    if (oldTotal <= 0) {
        // Nothing to scale from: the outermost row or column takes it all.
        std::fill(sizes.begin(), sizes.end(), 0);
        sizes.back() = newTotal;
        return;
    }
    for (int& size : sizes)
        size = static_cast<int>(std::lround(static_cast<double>(size) * newTotal / oldTotal));
}

int CTableGrid::SetTopHeadingHeight(int height)
{
    if (height < 0 || height > 1024)
        return 1;
    // The single sizes are scaled along with the total, so the rows inside the heading keep their
    // proportions.
    scaleHeadings(m_Sheet->m_TopHeadingHeights, height);
    m_Sheet->m_TopHeadingHeight = height;
    AdjustLayout();
    return 0;
}

int CTableGrid::SetSideHeadingWidth(int width)
{
    if (width < 0 || width > 1024)
        return 1;
    scaleHeadings(m_Sheet->m_SideHeadingWidths, width);
    m_Sheet->m_SideHeadingWidth = width;
    AdjustLayout();
    return 0;
}

int CTableGrid::SetVScrollWidth(int width)
{
    if (width < 0 || width > 1024)
        return 1;
    m_Sheet->m_VScrollWidth = width;
    AdjustLayout();
    return 0;
}

int CTableGrid::SetHScrollHeight(int height)
{
    if (height < 0 || height > 1024)
        return 1;
    m_Sheet->m_HScrollHeight = height;
    AdjustLayout();
    return 0;
}

int CTableGrid::SetTabWidth(int width)
{
    // Takes effect at the next AdjustLayout, which this call does not start. A width of 0 or less
    // means no tab strip.
    m_Sheet->m_TabWidth = width;
    return 0;
}

int CTableGrid::EnableUpdate(int flag)
{
    m_Sheet->m_DrawingEnabled = flag != 0 ? 1 : 0;
    // Layouts done while drawing was off computed rectangles without moving the parts, so
    // switching it on has to lay out again.
    if (flag != 0)
        AdjustLayout();
    return 0;
}

int CTableGrid::SetRightToLeft(int flag)
{
    // Returns 1 when the direction is already the one asked for.
    if (m_RightToLeft == (flag != 0))
        return 1;
    // An open editor stays over its cell, wherever the cell goes.
    QWidget* editor = m_Editing != 0 && m_EditHolder != nullptr ? m_ActiveEditor : nullptr;
    // The editor's place is turned into left-to-right coordinates before m_RightToLeft changes,
    // because its window position still follows the old direction. It is turned back after the
    // layout, when its holder has its final size.
    const QRect editorRect = editor != nullptr ? MirrorOf(*m_EditHolder).ToLogical(editor->geometry()) : QRect();
    m_RightToLeft = flag != 0;
    // The parts mirror themselves through MirrorOf; Qt's own widgets among
    // them (the bars, a drop list) take the direction from the grid.
    setLayoutDirection(m_RightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
    // The strip places its bar as on a resize.
    QResizeEvent resize(m_Tabs->size(), m_Tabs->size());
    // sendEvent delivers at once and does not take ownership, so the event may live on the stack
    // and the strip is done before AdjustLayout runs.
    QCoreApplication::sendEvent(m_Tabs, &resize);
    AdjustLayout();
    if (editor != nullptr) {
        TableSetEditorMirrored(editor, m_RightToLeft);
        editor->setGeometry(MirrorOf(*m_EditHolder).ToWindow(editorRect));
    }
    for (QWidget* part : std::initializer_list<QWidget*>{m_Area, m_TopHeading, m_SideHeading, m_Corner, m_Tabs,
                                                         m_VScroll, m_HScroll, m_Hint, m_Edit, m_MaskedEdit})
        part->update();
    update();
    return 0;
}

void CTableGrid::resizeEvent(QResizeEvent*)
{
    // Qt repaints the parts that the layout resizes, so the refresh of every part is held back.
    // The layout itself still runs in full.
    const int updatesAllowed = m_UpdatesAllowed;
    m_UpdatesAllowed = 0;
    AdjustLayout();
    m_UpdatesAllowed = updatesAllowed;
}

void CTableGrid::paintEvent(QPaintEvent*)
{
    if (m_Sheet->m_DrawingEnabled == 0)
        return;
    // The box between the two bars belongs to no part.
    const QRect& vBar = m_Sheet->m_Rects[GRIDRECT_VSCROLL];
    const QRect& hBar = m_Sheet->m_Rects[GRIDRECT_HSCROLL];
    // With bars of 17 in a 500 x 300 grid this is 483 to 499 by 283 to 299. If either bar has no
    // thickness the box is empty and nothing is filled.
    const QRect box(QPoint(width() - vBar.width(), height() - hBar.height()), QPoint(width() - 1, height() - 1));
    if (!box.isEmpty()) {
        QPainter painter(this);
        painter.fillRect(MirrorOf(*this).ToWindow(box), FromColorRef(GetTableGridSysColor(COLOR_BTNFACE)));
    }
}

void CTableGrid::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ApplicationPaletteChange) {
        for (int i = 0; i < m_CellTypes.GetMaxCount(); ++i)
            if (auto* type = static_cast<CTableCellType*>(m_CellTypes.GetItem(i)))
                type->OnSystemColorChange();
        m_Sheet->m_HeadingDefaultCell.SetBackColor(GetTableGridSysColor(COLOR_BTNFACE));
        recreatePens();
    }
    QWidget::changeEvent(event);
}

void CTableGrid::focusInEvent(QFocusEvent*)
{
    m_Area->setFocus();
    m_Area->update();
}

// Swaps a part for another one, which the grid then owns as its child. The new part must be
// allocated with new and must not be the present member, which is deleted first. Null returns 1
// and keeps the old part.
template <class Part>
int CTableGrid::replacePart(Part*& member, Part* part, int id)
{
    if (part == nullptr)
        return 1;
    // Place and visibility are read before the old part is deleted. Visibility is applied after
    // setParent, because that call hides the new part.
    const QRect geometry = member->geometry();
    const bool visible = member->isVisible();
    delete member;
    member = part;
    part->setParent(this);
    plat::ui::setControlId(part, id);
    part->setGeometry(geometry);
    part->setVisible(visible);
    part->SetGrid(this, m_Sheet);
    return 0;
}

int CTableGrid::SetCellAreaWindow(CTableGridArea* area)
{
    const int result = replacePart(m_Area, area, IDC_GRID_AREA);
    // The focus proxy pointed at the deleted area, and the new one has not been given the policy
    // createParts sets, so both are set again.
    if (result == 0) {
        m_Area->setFocusPolicy(Qt::StrongFocus);
        setFocusProxy(m_Area);
    }
    return result;
}

int CTableGrid::SetTopHeadingWindow(CTableGridColHeader* heading)
{
    return replacePart(m_TopHeading, heading, IDC_GRID_TOPHEADING);
}

int CTableGrid::SetSideHeadingWindow(CTableGridRowHeader* heading)
{
    return replacePart(m_SideHeading, heading, IDC_GRID_SIDEHEADING);
}

int CTableGrid::SetTabsWindow(CTableGridTabs* tabs)
{
    return replacePart(m_Tabs, tabs, IDC_GRID_TABS);
}

int CTableGrid::SetVScrollBar(CTableGridVScrollBar* bar)
{
    return replacePart(m_VScroll, bar, IDC_GRID_VSCROLL);
}

int CTableGrid::SetHScrollBar(CTableGridHScrollBar* bar)
{
    return replacePart(m_HScroll, bar, IDC_GRID_HSCROLL);
}

int CTableGrid::SetEditControl(QWidget* editor)
{
    m_Sheet->m_Editor = editor;
    return 0;
}

int CTableGrid::SetMaskedEditControl(QWidget* editor)
{
    m_Sheet->m_MaskedEditor = editor;
    return 0;
}

int CTableGrid::SetSelectionObject(CTableGridSelection* selection)
{
    // Deletes the old selection and takes ownership of the new one, for the current sheet alone.
    m_Sheet->m_Selection.reset(selection);
    if (selection != nullptr)
        selection->SetGrid(this);
    return 0;
}

// The parts note the modifiers of every key and mouse event they take, so
// the selection reads the input being handled, not the keyboard's state now.
bool CTableGrid::IsShiftHeld() const
{
    return (m_InputModifiers & Qt::ShiftModifier) != 0;
}

bool CTableGrid::IsCtrlHeld() const
{
    return (m_InputModifiers & Qt::ControlModifier) != 0;
}

// --- cell types ---

int CTableGrid::AddCellType(CTableCellType* type)
{
    // Returns -1 for null or when the list refuses the type; otherwise the index that cells store
    // as their type. A type that may later go through RemoveCellType must be allocated with new,
    // as it is deleted there.
    if (type == nullptr)
        return -1;
    const int index = m_CellTypes.AddItem(type, 0);
    if (index < 0)
        return -1;
    type->SetGrid(this);
    type->SetID(index);
    return index;
}

int CTableGrid::RemoveCellType(int index)
{
    // The standard types are members: deleting one would free the grid.
    if (index >= 0 && index <= 3)
        return 1;
    delete static_cast<CTableCellType*>(m_CellTypes.GetItem(index));
    m_CellTypes.RemoveItem(index);
    return 0;
}

// Does not return null: index 0, a negative index and an empty slot all give the normal type, so
// callers use the result unchecked.
CTableCellType* CTableGrid::GetCellType(int index)
{
    if (index > 0)
        if (auto* type = static_cast<CTableCellType*>(m_CellTypes.GetItem(index)))
            return type;
    return &m_NormalType;
}

int CTableGrid::GetCellTypeIndex(CTableCellType* type) const
{
    return type != nullptr ? m_CellTypes.FindItem(type) : -1;
}

CTableCellType* CTableGrid::GetCellTypeAt(int column, int row)
{
    CTableCell cell;
    GetCell(column, row, cell);
    // A cell without the type property counts as type 0, the normal one, whatever its type field
    // holds.
    return GetCellType(cell.IsPropertySet(CELLPROP_CELLTYPE) ? cell.GetCellType() : 0);
}
