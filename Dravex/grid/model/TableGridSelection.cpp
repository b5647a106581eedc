/*
 * Turns clicks and moves into a list of rectangular blocks and answers which cells they select. A
 * plain click or move clears the list and starts a block, one with Ctrl adds a block, and one with
 * Shift stretches the last. Blocks may overlap; the last one containing a cell decides its state,
 * or the first with SELMODE_FIRST_DECIDES. Changes are reported to the grid's hook and, where
 * blocks are stretched or replaced, queued for redrawing. The cell and block enumerations share
 * one active flag, so they must not be interleaved.
 */
#include "TableGridSelection.h"

#include "TableGridHost.h"
#include "TableGridRedrawList.h"

#include <algorithm>

CTableGridSelection::~CTableGridSelection()
{
    ClearSelection();
}

int CTableGridSelection::rowSelectionRight() const
{
    return m_Grid != nullptr ? m_Grid->GetColCount() : 0;
}

void CTableGridSelection::notifyChanged(const SelectionBlock& block) const
{
    if (m_Grid != nullptr)
        m_Grid->OnSelectionChanged(block.right, block.top, block.left, block.bottom, GetBlockCount());
}

// Also ends a running enumeration and forgets the last click, but queues no redraw; a caller that
// wants the old blocks repainted must call RedrawBlocks first, while their extents are still
// known.
int CTableGridSelection::ClearSelection()
{
    m_Blocks.clear();
    m_HasCurrentBlock = false;
    m_LastClickCol = -1;
    m_LastClickRow = -1;
    m_EnumActive = false;
    return 0;
}

int CTableGridSelection::AnchorBlock(int column, int row)
{
    m_AnchorCol = column;
    m_AnchorRow = row;
    m_HasCurrentBlock = true;
    SelectionBlock block;
    block.startCol = block.endCol = block.left = block.right = column;
    block.startRow = block.endRow = block.top = block.bottom = row;
    block.state = 1;
    // Whole rows are selected, yet startCol and endCol keep the cell given, from which ExtendBlock
    // works out later changes.
    if (m_Mode & SELMODE_ROWS) {
        block.left = 0;
        block.right = rowSelectionRight();
    }
    m_Blocks.push_back(block);
    notifyChanged(m_Blocks.back());
    return 0;
}

int CTableGridSelection::ExtendBlock(int column, int row)
{
    if (!m_HasCurrentBlock || m_Blocks.empty())
        return 1;
    SelectionBlock& block = m_Blocks.back();
    // The copy must be taken before the corner moves, as the redraw strips are worked out from the
    // old and new extents.
    const SelectionBlock old = block;
    block.endCol = column;
    block.endRow = row;
    // The start cell stays fixed while the other corner may cross it: start column 5 with a new
    // end column 3 gives left 3 and right 5.
    block.left = std::min(block.startCol, column);
    block.right = std::max(block.startCol, column);
    block.top = std::min(block.startRow, row);
    block.bottom = std::max(block.startRow, row);
    if (m_Mode & SELMODE_ROWS) {
        block.left = 0;
        block.right = rowSelectionRight();
    }
    // A block that ToggleCell had turned off selects again once it is stretched.
    block.state = 1;
    notifyChanged(block);

    if (m_Grid == nullptr)
        return 0;
    // Only the strips the far corner swept change their look.
    CTableGridRedrawList& redraw = m_Grid->GetAreaRedrawList();
    // With the start at 2,2 and the corner going from 4,4 to 3,5, the union is columns 2 to 4 and
    // rows 2 to 5. Rows 4 to 5 are queued across it, then columns 3 to 4 down it.
    const int unionLeft = std::min(old.left, block.left);
    const int unionRight = std::max(old.right, block.right);
    const int unionTop = std::min(old.top, block.top);
    const int unionBottom = std::max(old.bottom, block.bottom);
    if (row > old.endRow)
        redraw.AddRange(unionLeft, old.endRow, unionRight, row);
    else if (row < old.endRow)
        redraw.AddRange(unionLeft, row, unionRight, old.endRow);
    if (column > old.endCol)
        redraw.AddRange(old.endCol, unionTop, column, unionBottom);
    else if (column < old.endCol)
        redraw.AddRange(column, unionTop, old.endCol, unionBottom);
    return 0;
}

