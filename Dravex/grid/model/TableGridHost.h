#pragma once
// What the grid's data, selection and sources ask of the grid window: its
// dimensions and column mapping, its current cell, two notification hooks,
// the cell area's redraw list and the modifier keys of the input being
// handled. The grid window implements it; a plain table does in tests.

class CTableCell;
class CTableGridRedrawList;

class ITableGridHost {
public:
    virtual ~ITableGridHost() = default;

    virtual int GetColCount() const = 0;
    virtual int GetRowCount() const = 0;
    // The data-source column of a grid column, and its change.
    virtual int GetColTranslation(int column) const = 0;
    virtual int SetColTranslation(int column, int dataSourceColumn) = 0;
    virtual int GetCurrentCol() const = 0;
    virtual int GetCurrentRow() const = 0;

    // Orders two cells for a sort: negative, 0 or positive. Either may be
    // null (no cell); bit 2 of the flags sorts descending. The default
    // compares numbers of number, boolean and currency cells, else texts,
    // a cell without text after one with text.
    virtual int OnCompareCells(CTableCell* first, CTableCell* second, int flags);
    // A selection block was started or extended.
    virtual void OnSelectionChanged(int right, int top, int left, int bottom, int blockCount);

    virtual CTableGridRedrawList& GetAreaRedrawList() = 0;
    // Whether Shift or Ctrl is held in the input being handled.
    virtual bool IsShiftHeld() const = 0;
    virtual bool IsCtrlHeld() const = 0;
};

// The grid's default order of two cells, as ITableGridHost::OnCompareCells.
int TableDefaultCompareCells(CTableCell* first, CTableCell* second, int flags);
