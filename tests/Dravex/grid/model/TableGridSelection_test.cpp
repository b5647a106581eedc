// The block selection: clicks with and without Shift and Ctrl, right
// clicks, key moves, drags, toggles, the deciding block, row selection, the
// enumerations and what is queued for redrawing.

#include "GridTestHost.h"
#include "TableGridSelection.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

using Rect = std::array<int, 4>;  // left, top, right, bottom

// A failed expectation is reported but doesn't stop the caller, which then compares whatever the
// rectangle holds.
Rect currentBlock(const CTableGridSelection& selection)
{
    Rect r{};
    EXPECT_EQ(selection.GetCurrentBlock(r[0], r[1], r[2], r[3]), 0);
    return r;
}

// Keeps queue order and duplicates, so the tests can check exactly which ranges were queued and
// how often.
std::vector<Rect> ranges(const CTableGridRedrawList& list)
{
    std::vector<Rect> out;
    for (const auto& r : list.GetRanges())
        out.push_back({r.left, r.top, r.right, r.bottom});
    return out;
}

// The grid is declared before the selection because the selection is built with its address.
// Members are constructed in declaration order and destroyed in reverse, so the grid outlives the
// selection.
struct SelectionFixture : testing::Test {
    GridTestHost grid{10, 20};
    CTableGridSelection selection{&grid};

    // Setting the mode clears the blocks, so it has to come before any click. Without it the mode
    // would be 0.
    void SetUp() override { selection.SetSelectionMode(SELMODE_MULTIPLE); }
};

TEST_F(SelectionFixture, AClickThenAShiftClickSpanTheBlockFromTheAnchor)
{
    selection.HandleLeftClick(2, 3, 0);
    EXPECT_EQ(selection.GetBlockCount(), 1);
    EXPECT_EQ(currentBlock(selection), (Rect{2, 3, 2, 3}));
    EXPECT_EQ(selection.IsSelected(2, 3), 1);
    selection.HandleLeftClick(0, 5, SEL_MK_SHIFT);
    EXPECT_EQ(selection.GetBlockCount(), 1);
    // The block is stored with ordered edges: anchor (2, 3) and corner (0, 5) give columns 0 to 2,
    // rows 3 to 5. The anchor is still reported as clicked, not as the top left corner.
    EXPECT_EQ(currentBlock(selection), (Rect{0, 3, 2, 5}));
    int col = 0, row = 0;
    EXPECT_EQ(selection.GetStartCell(col, row), 0);
    EXPECT_EQ(col, 2);
    EXPECT_EQ(row, 3);
    // OnSelectionChanged: right, top, left, bottom, count.
    ASSERT_EQ(grid.m_SelectionCalls.size(), 2u);
    EXPECT_EQ(grid.m_SelectionCalls[1], (std::array{2, 3, 0, 5, 1}));
}

TEST_F(SelectionFixture, CtrlClicksAddBlocksAndAPlainClickQueuesTheOldRangeAndStartsAgain)
{
    selection.HandleLeftClick(1, 1, 0);
    selection.HandleLeftClick(4, 6, SEL_MK_CONTROL);
    selection.HandleLeftClick(7, 2, SEL_MK_CONTROL | SEL_MK_SHIFT);  // Ctrl wins
    EXPECT_EQ(selection.GetBlockCount(), 3);
    EXPECT_EQ(selection.IsSelected(1, 1), 1);
    EXPECT_EQ(selection.IsSelected(7, 2), 1);
    // Had Shift won, the block from (4, 6) to (7, 2) would cover this cell.
    EXPECT_EQ(selection.IsSelected(4, 2), 0);
    Rect total{};
    EXPECT_EQ(selection.GetTotalRange(total[0], total[1], total[2], total[3]), 0);
    EXPECT_EQ(total, (Rect{1, 1, 7, 6}));

    grid.m_Redraw.Clear();
    selection.HandleLeftClick(5, 5, 0);
    // The box around all three old blocks is queued as one range, so cells between them are
    // redrawn too.
    EXPECT_EQ(ranges(grid.m_Redraw), (std::vector<Rect>{{1, 1, 7, 6}}));
    EXPECT_EQ(selection.GetBlockCount(), 1);
    EXPECT_EQ(currentBlock(selection), (Rect{5, 5, 5, 5}));
}

