#pragma once
// A spreadsheet-like grid window: cells through pluggable data sources, a
// top and a side heading of up to 64 rows and columns, a corner button, two
// scroll bars, a strip of sheet tabs and two in-cell editors, laid out by
// the grid itself (AdjustLayout) so that a derived grid may move any part.
// The grid keeps one or more sheets; the parts work on the current one.

#include "TableCellType.h"
#include "TableCellTypes.h"
#include "TableGridHost.h"
#include "TableGridMirror.h"
#include "TableGridPtrList.h"
#include "TableGridRedrawList.h"
#include "TableGridSheetInfo.h"

#include <QFont>
#include <QPixmap>
#include <QPen>
#include <QPointer>
#include <QString>
#include <QWidget>

#include "plat/ui/QtWindow.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class CTableGridArea;
class CTableGridColHeader;
class CTableGridRowHeader;
class CTableGridCorner;
class CTableGridTabs;
class CTableGridVScrollBar;
class CTableGridHScrollBar;
class CTableGridHint;
class QCursor;
class QAction;
class QDialog;
class QMenu;
class QMimeData;
class QPainter;
class CTableEdit;
class CTableMaskedEdit;
class CTableGridFindDialog;
class CTableGridPrinter;

// Sections, as the hooks get them.
enum : int {
    GRIDSECTION_AREA = 1,
    GRIDSECTION_TOPHEADING = 2,
    GRIDSECTION_SIDEHEADING = 3,
    GRIDSECTION_CORNER = 4,
    GRIDSECTION_HSCROLL = 5,
    GRIDSECTION_VSCROLL = 6,
    GRIDSECTION_TABS = 7,
};

// Control ids of the parts.
enum : int {
    IDC_GRID_AREA = 1,
    IDC_GRID_TOPHEADING = 2,
    IDC_GRID_SIDEHEADING = 3,
    IDC_GRID_CORNER = 4,
    IDC_GRID_TABS = 5,
    IDC_GRID_VSCROLL = 6,
    IDC_GRID_HSCROLL = 7,
    IDC_GRID_EDIT = 123,
    IDC_GRID_MASKEDEDIT = 124,
};

class CTableGrid : public QWidget, public ITableGridHost {
public:
    explicit CTableGrid(QWidget* parent = nullptr);
    ~CTableGrid() override;

    // --- creation ---
    // Answers 1; the rectangle is in the parent's coordinates.
    int CreateGrid(const QRect& rect, QWidget* parent, int id);
    // Takes the place of the dialog's control with that id; 0 when none.
    int AttachToDialogItem(QWidget* dialog, int id);

    // --- sheets ---
    int SetSheetCount(int count);
    int GetSheetCount() const { return static_cast<int>(m_Sheets.size()); }
    int GetCurrentSheet() const { return m_CurrentSheetIndex; }
    int SelectSheet(int index, int redraw);
    CTableGridSheetInfo* GetSheet() const { return m_Sheet; }

    // --- layout and drawing ---
    int AdjustLayout();
    int SetTopHeadingHeight(int height);
    int SetSideHeadingWidth(int width);
    int GetTopHeadingHeight() const { return m_Sheet->m_TopHeadingHeight; }
    int GetSideHeadingWidth() const { return m_Sheet->m_SideHeadingWidth; }
    int SetVScrollWidth(int width);
    int SetHScrollHeight(int height);
    int GetVScrollWidth() const { return m_Sheet->m_VScrollWidth; }
    int GetHScrollHeight() const { return m_Sheet->m_HScrollHeight; }
    int SetTabWidth(int width);
    int GetTabWidth() const { return m_Sheet->m_TabWidth; }
    int EnableUpdate(int flag);
    int IsUpdateEnabled() const { return m_Sheet->m_DrawingEnabled; }
    int SetRightToLeft(int flag);
    int IsRightToLeft() const { return m_RightToLeft ? 1 : 0; }
    // A part's own pixels (the grid's too) against its window's.
    CTableGridMirror MirrorOf(const QWidget& part) const { return CTableGridMirror(part.width(), m_RightToLeft); }
    // A part's rectangle as last laid out, in the grid's coordinates.
    QRect GetPartRect(int which) const { return m_Sheet->m_Rects[which]; }
    int RedrawAll();
    int RedrawCell(int column, int row);
    int RedrawRow(int row);
    int RedrawCol(int column);
    int RedrawRange(int firstCol, int firstRow, int lastCol, int lastRow);
    // How many times the parts were refreshed: what a test counts.
    int GetRefreshCount() const { return m_RefreshCount; }

