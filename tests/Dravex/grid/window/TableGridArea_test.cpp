/*
 * Sends wheel, key, mouse, help and tooltip events to a grid's cell area and compares the current
 * cell, scroll position, hook log or pixels with fixed expectations. Apart from the key-number
 * test, which builds its own dialog, each test makes a WorkHost, sends events to host.area and
 * reads the outcome from host.grid. The log in grid->calls keeps growing, so tests whose setup
 * would leave entries clear it first. Timed tests install a manual clock before the host exists
 * and then advance it by hand. Table-driven tests build a new host per case, so the current cell
 * and scroll position never carry over.
 */
#include "GridWorkHost.h"
#include "Screenshot.h"

#include "DialogHelpers.h"
#include "TableGridInput.h"

#include "plat/Clock.h"

#include <gtest/gtest.h>

#include <QHelpEvent>
#include <QScreen>
#include <QToolTip>

namespace {

// Records what each cell is drawn as.
class DrawRecordingType : public CTableCellType {
public:
    // Entries stand in draw order, and " current" comes before " selected". A search for the cell
    // name plus " current" therefore misses a cell that was also drawn selected.
    std::vector<std::string> drawn;
    int OnDraw(QPainter& painter, const QRect& rect, int column, int row, CTableCell& cell, int selected,
               int current) override
    {
        drawn.push_back(gridCellName(column, row) + (current != 0 ? " current" : "") +
                        (selected != 0 ? " selected" : ""));
        // Hands over to the base class so that the cell is still painted and its answer goes back
        // unchanged.
        return CTableCellType::OnDraw(painter, rect, column, row, cell, selected, current);
    }
};

TEST(TableGridArea, TheWheelScrollsThreeRowsAWholeNotch)
{
    // One notch is 120 units and scrolls three rows from row 10: 120 gives 10 - 3 = 7, -240 gives
    // 10 + 6 = 16 and 360 gives 10 - 9 = 1. A delta of 119 is short of a notch and leaves the top
    // row alone.
    struct Case {
        int delta;
        int top;
    };
    const Case cases[] = {{120, 7}, {119, 10}, {-120, 13}, {-240, 16}, {360, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.delta);
        WorkHost host(4, 100);
        ASSERT_EQ(host.grid->SetTopRow(10), 0);
        host.wheel(c.delta);
        EXPECT_EQ(host.grid->GetTopRow(), c.top);
        // Expected for the 119 case too, so the wheel event itself sets this value, whether or not
        // a row scrolls.
        EXPECT_EQ(host.sheet().m_LastInputAction, 4);
    }
}

TEST(TableGridArea, HeldArrowKeysSpeedUpWithTheKeyScrollAcceleration)
{
    // The presses below add up to 199 rows, so 1000 rows keep the end of the sheet from cutting a
    // step short.
    WorkHost host(3, 1000);
    host.grid->SetUniformRowHeight(1);
    host.grid->SetKeyScrollAcceleration(5);
    // The steps follow the cube of (press number / 5, rounded down) plus 1. Presses 1 to 4 give 0
    // + 1 = 1, presses 5 to 9 give 1 + 1 = 2, presses 10 to 14 give 8 + 1 = 9 and presses 15 to 19
    // give 27 + 1 = 28.
    const int expected[] = {1, 1, 1, 1, 2, 2, 2, 2, 2, 9, 9, 9, 9, 9, 28, 28, 28, 28, 28};
    int count = 0;
    for (int step : expected) {
        // Counts from 1, so a failure message shows the press number that the step formula uses.
        SCOPED_TRACE(++count);
        const int before = host.grid->GetCurrentRow();
        QTest::keyPress(host.area, Qt::Key_Down);
        EXPECT_EQ(host.grid->GetCurrentRow() - before, step);
    }
    // A key-up starts again at one.
    QTest::keyRelease(host.area, Qt::Key_Down);
    const int before = host.grid->GetCurrentRow();
    QTest::keyPress(host.area, Qt::Key_Down);
    EXPECT_EQ(host.grid->GetCurrentRow() - before, 1);
}

TEST(TableGridArea, KeyRepeatsSoonerThanTheKeyScrollDelayAreDropped)
{
    // The clock moves only through advance(), which makes the gaps between the presses exact. It
    // is installed before the host so that the grid runs on it from the start.
    plat::ManualClock clock;
    plat::ScopedClock installed(clock);
    WorkHost host(3, 100);
    host.grid->SetKeyScrollAcceleration(5);
    host.grid->SetKeyScrollDelay(100);
    QTest::keyPress(host.area, Qt::Key_Down);
    EXPECT_EQ(host.grid->GetCurrentRow(), 1);
    clock.advance(50);
    QTest::keyPress(host.area, Qt::Key_Down);
    EXPECT_EQ(host.grid->GetCurrentRow(), 1);
    // The time is now 110: 110 after the first press but only 60 after the dropped one. The press
    // counts, so the delay of 100 runs from the last accepted key and a dropped key does not
    // restart it. The step is still one row because fewer than five presses have come.
    clock.advance(60);
    QTest::keyPress(host.area, Qt::Key_Down);
    EXPECT_EQ(host.grid->GetCurrentRow(), 2);
}

TEST(TableGridArea, TheKeyStepNeverPassesTheSheetNorTurnsBack)
{
    WorkHost host(3, 100);
    // At acceleration 1 the steps grow as 2, 9, 28, 65, so the fourth press already reaches the
    // last row. The remaining presses must hold the current cell there while the repeat count goes
    // on rising.
    host.grid->SetKeyScrollAcceleration(1);
    // Past about 1,300 repeats the cube no longer fits 32 bits.
    for (int i = 0; i < 1400; ++i)
        QTest::keyPress(host.area, Qt::Key_Down);
    // A step that wrapped to a negative number would show here as a current row above 99.
    EXPECT_EQ(host.grid->GetCurrentRow(), 99);
    for (int i = 0; i < 1400; ++i)
        QTest::keyPress(host.area, Qt::Key_Up);
    EXPECT_EQ(host.grid->GetCurrentRow(), 0);
}

TEST(TableGridArea, ADragPastTheRightEdgeStepsWithAnyDefaultColumnWidth)
{
    // The drag starts in column 2, so landing is 2 plus the step: 2 + 1 = 3 and 2 + 16 = 18.
    // Twenty columns leave room for the longer step. The area is 260 wide, which puts x = 290 the
    // 30 pixels past its edge.
    struct Case {
        int defaultWidth;
        int accel;
        int landing;
    };
    // 30 pixels past the edge at acceleration 2: (30 / 75 + 1) squared is
    // 1.96, one column; (30 / 10 + 1) squared 16; a default width of 0
    // counts no distance.
    const Case cases[] = {{75, 2, 3}, {10, 2, 18}, {0, 2, 3}, {0, 0, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.defaultWidth) + " " + std::to_string(c.accel));
        WorkHost host(20, 5);
        host.grid->SetDragScrollAcceleration(c.accel);
        host.grid->SetDefaultColWidth(c.defaultWidth);
        // The press makes column 2 current and begins the drag that the move past the edge
        // continues.
        host.send(QEvent::MouseButtonPress, host.at(2, 1), Qt::LeftButton, Qt::LeftButton);
        host.dragTo(QPoint(290, host.at(2, 1).y()));
        EXPECT_EQ(host.grid->GetCurrentCol(), c.landing);
        // Ends the drag, since a button still held outside the area would go on scrolling as time
        // passes.
        host.send(QEvent::MouseButtonRelease, QPoint(290, 10), Qt::LeftButton, Qt::NoButton);
    }
}

