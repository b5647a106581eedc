#pragma once
// The base of the format objects a cell may carry: the grid lets one shape
// every cell it reads; the base leaves cells as they are.

class CTableCell;

class CTableCellFormat {
public:
    CTableCellFormat() = default;
    virtual ~CTableCellFormat();
    CTableCellFormat(const CTableCellFormat&) = delete;
    CTableCellFormat& operator=(const CTableCellFormat&) = delete;

    virtual void ApplyDisplayFormat(CTableCell& cell);
    // 0: the cell is valid.
    virtual int ValidateCell(CTableCell& cell);
};
