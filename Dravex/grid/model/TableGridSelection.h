#pragma once
// The multiple selection of one sheet: rectangular blocks, in the order they
// were started, each selecting or deselecting its cells. It turns the grid's
// moves into selection changes and queues the cells whose look changed in
// the cell area's redraw list.

#include <cstddef>
#include <vector>

class ITableGridHost;
class CTableGridRedrawList;

// Selection modes (bits).
enum : int {
    SELMODE_MULTIPLE = 1,
    SELMODE_ROWS = 2,
    SELMODE_FIRST_DECIDES = 0x10,
};

// Mouse key flags of a click.
enum : int {
    SEL_MK_SHIFT = 4,
    SEL_MK_CONTROL = 8,
};

struct SelectionBlock {
    int startCol = 0;
    int startRow = 0;
    int endCol = 0;
    int endRow = 0;
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;
    int state = 1;
};

class CTableGridSelection {
public:
    explicit CTableGridSelection(ITableGridHost* grid = nullptr) : m_Grid(grid) {}
    virtual ~CTableGridSelection();
    CTableGridSelection(const CTableGridSelection&) = delete;
    CTableGridSelection& operator=(const CTableGridSelection&) = delete;

    void SetGrid(ITableGridHost* grid) { m_Grid = grid; }

    virtual int ClearSelection();
    virtual int AnchorBlock(int column, int row);
    virtual int ExtendBlock(int column, int row);
    virtual int HandleLeftClick(int column, int row, int keyFlags);
    virtual int HandleRightClick(int column, int row, int keyFlags);
    virtual int HandleKeyMove(int column, int row);
    virtual int OnMouseMove(int column, int row, int keyFlags);
    virtual int ToggleCell(int column, int row);
    virtual int GetStartCell(int& column, int& row) const;
    virtual int GetCurrentBlock(int& left, int& top, int& right, int& bottom) const;
    virtual int GetTotalRange(int& left, int& top, int& right, int& bottom) const;
    virtual int GetBlockCount() const;
    virtual int IsSelected(int column, int row, int* blockNumber = nullptr) const;
    virtual int IsColSelected(int column) const;
    virtual int IsRowSelected(int row) const;
    virtual int SetSelectionMode(int mode);
    virtual int GetSelectionMode() const;
    virtual int GetFirstSelected(int& column, int& row);
    virtual int GetNextSelected(int& column, int& row);
    virtual int GetFirstBlock(int& left, int& top, int& right, int& bottom);
    virtual int GetNextBlock(int& left, int& top, int& right, int& bottom);

    // Queues the rectangle around all blocks in the given list.
    void RedrawBlocks(CTableGridRedrawList& list) const;

private:
    int rowSelectionRight() const;
    void notifyChanged(const SelectionBlock& block) const;
    void clearAndAnchor(int column, int row);
    void anchorAtCurrentCell(int column, int row);
    template <typename Contains>
    int decidingState(Contains contains, int* blockNumber) const;

    ITableGridHost* m_Grid = nullptr;
    // Blocks in creation order; the current block is the last one started.
    std::vector<SelectionBlock> m_Blocks;
    bool m_HasCurrentBlock = false;
    int m_AnchorCol = 0;
    int m_AnchorRow = 0;
    int m_Mode = 0;
    int m_LastClickCol = -1;
    int m_LastClickRow = -1;
    int m_EnumLeft = 0;
    int m_EnumTop = 0;
    int m_EnumRight = 0;
    int m_EnumBottom = 0;
    // The next cell to test; 64 bits, as it passes the largest int.
    long long m_EnumCol = 0;
    long long m_EnumRow = 0;
    bool m_EnumActive = false;
    std::size_t m_EnumBlock = 0;
};
