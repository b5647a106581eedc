#pragma once
// The interface behind which a data source keeps the grid's cells, in the
// order of its slots. The base answers -1 (not supported) for operations,
// 1 (allow) for hooks and nothing for notifications; the reserved slots only
// keep the order. Column numbers are the source's own.

#include <QString>

class CTableCell;
class ITableGridHost;
class QWidget;

inline constexpr int kDataSourceNotSupported = -1;

// Find flags.
enum : int {
    FIND_ANYWHERE = 1,
    FIND_IGNORE_CASE = 2,
    FIND_BACKWARDS = 4,
    FIND_ALL_COLUMNS = 8,
};

class CTableDataSource {
public:
    CTableDataSource() = default;
    virtual ~CTableDataSource();
    CTableDataSource(const CTableDataSource&) = delete;
    CTableDataSource& operator=(const CTableDataSource&) = delete;

    virtual int Reserved1(long, long);
    virtual int Reserved2();
    virtual int Reserved3(long, long);
    virtual int Reserved4();
    virtual int Reserved5();
    virtual int Reserved6(long, long);
    virtual int GetLastRowIndex();
    virtual int Reserved8();
    virtual int Reserved9(long, long);
    virtual int Reserved10(long, long);
    virtual int Reserved11(long, long);
    virtual int Reserved12(long, long);
    virtual int AppendRow();
    virtual int InsertRow(int row);
    virtual int AppendCol();
    virtual int InsertCol(int col);
    virtual int DeleteRow(int row);
    virtual int DeleteCol(int col);
    virtual int DeleteCell(int col, int row);
    virtual int Empty();
    virtual int GetCell(int col, int row, CTableCell& cell);
    virtual int SetCell(int col, int row, CTableCell& cell);
    virtual int FindFirst(QString& text, int& col, int& row, int flags);
    virtual int FindNext(QString& text, int& col, int& row, int flags);
    virtual int SortBy(const int* cols, int count, int flags);
    virtual int SortByColumn(int col, int flags);
    virtual int Reserved27(long, long, long);
    virtual int Reserved28(long, long, long);
    virtual int Reserved29(long, long, long);
    virtual int OnPastLastRow(int rowCount, int rowsWanted, int& rowsFound);
    virtual void OnCurrentRowChanged(int oldRow, int newRow);
    virtual void OnCurrentColChanged(int oldCol, int newCol);
    virtual int OnAllowMove(int oldCol, int oldRow, int newCol, int newRow);
    virtual int Reserved34();
    virtual int Reserved35();
    virtual int Reserved36();
    virtual int OnBeginEdit(int col, int row, QWidget*& editor);
    virtual int OnValidateEdit(int col, int row, QWidget* editor, QChar& character);
    virtual int OnEndEdit(int col, int row, QWidget* editor, const QString& text, bool cancelled);
    virtual int OnEditNextCell(int oldCol, int oldRow, int& newCol, int& newRow);
    virtual int FindPrevFilledCol(int& col, int row);

    // The owning grid, set when the grid adds the source to its list.
    void SetGrid(ITableGridHost* grid) { m_Grid = grid; }
    ITableGridHost* GetGrid() const { return m_Grid; }
    void SetID(int id) { m_ID = id; }
    int GetID() const { return m_ID; }

protected:
    ITableGridHost* m_Grid = nullptr;
    int m_ID = -1;
};
