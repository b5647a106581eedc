/*
 * Holds the state that the grid and its parts share. The grid's setters write the fields directly,
 * and the scroll bars and the hint read them when they next update, scroll or paint. Current and
 * previous positions are kept side by side, so that a scroll bar can tell whether the view moved
 * and report both. Fonts, data sources of columns and editors are plain pointers that the sheet
 * does not delete.
 */
#pragma once
// One sheet of the grid: its dimensions, sizes, positions, settings, its own
// data source and its own selection. The grid's parts always work on the
// current sheet.

#include "TableCell.h"
#include "TableGridSelection.h"
#include "TableMemDataSource.h"

#include <QCursor>
#include <QFont>
#include <QPen>
#include <QRect>

#include <memory>
#include <vector>

class CTableDataSource;
class QWidget;

// The layout's rectangles, in the order the layout hook gets them.
enum : int {
    GRIDRECT_AREA = 0,
    GRIDRECT_TOPHEADING,
    GRIDRECT_SIDEHEADING,
    GRIDRECT_CORNER,
    GRIDRECT_VSCROLL,
    GRIDRECT_HSCROLL,
    GRIDRECT_TABS,
    // Sizes m_Rects, so it has to stay last.
    GRIDRECT_COUNT
};

struct TableGridColumn {
    int width = 75;
    // Not owned; SetDefaultDataSource overwrites it in the existing columns.
    CTableDataSource* dataSource = nullptr;
    std::unique_ptr<CTableCell> defaultCell;
    int dataSourceCol = 0;
};

class CTableGridSheetInfo {
public:
    CTableGridSheetInfo();
    ~CTableGridSheetInfo();
    // A copy's m_DataSource could still point at the m_OwnDataSource of the sheet it came from, so
    // copying is ruled out.
    CTableGridSheetInfo(const CTableGridSheetInfo&) = delete;
    CTableGridSheetInfo& operator=(const CTableGridSheetInfo&) = delete;

    int m_ColCount = 0;
    int m_CurrentCol = -1;
    int m_PrevCurrentCol = -1;
    int m_LeftCol = 0;
    int m_PrevLeftCol = 0;
    int m_LastLeftCol = 0;
    int m_DefaultColWidth = 75;
    int m_RightCol = 0;
    int m_DragCol = -1;
    std::vector<TableGridColumn> m_Cols;

    int m_RowCount = 0;
    int m_CurrentRow = -1;
    int m_PrevCurrentRow = -1;
    int m_TopRow = 0;
    int m_PrevTopRow = 0;
    // The highest row that can be on top; above 1000 the vertical bar changes to a scaled range.
    int m_LastTopRow = 0;
    std::vector<int> m_RowHeights;  // empty while the height is uniform
    int m_DefaultRowHeight = 20;
    int m_UniformRowHeight = 0;
    int m_BottomRow = 0;
    int m_DragRow = -1;

    std::vector<int> m_TopHeadingHeights{20};
    std::vector<int> m_SideHeadingWidths{25};
    CTableCell m_GridDefaultCell;
    CTableCell m_HeadingDefaultCell;
    int m_TopHeadingHeight = 20;
    int m_SideHeadingWidth = 40;
    int m_VScrollWidth = 0;
    int m_HScrollHeight = 0;
    int m_TabWidth = 0;
    int m_AreaWidth = 0;
    int m_AreaHeight = 0;
    QRect m_Rects[GRIDRECT_COUNT];

    int m_HighlightRow = 0;
    int m_MultiSelectMode = 0;
    int m_CurrentCellMode = 1;
    int m_BorderDepth = 1;
    // Starts at 0, so the scroll bars' Update and the hint's painting do nothing until it is set.
    int m_DrawingEnabled = 0;
    int m_MenuEnabled = 0;
    int m_CellHints = 0;
    int m_VScrollHints = 0;
    int m_HScrollHints = 0;
    int m_UserSizing = 1;
    int m_FitOnDoubleClick = 1;
    int m_Joins = 1;
    int m_ColSwapping = 0;
    int m_CellOverflow = 1;
    int m_GridLines = 1;
    int m_VScrollMode = 0;
    int m_HScrollMode = 0;
    int m_DragIntoLastCell = 1;
    int m_DragScrollAccel = 0;
    int m_DragScrollDelay = 200;
    int m_KeyScrollAccel = 0;
    int m_KeyScrollDelay = 0;
    int m_LockedCols = 0;
    int m_LockedRows = 0;
    int m_LockedColsWidth = 0;
    int m_LockedRowsHeight = 0;
    const QFont* m_DefaultFont = nullptr;
    int m_DataSourceIndex = 0;
    // The constructor points this at m_OwnDataSource, which matches index 0 above; the two change
    // together in SetDefaultDataSource.
    CTableDataSource* m_DataSource = nullptr;
    CTableMemDataSource m_OwnDataSource;
    int m_LastInputAction = 0;
    int m_LastInputFlags = 0;
    std::unique_ptr<CTableGridSelection> m_Selection;
    QCursor m_ArrowCursor{Qt::ArrowCursor};
    QCursor m_SizeWECursor{Qt::SizeHorCursor};
    QCursor m_SizeNSCursor{Qt::SizeVerCursor};
    QWidget* m_Editor = nullptr;
    QWidget* m_MaskedEditor = nullptr;
    int m_TextMargin = 4;
    QPen m_GridLinePen;
    int m_TrackingMode = 0;
    int m_CancelEditOnFocusLoss = 0;
    int m_HighlightRowToEdge = 1;
};
