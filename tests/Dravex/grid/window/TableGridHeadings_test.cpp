/*
 * Drives the headings and the corner of a table grid with hand-made mouse and help events, and
 * checks the sizes, column order, cursors and hook calls that result. HeadingHost adds the heading
 * widgets and event helpers to WorkHost, and HeadingRecordingType serves as the cell type where a
 * test has to count draws or see buttons. A drag runs as hover, press, held moves and release, in
 * that order. A sent event is handled before its helper returns, while painting and timed
 * scrolling are looked at after settle(). The later tests cover help, tips and the pixels left by
 * scrolling.
 */
#include "GridWorkHost.h"
#include "Screenshot.h"

#include "plat/Clock.h"

#include <gtest/gtest.h>

#include <QHelpEvent>
#include <QScreen>
#include <QToolTip>

namespace {

// Counts what it draws and which buttons reach it.
class HeadingRecordingType : public CTableCellType {
public:
    // A running total that is not reset, so tests take a reading first and compare later readings
    // with it.
    int draws = 0;
    std::vector<std::string> buttons;
    int OnDraw(QPainter& painter, const QRect& rect, int column, int row, CTableCell& cell, int selected,
               int current) override
    {
        ++draws;
        return CTableCellType::OnDraw(painter, rect, column, row, cell, selected, current);
    }
    // Logs the button, the cell and the down flag, which is 1 for a press and 0 for a release, so
    // a full click on row 2 of the side heading gives "left -1,2 1" and then "left -1,2 0". The
    // base class is not called.
    int OnLeftButton(int column, int row, int down, const QRect&, const QPoint&) override
    {
        buttons.push_back("left " + gridCellName(column, row) + " " + std::to_string(down));
        return 0;
    }
    int OnRightButton(int column, int row, int down, const QRect&, const QPoint&) override
    {
        buttons.push_back("right " + gridCellName(column, row) + " " + std::to_string(down));
        return 0;
    }
};

// The widget pointers are borrowed from the grid and read once, in the constructor, so they would
// not follow a heading that a test replaced afterwards.
struct HeadingHost : WorkHost {
    QWidget* top = nullptr;
    QWidget* side = nullptr;
    QWidget* corner = nullptr;

    HeadingHost(int cols, int rows) : WorkHost(cols, rows)
    {
        top = grid->GetTopHeading();
        side = grid->GetSideHeading();
        corner = grid->GetCorner();
    }
    // The casts in these three accessors are unchecked: they hold only while the grid's parts
    // really are of these classes.
    CTableGridColHeader& topHeading() { return *static_cast<CTableGridColHeader*>(top); }
    CTableGridRowHeader& sideHeading() { return *static_cast<CTableGridRowHeader*>(side); }
    CTableGridArea& cellArea() { return *static_cast<CTableGridArea*>(area); }

