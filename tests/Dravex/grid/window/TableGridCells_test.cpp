/*
 * Calls the grid's data and layout functions directly, without input events, and checks answers,
 * texts, sizes and joins. Requests that change the grid answer 0 when accepted and 1 or 2 when
 * refused, and several tests check that a refusal left the old state in place. Small helpers read
 * texts back through the grid, and a shared three-column fixture ties each text to a width so that
 * moved columns can be recognised. Several tests build on their own earlier steps, so the order of
 * calls inside them matters.
 */
#include "GridTestHost.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace {

// Yields an empty string both for a cell without text and for one the grid does not read. Tests
// that need to know whether text is present compare the two-argument GetCellText with nullptr
// instead.
QString text(CTableGrid& grid, int column, int row)
{
    QString out;
    grid.GetCellText(column, row, out);
    return out;
}

// Reads up to the current column count, so comparing the list checks the number of columns as well
// as their order.
QStringList rowTexts(CTableGrid& grid, int row)
{
    QStringList out;
    for (int c = 0; c < grid.GetColCount(); ++c)
        out << text(grid, c, row);
    return out;
}

TEST(TableGridCells, GetCellGivesDefaultsPastTheRowsAndMarksTheOuterHeadings)
{
    GridHost host;
    RecordingGrid& grid = *host.grid;
    grid.SetColCount(2);
    grid.SetRowCount(2);
    grid.SetTopHeadingRowCount(2);
    grid.SetSideHeadingColCount(2);
    // A source may take the row just past the end; the grid does not show it.
    EXPECT_EQ(grid.SetCellText(0, 2, QStringLiteral("beyond")), 0);
    EXPECT_EQ(grid.SetCellText(0, 1, QStringLiteral("inside")), 0);
    grid.calls.clear();
    EXPECT_EQ(text(grid, 0, 2), QString());
    EXPECT_EQ(text(grid, 0, 1), QStringLiteral("inside"));
    // The single entry shows that row 2 was turned away before the data source was asked, although
    // the source holds a text there.
    EXPECT_EQ(grid.calls, (std::vector<std::string>{"read 0,1"}));

    // With two heading rows and two heading columns, index -2 is the outermost and -1 the inner
    // one. The outer row gives 32, the outer column 64 and the inner ones 128. The corner at -2,-2
    // is outermost both ways and takes the row's value. Column 5 does not exist, yet the read
    // still answers 0.
    struct Case {
        int column;
        int row;
        int element;
    };
    const Case cases[] = {
        {0, -2, 32}, {0, -1, 128}, {-2, 0, 64}, {-1, 0, 128}, {-2, -2, 32}, {5, 0, 128}, {0, 0, 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.column << "," << c.row);
        CTableCell cell;
        EXPECT_EQ(grid.GetCell(c.column, c.row, cell), 0);
        EXPECT_EQ(cell.GetVisualElement(), c.element);
    }
}

TEST(TableGridCells, SetCellTakesHeadingsAndTheRowPastTheEnd)
{
    GridHost host;
    RecordingGrid& grid = *host.grid;
    grid.SetColCount(2);
    grid.SetRowCount(2);
    CTableCell cell;
    cell.SetText(QStringLiteral("x"));
    struct Case {
        int column;
        int row;
        int answer;
    };
    // The default grid has one heading row and one heading column, so -1 is taken and -2 refused.
    // The end differs by direction: with two of each, column 2 is refused while row 2, just past
    // the end, is taken and row 3 is not.
    const Case cases[] = {{-1, 0, 0}, {-2, 0, 1}, {2, 0, 1}, {1, -1, 0}, {1, -2, 1}, {1, 2, 0}, {1, 3, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.column << "," << c.row);
        grid.calls.clear();
        EXPECT_EQ(grid.SetCell(c.column, c.row, cell), c.answer);
        // An accepted cell leaves one log entry and a refused one none, so a refusal happens
        // before the data source is touched.
        EXPECT_EQ(grid.calls.size(), c.answer == 0 ? 1u : 0u);
    }
    EXPECT_EQ(text(grid, 1, -1), QStringLiteral("x"));
    EXPECT_EQ(grid.GetCellText(1, 1), nullptr);
    EXPECT_EQ(grid.SetCellText(1, 0, QStringLiteral("y")), 0);
    // Writing an empty text removes the stored one: the read afterwards gives nullptr, as for a
    // cell that never had text.
    EXPECT_EQ(grid.SetCellText(1, 0, QString()), 0);
    EXPECT_EQ(grid.GetCellText(1, 0), nullptr);
}