    // --- parts ---
    QWidget* GetCellArea() const;
    QWidget* GetTopHeading() const;
    QWidget* GetSideHeading() const;
    QWidget* GetCorner() const;
    QWidget* GetTabs() const;
    QWidget* GetVScrollBar() const;
    QWidget* GetHScrollBar() const;
    QWidget* GetHintWindow() const;
    QMenu* GetPopupMenu() const { return m_Menu; }
    // Each replaces the part, deleting the old one; the new part takes its
    // id and place.
    int SetCellAreaWindow(CTableGridArea* area);
    int SetTopHeadingWindow(CTableGridColHeader* heading);
    int SetSideHeadingWindow(CTableGridRowHeader* heading);
    int SetTabsWindow(CTableGridTabs* tabs);
    int SetVScrollBar(CTableGridVScrollBar* bar);
    int SetHScrollBar(CTableGridHScrollBar* bar);
    int SetEditControl(QWidget* editor);
    int SetMaskedEditControl(QWidget* editor);
    QWidget* GetEditControl() const { return m_Sheet->m_Editor; }
    QWidget* GetMaskedEditControl() const { return m_Sheet->m_MaskedEditor; }
    int SetSelectionObject(CTableGridSelection* selection);
    CTableGridSelection* GetSelection() const { return m_Sheet->m_Selection.get(); }
    const QPen& GetHighlightPen() const { return m_HighlightPen; }
    const QPen& GetShadowPen() const { return m_ShadowPen; }

    // --- cells ---
    int GetCell(int column, int row, CTableCell& cell);
    int GetStoredCell(int column, int row, CTableCell& cell);
    int SetCell(int column, int row, CTableCell& cell);
    int DeleteCell(int column, int row);
    int GetColTranslation(int column) const override;
    int SetColTranslation(int column, int dataSourceColumn) override;
    int DuplicateCell(int destCol, int destRow, int srcCol, int srcRow);
    int GetColDefaultCell(int column, CTableCell& cell);
    int SetColDefaultCell(int column, CTableCell& cell);
    int GetGridDefaultCell(CTableCell& cell);
    int SetGridDefaultCell(CTableCell& cell);
    int GetHeadingDefaultCell(CTableCell& cell);
    int SetHeadingDefaultCell(CTableCell& cell);

    int SetCellText(int column, int row, const QString& text);
    int SetCellNumber(int column, int row, double number);
    int SetCellMask(int column, int row, const QString& mask);
    int SetCellLabel(int column, int row, const QString& label);
    int SetCellTextColor(int column, int row, std::uint32_t color);
    int SetCellBackColor(int column, int row, std::uint32_t color);
    int SetCellHighlightTextColor(int column, int row, std::uint32_t color);
    int SetCellHighlightBackColor(int column, int row, std::uint32_t color);
    int SetCellBitmap(int column, int row, const QPixmap* bitmap);
    int SetCellBitmap(int column, int row, int bitmapIndex);
    int SetCellFont(int column, int row, const QFont* font);
    int SetCellFont(int column, int row, int fontIndex);
    int SetCellAlignment(int column, int row, short alignment);
    int SetCellBorder(int column, int row, short border);
    int SetCellBorderColor(int column, int row, const QPen* pen);
    int AssignCellType(int column, int row, int cellType);
    int AssignCellTypeStyle(int column, int row, int style);
    int GetCellText(int column, int row, QString& text);
    // Valid until the next quick operation or change of the sheet's cells;
    // null when the cell has no text.
    const QString* GetCellText(int column, int row);
    int FillRange(int firstCol, int firstRow, int lastCol, int lastRow, CTableCell& cell);

    // --- joined cells ---
    int JoinCells(int firstCol, int firstRow, int lastCol, int lastRow);
    int UnjoinCells(int column, int row);
    int GetJoinOrigin(int& column, int& row);
    int GetJoinExtent(int& column, int& row, int& lastCol, int& lastRow);
    int EnableJoins(int flag);