    // The event goes straight to the given widget instead of through the window system, so points
    // outside it, such as x = -20, still arrive there. The global position is worked out from the
    // widget so that both positions agree.
    static void mouse(QWidget* widget, QEvent::Type type, QPoint point, Qt::MouseButton button = Qt::LeftButton,
                      Qt::MouseButtons buttons = Qt::LeftButton)
    {
        QMouseEvent event(type, QPointF(point), QPointF(widget->mapToGlobal(point)), button, buttons,
                          Qt::NoModifier);
        QApplication::sendEvent(widget, &event);
    }
    static void hover(QWidget* widget, QPoint point)
    {
        mouse(widget, QEvent::MouseMove, point, Qt::NoButton, Qt::NoButton);
    }
    static void press(QWidget* widget, QPoint point) { mouse(widget, QEvent::MouseButtonPress, point); }
    // A move is not caused by a button, so the button is NoButton, and the held left button shows
    // only in the set of pressed buttons. That set is what tells this move from a hover.
    static void moveHeld(QWidget* widget, QPoint point)
    {
        mouse(widget, QEvent::MouseMove, point, Qt::NoButton, Qt::LeftButton);
    }
    // By the time of a release the button is no longer held: it is named as the cause, and the set
    // of pressed buttons is empty.
    static void release(QWidget* widget, QPoint point)
    {
        mouse(widget, QEvent::MouseButtonRelease, point, Qt::LeftButton, Qt::NoButton);
    }
    // A border drag from one point to another, hovering first as a user does.
    static void dragBorder(QWidget* widget, QPoint from, QPoint to)
    {
        hover(widget, from);
        press(widget, from);
        moveHeld(widget, to);
        release(widget, to);
    }
};

// With the border at 75, x = 73 and 77 are two pixels away and hot, while 72 and 78 are three away
// and not. The same holds for the bottom edge at 20: 18 is hot and 17 is not.
TEST(TableGridHeadings, ABorderIsHotStrictlyWithinThreePixels)
{
    struct Case {
        QPoint at;
        int hot;
    };
    // Column 0 ends at 75; the heading row ends at the heading's bottom, 20.
    const Case cases[] = {
        {QPoint(73, 5), 1}, {QPoint(72, 5), 0}, {QPoint(77, 5), 1}, {QPoint(78, 5), 0},
        {QPoint(30, 18), 1}, {QPoint(30, 17), 0},
    };
    HeadingHost host(6, 20);
    for (const Case& c : cases) {
        // Packs the point into one number for the failure message: (73, 5) becomes 7305.
        SCOPED_TRACE(c.at.x() * 100 + c.at.y());
        HeadingHost::hover(host.top, c.at);
        // One host serves all the cases, and the expected values alternate between 1 and 0, so
        // each hover also has to replace the state left by the one before.
        EXPECT_EQ(host.topHeading().IsHot(), c.hot);
    }
    // A hook refusing a column leaves its border inactive.
    host.grid->refuseResizeCol = 0;
    // One pixel from the border at 75, this point would be hot if column 0 were not refused.
    HeadingHost::hover(host.top, QPoint(74, 5));
    EXPECT_EQ(host.topHeading().IsHot(), 0);
    EXPECT_EQ(host.top->cursor().shape(), Qt::ArrowCursor);
    // Column 1 ends at 150, so this is one pixel from its border: the refusal holds for column 0
    // alone.
    HeadingHost::hover(host.top, QPoint(149, 5));
    EXPECT_EQ(host.topHeading().IsHot(), 1);
    EXPECT_EQ(host.top->cursor().shape(), Qt::SizeHorCursor);
}

TEST(TableGridHeadings, AColumnClosedByDraggingIsReopenedFromItsNeighboursBorder)
{
    HeadingHost host(6, 20);
    // Column 1 runs from 75 to 150: dragged 100 pixels left it closes.
    HeadingHost::dragBorder(host.top, QPoint(150, 5), QPoint(50, 5));
    // 75 - 100 would be -25, so the width stops at 0, and the 25 pixels left over are not taken
    // from column 0.
    EXPECT_EQ(host.grid->GetColWidth(1), 0);
    EXPECT_EQ(host.grid->GetColWidth(0), 75);
    // Its border is column 0's now, and belongs to the hidden column.
    HeadingHost::dragBorder(host.top, QPoint(75, 5), QPoint(115, 5));
    // The 40 pixels from 75 to 115 all go to the hidden column, 0 + 40, and column 0 keeps its 75.
    EXPECT_EQ(host.grid->GetColWidth(1), 40);
    EXPECT_EQ(host.grid->GetColWidth(0), 75);
}

TEST(TableGridHeadings, UniformRowsAllTakeTheDraggedHeight)
{
    HeadingHost host(4, 50);
    host.grid->SetUniformRowHeight(1);
    // The border below the third row is at 60: divisor 3.
    HeadingHost::dragBorder(host.side, QPoint(20, 60), QPoint(20, 90));
    // The border now lies at 90 with three rows above it, and 90 / 3 = 30. Row 40, far from the
    // dragged border, has to show the same height.
    EXPECT_EQ(host.grid->GetRowHeight(0), 30);
    EXPECT_EQ(host.grid->GetRowHeight(40), 30);
}

TEST(TableGridHeadings, RowsAndHeadingSizesFollowTheirBorders)
{
    struct Case {
        bool sideHeading;
        QPoint from;
        QPoint to;
    };
    HeadingHost host(4, 50);
    // Row 1's bottom border is at 40 in the side heading.
    HeadingHost::dragBorder(host.side, QPoint(20, 40), QPoint(20, 55));
    // Row 1 was 20 high and its border moved by 15, from 40 to 55, which makes 35.
    EXPECT_EQ(host.grid->GetRowHeight(1), 35);
    // The side heading's right edge (40) widens the heading.
    HeadingHost::dragBorder(host.side, QPoint(39, 100), QPoint(60, 100));
    // The press is on the heading's last pixel, 39, and the pointer moves 21 pixels to 60: 40 + 21
    // = 61. The cell area starts where the heading ends, so its left edge is 61 too.
    EXPECT_EQ(host.grid->GetSideHeadingWidth(), 61);
    EXPECT_EQ(host.grid->GetPartRect(GRIDRECT_AREA).left(), 61);
    // The top heading's bottom edge heightens it.
    HeadingHost::dragBorder(host.top, QPoint(30, 19), QPoint(30, 30));
    EXPECT_EQ(host.grid->GetTopHeadingHeight(), 31);
    // The heading has a single row here, so that row's stored height has to grow with the total:
    // 20 + 11 = 31.
    EXPECT_EQ(host.sheet().m_TopHeadingHeights[0], 31);
}

// In both modes the column's width changes during the drag. Mode 1 leaves the cells unpainted and
// shows a line in the cell area, while mode 2 repaints the cells as the pointer moves and shows no
// line.
TEST(TableGridHeadings, OutlineSizingDrawsNoCellsUntilTheRelease)
{
    for (int mode : {1, 2}) {
        SCOPED_TRACE(mode);
        HeadingHost host(4, 20);
        host.grid->SetResizeMode(mode);
        auto* type = new HeadingRecordingType;
        const int index = host.grid->AddCellType(type);
        // Declared after the host, so it is destroyed first, while the grid it refers to still
        // exists.
        const AddedCellType removeType{*host.grid, index};
        // Each data cell gets the recording type, so that a repaint anywhere among the visible
        // cells raises the count.
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 20; ++r)
                host.grid->AssignCellType(c, r, index);
        host.grid->RedrawAll();
        host.settle();
        HeadingHost::hover(host.top, QPoint(75, 5));
        HeadingHost::press(host.top, QPoint(75, 5));
        HeadingHost::moveHeld(host.top, QPoint(90, 5));
        host.settle();
        // Read after the first held move has settled, so that painting caused by the start of the
        // drag is not counted against the moves that follow.
        const int drawsAtStart = type->draws;
        HeadingHost::moveHeld(host.top, QPoint(100, 5));
        HeadingHost::moveHeld(host.top, QPoint(110, 5));
        host.settle();
        EXPECT_EQ(host.grid->GetColWidth(0), 110);
        if (mode == 1) {
            EXPECT_EQ(type->draws, drawsAtStart);
            // The line is two pixels wide and covers x = 109 and 110, around the new border at
            // 110, over the full height of the area.
            EXPECT_EQ(host.cellArea().GetFocusLine(), QRect(109, 0, 2, host.sheet().m_AreaHeight));
        } else {
            EXPECT_GT(type->draws, drawsAtStart);
            EXPECT_TRUE(host.cellArea().GetFocusLine().isNull());
        }
        HeadingHost::release(host.top, QPoint(110, 5));
        // Read after the release but before settle(), so the draws found below are those made
        // while settling.
        const int drawsBeforeRelease = type->draws;
        host.settle();
        EXPECT_GT(type->draws, drawsBeforeRelease);
        EXPECT_TRUE(host.cellArea().GetFocusLine().isNull());
    }
}