TEST(TableGridCells, ManyRowsTurnTheUniformHeightOnForGood)
{
    GridHost host;
    CTableGrid& grid = *host.grid;
    EXPECT_EQ(grid.SetRowCount(64000), 0);
    EXPECT_EQ(grid.GetUniformRowHeight(), 0);
    // 64000 rows still allow separate heights; one more switches to a single height. From then on
    // setting row 7 to 30 changes rows 0 and 63999 too, and shrinking to 10 rows does not switch
    // back.
    EXPECT_EQ(grid.SetRowCount(64001), 0);
    EXPECT_EQ(grid.GetUniformRowHeight(), 1);
    EXPECT_EQ(grid.GetRowHeight(64000), 20);
    EXPECT_EQ(grid.SetRowHeight(7, 30), 0);
    EXPECT_EQ(grid.GetRowHeight(0), 30);
    EXPECT_EQ(grid.GetRowHeight(63999), 30);
    EXPECT_EQ(grid.SetRowCount(10), 0);
    EXPECT_EQ(grid.GetUniformRowHeight(), 1);
    EXPECT_EQ(grid.GetRowHeight(9), 30);
    EXPECT_EQ(grid.GetCurrentRow(), 0);
}

TEST(TableGridCells, ColumnCountsStayInRange)
{
    GridHost host;
    CTableGrid& grid = *host.grid;
    EXPECT_EQ(grid.SetColCount(3), 0);
    EXPECT_EQ(grid.GetCurrentCol(), 0);
    // 32000 columns is the upper limit. A refused count leaves the three columns in place.
    EXPECT_EQ(grid.SetColCount(32001), 1);
    EXPECT_EQ(grid.GetColCount(), 3);
    EXPECT_EQ(grid.SetColCount(-1), 1);
    EXPECT_EQ(grid.SetColCount(0), 0);
    // Without columns there is no current column, which reads as -1.
    EXPECT_EQ(grid.GetCurrentCol(), -1);
    EXPECT_EQ(grid.SetColCount(32000), 0);
    EXPECT_EQ(grid.SetRowCount(-1), 1);
}

// Row 0 holds A, B and C in columns 10, 20 and 30 wide, so a test can see whether a column's text
// and width travel together. The reference must stay declared after host, because members are
// initialised in that order.
struct ThreeColumns {
    GridHost host;
    CTableGrid& grid = *host.grid;
    ThreeColumns()
    {
        grid.SetColCount(3);
        grid.SetRowCount(4);
        const char* names[] = {"A", "B", "C"};
        for (int c = 0; c < 3; ++c) {
            grid.SetCellText(c, 0, QString::fromLatin1(names[c]));
            grid.SetColWidth(c, 10 * (c + 1));
        }
    }
};

TEST(TableGridCells, ColumnsMoveWithTheirData)
{
    // A before of 1 puts the column in front of the target and 0 puts it behind. Moving A from 0
    // to 2 gives B, A, C in front of C and B, C, A behind it. Target 3, one past the end, is
    // accepted in front, which means last, but refused behind. A move onto itself or to where the
    // column already stands answers 0 and changes nothing.
    struct Case {
        int from;
        int to;
        int before;
        int answer;
        QStringList texts;
        std::vector<int> widths;
    };
    const Case cases[] = {
        {0, 2, 1, 0, {"B", "A", "C"}, {20, 10, 30}},
        {0, 2, 0, 0, {"B", "C", "A"}, {20, 30, 10}},
        {2, 0, 1, 0, {"C", "A", "B"}, {30, 10, 20}},
        {1, 1, 1, 0, {"A", "B", "C"}, {10, 20, 30}},
        {1, 0, 0, 0, {"A", "B", "C"}, {10, 20, 30}},
        {3, 0, 1, 1, {"A", "B", "C"}, {10, 20, 30}},
        {0, 3, 1, 0, {"B", "C", "A"}, {20, 30, 10}},
        {0, 3, 0, 1, {"A", "B", "C"}, {10, 20, 30}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << "->" << c.to << " before " << c.before);
        ThreeColumns t;
        EXPECT_EQ(t.grid.MoveColumnTo(c.from, c.to, c.before), c.answer);
        EXPECT_EQ(rowTexts(t.grid, 0), c.texts);
        for (int col = 0; col < 3; ++col)
            EXPECT_EQ(t.grid.GetColWidth(col), c.widths[col]);
    }
}