TEST(TableGridArea, ArrowsStepOverJoinedBlocksAndStopAtTheEdges)
{
    // The block covers columns 1 and 2 of row 1. Going right from it lands on column 3, because
    // column 2 belongs to the block. Going left from column 3 meets column 2 and lands on the
    // block's origin, column 1.
    struct Case {
        const char* name;
        int startCol;
        int startRow;
        Qt::Key key;
        std::string landing;
    };
    const Case cases[] = {
        {"left in column 0", 0, 3, Qt::Key_Left, "0,3"},
        {"up in row 0", 2, 0, Qt::Key_Up, "2,0"},
        {"right from a block two wide", 1, 1, Qt::Key_Right, "3,1"},
        {"right onto a block", 0, 1, Qt::Key_Right, "1,1"},
        {"left onto a block", 3, 1, Qt::Key_Left, "1,1"},
        {"down from a block", 1, 1, Qt::Key_Down, "1,2"},
        {"right in the last column", 5, 4, Qt::Key_Right, "5,4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WorkHost host(6, 10);
        ASSERT_EQ(host.grid->JoinCells(1, 1, 2, 1), 0);
        ASSERT_EQ(host.grid->GotoCell(c.startCol, c.startRow), 0);
        QTest::keyClick(host.area, c.key);
        EXPECT_EQ(host.grid->current(), c.landing);
    }
}

TEST(TableGridArea, PagesHomeAndEnd)
{
    // The area is 180 high and rows are 20, so a page is nine rows: from row 10 down to 19 or up
    // to 1. Home and End alone keep the row and go to the first or last column; with Control they
    // keep the column and go to the first or last row.
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        std::string landing;
    };
    const Case cases[] = {
        {Qt::Key_PageDown, Qt::NoModifier, "2,19"}, {Qt::Key_PageUp, Qt::NoModifier, "2,1"},
        {Qt::Key_Home, Qt::NoModifier, "0,10"},     {Qt::Key_End, Qt::NoModifier, "7,10"},
        {Qt::Key_Home, Qt::ControlModifier, "2,0"}, {Qt::Key_End, Qt::ControlModifier, "2,49"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.landing);
        WorkHost host(8, 50, 260, 180);
        ASSERT_EQ(host.grid->GotoCell(2, 10), 0);
        QTest::keyClick(host.area, c.key, c.modifiers);
        EXPECT_EQ(host.grid->current(), c.landing);
    }
}