TEST_F(SelectionFixture, ARightClickInsideKeepsTheSelectionOutsideStartsANewOne)
{
    selection.HandleLeftClick(1, 1, 0);
    selection.HandleLeftClick(3, 3, SEL_MK_SHIFT);
    // Cell (2, 2) lies in the block from (1, 1) to (3, 3), so the click leaves it alone.
    selection.HandleRightClick(2, 2, 0);
    EXPECT_EQ(currentBlock(selection), (Rect{1, 1, 3, 3}));
    selection.HandleRightClick(8, 8, 0);
    EXPECT_EQ(selection.GetBlockCount(), 1);
    EXPECT_EQ(currentBlock(selection), (Rect{8, 8, 8, 8}));
    // The right-clicked cell is not the last clicked cell: a drag onto it
    // extends the block.
    const std::size_t calls = grid.m_SelectionCalls.size();
    EXPECT_EQ(selection.OnMouseMove(8, 8, 0), 0);
    EXPECT_EQ(grid.m_SelectionCalls.size(), calls + 1);
}

TEST_F(SelectionFixture, KeyMovesFollowShiftAndCtrl)
{
    selection.HandleKeyMove(2, 2);
    // HandleKeyMove takes no key flags. Shift and Ctrl are read from the grid, so the test sets
    // them there before each move.
    grid.m_Shift = true;
    selection.HandleKeyMove(4, 3);
    EXPECT_EQ(currentBlock(selection), (Rect{2, 2, 4, 3}));
    grid.m_Shift = false;
    grid.m_Ctrl = true;
    selection.HandleKeyMove(6, 6);
    EXPECT_EQ(selection.GetBlockCount(), 2);
    grid.m_Ctrl = false;
    selection.HandleKeyMove(0, 0);
    EXPECT_EQ(selection.GetBlockCount(), 1);
    // A key move onto the last clicked cell changes nothing. (A plain click
    // clears the selection after noting its cell, and with it the cell.)
    selection.HandleLeftClick(5, 5, SEL_MK_CONTROL);
    selection.HandleKeyMove(5, 5);
    EXPECT_EQ(selection.GetBlockCount(), 2);
    // Four key moves and the Ctrl-click each reported once; the move onto (5, 5) added nothing.
    // The plain click and the key move after it bring the total to 7.
    EXPECT_EQ(grid.m_SelectionCalls.size(), 5u);
    selection.HandleLeftClick(1, 1, 0);
    selection.HandleKeyMove(1, 1);
    EXPECT_EQ(grid.m_SelectionCalls.size(), 7u);
}

TEST_F(SelectionFixture, AShiftKeyMoveWithoutABlockStartsOneAtTheCurrentCell)
{
    grid.m_CurrentCol = 2;
    grid.m_CurrentRow = 2;
    grid.m_Shift = true;
    // With no block to extend, the current cell (2, 2) becomes the anchor and the block then
    // stretches to (3, 4).
    selection.HandleKeyMove(3, 4);
    EXPECT_EQ(currentBlock(selection), (Rect{2, 2, 3, 4}));
    int column = 0, row = 0;
    EXPECT_EQ(selection.GetStartCell(column, row), 0);
    EXPECT_EQ(column, 2);
    EXPECT_EQ(row, 2);
    // A move queues a row strip and a column strip. Growing from a single cell, each strip covers
    // the whole new block, hence the same range twice.
    EXPECT_EQ(ranges(grid.m_Redraw), (std::vector<Rect>{{2, 2, 3, 4}, {2, 2, 3, 4}}));

    // Without a current cell the block starts at the cell moved to.
    selection.ClearSelection();
    grid.m_CurrentCol = -1;
    grid.m_CurrentRow = -1;
    selection.HandleKeyMove(5, 6);
    EXPECT_EQ(currentBlock(selection), (Rect{5, 6, 5, 6}));
    EXPECT_EQ(selection.GetBlockCount(), 1);
}

TEST_F(SelectionFixture, AShiftClickWithoutABlockStartsOneAtTheCurrentCell)
{
    grid.m_CurrentCol = 2;
    grid.m_CurrentRow = 2;
    selection.HandleLeftClick(3, 4, SEL_MK_SHIFT);
    EXPECT_EQ(currentBlock(selection), (Rect{2, 2, 3, 4}));
    EXPECT_EQ(selection.GetBlockCount(), 1);
}