TEST(TableGridCells, InsertedAndDeletedColumnsKeepTheOthersData)
{
    ThreeColumns t;
    EXPECT_EQ(t.grid.InsertCol(1), 0);
    EXPECT_EQ(rowTexts(t.grid, 0), (QStringList{"A", "", "B", "C"}));
    // The new column takes the default width of 75, while B keeps its 20 at its new index 2.
    EXPECT_EQ(t.grid.GetColWidth(1), 75);
    EXPECT_EQ(t.grid.GetColWidth(2), 20);
    // Writing to the inserted column must not reach a neighbour's data, so the whole row is
    // compared again, and once more after the first column is deleted.
    t.grid.SetCellText(1, 0, QStringLiteral("new"));
    EXPECT_EQ(rowTexts(t.grid, 0), (QStringList{"A", "new", "B", "C"}));
    EXPECT_EQ(t.grid.DeleteCol(0), 0);
    EXPECT_EQ(rowTexts(t.grid, 0), (QStringList{"new", "B", "C"}));
    EXPECT_EQ(t.grid.DeleteCol(3), 1);
    // With three columns left, index 3 is refused for inserting as well as deleting, so InsertCol
    // cannot append.
    EXPECT_EQ(t.grid.InsertCol(3), 1);

    EXPECT_EQ(t.grid.InsertRow(0), 0);
    EXPECT_EQ(t.grid.GetRowCount(), 5);
    // Inserting at row 0 pushes the texts down to row 1, and deleting that row brings them back.
    EXPECT_EQ(text(t.grid, 1, 1), QStringLiteral("B"));
    EXPECT_EQ(t.grid.DeleteRow(0), 0);
    EXPECT_EQ(text(t.grid, 1, 0), QStringLiteral("B"));
    EXPECT_EQ(t.grid.AppendRow(), 0);
    EXPECT_EQ(t.grid.GetRowCount(), 5);
    EXPECT_EQ(t.grid.DeleteRow(5), 1);
    EXPECT_EQ(t.grid.InsertRow(6), 1);
}

TEST(TableGridCells, JoinsABlockAroundItsOrigin)
{
    ThreeColumns t;
    CTableGrid& grid = t.grid;
    // Refused in turn: a start column behind the end column, column 3 of three, and row 4 of four.
    // The accepted block spans columns 1 to 2 and rows 1 to 3.
    EXPECT_EQ(grid.JoinCells(2, 1, 1, 3), 1);
    EXPECT_EQ(grid.JoinCells(1, 1, 3, 3), 1);
    EXPECT_EQ(grid.JoinCells(1, 1, 2, 4), 1);
    EXPECT_EQ(grid.JoinCells(1, 1, 2, 3), 0);

    CTableCell cell;
    int origin = -1;
    int columnOffset = 0;
    int rowOffset = 0;
    grid.GetStoredCell(1, 1, cell);
    cell.GetJoinPosition(origin, columnOffset, rowOffset);
    // The origin cell stores the distance to the far corner, 1 + 1 = 2 and 1 + 2 = 3. The other
    // cells store the way back, so 2,3 with -1 and -2 leads to 1,1.
    EXPECT_EQ(origin, 1);
    EXPECT_EQ(columnOffset, 1);
    EXPECT_EQ(rowOffset, 2);
    grid.GetStoredCell(2, 3, cell);
    cell.GetJoinPosition(origin, columnOffset, rowOffset);
    EXPECT_EQ(origin, 0);
    EXPECT_EQ(columnOffset, -1);
    EXPECT_EQ(rowOffset, -2);

    int column = 2;
    int row = 3;
    // The two arguments are both input and output: they go in as a cell of the block and come back
    // as its origin.
    EXPECT_EQ(grid.GetJoinOrigin(column, row), 0);
    EXPECT_EQ(column, 1);
    EXPECT_EQ(row, 1);
    column = 2;
    row = 2;
    int lastCol = 0;
    int lastRow = 0;
    EXPECT_EQ(grid.GetJoinExtent(column, row, lastCol, lastRow), 0);
    EXPECT_EQ(lastCol, 2);
    EXPECT_EQ(lastRow, 3);
    column = 0;
    // Three answers are told apart: 0 for a cell in a block, 2 for a cell in none and 1 while
    // joins are switched off.
    EXPECT_EQ(grid.GetJoinOrigin(column, row), 2);
    grid.EnableJoins(0);
    column = 2;
    EXPECT_EQ(grid.GetJoinOrigin(column, row), 1);
    grid.EnableJoins(1);

    // Switching joins off and on again kept the block, and undoing it from its far corner frees
    // the origin as well.
    EXPECT_EQ(grid.UnjoinCells(2, 3), 0);
    column = 1;
    row = 1;
    EXPECT_EQ(grid.GetJoinOrigin(column, row), 2);
    EXPECT_EQ(text(grid, 1, 0), QStringLiteral("B"));
}