    // --- rows and columns ---
    int SetRowCount(int count, int redraw = 1);
    int SetColCount(int count, int redraw = 1);
    int GetRowCount() const override { return m_Sheet->m_RowCount; }
    int GetColCount() const override { return m_Sheet->m_ColCount; }
    int GetCurrentCol() const override { return m_Sheet->m_CurrentCol; }
    int GetCurrentRow() const override { return m_Sheet->m_CurrentRow; }
    int AppendRow();
    int InsertRow(int row);
    int DeleteRow(int row);
    int AppendCol();
    int InsertCol(int column);
    int DeleteCol(int column);
    int MoveColumnTo(int from, int to, int before);
    int GetLeftCol() const { return m_Sheet->m_LeftCol; }
    int GetTopRow() const { return m_Sheet->m_TopRow; }

    // --- widths and heights ---
    int SetColWidth(int column, int width);
    int SetRowHeight(int row, int height);
    int GetColWidth(int column) const;
    int GetColWidth(int column, int& width) const;
    int GetRowHeight(int row) const;
    int GetRowHeight(int row, int& height) const;
    int SetDefaultColWidth(int width);
    int SetDefaultRowHeight(int height);
    int SetUniformRowHeight(int flag);
    int GetUniformRowHeight() const { return m_Sheet->m_UniformRowHeight; }
    int SetTopHeadingRowCount(int count);
    int SetSideHeadingColCount(int count);
    int GetTopHeadingRowCount() const { return static_cast<int>(m_Sheet->m_TopHeadingHeights.size()); }
    int GetSideHeadingColCount() const { return static_cast<int>(m_Sheet->m_SideHeadingWidths.size()); }
    int SetTopHeadingRowHeight(int row, int height);
    int SetSideHeadingColWidth(int column, int width);
    int FreezeCols(int count);
    int FreezeRows(int count);
    int GetLockedCols() const { return m_Sheet->m_LockedCols; }
    int GetLockedRows() const { return m_Sheet->m_LockedRows; }

    // --- cell types: 0 normal, 1 drop list, 2 check box, 3 side arrows ---
    int AddCellType(CTableCellType* type);
    // Deletes a type the caller made on the heap; the standard four are the
    // grid's own and answer 1.
    int RemoveCellType(int index);
    // The normal type for 0, a negative or an unknown index.
    CTableCellType* GetCellType(int index);
    int GetCellTypeIndex(CTableCellType* type) const;
    CTableCellType* GetCellTypeAt(int column, int row);
    // The handle a cell type's message is posted to (0x464: wParam the type,
    // lParam the value for its OnMessage).
    plat::WindowHandle GetWindowHandle() const { return m_Window.handle(); }

    // --- sheet settings ---
    int SetCurrentCellStyle(int mode);
    int SetBorderDepth(int width);
    int EnableCellOverflow(int flag);
    int EnableColSwapping(int flag);
    int EnableGridLines(int flag);
    int EnableDragIntoLastCell(int flag);
    int SetResizeMode(int mode);
    int EnableMenu(int flag);
    int SetVScrollPolicy(int mode);
    int SetHScrollPolicy(int mode);
    int SetDragScrollAcceleration(int n);
    int SetDragScrollDelay(int milliseconds);
    int SetKeyScrollAcceleration(int n);
    int SetKeyScrollDelay(int milliseconds);
    int SetTextMargin(int pixels);
    int SetCancelEditOnFocusLoss(int flag);
    int GetCancelEditOnFocusLoss() const { return m_Sheet->m_CancelEditOnFocusLoss; }
    int SetArrowCursor(const QCursor* cursor);
    int SetColSizingCursor(const QCursor* cursor);
    int SetRowSizingCursor(const QCursor* cursor);
    int SetDefaultFont(const QFont* font);
    int SetDefaultFont(int fontIndex);
    int EnableCellHints(int flag);
    int EnableVScrollHints(int flag);
    int EnableHScrollHints(int flag);

