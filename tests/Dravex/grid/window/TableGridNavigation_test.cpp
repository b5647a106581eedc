/*
 * Drives a grid's current cell, selection and view with move calls, keys and mouse events, then
 * checks where they land and what they answer. A test builds a sheet of known size, brings the
 * current cell to a start and makes the move. The result is read from the current cell, written
 * "column,row", from the top row and left column, and from the notifications the grid lists in
 * calls. For the moves tested here 0 means done, 1 means the move cannot be made and 2 means the
 * grid's hook refused it.
 */
#include "GridWorkHost.h"

#include "TableGridInput.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <utility>

namespace {

TEST(TableGridNavigation, MovingPastTheLastRowAsksForRowsThenRefuses)
{
    WorkHost host(3, 10);
    ASSERT_EQ(host.grid->GotoCell(1, 9), 0);
    // The GotoCell above has raised notifications of its own. Without this the list compared below
    // would begin with them.
    host.grid->calls.clear();
    EXPECT_EQ(host.grid->MoveRow(1), 1);
    // The hook gets the row count, 10, and how many rows past the last one the move reaches, 1.
    // This grid adds nothing, so the move answers 1 and row 9 stays current.
    EXPECT_EQ(host.grid->calls, std::vector<std::string>{"past 10 1 0"});
    EXPECT_EQ(host.grid->current(), "1,9");
    // A hook that adds the row lets the move go on.
    struct GrowingGrid : WorkGrid {
        // From row 2 of 3 the hook gets a count of 3 and a past of 1, so it sets 4 rows and row 3
        // exists by the time the move lands. The last argument is not needed for that.
        void OnPastLastRow(int count, int past, int) override { SetRowCount(count + past); }
    };
    // Qt needs its application object before the first widget is built, and no WorkHost takes care
    // of that for this dialog.
    gridTestApp();
    QDialog dialog;
    auto* grid = new GrowingGrid;
    grid->CreateGrid(QRect(0, 0, 300, 200), &dialog, kGridPlaceholderId);
    grid->SetColCount(2);
    grid->SetRowCount(3);
    ASSERT_EQ(grid->GotoCell(0, 2), 0);
    EXPECT_EQ(grid->MoveRow(1), 0);
    EXPECT_EQ(grid->current(), "0,3");
    EXPECT_EQ(grid->GetRowCount(), 4);
    // A sheet without rows grows its first one the same way.
    grid->SetRowCount(0);
    // With no rows the count is 0 and the move still asks for 1 more. The new row is row 0, so the
    // current cell ends at 0,0 and not at row 1.
    EXPECT_EQ(grid->MoveRow(1), 0);
    EXPECT_EQ(grid->GetRowCount(), 1);
    EXPECT_EQ(grid->current(), "0,0");
}

TEST(TableGridNavigation, RowMovesStepOverJoinedBlocksInTheDragColumn)
{
    struct Case {
        int firstRow;
        int lastRow;
        int start;
        int kind;
        // The row that is current after a single step of the given kind, 1 for down and 0 for up.
        int landing;
    };
    // The block covers rows 2 to 4. Entering it takes a plain step: 1 goes down to 2, and 5 goes
    // up to 4. Leaving it skips the rest of the block: 2 goes down to 5, and 4 goes up to 1.
    const Case cases[] = {
        {2, 4, 1, 1, 2}, {2, 4, 2, 1, 5}, {2, 4, 5, 0, 4}, {2, 4, 4, 0, 1},
        // No skip above an origin in row 1.
        {1, 3, 3, 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.start) + " kind " + std::to_string(c.kind));
        WorkHost host(3, 10);
        ASSERT_EQ(host.grid->JoinCells(0, c.firstRow, 0, c.lastRow), 0);
        CTableGridSheetInfo& s = host.sheet();
        // The start is written straight into the sheet, so a case can begin on a covered row such
        // as 4 without any move having chosen that position. Current and drag cell are set alike,
        // since the step looks for the block in the drag column.
        s.m_CurrentCol = s.m_DragCol = 0;
        s.m_CurrentRow = s.m_DragRow = c.start;
        EXPECT_EQ(host.grid->MoveRow(c.kind), 0);
        EXPECT_EQ(host.grid->GetCurrentRow(), c.landing);
    }
}