TEST_F(SelectionFixture, ADragQueuesOnlyTheSweptStrips)
{
    selection.HandleLeftClick(2, 2, 0);
    grid.m_Redraw.Clear();
    selection.OnMouseMove(4, 5, 0);
    // The corner goes from (2, 2) to (4, 5). Rows 2 to 5 across the union and columns 2 to 4 down
    // it are the same rectangle.
    EXPECT_EQ(ranges(grid.m_Redraw), (std::vector<Rect>{{2, 2, 4, 5}, {2, 2, 4, 5}}));
    grid.m_Redraw.Clear();
    selection.OnMouseMove(3, 7, 0);
    // Rows 5 to 7 across the union; columns 3 to 4 down the union.
    EXPECT_EQ(ranges(grid.m_Redraw), (std::vector<Rect>{{2, 5, 4, 7}, {3, 2, 4, 7}}));
    grid.m_Redraw.Clear();
    selection.OnMouseMove(3, 7, 0);
    EXPECT_TRUE(ranges(grid.m_Redraw).empty()) << "the corner did not move";
    // Dragging back to the anchor shrinks the block to one cell. This works because the plain
    // click that began it left no last clicked cell to match.
    EXPECT_EQ(selection.OnMouseMove(2, 2, 0), 0);
    EXPECT_EQ(currentBlock(selection), (Rect{2, 2, 2, 2}));
    // A drag over the cell of a Ctrl-click, the last clicked cell, does nothing.
    selection.HandleLeftClick(6, 6, SEL_MK_CONTROL);
    const std::size_t calls = grid.m_SelectionCalls.size();
    EXPECT_EQ(selection.OnMouseMove(6, 6, 0), 0);
    EXPECT_EQ(grid.m_SelectionCalls.size(), calls);
}

TEST_F(SelectionFixture, ToggleCellTwiceAddsABlockThenFlipsIt)
{
    selection.ToggleCell(3, 3);
    EXPECT_EQ(selection.GetBlockCount(), 1);
    EXPECT_EQ(selection.IsSelected(3, 3), 1);
    // The second toggle hits a block of exactly this cell and flips it in place. The block count
    // therefore stays 1 while nothing is selected.
    selection.ToggleCell(3, 3);
    EXPECT_EQ(selection.GetBlockCount(), 1);
    EXPECT_EQ(selection.IsSelected(3, 3), 0);
    // Inside a larger selected block a toggle adds a deselecting block.
    selection.HandleLeftClick(0, 0, 0);
    selection.HandleLeftClick(2, 2, SEL_MK_SHIFT);
    selection.ToggleCell(1, 1);
    EXPECT_EQ(selection.GetBlockCount(), 2);
    // The later one-cell block overrides the larger one for (1, 1) only; (2, 1) is still decided
    // by the first block.
    EXPECT_EQ(selection.IsSelected(1, 1), 0);
    EXPECT_EQ(selection.IsSelected(2, 1), 1);
}

TEST_F(SelectionFixture, TheDecidingBlockIsTheLastOrWithBit10TheFirst)
{
    struct Case {
        int mode;
        int selected;
        int block;
    };
    for (const Case c : {Case{SELMODE_MULTIPLE, 0, 1}, Case{SELMODE_MULTIPLE | SELMODE_FIRST_DECIDES, 1, 0}}) {
        // Also drops the blocks of the previous pass, so block numbers start at 0 again.
        selection.SetSelectionMode(c.mode);
        selection.AnchorBlock(0, 0);
        selection.ExtendBlock(3, 3);
        // Block 0 selects (0, 0) to (3, 3), and the toggle deselects (1, 1). If the last block
        // decides, block 1 answers with 0; if the first decides, block 0 answers with 1.
        selection.ToggleCell(1, 1);
        int block = -1;
        EXPECT_EQ(selection.IsSelected(1, 1, &block), c.selected) << c.mode;
        EXPECT_EQ(block, c.block);
        EXPECT_EQ(selection.IsSelected(9, 9, &block), 0);
        // A miss writes 0, which is also a valid block number, so the return value must be checked
        // before the block is used.
        EXPECT_EQ(block, 0);
        // The deciding block that touches the column answers for all of it. Column 1 can read as
        // unselected although (1, 0) is selected, while column 2, which the toggle doesn't touch,
        // stays selected.
        EXPECT_EQ(selection.IsColSelected(1), c.selected);
        EXPECT_EQ(selection.IsRowSelected(1), c.selected);
        EXPECT_EQ(selection.IsColSelected(2), 1);
        EXPECT_EQ(selection.IsRowSelected(4), 0);
    }
}

TEST_F(SelectionFixture, RowSelectionCoversColumnsZeroToTheColumnCount)
{
    selection.SetSelectionMode(SELMODE_ROWS);
    selection.HandleLeftClick(4, 7, 0);
    // The clicked column is ignored. The right edge is the column count, 10, not the count minus
    // one.
    EXPECT_EQ(currentBlock(selection), (Rect{0, 7, 10, 7}));
    selection.HandleLeftClick(2, 9, SEL_MK_SHIFT);
    EXPECT_EQ(currentBlock(selection), (Rect{0, 7, 10, 9}));
    EXPECT_EQ(selection.IsColSelected(-5), 1) << "column 1 is tested instead";
    grid.m_CurrentCol = 4;
    grid.m_CurrentRow = 7;
    std::vector<std::pair<int, int>> cells;
    int col = 0, row = 0;
    // Both calls return 0 while they deliver a cell. In row mode each row is delivered once, as
    // column 0, even though the current cell (4, 7) lies in the selection.
    for (int r = selection.GetFirstSelected(col, row); r == 0; r = selection.GetNextSelected(col, row))
        cells.emplace_back(col, row);
    EXPECT_EQ(cells, (std::vector<std::pair<int, int>>{{0, 7}, {0, 8}, {0, 9}}));
}