    // --- fonts: the numbers of a Windows logical font and a face ---
    int AddFont(const QString& face, int height, int weight);
    int AddFont(int height, int width, int escapement, int orientation, int weight, int italic, int underline,
                int strikeOut, int charSet, int outPrecision, int clipPrecision, int quality, int pitchAndFamily,
                const QString& face);
    int RemoveFont(int index);
    int ClearAllFonts();
    const QFont* GetFont(int index) const;

    // --- bitmaps ---
    // By name from Qt's resources when a name is given, else the program's
    // picture with that id; registered even when it could not be had.
    int AddBitmap(int resourceId, const QString& name = QString());
    // A Windows bitmap file; -1 when it cannot be read whole.
    int AddBitmapFile(const QString& fileName);
    int RemoveBitmap(int index);
    int ClearAllBitmaps();
    const QPixmap* GetBitmap(int index) const;

    // --- data sources: 1 to 63 registered, 0 the sheet's own ---
    int AddDataSource(CTableDataSource* source);
    CTableDataSource* GetDataSource(int index) const;
    int SetDefaultDataSource(int index);
    int GetDefaultDataSource() const { return m_Sheet->m_DataSourceIndex; }
    int RemoveDataSource(int index);
    int SetColDataSource(int column, int index);
    int SetColDataSource(int column, CTableDataSource* source);
    int FindFirst(QString& text, int& column, int& row, int flags);
    int SortBy(int column, int flags);
    int SortBy(int* columns, int count, int flags);

    // --- pop-up menu: command ids from 1000 are the grid's ---
    int EmptyMenu();
    int AddMenuItem(int commandId, const QString& text);
    int RemoveMenuItem(int commandId);
    // Opens without blocking; 1 while the menu is disabled, 2 when
    // OnBeforeMenu refuses.
    int ShowPopupMenu(int column, int row, const QPoint& screenPoint, int section);

    // --- navigation: 0 done or nothing to do, 1 impossible, 2 refused ---
    int GetRightCol() const { return m_Sheet->m_RightCol; }
    int GetBottomRow() const { return m_Sheet->m_BottomRow; }
    int GotoCell(int column, int row);
    int GotoRow(int row);
    int GotoCol(int column);
    // Kinds: 0 one up (left), 1 one down (right), 2 a page up (left), 3 a
    // page down (right), 4 the first, 5 the last row (column).
    int MoveRow(int kind);
    int MoveCol(int kind);
    int MoveRowBy(int n);
    int MoveColBy(int n);
    int SetTopRow(int row);
    int SetLeftCol(int column);
    int MoveTopRow(int kind);
    int MoveLeftCol(int kind);
    int MoveTopRowBy(int n);
    int MoveLeftColBy(int n);
    int ResetCurrentCell();
    // In the cell area's pixels; 1 when the point is on no cell. A joined
    // block answers its origin and its whole rectangle.
    int GetCellFromPoint(int x, int y, int& column, int& row, QRect* rect = nullptr);
    // With joins on, column and row become the block's origin.
    int GetCellRect(int& column, int& row, QRect& rect);
    int GetRangeRect(int firstCol, int firstRow, int lastCol, int lastRow, QRect& rect);

    // --- selection ---
    int ClearSelection();
    int SelectCell(int column, int row);
    int SelectRange(int firstCol, int firstRow, int lastCol, int lastRow);
    int IsSelected(int column, int row, int* block = nullptr) const;
    int GetFirstSelected(int& column, int& row);
    int GetNextSelected(int& column, int& row);
    int GetFirstBlock(int& left, int& top, int& right, int& bottom);
    int GetNextBlock(int& left, int& top, int& right, int& bottom);
    int EnableMultiSelect(int mode);
    int EnableRowHighlight(int flag, int toEdge = 1);

    // --- in-cell editing ---
    int StartEdit(int column, int row, int key);
    int StartEdit();
    int StartEdit(int key);
    // The editor's outcome: 0 when a source or hook refused it (the editor
    // stays open), else 1.
    int FinishEdit(const QString& text, int cancelled, int cont, int newCol, int newRow);
    int CancelEdit();
    int IsEditing() const { return m_Editing; }
    int GetEditCol() const { return m_EditCol; }
    int GetEditRow() const { return m_EditRow; }
    QWidget* GetActiveEditor() const { return m_ActiveEditor; }