TEST(TableGridNavigation, MovesKeepTheDragCellShown)
{
    WorkHost host(3, 100, 260, 100);
    host.grid->SetUniformRowHeight(1);
    ASSERT_EQ(host.grid->GotoRow(50), 0);
    // The height of 100 shows five rows of 20. Row 50 lies below the view, so it becomes the last
    // row shown: 50 - 4 = 46.
    EXPECT_EQ(host.grid->GetTopRow(), 46);
    ASSERT_EQ(host.grid->GotoRow(20), 0);
    // Row 20 lies above the view, so it becomes the top row itself.
    EXPECT_EQ(host.grid->GetTopRow(), 20);

    // Rows of their own heights: as many below the top as fit.
    WorkHost other(3, 100, 260, 100);
    other.grid->SetRowHeight(9, 50);
    ASSERT_EQ(other.grid->GotoRow(10), 0);
    // Rows 8, 9 and 10 take 20 + 50 + 20 = 90 of the 100 pixels. Row 7 would make it 110, so 8 is
    // the highest top row that still shows row 10 whole.
    EXPECT_EQ(other.grid->GetTopRow(), 8);

    // Columns likewise, behind a locked one.
    WorkHost wide(20, 10, 260, 100);
    wide.grid->FreezeCols(1);
    ASSERT_EQ(wide.grid->GotoCol(10), 0);
    // The locked column takes 75 of the 260 pixels and leaves 185. Columns 9 and 10 need 150, and
    // column 8 as well would need 225.
    EXPECT_EQ(wide.grid->GetLeftCol(), 9);
    ASSERT_EQ(wide.grid->GotoCol(3), 0);
    EXPECT_EQ(wide.grid->GetLeftCol(), 3);
}

TEST(TableGridNavigation, MoveKindsReachTheirRowsAndColumns)
{
    struct Case {
        bool rows;
        int kind;
        int answer;
        std::string landing;
    };
    // Every case starts from 5,10. The view shows five rows and three whole columns, which is the
    // length of a page: kinds 2 and 3 go to rows 5 and 15, or to columns 2 and 8. Kinds 4 and 5 go
    // to the first and last, and kind 6 leaves the row at 10.
    const Case cases[] = {
        {true, 0, 0, "5,9"},   {true, 1, 0, "5,11"},  {true, 2, 0, "5,5"},  {true, 3, 0, "5,15"},
        {true, 4, 0, "5,0"},   {true, 5, 0, "5,49"},  {true, 6, 0, "5,10"}, {false, 0, 0, "4,10"},
        {false, 1, 0, "6,10"}, {false, 2, 0, "2,10"}, {false, 3, 0, "8,10"}, {false, 4, 0, "0,10"},
        {false, 5, 0, "11,10"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.rows ? "row " : "col ") + std::to_string(c.kind));
        WorkHost host(12, 50, 260, 100);
        ASSERT_EQ(host.grid->GotoCell(5, 10), 0);
        EXPECT_EQ(c.rows ? host.grid->MoveRow(c.kind) : host.grid->MoveCol(c.kind), c.answer);
        EXPECT_EQ(host.grid->current(), c.landing);
    }
}