TEST(TableGridArea, ARightClickMovesTheCurrentCellBeforeTheHookAndTheMenu)
{
    WorkHost host(4, 8);
    host.grid->EnableMenu(1);
    const QPoint point = host.at(2, 3);
    host.send(QEvent::MouseButtonPress, point, Qt::RightButton, Qt::RightButton);
    host.send(QEvent::MouseButtonRelease, point, Qt::RightButton, Qt::NoButton);
    // The order is the point of the test: the column, row and cell changes come before the
    // right-click hook and the menu. The hook and menu entries already end in "at 2,3", the
    // clicked cell. The entry for the release comes last.
    const std::vector<std::string> expected{"col 0 2", "row 0 3", "cell 2,3", "right 2,3 1 at 2,3", "menu 2,3 at 2,3",
                                            "right 2,3 0 at 2,3"};
    EXPECT_EQ(host.grid->calls, expected);
}

TEST(TableGridArea, AReleaseWithoutAPressInTheAreaIsIgnored)
{
    WorkHost host(4, 8);
    host.send(QEvent::MouseButtonRelease, host.at(2, 3), Qt::LeftButton, Qt::NoButton);
    EXPECT_TRUE(host.grid->calls.empty());
    // The log is not cleared here, so the full comparison below also shows that the stray release
    // left nothing behind that surfaces with the next press.
    host.send(QEvent::MouseButtonPress, host.at(2, 3), Qt::LeftButton, Qt::LeftButton);
    host.send(QEvent::MouseButtonRelease, host.at(2, 3), Qt::LeftButton, Qt::NoButton);
    const std::vector<std::string> expected{"col 0 2", "row 0 3", "cell 2,3", "click 2,3 1", "click 2,3 0"};
    EXPECT_EQ(host.grid->calls, expected);
}