    // --- tracking window: kept clear of the drag cell ---
    int SetTrackingWindow(QWidget* window);
    int SetTrackingWindowMode(int mode);

    // --- sheet tabs: the strip's answers ---
    int AddTab(const QString& label, int id);
    int InsertTab(int position, const QString& label, int id);
    int DeleteTab(int id);
    // Raises OnTabSelected after the strip took the tab.
    int SetCurrentTab(int id);
    // The current tab's index in the strip, not its id.
    int GetCurrentTab() const;
    int SetTabBackColor(int id, std::uint32_t color);
    int SetTabTextColor(int id, std::uint32_t color);

    // --- printing: the printer's answers ---
    int PreparePrinting(QPainter* painter, void* printInfo, int firstCol, int firstRow, int lastCol, int lastRow);
    int PrintOnePage(QPainter* painter, int page);
    int SetPrintMargin(int option, int value);
    int SetPrintScale(int percent);
    int SetPrintOption(int option, int value);
    int GetPrintOption(int option, int& value) const;
    CTableGridPrinter* GetPrinter() const { return m_Printer.get(); }

    // --- find and replace: a modeless dialog over the cell texts ---
    // 1 while a find dialog is open.
    int ShowFindDialog();
    int ShowReplaceDialog();
    int SetFindInAllCols(int flag);
    int IsFindDialogOpen() const { return m_FindDialogOpen; }
    CTableGridFindDialog* GetFindDialog() const;
    // What the dialog's buttons and its closing report; answers 1.
    int OnFindReplace(CTableGridFindDialog* dialog);
    // From the cell after (column, row) on through the sheet's data source;
    // the columns are the grid's.
    int FindNext(QString& text, int& column, int& row, int flags);

    // --- clipboard: cells of a row joined by tabs, rows by line feeds ---
    int SelectionToString(QString& text, int cut);
    int CopySelection();
    int CutSelection();
    int CopyToClipboard(const QString& text);
    // 1 when the clipboard holds no text.
    int CopyFromClipboard(QString& text);
    int Paste();
    int PasteString(const QString& text);

    // --- drag and drop: text only, copied ---
    int StartDragDrop();
    // The cell area takes drops while the flag is set.
    int DragDropTarget(int flag);

    // --- cell area pass-throughs ---
    int EnableDoubleBuffering(int mode);
    int SkipFocusRectOnce();
    // The modifiers of the input the grid handles, which the selection reads.
    void NoteInputModifiers(Qt::KeyboardModifiers modifiers) { m_InputModifiers = modifiers; }

    // --- the model's questions ---
    CTableGridRedrawList& GetAreaRedrawList() override { return m_AreaRedrawList; }
    bool IsShiftHeld() const override;
    bool IsCtrlHeld() const override;