TEST(TableGridNavigation, TheViewScrollsWithinItsBounds)
{
    WorkHost host(12, 50, 260, 100);
    EXPECT_EQ(host.grid->SetTopRow(100), 0);
    // A top row past the end is cut back to the last one that still fills the view: 50 rows less
    // the 5 shown is 45.
    EXPECT_EQ(host.grid->GetTopRow(), 45);
    EXPECT_EQ(host.grid->MoveTopRow(0), 0);
    EXPECT_EQ(host.grid->GetTopRow(), 44);
    EXPECT_EQ(host.grid->MoveTopRow(2), 0);
    // Kind 2 moves the view up by a page of five rows, from 44 to 39.
    EXPECT_EQ(host.grid->GetTopRow(), 39);
    EXPECT_EQ(host.grid->MoveTopRowBy(-100), 0);
    EXPECT_EQ(host.grid->GetTopRow(), 0);
    EXPECT_EQ(host.grid->SetLeftCol(50), 0);
    // Three whole columns of 75 fit into 260, so the leftmost column can be at most 12 - 3 = 9.
    EXPECT_EQ(host.grid->GetLeftCol(), 9);
    EXPECT_EQ(host.grid->MoveLeftCol(4), 0);
    EXPECT_EQ(host.grid->GetLeftCol(), 0);
    // The current cell stays where it was.
    EXPECT_EQ(host.grid->current(), "0,0");
    WorkHost empty(0, 0);
    EXPECT_EQ(empty.grid->MoveTopRow(1), 1);
    EXPECT_EQ(empty.grid->MoveLeftCol(1), 1);
}

TEST(TableGridNavigation, TheUpdateStepRaisesItsNotificationsInOrder)
{
    WorkHost host(6, 100, 260, 100);
    ASSERT_EQ(host.grid->GotoCell(2, 30), 0);
    // Column, row and cell are reported before the view scrolls, so a handler of the first three
    // still sees the old top row. Row 30 at the bottom of five rows gives 30 - 4 = 26. Column 2 is
    // already in view, so there is no "left" entry.
    const std::vector<std::string> expected{"col 0 2", "row 0 30", "cell 2,30", "top 0 26"};
    EXPECT_EQ(host.grid->calls, expected);
    host.grid->calls.clear();
    ASSERT_EQ(host.grid->GotoCell(5, 30), 0);
    // The row does not change, so neither "row" nor "top" is raised. Columns 3 to 5 take 225 of
    // 260 pixels, which makes 3 the new left column.
    EXPECT_EQ(host.grid->calls, (std::vector<std::string>{"col 2 5", "cell 5,30", "left 0 3"}));
}

TEST(TableGridNavigation, RefusedAndImpossibleMovesChangeNothing)
{
    WorkHost host(4, 10);
    ASSERT_EQ(host.grid->GotoCell(1, 1), 0);
    struct Case {
        const char* name;
        int column;
        int row;
        int answer;
    };
    // Cells past the sheet would read beyond its column records.
    const Case cases[] = {
        {"past the columns", 4, 0, 1}, {"past the rows", 0, 10, 1},
        {"left of the side heading", -2, 0, 1}, {"above the top heading", 0, -2, 1},
    };
    // One host serves all four cases. That works because a refused move must leave 1,1 current,
    // which is checked after each.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(host.grid->GotoCell(c.column, c.row), c.answer);
        EXPECT_EQ(host.grid->current(), "1,1");
    }
    // From here on the grid's own hook turns moves down. The targets are valid cells, so the
    // answer of 2 can be told from the 1 given for cells outside the sheet.
    host.grid->refuseMove = 1;
    EXPECT_EQ(host.grid->GotoCell(2, 2), 2);
    EXPECT_EQ(host.grid->GotoRow(5), 2);
    EXPECT_EQ(host.grid->GotoCol(3), 2);
    EXPECT_EQ(host.grid->current(), "1,1");
}

// Whether any notification of a moved current cell was raised.
bool anyCellNotice(const std::vector<std::string>& calls)
{
    // Searching backwards from position 0 can match only at the start of the text, so this tests
    // for a prefix. Entries such as "past 0 1 0", "top" and "left" do not count, because they
    // report no moved cell.
    return std::any_of(calls.begin(), calls.end(), [](const std::string& call) {
        return call.rfind("col ", 0) == 0 || call.rfind("row ", 0) == 0 || call.rfind("cell ", 0) == 0;
    });
}