TEST(TableGridHeadings, ADoubleClickOnABorderFitsTheHeadingAndTwentyRows)
{
    HeadingHost host(4, 40);
    host.grid->SetCellText(0, -1, QStringLiteral("A much longer heading text"));
    host.grid->SetCellText(0, 3, QStringLiteral("short"));
    // The widest text is in row 30, so a fit that looked beyond the first 20 rows would give a
    // wider column than one that did not.
    host.grid->SetCellText(0, 30, QStringLiteral("a row past the twentieth, longer than the heading is"));
    HeadingHost::hover(host.top, QPoint(75, 5));
    HeadingHost::mouse(host.top, QEvent::MouseButtonDblClick, QPoint(75, 5));
    const int fitted = host.grid->GetColWidth(0);
    EXPECT_GT(fitted, 75);
    // The same as fitting the heading and 20 rows; less than all rows.
    host.grid->FitColsToContent(0, 0, 20, 1);
    EXPECT_EQ(host.grid->GetColWidth(0), fitted);
    host.grid->FitColsToContent(0, 0, 0, 1);
    EXPECT_GT(host.grid->GetColWidth(0), fitted);
    // With the setting off a double click on the border does nothing.
    host.grid->SetColWidth(0, 75);
    host.sheet().m_FitOnDoubleClick = 0;
    HeadingHost::hover(host.top, QPoint(75, 5));
    HeadingHost::mouse(host.top, QEvent::MouseButtonDblClick, QPoint(75, 5));
    EXPECT_EQ(host.grid->GetColWidth(0), 75);
}