    // --- notification hooks, in their slot order ---
    virtual void OnSetFocus(int section);
    virtual int FitColsToWindow(int firstCol, int lastCol);
    virtual int FitColsToContent(int firstCol, int lastCol, int rowsToScan, int flags);
    virtual void OnPrepareGrid();
    virtual void OnCreated();
    virtual void OnPrepareSheet(int sheet);
    virtual int OnAllowMove(int oldCol, int oldRow, int newCol, int newRow);
    virtual int OnAllowScroll(int oldLeftCol, int oldTopRow, int newLeftCol, int newTopRow);
    virtual void OnPastLastRow(int rowCount, int rowsPast, int rowsAdded);
    virtual int OnAllowColResize(int column);
    virtual void OnColResizing(int column, int& width);
    virtual void OnColResized(int column, int& width);
    virtual int OnAllowRowResize(int row);
    virtual void OnRowResizing(int row, int& height);
    virtual void OnRowResized(int row, int& height);
    virtual int OnAllowTopHeadingResize();
    virtual int OnAllowSideHeadingResize();
    virtual int OnTopHeadingResizing(int& height);
    virtual int OnSideHeadingResizing(int& width);
    virtual int OnTopHeadingResized(int& height);
    virtual int OnSideHeadingResized(int& width);
    virtual void OnCurrentColChanged(int oldCol, int newCol);
    virtual void OnCurrentRowChanged(int oldRow, int newRow);
    virtual void OnCurrentCellChanged(int oldCol, int newCol, int oldRow, int newRow);
    virtual void OnLeftColChanged(int oldCol, int newCol);
    virtual void OnTopRowChanged(int oldRow, int newRow);
    virtual void OnViewScrolled(int section, int oldValue, int newValue);
    void OnSelectionChanged(int right, int top, int left, int bottom, int blockCount) override;
    virtual void OnCellClick(int column, int row, int down, const QRect& rect, const QPoint& point, int handled);
    virtual void OnCellRightClick(int column, int row, int down, const QRect& rect, const QPoint& point, int handled);
    virtual void OnCellDoubleClick(int column, int row, const QRect& rect, const QPoint& point, int handled);
    virtual void OnCellMouseMove(int column, int row, const QPoint& point, int keyFlags, int handled);
    virtual void OnTopHeadingClick(int column, int row, int down, const QRect& rect, const QPoint& point, int handled);
    virtual void OnTopHeadingRightClick(int column, int row, int down, const QRect& rect, const QPoint& point, int handled);
    virtual void OnTopHeadingDoubleClick(int column, int row, const QRect& rect, const QPoint& point, int handled);
    virtual void OnSideHeadingClick(int column, int row, int down, const QRect& rect, const QPoint& point, int handled);
    virtual void OnSideHeadingRightClick(int column, int row, int down, const QRect& rect, const QPoint& point, int handled);
    virtual void OnSideHeadingDoubleClick(int column, int row, const QRect& rect, const QPoint& point, int handled);
    virtual void OnCornerClick(int down, const QRect& rect, const QPoint& point, int handled);
    virtual void OnCornerRightClick(int down, const QRect& rect, const QPoint& point, int handled);
    virtual void OnCornerDoubleClick(const QRect& rect, const QPoint& point, int handled);
    virtual void OnKeyDown(int& key, int handled);
    virtual void OnKeyUp(int& key, int handled);
    virtual void OnChar(int& character, int handled);
    virtual void OnCellRead(int column, int row, CTableCell& cell);
    virtual void OnCellWrite(int column, int row, CTableCell& cell);
    // The parameter carries a value or a pointer, as the cell type says.
    virtual int OnCellTypeEvent(int cellType, int column, int row, int message, std::intptr_t param);
    virtual int OnBeginEdit(int column, int row, QWidget*& editor);
    virtual int OnValidateEdit(int column, int row, QWidget* editor, int& key);
    virtual int OnEndEdit(int column, int row, QWidget* editor, const QString& text, int cancelled);
    virtual int OnEditNextCell(int oldCol, int oldRow, int& newCol, int& newRow);
    virtual void OnMenuChoice(int column, int row, int section, int commandId);
    virtual int OnBeforeMenu(int column, int row, int section);
    virtual int OnGetHelpId(int column, int row, int section);
    virtual int OnGetHint(int column, int row, int section, QString& text);
    virtual int OnGetVScrollHint(int row, QString& text);
    virtual int OnGetHScrollHint(int column, QString& text);
    // The drag hooks answer a Qt::DropAction.
    virtual int OnDragEnter(const QMimeData* data);
    virtual int OnDragOver(const QMimeData* data, int column, int row);
    virtual int OnDragDrop(const QMimeData* data, int column, int row);
    int OnCompareCells(CTableCell* first, CTableCell* second, int flags) override;
    virtual void OnPrepareDC(QPainter* painter, QPainter* second, int section);
    virtual void OnLayoutAdjusted(QRect& area, QRect& topHeading, QRect& sideHeading, QRect& corner,
                                  QRect& vScroll, QRect& hScroll, QRect& tabs);
    virtual void OnTabSelected(int tabId);
    // The current cell's type draws its own focus rectangle when it wants
    // to; else a dotted frame one pixel short at the right and bottom.
    virtual void OnDrawFocusRect(QPainter* painter, const QRect& rect);
    virtual std::uint32_t OnGetBackColor(int section);
    virtual void OnKillFocus(int section, QWidget* newFocus);
    virtual void OnLostFocus(int section);
    virtual int OnCanDragCol(int column);
    virtual int OnCanMoveCol(int fromCol, int toCol);
    virtual void OnColMoved(int fromCol, int toCol);
    // The hook may change where the window goes.
    virtual void OnTrackingWindowMove(const QRect& oldRect, QRect& newRect);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    void createParts();
    void menuChosen(QAction* action);
    void windowProc(plat::Message& message);
    void notifyShownCells(int column, int& width);
    void pointPartsAtSheet();
    template <class Part>
    int replacePart(Part*& member, Part* part, int id);
    void setUpSheet(CTableGridSheetInfo& sheet);
    void refreshParts();
    void recreatePens();
    void placePart(QWidget* part, const QRect& rect);
    CTableDataSource* columnSource(int column) const;
    int sumColWidths(int first, int last) const;
    int sumRowHeights(int first, int last) const;
    void recomputeLockedSizes();
    void recomputeLastLeftCol();
    void recomputeLastTopRow();
    int quickSet(int column, int row, const std::function<void(CTableCell&)>& apply);
    void takeFirstCell();
    static void scaleHeadings(std::vector<int>& sizes, int newTotal);
    void settleLastLeftCol();
    int clampRow(int& row);
    int clampCol(int& column);
    int joinedBlock(int column, int row, int& originCol, int& originRow, int& lastCol, int& lastRow);
    void pastLastRow(int row);
    void showDragRow();
    void showDragCol();
    void updateStep();
    void notifyViewChanged(int column, int row);
    void moveTrackingWindow();
    int colX(int column) const;
    int rowY(int row) const;
    int pageRows(int start, int down, bool forTopRow) const;
    int pageCols(int start, int right) const;
    int insideSheet(int column, int row) const;
    void endEditing();
    friend class CTableGridArea;
    friend class CTableGridColHeader;
    friend class CTableGridRowHeader;
    friend class CTableGridCorner;
    friend class CTableGridTabs;