TEST(TableGridArea, TheHighlightRowIsDrawnWholeWithItsFocusRectangle)
{
    // Columns are 75 wide and the area 260. Four columns make 300, which toEdge 1 cuts to 260 and
    // toEdge 0 leaves at 300. Three columns end at 225, inside the area, so toEdge does not
    // stretch the rectangle to 260.
    struct Case {
        int cols;
        int toEdge;
        int focusWidth;
    };
    // Columns past the area: to its edge, or as far as they reach; columns
    // that end inside it: to their end.
    const Case cases[] = {{4, 1, 260}, {4, 0, 300}, {3, 1, 225}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.focusWidth);
        WorkHost host(c.cols, 8);
        auto* type = new DrawRecordingType;
        const int index = host.grid->AddCellType(type);
        const AddedCellType removeType{*host.grid, index};
        // The recording type is attached through each column's default cell, so the cells of every
        // row are drawn by it without being stored one by one.
        CTableCell typed;
        typed.SetCellType(index);
        for (int column = 0; column < c.cols; ++column)
            host.grid->SetColDefaultCell(column, typed);
        host.grid->EnableRowHighlight(1, c.toEdge);
        ASSERT_EQ(host.grid->GotoCell(1, 2), 0);
        // Renders the area at once, which fills both the list of drawn cells and the list of focus
        // rectangles.
        host.area->grab();
        for (int column = 0; column < c.cols; ++column)
            EXPECT_NE(std::find(type->drawn.begin(), type->drawn.end(), gridCellName(column, 2) + " current"),
                      type->drawn.end())
                << column;
        // The loop above finds each column of row 2; an equal total then rules out a current cell
        // in another row or one drawn twice.
        EXPECT_EQ(std::count_if(type->drawn.begin(), type->drawn.end(),
                                [](const std::string& d) { return d.find("current") != std::string::npos; }),
                  c.cols);
        ASSERT_FALSE(host.grid->focusRects.empty());
        // Row 2 starts at 2 * 20 = 40, below two rows of the default height.
        EXPECT_EQ(host.grid->focusRects.back(), QRect(0, 40, c.focusWidth, 20));
        host.grid->RemoveCellType(index);
    }
}

TEST(TableGridArea, TheFocusRectangleIsSkippedOnceWhenAsked)
{
    WorkHost host(3, 8);
    // The request covers a single paint: the first grab uses it up and the second draws its one
    // focus rectangle again.
    host.grid->SkipFocusRectOnce();
    host.area->grab();
    EXPECT_TRUE(host.grid->focusRects.empty());
    host.area->grab();
    EXPECT_EQ(host.grid->focusRects.size(), 1u);
    EXPECT_EQ(host.grid->EnableDoubleBuffering(1), 0);
}

TEST(TableGridArea, TheButtonHeldBelowTheAreaScrollsOneRowPerDragScrollDelay)
{
    plat::ManualClock clock;
    plat::ScopedClock installed(clock);
    // An area 100 high shows rows 0 to 4 whole, so the press lands on the bottom row and y = 110
    // lies below the area.
    WorkHost host(3, 50, 260, 100);
    host.send(QEvent::MouseButtonPress, host.at(0, 4), Qt::LeftButton, Qt::LeftButton);
    ASSERT_EQ(host.grid->current(), "0,4");
    host.dragTo(QPoint(20, 110));
    EXPECT_EQ(host.grid->current(), "0,5");
    EXPECT_EQ(host.grid->GetTopRow(), 1);
    // The delay is 200: after 199 nothing has moved, and one more unit brings the next row. In
    // pass 2 the current row is 3 + 2 = 5 before and 4 + 2 = 6 after, with top row 2. Pass 4 ends
    // on row 8 with top row 4.
    for (int pass = 2; pass <= 4; ++pass) {
        clock.advance(199);
        host.settle();
        EXPECT_EQ(host.grid->GetCurrentRow(), 3 + pass);
        clock.advance(1);
        host.settle();
        EXPECT_EQ(host.grid->GetCurrentRow(), 4 + pass);
        EXPECT_EQ(host.grid->GetTopRow(), pass);
    }
    // A move starts a pass of its own; a release ends them.
    host.dragTo(QPoint(20, 110));
    EXPECT_EQ(host.grid->GetCurrentRow(), 9);
    host.send(QEvent::MouseButtonRelease, QPoint(20, 110), Qt::LeftButton, Qt::NoButton);
    // Five delays' worth of time, so a pass that survived the release would show as a row beyond
    // 9.
    clock.advance(1000);
    host.settle();
    EXPECT_EQ(host.grid->GetCurrentRow(), 9);
}