TEST(TableGridCells, FitsColumnsToTheWindow)
{
    // The window leaves 300 for the columns and widths grow in proportion: 100 and 50 become 200
    // and 100. Zero widths share equally. Each width is rounded down and the last column takes the
    // rest: seven equal columns get 42 each, and the last gets 300 - 6 * 42 = 48.
    struct Case {
        std::vector<int> widths;
        std::vector<int> expected;
    };
    const Case cases[] = {
        {{100, 50}, {200, 100}},
        {{0, 0}, {150, 150}},
        {{0, 0, 0, 0, 0, 0, 0}, {42, 42, 42, 42, 42, 42, 48}},
        {{1, 1, 1}, {100, 100, 100}},
        {{10, 10, 10, 10, 10, 10, 10}, {42, 42, 42, 42, 42, 42, 48}},
    };
    for (const Case& c : cases) {
        GridHost host;
        CTableGrid& grid = *host.grid;
        grid.SetSideHeadingWidth(0);
        const int count = static_cast<int>(c.widths.size());
        grid.SetColCount(count);
        for (int i = 0; i < count; ++i)
            grid.SetColWidth(i, c.widths[i]);
        // Updates are off before the call, so the check after it shows that fitting does not
        // switch them back on.
        grid.EnableUpdate(0);
        EXPECT_EQ(grid.FitColsToWindow(0, count - 1), 0);
        EXPECT_EQ(grid.IsUpdateEnabled(), 0);
        for (int i = 0; i < count; ++i)
            EXPECT_EQ(grid.GetColWidth(i), c.expected[i]) << i;
    }
    GridHost host;
    host.grid->SetColCount(2);
    // A negative start, a reversed range and an end past the last column are refused.
    EXPECT_EQ(host.grid->FitColsToWindow(-1, 1), 1);
    EXPECT_EQ(host.grid->FitColsToWindow(1, 0), 1);
    EXPECT_EQ(host.grid->FitColsToWindow(0, 2), 1);
}

TEST(TableGridCells, FrozenColumnsFollowTheCount)
{
    ThreeColumns t;
    CTableGrid& grid = t.grid;
    EXPECT_EQ(grid.FreezeCols(4), 1);
    EXPECT_EQ(grid.FreezeCols(2), 0);
    EXPECT_EQ(grid.GetLeftCol(), 2);
    // The locked width is 10 + 20 = 30. Cutting the grid to two columns lowers the lock to one, so
    // that a column is left to scroll, and the width drops to 10. Rows behave the same way.
    EXPECT_EQ(grid.GetSheet()->m_LockedColsWidth, 30);
    EXPECT_EQ(grid.SetColCount(2), 0);
    EXPECT_EQ(grid.GetLockedCols(), 1);
    EXPECT_EQ(grid.GetSheet()->m_LockedColsWidth, 10);
    EXPECT_EQ(grid.FreezeRows(2), 0);
    EXPECT_EQ(grid.GetTopRow(), 2);
    EXPECT_EQ(grid.SetRowCount(2), 0);
    EXPECT_EQ(grid.GetLockedRows(), 1);
}