    std::vector<std::unique_ptr<CTableGridSheetInfo>> m_Sheets;
    int m_CurrentSheetIndex = 0;
    CTableGridSheetInfo* m_Sheet = nullptr;
    int m_UpdatesAllowed = 1;
    bool m_Created = false;
    bool m_RightToLeft = false;
    int m_RefreshCount = 0;

    CTableCellType m_NormalType;
    CTableDropListType m_DropListType;
    CTableCheckBoxType m_CheckBoxType;
    CTableArrowType m_SideArrowsType;
    CTableGridPtrList m_CellTypes;
    plat::ui::QtWindow m_Window;
    CTableCell m_ScratchCell;
    CTableCell m_EditCell;
    QPen m_HighlightPen;
    QPen m_ShadowPen;
    CTableGridRedrawList m_AreaRedrawList;
    CTableGridPtrList m_Fonts;
    CTableGridPtrList m_Bitmaps;
    std::vector<CTableDataSource*> m_DataSources;
    int m_HighestDataSource = 0;
    int m_MenuCol = 0;
    int m_MenuRow = 0;
    int m_MenuSection = 0;

    QMenu* m_Menu = nullptr;
    CTableGridArea* m_Area = nullptr;
    CTableGridColHeader* m_TopHeading = nullptr;
    CTableGridRowHeader* m_SideHeading = nullptr;
    CTableGridCorner* m_Corner = nullptr;
    CTableGridTabs* m_Tabs = nullptr;
    CTableGridVScrollBar* m_VScroll = nullptr;
    CTableGridHScrollBar* m_HScroll = nullptr;
    CTableGridHint* m_Hint = nullptr;
    CTableEdit* m_Edit = nullptr;
    CTableMaskedEdit* m_MaskedEdit = nullptr;

    int m_Editing = 0;
    int m_EditCol = -1;
    int m_EditRow = -1;
    QWidget* m_ActiveEditor = nullptr;
    QWidget* m_EditHolder = nullptr;
    // While FinishEdit hides the editor, whose focus loss would finish again.
    bool m_Finishing = false;
    QPointer<QWidget> m_TrackingWindow;
    // Set while the tab strip's edge is dragged: the layout moves only the
    // strip and the bar beside it.
    int m_TabStripSizing = 0;
    std::unique_ptr<CTableGridPrinter> m_Printer;
    int m_FindDialogOpen = 0;
    int m_FindInAllCols = 0;
    QPointer<CTableGridFindDialog> m_FindDialog;
    Qt::KeyboardModifiers m_InputModifiers;
};