TEST(TableGridArea, ADragStopsAtThePartlyShownRowWithoutDragIntoLastCell)
{
    // At 90 high, rows 0 to 3 are whole and row 4 shows only its upper half, from 80 to 90. With
    // the option on, the drag to y = 85 enters row 4 and the top moves to 1 to bring it fully into
    // view. With it off, neither the current cell nor the top row moves.
    struct Case {
        int dragIntoLastCell;
        std::string current;
        int top;
    };
    const Case cases[] = {{1, "0,4", 1}, {0, "0,0", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dragIntoLastCell);
        WorkHost host(3, 50, 260, 90);
        host.grid->EnableDragIntoLastCell(c.dragIntoLastCell);
        // The bottom row counts even when it is cut off, which is what makes row 4 the partly
        // shown one.
        ASSERT_EQ(host.grid->GetBottomRow(), 4);
        host.send(QEvent::MouseButtonPress, host.at(0, 0), Qt::LeftButton, Qt::LeftButton);
        host.dragTo(QPoint(20, 85));
        EXPECT_EQ(host.grid->current(), c.current);
        EXPECT_EQ(host.grid->GetTopRow(), c.top);
        host.send(QEvent::MouseButtonRelease, QPoint(20, 85), Qt::LeftButton, Qt::NoButton);
    }
}