// Without a block yet (multiple selection just turned on, or the program
// moved or cleared), a Shift move or click starts one at the current cell,
// as a plain move or click would have; without a current cell, at the one
// moved to.
void CTableGridSelection::anchorAtCurrentCell(int column, int row)
{
    if (m_HasCurrentBlock && !m_Blocks.empty())
        return;
    const int currentCol = m_Grid != nullptr ? m_Grid->GetCurrentCol() : -1;
    const int currentRow = m_Grid != nullptr ? m_Grid->GetCurrentRow() : -1;
    if (currentCol >= 0 && currentRow >= 0)
        AnchorBlock(currentCol, currentRow);
    else
        AnchorBlock(column, row);
}

void CTableGridSelection::clearAndAnchor(int column, int row)
{
    if (m_Grid != nullptr)
        RedrawBlocks(m_Grid->GetAreaRedrawList());
    ClearSelection();
    AnchorBlock(column, row);
}

int CTableGridSelection::HandleLeftClick(int column, int row, int keyFlags)
{
    m_LastClickCol = column;
    m_LastClickRow = row;
    if (keyFlags & SEL_MK_CONTROL) {
        AnchorBlock(column, row);
    } else if (keyFlags & SEL_MK_SHIFT) {
        anchorAtCurrentCell(column, row);
        ExtendBlock(column, row);
    } else
        clearAndAnchor(column, row);
    return 0;
}

int CTableGridSelection::HandleRightClick(int column, int row, int)
{
    // A right click inside the selection keeps it. It never becomes the
    // last clicked cell (the clearing only resets that).
    if (IsSelected(column, row) == 0)
        clearAndAnchor(column, row);
    return 0;
}

int CTableGridSelection::HandleKeyMove(int column, int row)
{
    // After a Ctrl or Shift click the clicked cell is remembered; handling a move to that same
    // cell would, with Ctrl held, add a second block on it.
    if (column == m_LastClickCol && row == m_LastClickRow)
        return 0;
    if (m_Grid != nullptr && m_Grid->IsShiftHeld()) {
        anchorAtCurrentCell(column, row);
        ExtendBlock(column, row);
    } else if (m_Grid != nullptr && m_Grid->IsCtrlHeld())
        AnchorBlock(column, row);
    else
        clearAndAnchor(column, row);
    return 0;
}

int CTableGridSelection::OnMouseMove(int column, int row, int)
{
    if (column == m_LastClickCol && row == m_LastClickRow)
        return 0;
    return ExtendBlock(column, row);
}

// Flips a block that covers exactly this cell, or else adds one with the opposite state at the end
// of the list. In a block of columns 1 to 3 and rows 1 to 3, toggling 2,2 adds a deselecting
// block; toggling it again turns that block back on.
int CTableGridSelection::ToggleCell(int column, int row)
{
    for (SelectionBlock& block : m_Blocks) {
        if (block.left == column && block.right == column && block.top == row && block.bottom == row) {
            block.state = block.state != 0 ? 0 : 1;
            return 0;
        }
    }
    // Read before the new block is added, which would itself answer for the cell.
    const bool wasSelected = IsSelected(column, row) != 0;
    AnchorBlock(column, row);
    m_Blocks.back().state = wasSelected ? 0 : 1;
    return 0;
}

int CTableGridSelection::GetStartCell(int& column, int& row) const
{
    if (!m_HasCurrentBlock)
        return 1;
    column = m_AnchorCol;
    row = m_AnchorRow;
    return 0;
}

int CTableGridSelection::GetCurrentBlock(int& left, int& top, int& right, int& bottom) const
{
    if (!m_HasCurrentBlock || m_Blocks.empty())
        return 1;
    const SelectionBlock& block = m_Blocks.back();
    left = block.left;
    top = block.top;
    right = block.right;
    bottom = block.bottom;
    return 0;
}

int CTableGridSelection::GetTotalRange(int& left, int& top, int& right, int& bottom) const
{
    if (m_Blocks.empty())
        return 1;
    left = m_Blocks.front().left;
    top = m_Blocks.front().top;
    right = m_Blocks.front().right;
    bottom = m_Blocks.front().bottom;
    for (const SelectionBlock& block : m_Blocks) {
        left = std::min(left, block.left);
        top = std::min(top, block.top);
        right = std::max(right, block.right);
        bottom = std::max(bottom, block.bottom);
    }
    return 0;
}

int CTableGridSelection::GetBlockCount() const
{
    return static_cast<int>(m_Blocks.size());
}

// Returns the state of the deciding block, or 0 when none matches. The block number is 0 in that
// case too, so on its own it does not show that a block was found.
template <typename Contains>
int CTableGridSelection::decidingState(Contains contains, int* blockNumber) const
{
    int state = 0;
    int number = 0;
    for (std::size_t i = 0; i < m_Blocks.size(); ++i) {
        if (!contains(m_Blocks[i]))
            continue;
        state = m_Blocks[i].state;
        number = static_cast<int>(i);
        if (m_Mode & SELMODE_FIRST_DECIDES)
            break;
    }
    if (blockNumber != nullptr)
        *blockNumber = number;
    return state;
}