TEST(TableGridCells, SizesAndHeadingSizesKeepTheirRanges)
{
    ThreeColumns t;
    CTableGrid& grid = t.grid;
    int size = 0;
    EXPECT_EQ(grid.SetColWidth(3, 10), 1);
    EXPECT_EQ(grid.SetColWidth(-2, 10), 1);
    EXPECT_EQ(grid.SetColWidth(-1, 33), 0);
    EXPECT_EQ(grid.GetSideHeadingWidth(), 33);
    // The short form gives 0 for the heading column, while the form with an output argument fills
    // in its real width of 33.
    EXPECT_EQ(grid.GetColWidth(-1), 0);
    EXPECT_EQ(grid.GetColWidth(-1, size), 0);
    EXPECT_EQ(size, 33);
    EXPECT_EQ(grid.GetColWidth(3, size), 1);
    EXPECT_EQ(grid.SetTopHeadingRowHeight(0, 10), 1);
    EXPECT_EQ(grid.SetTopHeadingRowHeight(-1, 1025), 2);
    EXPECT_EQ(grid.SetTopHeadingRowCount(65), 1);
    EXPECT_EQ(grid.SetTopHeadingRowCount(3), 0);
    EXPECT_EQ(grid.GetRowHeight(-3, size), 0);
    EXPECT_EQ(size, 20);
    EXPECT_EQ(grid.GetTopHeadingHeight(), 20);
    EXPECT_EQ(grid.SetDefaultRowHeight(0), 1);
    EXPECT_EQ(grid.SetDefaultColWidth(-1), 1);
    EXPECT_EQ(grid.SetRowHeight(1, 33), 0);
    EXPECT_EQ(grid.GetRowHeight(1), 33);
    EXPECT_EQ(grid.SetUniformRowHeight(1), 0);
    // While one height applies to the whole grid, the 33 set for row 1 no longer counts.
    EXPECT_EQ(grid.GetRowHeight(1), 20);
    EXPECT_EQ(grid.SetUniformRowHeight(0), 0);
    EXPECT_EQ(grid.GetRowHeight(3), 20);
}

TEST(TableGridCells, DefaultCellsFillNewColumnsAndHooksHaveTheirDefaults)
{
    GridHost host;
    CTableGrid& grid = *host.grid;
    CTableCell template_;
    template_.SetTextColor(0x123456);
    // Set before the columns exist, so that the columns created next start out with this default.
    grid.SetGridDefaultCell(template_);
    grid.SetColCount(2);
    grid.SetRowCount(1);
    CTableCell cell;
    grid.GetCell(1, 0, cell);
    EXPECT_EQ(cell.GetTextColor(), 0x123456u);
    CTableCell column;
    column.SetTextColor(0x654321);
    EXPECT_EQ(grid.SetColDefaultCell(2, column), 1);
    EXPECT_EQ(grid.SetColDefaultCell(1, column), 0);
    grid.GetCell(1, 0, cell);
    // The column's own default wins over the one set for the grid.
    EXPECT_EQ(cell.GetTextColor(), 0x654321u);
    EXPECT_EQ(grid.DuplicateCell(0, 0, 5, 0), 1);

    QString hint;
    // The grid has two columns and one row, so the default hint is built from the numbers passed
    // in, without needing such a cell.
    EXPECT_EQ(grid.OnGetHint(3, 7, GRIDSECTION_AREA, hint), 1);
    EXPECT_EQ(hint, QStringLiteral("Col:3 Row:7"));
    CTableCell a;
    CTableCell b;
    a.SetText(QStringLiteral("B"));
    b.SetText(QStringLiteral("a"));
    EXPECT_LT(grid.OnCompareCells(&a, &b, 0), 0);  // by character code: "B" before "a"
    EXPECT_EQ(grid.OnCellTypeEvent(0, 0, 0, 0, 0), 1);
    EXPECT_EQ(grid.OnDragDrop(nullptr, 0, 0), Qt::IgnoreAction);
}

}  // namespace