TEST(TableGridNavigation, MovesAlongAnEmptyAxisAnswerOneAndMoveNothing)
{
    struct Case {
        int cols;
        int rows;
        const char* name;
        std::function<int(CTableGrid&)> move;
    };
    // The answer has to be the same for steps, pages, jumps and moves by a count, since each finds
    // its target in its own way. A downward move may still ask the hook for rows, but this grid
    // adds none.
    const Case cases[] = {
        {0, 5, "MoveCol left", [](CTableGrid& g) { return g.MoveCol(0); }},
        {0, 5, "MoveCol right", [](CTableGrid& g) { return g.MoveCol(1); }},
        {0, 5, "MoveCol page left", [](CTableGrid& g) { return g.MoveCol(2); }},
        {0, 5, "MoveCol page right", [](CTableGrid& g) { return g.MoveCol(3); }},
        {0, 5, "MoveCol first", [](CTableGrid& g) { return g.MoveCol(4); }},
        {0, 5, "MoveCol last", [](CTableGrid& g) { return g.MoveCol(5); }},
        {0, 5, "MoveColBy -1", [](CTableGrid& g) { return g.MoveColBy(-1); }},
        {0, 5, "GotoCol 0", [](CTableGrid& g) { return g.GotoCol(0); }},
        {3, 0, "MoveRow up", [](CTableGrid& g) { return g.MoveRow(0); }},
        {3, 0, "MoveRow down", [](CTableGrid& g) { return g.MoveRow(1); }},
        {3, 0, "MoveRow page up", [](CTableGrid& g) { return g.MoveRow(2); }},
        {3, 0, "MoveRow page down", [](CTableGrid& g) { return g.MoveRow(3); }},
        {3, 0, "MoveRow first", [](CTableGrid& g) { return g.MoveRow(4); }},
        {3, 0, "MoveRowBy -1", [](CTableGrid& g) { return g.MoveRowBy(-1); }},
        {0, 0, "MoveCol left without rows", [](CTableGrid& g) { return g.MoveCol(0); }},
        {0, 0, "MoveRow up without columns", [](CTableGrid& g) { return g.MoveRow(0); }},
        // Along the other axis there is no cell either.
        {0, 5, "MoveRow down without columns", [](CTableGrid& g) { return g.MoveRow(1); }},
        {0, 5, "MoveRowBy 2 without columns", [](CTableGrid& g) { return g.MoveRowBy(2); }},
        {3, 0, "MoveCol right without rows", [](CTableGrid& g) { return g.MoveCol(1); }},
        {3, 0, "MoveCol last without rows", [](CTableGrid& g) { return g.MoveCol(5); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WorkHost host(c.cols, c.rows);
        const std::string before = host.grid->current();
        EXPECT_EQ(c.move(*host.grid), 1);
        EXPECT_EQ(host.grid->current(), before);
        EXPECT_FALSE(anyCellNotice(host.grid->calls));
        // With an empty axis the bound is 1, so the current index may stay at 0 but must not be
        // pushed further by a move that had nowhere to land.
        EXPECT_LT(host.grid->GetCurrentCol(), std::max(1, c.cols));
        EXPECT_LT(host.grid->GetCurrentRow(), std::max(1, c.rows));
    }
}

TEST(TableGridNavigation, KeysOnAGridWithoutColumnsOrRowsMoveNothing)
{
    const Qt::Key keys[] = {Qt::Key_Left, Qt::Key_Right, Qt::Key_Up,   Qt::Key_Down,
                            Qt::Key_PageUp, Qt::Key_PageDown, Qt::Key_Home, Qt::Key_End};
    // The sheets lack columns, rows and both in turn. One host takes all the keys of its size, so
    // a key that shifted the cell would show at once.
    for (const auto& [cols, rows] : {std::pair{0, 5}, std::pair{3, 0}, std::pair{0, 0}}) {
        WorkHost host(cols, rows);
        const std::string before = host.grid->current();
        for (Qt::Key key : keys) {
            SCOPED_TRACE(std::to_string(cols) + " x " + std::to_string(rows) + " key " + std::to_string(key));
            QTest::keyClick(host.area, key);
            // Control gives the same keys another meaning, so each is sent a second time with it.
            QTest::keyClick(host.area, key, Qt::ControlModifier);
            EXPECT_EQ(host.grid->current(), before);
        }
        EXPECT_FALSE(anyCellNotice(host.grid->calls));
    }
}

TEST(TableGridNavigation, ShiftAndGotoCellToTheDragCellExtendTheSelection)
{
    WorkHost host(6, 10);
    host.grid->EnableMultiSelect(1);
    host.send(QEvent::MouseButtonPress, host.at(1, 1), Qt::LeftButton, Qt::LeftButton);
    host.send(QEvent::MouseButtonRelease, host.at(1, 1), Qt::LeftButton, Qt::NoButton);
    // Shift with the arrows extends the block from the anchor.
    QTest::keyClick(host.area, Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyClick(host.area, Qt::Key_Down, Qt::ShiftModifier);
    // The block runs from the anchor at 1,1 to 2,2 after one step right and one down. Only its far
    // corner moves; the current cell stays at the anchor.
    EXPECT_NE(host.grid->IsSelected(2, 2), 0);
    EXPECT_EQ(host.grid->current(), "1,1");

    CTableGridSheetInfo& s = host.sheet();
    // The drag cell is put on the target by hand, so that the GotoCell below goes to a cell the
    // drag is already on. Such a call must still extend the selection and not return early as if
    // there were nothing to do.
    s.m_DragCol = 3;
    s.m_DragRow = 3;
    s.m_LastInputFlags = MK_SHIFT;
    host.grid->NoteInputModifiers(Qt::ShiftModifier);
    EXPECT_EQ(host.grid->GotoCell(3, 3), 0);
    EXPECT_NE(host.grid->IsSelected(3, 3), 0);
    EXPECT_NE(host.grid->IsSelected(1, 1), 0);
    EXPECT_EQ(host.grid->IsSelected(4, 4), 0);
}

TEST(TableGridNavigation, TheFirstShiftArrowOrClickStartsABlockAtTheCurrentCell)
{
    struct Case {
        const char* name;
        // Must leave 2,3 current with multiple selection on, and no block begun by a gesture.
        std::function<void(WorkHost&)> before;
    };
    const Case cases[] = {
        {"multiple selection turned on", [](WorkHost& host) {
             host.grid->GotoCell(2, 3);
             host.grid->EnableMultiSelect(1);
         }},
        {"the selection cleared after a GotoCell", [](WorkHost& host) {
             host.grid->EnableMultiSelect(1);
             host.grid->GotoCell(2, 3);
             host.grid->ClearSelection();
         }},
        {"a GotoCell after the scroll bar", [](WorkHost& host) {
             host.grid->EnableMultiSelect(1);
             host.grid->ClearSelection();
             host.sheet().m_LastInputAction = 4;
             host.grid->GotoCell(2, 3);
         }},
    };
    const std::pair<const char*, std::function<void(WorkHost&)>> gestures[] = {
        {"Shift+Right, Shift+Down", [](WorkHost& host) {
             QTest::keyClick(host.area, Qt::Key_Right, Qt::ShiftModifier);
             QTest::keyClick(host.area, Qt::Key_Down, Qt::ShiftModifier);
         }},
        {"Shift+click", [](WorkHost& host) {
             // Cell 3,4 is where one step right and one down from 2,3 also end, so both gestures
             // must give the same block.
             const QPoint point = host.at(3, 4);
             host.send(QEvent::MouseButtonPress, point, Qt::LeftButton, Qt::LeftButton, Qt::ShiftModifier);
             host.send(QEvent::MouseButtonRelease, point, Qt::LeftButton, Qt::NoButton, Qt::ShiftModifier);
         }},
    };
    for (const auto& [gesture, make] : gestures) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(gesture) + " after " + c.name);
            WorkHost host(6, 10, 400);
            c.before(host);
            ASSERT_EQ(host.grid->current(), "2,3");
            make(host);
            int left = 0, top = 0, right = 0, bottom = 0;
            // The failure is added by hand so that the loop can go on to the remaining cases,
            // where an ASSERT would end the whole test.
            if (host.grid->GetFirstBlock(left, top, right, bottom) != 0) {
                ADD_FAILURE() << "no block";
                continue;
            }
            // The block starts at the current cell, 2,3, in every case. A start left over from an
            // earlier state would show up as another first corner.
            EXPECT_EQ(gridCellName(left, top) + "-" + gridCellName(right, bottom), "2,3-3,4");
            EXPECT_EQ(host.grid->current(), "2,3");
        }
    }
}