TEST(TableGridArea, MouseAndWheelDoNothingWhileEditing)
{
    WorkHost host(4, 50);
    ASSERT_EQ(host.grid->StartEdit(1, 1, 0), 0);
    // Drops what starting the edit logged, so that an empty log below means the ignored events
    // reached no hook.
    host.grid->calls.clear();
    host.dragTo(host.at(3, 3));
    host.send(QEvent::MouseButtonPress, host.at(3, 3), Qt::RightButton, Qt::RightButton);
    host.send(QEvent::MouseButtonRelease, host.at(3, 3), Qt::RightButton, Qt::NoButton);
    // Outside an edit this notch would take the top row from 0 to 3.
    host.wheel(-120);
    EXPECT_EQ(host.grid->current(), "1,1");
    EXPECT_EQ(host.grid->GetTopRow(), 0);
    EXPECT_EQ(host.grid->IsEditing(), 1);
    EXPECT_TRUE(host.grid->calls.empty());
    // A left press takes the focus, which ends the edit, and then counts.
    host.send(QEvent::MouseButtonPress, host.at(2, 2), Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ(host.grid->IsEditing(), 0);
    EXPECT_EQ(host.grid->current(), "2,2");
    ASSERT_FALSE(host.grid->calls.empty());
    // The end of the edit must be logged ahead of the entries from the click, so a hook sees the
    // edit closed before the current cell moves.
    EXPECT_EQ(host.grid->calls.front(), "end 1,1  0");
}

TEST(TableGridArea, F1OpensTheHelpTopicTheGridNames)
{
    // With topic 0 nothing is opened, yet the help hook still runs, which is why both cases expect
    // the same log entry.
    struct Case {
        int helpId;
        std::vector<int> topics;
    };
    const Case cases[] = {{4711, {4711}}, {0, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.helpId);
        // Declared before the host so that it outlives it, and made anew per case so that Topics()
        // holds this case alone.
        HelpRecorder recorder;
        WorkHost host(4, 8);
        host.grid->helpId = c.helpId;
        ASSERT_EQ(host.grid->GotoCell(2, 3), 0);
        host.grid->calls.clear();
        QTest::keyClick(host.area, Qt::Key_F1);
        EXPECT_EQ(recorder.Topics(), c.topics);
        EXPECT_EQ(host.grid->calls, std::vector<std::string>{"help 2,3 1"});
    }
}

TEST(TableGridArea, ToolTipsNameTheCellAfterTheFirstHitInIt)
{
    WorkHost host(4, 8);
    host.grid->EnableCellHints(1);
    // Sends the help event directly instead of waiting for the hover delay. A tip from the
    // previous cell can still be visible when the next one is asked for, so the first hit in
    // column 0 is checked for not showing its own text instead of for an empty string.
    const auto tipAt = [&](QPoint point) {
        QHelpEvent event(QEvent::ToolTip, point, host.area->mapToGlobal(point));
        QApplication::sendEvent(host.area, &event);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    };
    // The first hit in a cell is only remembered.
    EXPECT_EQ(tipAt(host.at(1, 2)), QString());
    EXPECT_EQ(tipAt(host.at(1, 2)), QStringLiteral("Col:1 Row:2"));
    // A move into a cell counts as its first hit.
    host.send(QEvent::MouseMove, host.at(2, 5), Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(tipAt(host.at(2, 5)), QStringLiteral("Col:2 Row:5"));
    // A new cell's first hit shows nothing of its own.
    EXPECT_NE(tipAt(host.at(0, 0)), QStringLiteral("Col:0 Row:0"));
    EXPECT_EQ(tipAt(host.at(0, 0)), QStringLiteral("Col:0 Row:0"));
    // Qt has one tooltip for the whole application, so a tip left open would be visible to later
    // tests.
    QToolTip::hideText();
}

TEST(TableGridArea, KeysReachTheCellTypeAndTheHooksAsWindowsNumbers)
{
    // Both hooks receive the number by reference. The overrides copy it and leave it as it is, so
    // recording does not change what the grid goes on with.
    struct KeyRecordingGrid : WorkGrid {
        std::vector<int> keys;
        std::vector<int> characters;
        void OnKeyDown(int& key, int) override { keys.push_back(key); }
        void OnChar(int& character, int) override { characters.push_back(character); }
    };
    // No WorkHost is built here, and Qt needs its application object before the first widget.
    gridTestApp();
    QDialog dialog;
    auto* grid = new KeyRecordingGrid;
    grid->CreateGrid(QRect(0, 0, 300, 200), &dialog, kGridPlaceholderId);
    grid->SetColCount(3);
    grid->SetRowCount(3);
    dialog.show();
    grid->GetCellArea()->setFocus();
    const Qt::Key keys[] = {Qt::Key_Return, Qt::Key_Tab, Qt::Key_Escape, Qt::Key_Space, Qt::Key_PageUp,
                            Qt::Key_PageDown, Qt::Key_End, Qt::Key_Home, Qt::Key_Left, Qt::Key_Up,
                            Qt::Key_Right, Qt::Key_Down, Qt::Key_Delete, Qt::Key_A};
    for (Qt::Key key : keys)
        QTest::keyClick(grid->GetCellArea(), key);
    EXPECT_EQ(grid->keys, (std::vector<int>{13, 9, 27, 32, 33, 34, 35, 36, 37, 38, 39, 40, 46, 65}));
    // Just five of the fourteen keys produce a character; paging, arrow and Delete keys arrive as
    // key-downs alone. The A key is 65 as a key but 'a' as a character because Shift is not held.
    EXPECT_EQ(grid->characters, (std::vector<int>{13, 9, 27, 32, 'a'}));
    // The Windows mouse flags add up as left 1, right 2, Shift 4 and Control 8.
    EXPECT_EQ(TableGridMouseFlags(Qt::LeftButton | Qt::RightButton, Qt::ShiftModifier | Qt::ControlModifier), 15);
}

TEST(TableGridArea, ScrolledPixelsMatchAWholeRepaint)
{
    // The locks cover scrolling where part of the area must stay put. Twenty rows are more than
    // the area shows, so no old row can be reused.
    struct Case {
        const char* name;
        int lockedCols;
        int lockedRows;
        int topRows;
        int leftCols;
    };
    const Case cases[] = {
        {"a row down", 0, 0, 1, 0},       {"three rows up", 0, 0, -3, 0}, {"a column right", 0, 0, 0, 1},
        {"behind locked rows", 0, 1, 2, 0}, {"behind locked columns", 1, 0, 0, 2},
        {"both ways with locks", 1, 1, 1, 1}, {"a page and more", 0, 0, 20, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WorkHost host(12, 60);
        // Each cell gets its own text, so a strip shifted to the wrong place cannot match by
        // chance.
        for (int r = 0; r < 60; ++r)
            for (int col = 0; col < 12; ++col)
                host.grid->SetCellText(col, r, QStringLiteral("%1:%2").arg(r).arg(col));
        host.grid->FreezeCols(c.lockedCols);
        host.grid->FreezeRows(c.lockedRows);
        host.grid->AdjustLayout();
        // Starting five rows past the locked ones leaves room for the case that scrolls three rows
        // up.
        host.grid->SetTopRow(c.lockedRows + 5);
        host.grid->SetLeftCol(c.lockedCols + 3);
        host.settle();
        // What the screen shows: the backing store, scrolled and patched.
        QScreen* screen = host.dialog->screen();
        // Settles first so that pending paints have landed. It then grabs the area's rectangle out
        // of the dialog's window, which is why the origin is mapped to dialog coordinates.
        const auto shown = [&] {
            host.settle();
            const QPoint origin = host.area->mapTo(host.dialog.get(), QPoint(0, 0));
            return screen->grabWindow(host.dialog->winId(), origin.x(), origin.y(), host.area->width(),
                                      host.area->height()).toImage();
        };
        // The image is not needed; the call makes sure the starting position is painted before the
        // moves scroll it.
        shown();
        host.grid->MoveTopRowBy(c.topRows);
        host.grid->MoveLeftColBy(c.leftCols);
        const QImage scrolled = shown();
        // Paints the whole area anew without reusing scrolled pixels, which gives the reference
        // image.
        host.area->repaint();
        const QImage whole = shown();
        // Two null images compare equal, so a failed grab would otherwise pass.
        ASSERT_FALSE(whole.isNull());
        EXPECT_TRUE(scrolled == whole);
    }
}

TEST(TableGridArea, AScreenshotShowsCellsABlockLockedColumnsASelectionAndAnEditor)
{
    // The picture is saved for viewing and not compared. The test itself checks that the edit
    // starts and that a file path comes back.
    WorkHost host(8, 30, 420, 240);
    WorkGrid& grid = *host.grid;
    for (int r = 0; r < 30; ++r)
        for (int c = 0; c < 8; ++c)
            grid.SetCellText(c, r, QStringLiteral("R%1 C%2").arg(r).arg(c));
    grid.SetCellText(2, 2, QStringLiteral("A joined block"));
    grid.JoinCells(2, 2, 3, 3);
    grid.FreezeCols(1);
    grid.EnableMultiSelect(1);
    grid.SetColWidth(0, 60);
    grid.AdjustLayout();
    ASSERT_EQ(grid.StartEdit(1, 1, 0), 0);
    QTest::keyClicks(grid.GetActiveEditor(), QStringLiteral("Typed text"));
    // Starting an edit clears the selection: this one comes after.
    grid.SelectRange(4, 5, 5, 8);
    host.settle();
    const QString path = SaveScreenshot(*host.dialog, QStringLiteral("grid_cells_and_editor"));
    EXPECT_FALSE(path.isEmpty());
    // Closes the editor without taking over the typed text before the host goes away.
    grid.CancelEdit();
}

}  // namespace

TEST(TableGridArea, AGridDeletedWhileItsAreaHoldsTheFocusOrItsFindDialogIsOpenGoesQuietly)
{
    // Runs once with the area focused and once with the find dialog open as well; in both, the
    // grid is deleted while its dialog lives on.
    for (const bool withFind : {false, true}) {
        SCOPED_TRACE(withFind);
        WorkHost host(4, 10);
        ASSERT_TRUE(host.area->hasFocus());
        if (withFind) {
            ASSERT_EQ(host.grid->ShowFindDialog(), 0);
        }
        // The area's loss of the focus reaches the grid while it is whole
        // (a dialog closed with its grid focused).
        delete host.grid;
        // Keeps the host from using the deleted grid when it is torn down.
        host.grid = nullptr;
        host.settle();
        // Settling has delivered the pending events by now, and the dialog must no longer name the
        // deleted area as its focus widget.
        EXPECT_EQ(host.dialog->focusWidget(), nullptr);
    }
}
