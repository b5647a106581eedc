#pragma once
// What every part of the grid knows: the grid and its current sheet, which
// the grid renews when the sheet changes.

class CTableGrid;
class CTableGridSheetInfo;

class CTableGridPart {
public:
    virtual ~CTableGridPart() = default;
    // A part with parts of its own points them too.
    virtual void SetGrid(CTableGrid* grid, CTableGridSheetInfo* sheet)
    {
        m_Grid = grid;
        m_Sheet = sheet;
    }
    CTableGridSheetInfo* GetSheet() const { return m_Sheet; }

protected:
    CTableGrid* m_Grid = nullptr;
    CTableGridSheetInfo* m_Sheet = nullptr;
};