TEST(TableGridNavigation, PointsFindTheirCellsAndBlocks)
{
    WorkHost host(10, 20);
    host.grid->FreezeCols(1);
    host.grid->SetLeftCol(3);
    ASSERT_EQ(host.grid->JoinCells(3, 2, 4, 3), 0);
    struct Case {
        int x;
        int y;
        int answer;
        std::string cell;
        QRect rect;
    };
    // Column 0 is locked at x 0 to 74, and the scrolled part begins with column 3 at 75 and column
    // 4 at 150. The point 160,50 is over column 4, row 2, inside the block, so the answer is its
    // origin 3,2 with the rectangle of the whole block. The cells end at y 179, the last pixel of
    // row 8.
    const Case cases[] = {
        {10, 10, 0, "0,0", QRect(0, 0, 75, 20)},
        {80, 10, 0, "3,0", QRect(75, 0, 75, 20)},
        {160, 50, 0, "3,2", QRect(75, 40, 150, 40)},
        {-1, 10, 1, "", QRect()},
        {10, 180, 1, "", QRect()},
        {10, 179, 0, "0,8", QRect(0, 160, 75, 20)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        int column = -1;
        int row = -1;
        QRect rect;
        EXPECT_EQ(host.grid->GetCellFromPoint(c.x, c.y, column, row, &rect), c.answer);
        // A point outside the cells has no cell to compare, so only its answer is checked.
        if (c.answer == 0) {
            EXPECT_EQ(gridCellName(column, row), c.cell);
            EXPECT_EQ(rect, c.rect);
        }
    }
}

TEST(TableGridNavigation, TheTrackingWindowKeepsClearOfTheDragCell)
{
    struct MovingGrid : WorkGrid {
        std::vector<QRect> moves;
        // Called with the place the window is about to get, so the list's length counts the moves
        // made.
        void OnTrackingWindowMove(const QRect&, QRect& newRect) override { moves.push_back(newRect); }
    };
    gridTestApp();
    QDialog dialog;
    dialog.resize(500, 300);
    auto* grid = new MovingGrid;
    // Without scroll bars the whole of 300 x 200 is left to headings and cells, which the
    // positions below rely on.
    grid->SetVScrollWidth(0);
    grid->SetHScrollHeight(0);
    grid->CreateGrid(QRect(0, 0, 300, 200), &dialog, kGridPlaceholderId);
    grid->SetColCount(4);
    grid->SetRowCount(8);
    auto* tracked = new QWidget(&dialog);
    tracked->setGeometry(150, 60, 50, 30);
    EXPECT_EQ(grid->SetTrackingWindow(nullptr), 1);
    EXPECT_EQ(grid->SetTrackingWindow(tracked), 0);
    // Cell 1,2 lies at 115..190 x 60..80 in the dialog: the window moves
    // right past it by the overlap and 5 pixels.
    ASSERT_EQ(grid->GotoCell(1, 2), 0);
    ASSERT_EQ(grid->moves.size(), 1u);
    // The window began at x 150 and overlapped the cell, which ends at 190, by 40 pixels: 150 + 40
    // + 5 = 195. Its y and its size are kept.
    EXPECT_EQ(tracked->geometry(), QRect(195, 60, 50, 30));
    // Clear of the next cell, it stays.
    ASSERT_EQ(grid->GotoCell(0, 5), 0);
    EXPECT_EQ(grid->moves.size(), 1u);
    // Mode 1 puts it 30 pixels right of the cell.
    grid->SetTrackingWindowMode(1);
    ASSERT_EQ(grid->GotoCell(0, 1), 0);
    // The side heading is 40 wide and the column 75, which puts the cell's right edge at 115. Its
    // top, 40, is the top heading plus one row of 20, and the window takes it over.
    EXPECT_EQ(tracked->geometry(), QRect(40 + 75 + 30, 40, 50, 30));
}

}  // namespace