int CTableGridSelection::IsSelected(int column, int row, int* blockNumber) const
{
    return decidingState(
        [&](const SelectionBlock& b) {
            return column >= b.left && column <= b.right && row >= b.top && row <= b.bottom;
        },
        blockNumber);
}

int CTableGridSelection::IsColSelected(int column) const
{
    // Row blocks span the columns from 0 to the column count, so one fixed column answers for them
    // all.
    const int tested = (m_Mode & SELMODE_ROWS) ? 1 : column;
    return decidingState([&](const SelectionBlock& b) { return tested >= b.left && tested <= b.right; }, nullptr);
}

int CTableGridSelection::IsRowSelected(int row) const
{
    return decidingState([&](const SelectionBlock& b) { return row >= b.top && row <= b.bottom; }, nullptr);
}

int CTableGridSelection::SetSelectionMode(int mode)
{
    // Blocks made under the old mode have its extents, so they go.
    ClearSelection();
    m_Mode = mode;
    return 0;
}

int CTableGridSelection::GetSelectionMode() const
{
    return m_Mode;
}

// Walks the box around all blocks and the current cell, row by row, testing cells with IsSelected.
// Without blocks the current cell is the one answer, and the next call reports the end.
int CTableGridSelection::GetFirstSelected(int& column, int& row)
{
    const int currentCol = m_Grid != nullptr ? m_Grid->GetCurrentCol() : -1;
    const int currentRow = m_Grid != nullptr ? m_Grid->GetCurrentRow() : -1;
    if (m_Blocks.empty()) {
        column = currentCol;
        row = currentRow;
        m_EnumActive = false;
        return 0;
    }
    m_EnumActive = true;
    m_EnumLeft = m_EnumRight = currentCol;
    m_EnumTop = m_EnumBottom = currentRow;
    for (const SelectionBlock& block : m_Blocks) {
        m_EnumLeft = std::min(m_EnumLeft, block.left);
        m_EnumTop = std::min(m_EnumTop, block.top);
        m_EnumRight = std::max(m_EnumRight, block.right);
        m_EnumBottom = std::max(m_EnumBottom, block.bottom);
    }
    m_EnumCol = m_EnumLeft;
    m_EnumRow = m_EnumTop;
    return GetNextSelected(column, row);
}

int CTableGridSelection::GetNextSelected(int& column, int& row)
{
    if (!m_EnumActive)
        return 1;
    // The position lives in members, so a call resumes where the last one stopped; the column is
    // advanced before its test for that reason.
    for (; m_EnumRow <= m_EnumBottom; ++m_EnumRow, m_EnumCol = m_EnumLeft) {
        const int r = static_cast<int>(m_EnumRow);
        if (m_Mode == SELMODE_ROWS) {
            if (IsSelected(m_EnumLeft, r) != 0) {
                column = m_EnumLeft;
                row = r;
                // Returning skips the loop's own step, so without this the next call would report
                // the same row again.
                ++m_EnumRow;
                return 0;
            }
            continue;
        }
        while (m_EnumCol <= m_EnumRight) {
            const int c = static_cast<int>(m_EnumCol++);
            if (IsSelected(c, r) != 0) {
                column = c;
                row = r;
                return 0;
            }
        }
    }
    m_EnumActive = false;
    return 1;
}

int CTableGridSelection::GetFirstBlock(int& left, int& top, int& right, int& bottom)
{
    m_EnumBlock = 0;
    m_EnumActive = true;
    return GetNextBlock(left, top, right, bottom);
}

// Blocks come in creation order, the deselecting ones included; their state is not given.
int CTableGridSelection::GetNextBlock(int& left, int& top, int& right, int& bottom)
{
    if (!m_EnumActive || m_EnumBlock >= m_Blocks.size()) {
        m_EnumActive = false;
        return 1;
    }
    const SelectionBlock& block = m_Blocks[m_EnumBlock++];
    left = block.left;
    top = block.top;
    right = block.right;
    bottom = block.bottom;
    return 0;
}

void CTableGridSelection::RedrawBlocks(CTableGridRedrawList& list) const
{
    int left = 0, top = 0, right = 0, bottom = 0;
    if (GetTotalRange(left, top, right, bottom) == 0)
        list.AddRange(left, top, right, bottom);
}