// Here a distance of exactly three pixels still counts, unlike on the headings: 40 - 37 = 3 sizes
// and 40 - 36 = 4 does not, and likewise 17 and 16 against the height of 20. The new size is the
// pointer's position, 60 or 33. In the logged calls the first number is 1 for the press and 0 for
// the release, and the second agrees with the sizing state.
TEST(TableGridHeadings, TheCornerSizesFromItsEdgesAndIsClickedElsewhere)
{
    struct Case {
        QPoint press;
        QPoint to;
        int sizing;
        int sideWidth;
        int topHeight;
        std::vector<std::string> calls;
    };
    // The corner is 40 x 20.
    const Case cases[] = {
        {QPoint(37, 5), QPoint(60, 5), 1, 60, 20, {"corner 1 1", "corner 0 1"}},
        {QPoint(36, 5), QPoint(60, 5), 0, 40, 20, {"corner 1 0", "corner 0 0"}},
        {QPoint(10, 17), QPoint(10, 33), 1, 40, 33, {"corner 1 1", "corner 0 1"}},
        {QPoint(10, 16), QPoint(10, 33), 0, 40, 20, {"corner 1 0", "corner 0 0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.press.x() * 100 + c.press.y());
        // Each case needs a fresh host, because a sizing case changes the corner that the press
        // points are measured from.
        HeadingHost host(4, 20);
        ASSERT_EQ(host.corner->size(), QSize(40, 20));
        HeadingHost::hover(host.corner, c.press);
        HeadingHost::press(host.corner, c.press);
        EXPECT_EQ(static_cast<CTableGridCorner*>(host.corner)->IsSizing(), c.sizing);
        HeadingHost::moveHeld(host.corner, c.to);
        HeadingHost::release(host.corner, c.to);
        EXPECT_EQ(host.grid->GetSideHeadingWidth(), c.sideWidth);
        EXPECT_EQ(host.grid->GetTopHeadingHeight(), c.topHeight);
        EXPECT_EQ(host.grid->headingCalls, c.calls);
    }
}

// A drop position names the column in front of which the dragged one goes. Moving right, the
// column leaves a gap on its own left side, so the target is one less: drop 5 puts column 1 at 4.
// Moving left nothing shifts, so column 3 dropped at 0 lands at 0.
TEST(TableGridHeadings, AColumnDraggedToAnotherPlace)
{
    struct Case {
        int pressX;
        std::vector<int> path;
        int landed;  // where column 1's cells end up
        std::string moved;
    };
    // Six columns of 40: column n from 40n to 40n + 40.
    const Case cases[] = {
        {60, {100, 190}, 4, "moved 1 4"},  // the right half of column 4: drop 5, target 4
        {60, {100, 170}, 3, "moved 1 3"},  // the left half of column 4: drop 4, target 3
        {60, {65, 70}, 1, "moved 1 -1"},   // never left itself: no drop position
        {60, {150, 75}, 1, "moved 1 1"},   // back over its own right half
        {140, {20}, 0, "moved 3 0"},       // column 3 before column 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.moved);
        HeadingHost host(6, 10);
        host.grid->EnableColSwapping(1);
        for (int col = 0; col < 6; ++col) {
            host.grid->SetColWidth(col, 40);
            // Row 0 carries each column's original number, so the text found after the release
            // tells which column's cells landed there.
            host.grid->SetCellText(col, 0, QString::number(col));
        }
        host.grid->AdjustLayout();
        const int dragged = c.pressX / 40;
        HeadingHost::press(host.top, QPoint(c.pressX, 10));
        EXPECT_EQ(host.topHeading().GetDragCol(), dragged);
        for (int x : c.path)
            HeadingHost::moveHeld(host.top, QPoint(x, 10));
        if (c.landed != dragged || c.path.size() > 1 || c.moved != "moved 1 -1") {
            // Whenever there is a drop position, the cell area has to show a line for it. Without
            // one, as in the third case, nothing is asked of the line.
            EXPECT_FALSE(host.cellArea().GetFocusLine().isNull() && host.topHeading().GetDropPos() >= 0);
        }
        HeadingHost::release(host.top, QPoint(c.path.back(), 10));
        // back() on an empty vector is undefined, so the test stops here if no hook was called.
        ASSERT_FALSE(host.grid->headingCalls.empty());
        EXPECT_EQ(host.grid->headingCalls.back(), c.moved);
        QString text;
        host.grid->GetCellText(c.landed, 0, text);
        EXPECT_EQ(text, QString::number(dragged));
        EXPECT_EQ(host.topHeading().GetDragCol(), -1);
        EXPECT_TRUE(host.cellArea().GetFocusLine().isNull());
    }
}

TEST(TableGridHeadings, ColumnMovingScrollsAColumnPerDragScrollDelayPastTheEdge)
{
    // The clock moves only when the test advances it. It is declared before the host and so
    // outlives the grid.
    plat::ManualClock clock;
    plat::ScopedClock installed(clock);
    HeadingHost host(30, 10);
    host.grid->EnableColSwapping(1);
    host.grid->SetDragScrollDelay(200);
    ASSERT_EQ(host.grid->SetLeftCol(10), 0);
    HeadingHost::press(host.top, QPoint(100, 10));
    HeadingHost::moveHeld(host.top, QPoint(host.sheet().m_AreaWidth + 20, 10));
    // The first move past the edge scrolls at once, from 10 to 11. Settling without advancing the
    // clock must add nothing, and each further 200 then adds one column.
    EXPECT_EQ(host.grid->GetLeftCol(), 11);
    host.settle();
    EXPECT_EQ(host.grid->GetLeftCol(), 11);
    clock.advance(200);
    host.settle();
    EXPECT_EQ(host.grid->GetLeftCol(), 12);
    clock.advance(200);
    host.settle();
    EXPECT_EQ(host.grid->GetLeftCol(), 13);
    // Back inside, the scrolling stops.
    HeadingHost::moveHeld(host.top, QPoint(100, 10));
    // Twice the delay, enough for two more columns if the scrolling were still running.
    clock.advance(400);
    host.settle();
    EXPECT_EQ(host.grid->GetLeftCol(), 13);
    HeadingHost::moveHeld(host.top, QPoint(-20, 10));
    EXPECT_EQ(host.grid->GetLeftCol(), 12);
    // The pointer is still outside when the button goes up, so it is the release that has to end
    // the scrolling.
    HeadingHost::release(host.top, QPoint(-20, 10));
    clock.advance(400);
    host.settle();
    EXPECT_EQ(host.grid->GetLeftCol(), 12);
}

TEST(TableGridHeadings, ClicksOnHeadingCellsReachTheTypeThenTheHooks)
{
    HeadingHost host(4, 20);
    auto* type = new HeadingRecordingType;
    const int index = host.grid->AddCellType(type);
    const AddedCellType removeType{*host.grid, index};
    // Column -1 stands for the side heading and row -1 for the top heading, so one cell in each
    // heading gets the recording type.
    host.grid->AssignCellType(-1, 2, index);
    host.grid->AssignCellType(1, -1, index);
    // Row 2 runs from 40 to 60 in the side heading.
    QTest::mouseClick(host.side, Qt::RightButton, Qt::NoModifier, QPoint(20, 50));
    EXPECT_EQ(type->buttons, (std::vector<std::string>{"right -1,2 1", "right -1,2 0"}));
    QTest::mouseClick(host.side, Qt::LeftButton, Qt::NoModifier, QPoint(20, 50));
    QTest::mouseClick(host.top, Qt::LeftButton, Qt::NoModifier, QPoint(100, 10));
    // The log is not cleared between clicks, so the right button's two entries still lead the
    // list.
    EXPECT_EQ(type->buttons, (std::vector<std::string>{"right -1,2 1", "right -1,2 0", "left -1,2 1",
                                                        "left -1,2 0", "left 1,-1 1", "left 1,-1 0"}));
    EXPECT_EQ(host.grid->headingCalls,
              (std::vector<std::string>{"side right -1,2 1 0", "side right -1,2 0 0", "side -1,2 1 0",
                                        "side -1,2 0 0", "top 1,-1 1 0", "top 1,-1 0 0"}));
    // The clicks went to the headings, yet the keyboard focus has to end up in the cell area.
    EXPECT_TRUE(host.area->hasFocus());
}

// Each rectangle is relative to the heading that holds the cell. Row -2 is the upper heading row,
// 15 high, so row -1 starts at y = 15. Column 2 starts at 2 * 75 = 150, and row 3 of the side
// heading at 3 * 20 = 60.
TEST(TableGridHeadings, HeadingCellsArePlacedByTheirHeadings)
{
    struct Case {
        int column;
        int row;
        int originCol;
        int originRow;
        QRect rect;
    };
    HeadingHost host(4, 20);
    host.grid->SetTopHeadingRowCount(2);
    host.grid->SetTopHeadingRowHeight(-1, 20);
    host.grid->SetTopHeadingRowHeight(-2, 15);
    // The total is written directly and has to match the two rows set above: 20 + 15 = 35.
    host.sheet().m_TopHeadingHeight = 35;
    host.grid->AdjustLayout();
    host.grid->JoinCells(0, -2, 1, -2);
    const Case cases[] = {
        {2, -1, 2, -1, QRect(150, 15, 75, 20)},
        {1, -2, 0, -2, QRect(0, 0, 150, 15)},
        // The one heading column keeps its first width of 25 by the
        // heading's right edge.
        {-1, 3, -1, 3, QRect(15, 60, 25, 20)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(gridCellName(c.column, c.row));
        // GetCellRect changes the column and row it is given to the origin of a joined cell, so
        // (1, -2) comes back as (0, -2). Copies are passed because the cases are const.
        int column = c.column;
        int row = c.row;
        QRect rect;
        ASSERT_EQ(host.grid->GetCellRect(column, row, rect), 0);
        EXPECT_EQ(column, c.originCol);
        EXPECT_EQ(row, c.originRow);
        EXPECT_EQ(rect, c.rect);
    }
    int column = -1;
    int row = -1;
    QRect rect;
    // Column -1 with row -1 is the corner, which has no cell rectangle: the call returns 1 instead
    // of 0.
    EXPECT_EQ(host.grid->GetCellRect(column, row, rect), 1);
    // A heading cell is edited in its heading.
    host.grid->SetCellText(2, -1, QStringLiteral("Name"));
    ASSERT_EQ(host.grid->StartEdit(2, -1, 0), 0);
    QWidget* editor = host.grid->GetActiveEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->parentWidget(), host.top);
    // The editor sits at the cell's origin but is one pixel narrower and lower than its 75 x 20.
    EXPECT_EQ(editor->geometry(), QRect(150, 15, 74, 19));
}

TEST(TableGridHeadings, ScreenshotOfTwoHeadingRowsWithAJoinedHeading)
{
    HeadingHost host(5, 20);
    host.grid->SetTopHeadingRowCount(2);
    host.grid->SetTopHeadingHeight(40);
    host.grid->JoinCells(0, -2, 2, -2);
    host.grid->SetCellText(0, -2, QStringLiteral("Node"));
    host.grid->SetCellText(3, -2, QStringLiteral("Radio"));
    const char* names[] = {"Id", "Name", "Serial", "Channel", "Level"};
    for (int c = 0; c < 5; ++c)
        host.grid->SetCellText(c, -1, QString::fromLatin1(names[c]));
    for (int r = 0; r < 20; ++r) {
        host.grid->SetCellText(-1, r, QString::number(r + 1));
        host.grid->SetCellText(0, r, QString::number(100 + r));
    }
    host.grid->AdjustLayout();
    host.settle();
    // Checks only that a picture was saved. Its content is not compared with anything.
    EXPECT_FALSE(SaveScreenshot(*host.dialog, QStringLiteral("grid_headings")).isEmpty());
}

} // namespace

namespace {

// The expected text holds the column, the row and a section number that differs for each part. In
// the side heading y = 50 falls in row 2, which runs from 40 to 60, and in the top heading x = 100
// falls in column 1.
TEST(TableGridHeadings, HelpAndTipsAskForTheCellAndSectionUnderThePointer)
{
    struct Case {
        int part;  // 0 top heading, 1 side heading, 2 corner, 3 vertical bar
        QPoint at;
        std::string help;
    };
    const Case cases[] = {
        {0, QPoint(100, 10), "help 1,-1 2"},
        {1, QPoint(20, 50), "help -1,2 3"},
        {2, QPoint(5, 5), "help -1,-1 4"},
        {3, QPoint(5, 5), "help 0,0 6"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.help);
        HeadingHost host(4, 20);
        host.grid->SetVScrollWidth(17);
        // 200 rows of 20 pixels need 4000, so the vertical bar is called for, and the width set
        // above gives it room to be laid out.
        host.grid->SetRowCount(200);
        host.grid->AdjustLayout();
        host.grid->GotoCell(0, 0);
        QWidget* parts[] = {host.top, host.side, host.corner, host.grid->GetVScrollBar()};
        QWidget* part = parts[c.part];
        QHelpEvent query(QEvent::QueryWhatsThis, c.at, part->mapToGlobal(c.at));
        EXPECT_TRUE(QApplication::sendEvent(part, &query));
        // Drops whatever was logged earlier, the query included, so that the last call can only
        // come from the help event itself.
        host.grid->calls.clear();
        QHelpEvent help(QEvent::WhatsThis, c.at, part->mapToGlobal(c.at));
        QApplication::sendEvent(part, &help);
        ASSERT_FALSE(host.grid->calls.empty());
        EXPECT_EQ(host.grid->calls.back(), c.help);
    }
}

} // namespace

namespace {

TEST(TableGridHeadings, HeadingTipsComeFromTheHintHook)
{
    struct Case {
        int part;
        QPoint at;
        QString tip;
    };
    const Case cases[] = {
        {0, QPoint(100, 10), QStringLiteral("Col:1 Row:-1")},
        {1, QPoint(20, 50), QStringLiteral("Col:-1 Row:2")},
        {2, QPoint(5, 5), QStringLiteral("Col:-1 Row:-1")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tip.toStdString());
        HeadingHost host(4, 20);
        host.grid->EnableCellHints(1);
        QWidget* parts[] = {host.top, host.side, host.corner};
        QHelpEvent tip(QEvent::ToolTip, c.at, parts[c.part]->mapToGlobal(c.at));
        QApplication::sendEvent(parts[c.part], &tip);
        EXPECT_EQ(QToolTip::text(), c.tip);
        // The tip belongs to the whole application, so it is taken down before the next case.
        QToolTip::hideText();
    }
}

} // namespace

namespace {

// Compares the side heading's pixels after a scroll with those after a full repaint. A strip that
// was shifted wrongly or left unpainted would make the two pictures differ.
TEST(TableGridHeadings, TheSideHeadingsScrolledPixelsMatchAWholeRepaint)
{
    struct Case {
        const char* name;
        int lockedRows;
        int rows;
    };
    const Case cases[] = {
        {"a row down", 0, 1}, {"three rows up", 0, -3}, {"behind locked rows", 2, 2}, {"a page and more", 0, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HeadingHost host(4, 60);
        for (int r = 0; r < 60; ++r)
            host.grid->SetCellText(-1, r, QString::number(r + 1));
        host.grid->FreezeRows(c.lockedRows);
        host.grid->AdjustLayout();
        // Starting five rows down leaves room for the case that scrolls three rows up: from 5 to
        // 2.
        host.grid->SetTopRow(c.lockedRows + 5);
        host.settle();
        QScreen* screen = host.dialog->screen();
        const auto shown = [&] {
            host.settle();
            const QPoint origin = host.side->mapTo(host.dialog.get(), QPoint(0, 0));
            // Grabs what is on the screen. Rendering the widget afresh would paint over the
            // leftovers the test is looking for.
            return screen->grabWindow(host.dialog->winId(), origin.x(), origin.y(), host.side->width(),
                                      host.side->height()).toImage();
        };
        // Lets the heading reach the screen first, so that the scroll starts from painted pixels.
        shown();
        host.grid->MoveTopRowBy(c.rows);
        const QImage scrolled = shown();
        host.side->repaint();
        const QImage whole = shown();
        // Two null images compare equal, so a failed grab has to be ruled out first.
        ASSERT_FALSE(whole.isNull());
        EXPECT_TRUE(scrolled == whole);
    }
}

} // namespace