TEST_F(SelectionFixture, TheCellEnumerationGoesRowByRowEachCellOnce)
{
    selection.HandleLeftClick(1, 1, 0);
    selection.HandleLeftClick(2, 2, SEL_MK_SHIFT);
    selection.HandleLeftClick(2, 2, SEL_MK_CONTROL);  // a second block over a selected cell
    selection.ToggleCell(1, 2);
    grid.m_CurrentCol = 0;
    grid.m_CurrentRow = 0;  // in the bounding box, answered only when selected
    std::vector<std::pair<int, int>> cells;
    int col = 0, row = 0;
    for (int r = selection.GetFirstSelected(col, row); r == 0; r = selection.GetNextSelected(col, row))
        cells.emplace_back(col, row);
    // Cell (2, 2) is in two blocks but comes once, and (1, 2) is skipped because the toggle
    // deselected it.
    EXPECT_EQ(cells, (std::vector<std::pair<int, int>>{{1, 1}, {2, 1}, {2, 2}}));
    EXPECT_EQ(selection.GetNextSelected(col, row), 1);
}

TEST_F(SelectionFixture, WithoutBlocksTheFirstSelectedIsTheCurrentCell)
{
    grid.m_CurrentCol = 3;
    grid.m_CurrentRow = 4;
    int col = 0, row = 0;
    EXPECT_EQ(selection.GetFirstSelected(col, row), 0);
    EXPECT_EQ(col, 3);
    EXPECT_EQ(row, 4);
    // The current cell stands in for a selection of one, so the enumeration ends right after it.
    EXPECT_EQ(selection.GetNextSelected(col, row), 1);
}

TEST_F(SelectionFixture, TheTwoEnumerationsShareOneActiveFlag)
{
    selection.HandleLeftClick(1, 1, 0);
    selection.HandleLeftClick(5, 5, SEL_MK_CONTROL);
    Rect r{};
    EXPECT_EQ(selection.GetFirstBlock(r[0], r[1], r[2], r[3]), 0);
    EXPECT_EQ(r, (Rect{1, 1, 1, 1}));
    EXPECT_EQ(selection.GetNextBlock(r[0], r[1], r[2], r[3]), 0);
    EXPECT_EQ(r, (Rect{5, 5, 5, 5}));
    int col = 0, row = 0;
    // Starts the cell enumeration while the block enumeration stands on its last block. Neither
    // can be interleaved with the other: when one ends, the shared flag stops both, though only
    // one of the two selected cells has been read.
    EXPECT_EQ(selection.GetFirstSelected(col, row), 0);
    EXPECT_EQ(selection.GetNextBlock(r[0], r[1], r[2], r[3]), 1) << "past the last block";
    EXPECT_EQ(selection.GetNextSelected(col, row), 1) << "the block enumeration's end ended both";
}

TEST(TableGridSelectionEmpty, OperationsOnAnEmptySelection)
{
    GridTestHost grid(3, 3);
    CTableGridSelection selection(&grid);
    int a = 0, b = 0, c = 0, d = 0;
    EXPECT_EQ(selection.GetSelectionMode(), 0);
    // Extending needs an anchored block and returns 1 without one. In the calls below, 1 likewise
    // means nothing to deliver, whereas for the IsSelected family 0 means not selected.
    EXPECT_EQ(selection.ExtendBlock(1, 1), 1);
    EXPECT_EQ(selection.GetStartCell(a, b), 1);
    EXPECT_EQ(selection.GetCurrentBlock(a, b, c, d), 1);
    EXPECT_EQ(selection.GetTotalRange(a, b, c, d), 1);
    EXPECT_EQ(selection.GetNextSelected(a, b), 1);
    EXPECT_EQ(selection.GetFirstBlock(a, b, c, d), 1);
    EXPECT_EQ(selection.GetNextBlock(a, b, c, d), 1);
    EXPECT_EQ(selection.IsSelected(0, 0), 0);
    EXPECT_EQ(selection.IsColSelected(0), 0);
    EXPECT_EQ(selection.IsRowSelected(0), 0);
    EXPECT_EQ(selection.GetBlockCount(), 0);
    // Gives the mode change a block to clear; otherwise the count of 0 would prove nothing.
    selection.AnchorBlock(1, 1);
    EXPECT_EQ(selection.SetSelectionMode(SELMODE_MULTIPLE), 0);
    EXPECT_EQ(selection.GetBlockCount(), 0) << "setting the mode clears";
}

}  // namespace
