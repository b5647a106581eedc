// The data source interface's base answers and the memory source: stores
// without gaps, heading cells below 0, inserts and deletes with the grid's
// column mapping, finds, sorts and the search for an overflowing text.

#include "GridTestHost.h"
#include "TableMemDataSource.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

QString textAt(CTableMemDataSource& source, int col, int row)
{
    CTableCell cell;
    if (source.GetCell(col, row, cell) != 0)
        return QStringLiteral("<none>");
    const QString* text = cell.GetDisplayText();
    return text != nullptr ? *text : QStringLiteral("<empty>");
}

// Returns void because ASSERT_EQ needs that; a failure leaves this helper but not the test that
// called it.
void store(CTableMemDataSource& source, int col, int row, const QString& text)
{
    CTableCell cell;
    cell.SetText(text);
    ASSERT_EQ(source.SetCell(col, row, cell), 0);
}

TEST(TableDataSourceBase, AnswersNotSupportedAllowsAndSlotTwoAnswersZero)
{
    CTableDataSource source;
    CTableCell cell;
    QString text;
    int col = 0, row = 0, found = 0;
    QWidget* editor = nullptr;
    QChar character(u'a');
    EXPECT_EQ(source.Reserved1(0, 0), -1);
    EXPECT_EQ(source.Reserved2(), 0);
    // The calls are made while the array is filled, in the order written. The index in a failure
    // message is therefore the place in this list.
    const int unsupported[] = {
        source.Reserved3(0, 0),      source.Reserved4(),          source.Reserved5(),
        source.Reserved6(0, 0),      source.GetLastRowIndex(),    source.Reserved8(),
        source.Reserved9(0, 0),      source.Reserved10(0, 0),     source.Reserved11(0, 0),
        source.Reserved12(0, 0),     source.AppendRow(),          source.InsertRow(0),
        source.AppendCol(),          source.InsertCol(0),         source.DeleteRow(0),
        source.DeleteCol(0),         source.DeleteCell(0, 0),     source.Empty(),
        source.GetCell(0, 0, cell),  source.SetCell(0, 0, cell),  source.FindFirst(text, col, row, 0),
        source.FindNext(text, col, row, 0), source.SortBy(&col, 1, 0), source.SortByColumn(0, 0),
        source.Reserved27(0, 0, 0),  source.Reserved28(0, 0, 0),  source.Reserved29(0, 0, 0),
        source.OnPastLastRow(1, 1, found), source.Reserved34(),   source.Reserved35(),
        source.Reserved36(),         source.FindPrevFilledCol(col, 0),
    };
    for (std::size_t i = 0; i < std::size(unsupported); ++i)
        EXPECT_EQ(unsupported[i], -1) << "operation " << i;
    // The questions put to the source before an action answer 1, so a source that does not
    // override them lets the action go on.
    EXPECT_EQ(source.OnAllowMove(0, 0, 1, 1), 1);
    EXPECT_EQ(source.OnBeginEdit(0, 0, editor), 1);
    EXPECT_EQ(source.OnValidateEdit(0, 0, editor, character), 1);
    EXPECT_EQ(source.OnEndEdit(0, 0, editor, text, false), 1);
    EXPECT_EQ(source.OnEditNextCell(0, 0, col, row), 1);
    EXPECT_EQ(source.GetID(), -1);
    source.SetID(4);
    EXPECT_EQ(source.GetID(), 4);
}

TEST(TableMemDataSource, AStoreAtRowFiveOfAnEmptySourceCreatesRowsZeroToFive)
{
    CTableMemDataSource source;
    // The same answer as for a source with just row 0, so the last row index alone does not show
    // whether anything is stored.
    EXPECT_EQ(source.GetLastRowIndex(), 0);
    store(source, 2, 5, QStringLiteral("x"));
    EXPECT_EQ(source.GetLastRowIndex(), 5);
    for (int row = 0; row <= 5; ++row)
        EXPECT_TRUE(source.HasRow(row)) << row;
    CTableCell cell;
    // Rows 0 to 4 were created only to close the gap and have no columns, while row 5 got columns
    // 0 to 2. GetCell answers 1 in both kinds of place; only HasColumn tells them apart.
    EXPECT_EQ(source.GetCell(0, 3, cell), 1) << "the row exists but holds no cell";
    EXPECT_EQ(source.GetCell(1, 5, cell), 1) << "the column exists but holds no cell";
    EXPECT_TRUE(source.HasColumn(0, 5));
    EXPECT_EQ(textAt(source, 2, 5), QStringLiteral("x"));
    EXPECT_EQ(source.AppendRow(), 0);
    EXPECT_EQ(source.AppendCol(), 0);
}

TEST(TableMemDataSource, HeadingCellsLiveBeforeIndexZero)
{
    CTableMemDataSource source;
    // The body cell comes first, so the later stores must extend the source downwards from 0
    // without moving what is there.
    store(source, 1, 1, QStringLiteral("body"));
    store(source, -1, -2, QStringLiteral("corner"));
    store(source, 0, -1, QStringLiteral("heading"));
    EXPECT_EQ(textAt(source, -1, -2), QStringLiteral("corner"));
    EXPECT_EQ(textAt(source, 0, -1), QStringLiteral("heading"));
    EXPECT_EQ(textAt(source, 1, 1), QStringLiteral("body"));
    EXPECT_TRUE(source.HasRow(-1));
    // Heading rows do not count towards the last index, which remains that of the body cell.
    EXPECT_EQ(source.GetLastRowIndex(), 1);
}

TEST(TableMemDataSource, GetCellMergesIntoTheCallersCellAndSetCellStoresAnExactCopy)
{
    FixedGridColors colors;
    CTableMemDataSource source;
    CTableCell written;
    written.SetText(QStringLiteral("value"));
    written.SetParam(42);
    // The address is kept because the check further down compares pointers: the cell read back
    // must refer to this very buffer, not to a copy of its bytes.
    void* buffer = written.AllocUserBuffer(4);
    ASSERT_EQ(source.SetCell(0, 0, written), 0);

    CTableCell read;
    // Starts with no properties set, so that just the label and the alignment given next can come
    // from the caller.
    read.SetPropertyMask(0);
    read.SetLabel(QStringLiteral("column default"));
    read.SetAlignment(36);
    ASSERT_EQ(source.GetCell(0, 0, read), 0);
    EXPECT_EQ(*read.GetDisplayText(), QStringLiteral("value"));
    EXPECT_EQ(read.GetParam(), 42);
    EXPECT_EQ(*read.GetLabelText(), QStringLiteral("column default")) << "what the stored cell lacks survives";
    // The caller's alignment of 36 is replaced although the written cell never had one set by the
    // test, whereas the label, which the stored cell lacks, survives.
    EXPECT_EQ(read.GetAlignment(), CELLALIGN_LEFT) << "the stored cell's cleared alignment is a property";
    EXPECT_EQ(read.GetUserBuffer(), buffer);

    // A compact cell (text and colours only) reads back as the whole one.
    CTableCell plain;
    plain.SetNumber(0.5);
    plain.SetBackColor(0x00FFFF);
    plain.SetUseVisualStyles(1);
    source.SetCell(3, 0, plain);
    CTableCell back;
    // The receiving cell is given values that differ from the stored ones, plus a parameter and a
    // backup, so each check below shows which side won.
    back.SetUseVisualStyles(0);
    back.SetPropertyMask(CELLPROP_PARAM);
    back.SetParam(9);
    back.SaveBackup();
    ASSERT_EQ(source.GetCell(3, 0, back), 0);
    // The merged mask is the union of both cells': what plain has, and the parameter that only the
    // caller had.
    EXPECT_EQ(back.GetPropertyMask(), plain.GetPropertyMask() | CELLPROP_PARAM);
    EXPECT_EQ(back.GetBackColor(), 0x00FFFFu);
    EXPECT_EQ(back.GetDataType(), CELLDATA_NUMBER);
    EXPECT_DOUBLE_EQ(back.GetNumber(), 0.5);
    EXPECT_EQ(back.GetUseVisualStyles(), 1);
    EXPECT_EQ(back.GetBackup(), nullptr) << "the stored cell's backup reference is taken";
    EXPECT_EQ(back.GetParam(), 9);
}

TEST(TableMemDataSource, InsertRowAndDeleteRowPastTheLastRow)
{
    CTableMemDataSource source;
    // An insert needs an existing row to go before, and an empty source has none.
    EXPECT_EQ(source.InsertRow(0), 1) << "nothing stored";
    store(source, 0, 0, QStringLiteral("a"));
    store(source, 0, 1, QStringLiteral("b"));
    // Rows 0 and 1 exist, so 2 is one past the end: the insert is refused with 1, while the delete
    // answers 0 and does nothing.
    EXPECT_EQ(source.InsertRow(2), 1);
    EXPECT_EQ(source.DeleteRow(2), 0);
    EXPECT_EQ(source.GetLastRowIndex(), 1) << "nothing changed";
    // Row 1 moves to 2 and an empty row takes its place, which the next four checks confirm.
    EXPECT_EQ(source.InsertRow(1), 0);
    EXPECT_EQ(textAt(source, 0, 0), QStringLiteral("a"));
    EXPECT_EQ(textAt(source, 0, 1), QStringLiteral("<none>"));
    EXPECT_EQ(textAt(source, 0, 2), QStringLiteral("b"));
    EXPECT_FALSE(source.HasColumn(0, 1)) << "the new row is empty";
    // With row 0 gone the empty row becomes 0 and "b" goes from 2 to 1, so the last index falls to
    // 1.
    EXPECT_EQ(source.DeleteRow(0), 0);
    EXPECT_EQ(textAt(source, 0, 1), QStringLiteral("b"));
    EXPECT_EQ(source.GetLastRowIndex(), 1);
}

TEST(TableMemDataSource, DeletingARowsLastColumnLeavesAnEmptyNode)
{
    CTableMemDataSource source;
    EXPECT_EQ(source.DeleteCol(0), 1) << "nothing stored";
    // Row 0 gets three columns and row 1 only two, so one call of DeleteCol(1) meets a middle
    // column in the first and the last column in the second.
    store(source, 0, 0, QStringLiteral("a0"));
    store(source, 1, 0, QStringLiteral("a1"));
    store(source, 2, 0, QStringLiteral("a2"));
    store(source, 0, 1, QStringLiteral("b0"));
    store(source, 1, 1, QStringLiteral("b1"));
    EXPECT_EQ(source.DeleteCol(1), 0);
    // Row 0: the node is unlinked and column 2 moves to 1.
    EXPECT_EQ(textAt(source, 1, 0), QStringLiteral("a2"));
    EXPECT_FALSE(source.HasColumn(2, 0));
    // Row 1: column 1 was its last node; it stays, empty.
    EXPECT_TRUE(source.HasColumn(1, 1));
    EXPECT_EQ(textAt(source, 1, 1), QStringLiteral("<none>"));
    // The neighbour before the emptied position is not touched.
    EXPECT_EQ(textAt(source, 0, 1), QStringLiteral("b0"));
}

TEST(TableMemDataSource, DeleteColLowersEveryGridColumnMappedAtOrAboveIt)
{
    GridTestHost grid(4, 2);
    // Grid columns 1 and 2 are swapped in the mapping, so lowering by source column gives a
    // different result from lowering by grid column.
    grid.m_Translation = {0, 2, 1, 3};
    CTableMemDataSource source;
    source.SetGrid(&grid);
    // Some cell has to be stored, because DeleteCol on an empty source answers 1.
    store(source, 0, 0, QStringLiteral("x"));
    ASSERT_EQ(source.DeleteCol(1), 0);
    EXPECT_EQ(grid.m_Translation, (std::vector<int>{0, 1, 0, 2})) << "the deleted column's own included";
}

TEST(TableMemDataSource, InsertColGoesBeforeTheGridColumnMappedToItAndRaisesTheMapping)
{
    GridTestHost grid(3, 2);
    // Grid column 0 shows source column 2, column 1 shows 0 and column 2 shows 1.
    grid.m_Translation = {2, 0, 1};
    CTableMemDataSource source;
    source.SetGrid(&grid);
    EXPECT_EQ(source.InsertCol(0), 1) << "nothing stored";
    for (int c = 0; c < 3; ++c)
        store(source, c, 0, QString::number(c));
    // Source column 0 is grid column 1's: the node goes in before column 1.
    ASSERT_EQ(source.InsertCol(0), 0);
    // Source column 0 stays where it is because the insert position is 1, the grid column found
    // for it; the old columns 1 and 2 move up by one.
    EXPECT_EQ(textAt(source, 0, 0), QStringLiteral("0"));
    EXPECT_EQ(textAt(source, 1, 0), QStringLiteral("<none>"));
    EXPECT_EQ(textAt(source, 2, 0), QStringLiteral("1"));
    EXPECT_EQ(textAt(source, 3, 0), QStringLiteral("2"));
    // Entries at or above position 1 are raised, 2 to 3 and 1 to 2, while the 0 stays.
    EXPECT_EQ(grid.m_Translation, (std::vector<int>{3, 0, 2}));
}

TEST(TableMemDataSource, DeleteCellAndEmpty)
{
    CTableMemDataSource source;
    EXPECT_EQ(source.DeleteCell(0, 0), 1);
    store(source, 1, 0, QStringLiteral("x"));
    // Column 5 lies past the row's end, so there is no position to clear. Column 0 was created to
    // close the gap before column 1, which is why the next delete answers 0 though no cell was
    // ever stored there.
    EXPECT_EQ(source.DeleteCell(5, 0), 1);
    EXPECT_EQ(source.DeleteCell(0, 0), 0) << "the position exists";
    EXPECT_EQ(source.DeleteCell(1, 0), 0);
    // Deleting a cell empties its position but keeps it, so the columns after it would not move.
    EXPECT_TRUE(source.HasColumn(1, 0));
    EXPECT_EQ(textAt(source, 1, 0), QStringLiteral("<none>"));
    // Empty removes the rows themselves, and the last row index goes back to the 0 of a new
    // source.
    EXPECT_EQ(source.Empty(), 0);
    EXPECT_FALSE(source.HasRow(0));
    EXPECT_EQ(source.GetLastRowIndex(), 0);
}

// Stores nine cells made from one caller's cell with a user buffer and a backup, then removes them
// by each kind of delete. The caller's own references must outlive all of them.
TEST(TableMemDataSource, DeletedCellsDropOnlyTheirOwnReferences)
{
    CTableMemDataSource source;
    CTableCell caller;
    auto* bytes = static_cast<char*>(caller.AllocUserBuffer(5));
    std::memcpy(bytes, "keep", 5);
    caller.SetText(QStringLiteral("with backup"));
    caller.SaveBackup();
    CTableCell* backup = caller.GetBackup();
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            ASSERT_EQ(source.SetCell(col, row, caller), 0);
    // Leaves two rows of three columns. DeleteCol(0) then leaves two columns in each, DeleteCol(1)
    // empties the last one, DeleteCell clears the cell at 0, 0 and Empty drops the one that
    // remains.
    source.DeleteRow(1);
    source.DeleteCol(0);
    source.DeleteCol(1);
    source.DeleteCell(0, 0);
    source.Empty();
    // Read under the address sanitizer; the deleted cells' references go
    // with them (its leak check sees any that stayed).
    EXPECT_STREQ(static_cast<const char*>(caller.GetUserBuffer()), "keep");
    // The caller still has the same backup, and its text is still readable.
    EXPECT_EQ(caller.GetBackup(), backup);
    EXPECT_EQ(*backup->GetDisplayText(), QStringLiteral("with backup"));
}

// --- find ---

struct FindTable {
    GridTestHost grid{3, 4};
    CTableMemDataSource source;

    FindTable()
    {
        source.SetGrid(&grid);
        // An empty string stores a cell with empty text, while a null stores nothing. Searches for
        // an empty text depend on that difference.
        const char* texts[4][3] = {
            {"apple", "Banana", "cherry"},
            {"date", "", "apple pie"},
            {nullptr, nullptr, nullptr},
            {"APPLE", "fig", "banana"},
        };
        // Row 2 has only nulls, but storing row 3 creates it on the way.
        for (int row = 0; row < 4; ++row)
            for (int col = 0; col < 3; ++col)
                if (texts[row][col] != nullptr)
                    store(source, col, row, QString::fromLatin1(texts[row][col]));
        // Row 2 exists with no cells.
    }
};

TEST(TableMemDataSourceFind, FlagsAndStartingPoints)
{
    struct Case {
        const char* text;
        int flags;
        bool first;  // FindFirst, else FindNext from (col, row)
        int col;
        int row;
        int result;
        int foundCol;
        int foundRow;
    };
    // FindFirst ignores the starting row, as the 99 shows, but uses the column unless all columns
    // are searched. FindNext begins after its start and reaches the start itself last. Backwards
    // from 1, 0 over all columns, 0, 0 holds "apple", the walk goes round to the end, and "banana"
    // at 2, 3 is the hit.
    const Case cases[] = {
        {"apple", 0, true, 0, 99, 0, 0, 0},
        {"apple", 0, false, 0, 0, 0, 0, 0},  // wraps round to its own start
        {"apple", FIND_IGNORE_CASE, false, 0, 0, 0, 0, 3},
        {"apple", FIND_ANYWHERE, true, 2, 0, 0, 2, 1},
        {"APPLE", FIND_ANYWHERE | FIND_IGNORE_CASE, false, 2, 1, 0, 2, 1},
        {"banana", FIND_ALL_COLUMNS, true, 0, 0, 0, 2, 3},
        {"banana", FIND_ALL_COLUMNS | FIND_IGNORE_CASE, true, 0, 0, 0, 1, 0},
        {"banana", FIND_ALL_COLUMNS | FIND_IGNORE_CASE | FIND_BACKWARDS, false, 1, 0, 0, 2, 3},
        {"date", FIND_BACKWARDS, false, 0, 0, 0, 0, 1},
        {"", 0, true, 1, 0, 1, 1, 0},  // an empty text is never a whole cell
        {"kiwi", FIND_ALL_COLUMNS | FIND_ANYWHERE, true, 0, 0, 1, 0, 0},
        {"", FIND_ANYWHERE | FIND_ALL_COLUMNS, false, 0, 0, 0, 1, 0},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        // Each case has its own table, so no search can affect the next.
        FindTable table;
        QString text = QString::fromLatin1(c.text);
        int col = c.col;
        int row = c.row;
        const int result = c.first ? table.source.FindFirst(text, col, row, c.flags)
                                   : table.source.FindNext(text, col, row, c.flags);
        EXPECT_EQ(result, c.result) << "case " << i;
        // Where nothing is found, the position is not checked here.
        if (c.result == 0) {
            EXPECT_EQ(col, c.foundCol) << "case " << i;
            EXPECT_EQ(row, c.foundRow) << "case " << i;
        }
    }
}

TEST(TableMemDataSourceFind, AnEmptyTextAnywhereHitsTheFirstStoredCellReached)
{
    GridTestHost grid(2, 3);
    CTableMemDataSource source;
    source.SetGrid(&grid);
    CTableCell noText;
    // The colour alone makes this a stored cell; its text is missing rather than empty.
    noText.SetBackColor(1);
    source.SetCell(1, 1, noText);
    QString text;
    int col = 1;
    int row = 0;
    // Row 0 exists but holds no cell in column 1, so the search passes it and stops at row 1,
    // whose missing text contains the empty one.
    EXPECT_EQ(source.FindFirst(text, col, row, FIND_ANYWHERE), 0);
    EXPECT_EQ(col, 1);
    EXPECT_EQ(row, 1);
}

// One column of German and Greek texts, where upper-casing one side alone
// turns "ß" into "SS" and final sigma into medial.
struct FoldTable {
    GridTestHost grid{1, 5};
    CTableMemDataSource source;

    FoldTable()
    {
        source.SetGrid(&grid);
        // The rows are picked to collide under careless folding: "Mass" holds "ss", which is also
        // what "ß" turns into when upper-cased.
        const char16_t* texts[] = {u"Mass", u"Straße", u"ß", u"λόγος", u"STRAßE"};
        for (int row = 0; row < 5; ++row)
            store(source, 0, row, QString::fromUtf16(texts[row]));
    }
};

TEST(TableMemDataSourceFind, IgnoringCaseFoldsBothSidesAlike)
{
    struct Case {
        const char16_t* text;
        int flags;
        int fromRow;  // FindNext from this row; -1 FindFirst
        int foundRow;  // -1 no hit
    };
    const int whole = FIND_IGNORE_CASE;
    const int part = FIND_IGNORE_CASE | FIND_ANYWHERE;
    // Searching "ß" must not hit "Mass", which would happen if only the search text were turned
    // into "SS". Likewise "strasse" is not "Straße". From row 0, "ss" finds nothing in the other
    // rows and comes round to "Mass".
    const Case cases[] = {
        {u"Straße", whole, -1, 1},
        {u"straße", whole, 1, 4},
        {u"ß", whole, -1, 2},
        {u"ß", part, -1, 1},     // in "Straße", not in "Mass"
        {u"ss", part, 0, 0},     // "Mass" alone: round to itself
        {u"strasse", whole, -1, -1},
        {u"ΛΌΓΟΣ", whole, -1, 3},
        {u"λόγοσ", whole, -1, 3},  // medial and final sigma fold alike
        {u"ΓΟΣ", part, -1, 3},
        // Match case stays exact.
        {u"Straße", 0, -1, 1},
        {u"straße", 0, -1, -1},
        {u"ß", FIND_ANYWHERE, 2, 4},
        {u"λόγοσ", 0, -1, -1},
    };
    for (const Case& c : cases) {
        const QString asked = QString::fromUtf16(c.text);
        SCOPED_TRACE(asked.toStdString() + " flags " + std::to_string(c.flags));
        FoldTable table;
        QString text = asked;
        int col = 0;
        // For FindFirst the row stays at -1 and does not matter; FindNext starts after the given
        // row.
        int row = c.fromRow;
        const int result = c.fromRow < 0 ? table.source.FindFirst(text, col, row, c.flags)
                                         : table.source.FindNext(text, col, row, c.flags);
        EXPECT_EQ(result, c.foundRow < 0 ? 1 : 0);
        if (c.foundRow >= 0) {
            EXPECT_EQ(row, c.foundRow);
        }
        // Any folding must be done on a copy, or a caller's next search would run with a changed
        // text.
        EXPECT_EQ(text, asked) << "the caller's text is left as it was";
    }
}

TEST(TableMemDataSourceFind, TheSameTextVariableFindsHitAfterHit)
{
    // A caller that finds the next hit with the same text variable finds
    // every one of them.
    FoldTable table;
    QString text = QStringLiteral("STRAßE");
    int col = 0;
    // Row -1 is not a row of the grid, so the first FindNext begins at row 0.
    int row = -1;
    std::vector<int> rows;
    // The search goes round, so it would find hits without end; the count stops it after three.
    for (int i = 0; i < 3 && table.source.FindNext(text, col, row, FIND_IGNORE_CASE) == 0; ++i)
        rows.push_back(row);
    // Rows 1 and 4 match when case is ignored, and the third search comes round to 1, which proves
    // the text variable still works after two hits.
    EXPECT_EQ(rows, (std::vector<int>{1, 4, 1}));
}

TEST(TableMemDataSourceFind, AGridWithoutRowsOrColumnsHasNothingToFind)
{
    GridTestHost grid(0, 0);
    CTableMemDataSource source;
    source.SetGrid(&grid);
    // The source holds a matching cell at 0, 0, so the failures below come from the size of the
    // grid and not from missing data.
    store(source, 0, 0, QStringLiteral("x"));
    QString text = QStringLiteral("x");
    int col = 0, row = 0;
    EXPECT_EQ(source.FindFirst(text, col, row, 0), 1);
    // Now there are rows but no columns. A search over all columns has nothing to visit, whereas a
    // search in one column does not ask how many there are.
    grid.SetSize(0, 3);
    EXPECT_EQ(source.FindFirst(text, col, row, FIND_ALL_COLUMNS), 1);
    col = 0;
    EXPECT_EQ(source.FindFirst(text, col, row, 0), 0) << "one column, as given, down the rows";
}

TEST(TableMemDataSourceFind, AStartBelowTheGridsRowsSearchesTheGridOnly)
{
    GridTestHost grid(2, 3);
    CTableMemDataSource source;
    source.SetGrid(&grid);
    store(source, 1, 1, QStringLiteral("x"));
    // Row 6 is stored in the source but lies outside the grid's three rows, so it must not be
    // found even though the start is on it.
    store(source, 1, 6, QStringLiteral("x"));
    QString text = QStringLiteral("x");
    // The start is not one of the visited positions, so the search begins at the top and meets 1,
    // 1 first.
    int col = 0, row = 6;
    EXPECT_EQ(source.FindNext(text, col, row, FIND_ALL_COLUMNS), 0);
    EXPECT_EQ(col, 1);
    EXPECT_EQ(row, 1);
}

TEST(TableMemDataSourceFind, ANumberCellIsFoundByItsDisplayText)
{
    // The display text of a number depends on the locale; this one groups thousands with a comma,
    // so 1234.5 is shown and searched as "1,234.5".
    UserLocale locale("en_US");
    GridTestHost grid(1, 2);
    CTableMemDataSource source;
    source.SetGrid(&grid);
    CTableCell number;
    number.SetNumber(1234.5);
    source.SetCell(0, 1, number);
    QString text = QStringLiteral("1,234.5");
    int col = 0, row = 0;
    EXPECT_EQ(source.FindFirst(text, col, row, 0), 0);
    EXPECT_EQ(row, 1);
}

TEST(TableMemDataSourceFind, FindPrevFilledColWalksLeftToTheFirstText)
{
    CTableMemDataSource source;
    store(source, 0, 0, QStringLiteral("zero"));
    store(source, 2, 0, QStringLiteral("two"));
    // Columns 3 and 4 hold cells with a colour but no text, which the walk to the left has to pass
    // over.
    CTableCell noText;
    noText.SetBackColor(5);
    source.SetCell(3, 0, noText);
    source.SetCell(4, 0, noText);
    struct Case {
        int col;
        int row;
        int result;
        int found;
    };
    // The starting column itself is not considered: from 2 the answer is 0, although 2 has text.
    // From 9, past the end of the row, the walk starts at column 4 and passes 3 to reach 2. Rows 5
    // and -1 do not exist and answer 1.
    const Case cases[] = {
        {3, 0, 0, 2}, {2, 0, 0, 0},  {0, 0, 1, 0}, {9, 0, 0, 2},  // from the last node, which holds a cell
        {1, 5, 1, 1}, {1, -1, 1, 1},
    };
    for (const Case& c : cases) {
        // The column is passed by reference and overwritten on a hit, so each case works on a
        // copy; a failed search must leave it as it was.
        int col = c.col;
        EXPECT_EQ(source.FindPrevFilledCol(col, c.row), c.result) << c.col << "," << c.row;
        EXPECT_EQ(col, c.result == 0 ? c.found : c.col);
    }
    // Column 4 is now an empty position at the end of the row. Starting past the end then finds
    // nothing, although column 2 still has its text.
    source.DeleteCell(4, 0);
    int col = 9;
    EXPECT_EQ(source.FindPrevFilledCol(col, 0), 1) << "the row's last node holds no cell";
}

// --- sort ---

TEST(TableMemDataSourceSort, EqualKeysKeepTheirOrderAndHeadingsStay)
{
    GridTestHost grid(2, 6);
    CTableMemDataSource source;
    source.SetGrid(&grid);
    store(source, 0, -1, QStringLiteral("heading"));
    // The second column numbers the rows in their first order, so the result shows how rows with
    // equal keys were arranged.
    const char* rows[][2] = {{"b", "1"}, {"a", "2"}, {"b", "3"}, {"a", "4"}, {nullptr, "5"}, {"a", "6"}};
    for (int r = 0; r < 6; ++r) {
        // Row 4 gets no cell in the key column, which stands for a row without a key.
        if (rows[r][0] != nullptr)
            store(source, 0, r, QString::fromLatin1(rows[r][0]));
        store(source, 1, r, QString::fromLatin1(rows[r][1]));
    }
    ASSERT_EQ(source.SortByColumn(0, 0), 0);
    QStringList order;
    for (int r = 0; r < 6; ++r)
        order << textAt(source, 1, r);
    // The "a" rows come out as 2 4 6 and the "b" rows as 1 3, each group in its old order.
    EXPECT_EQ(order.join(u' '), QStringLiteral("2 4 6 1 3 5")) << "a row without the key cell sorts last";
    EXPECT_EQ(textAt(source, 0, -1), QStringLiteral("heading"));
}

TEST(TableMemDataSourceSort, KeyColumnsInTurnAndTheFlagsGoToTheHook)
{
    GridTestHost grid(2, 4);
    CTableMemDataSource source;
    source.SetGrid(&grid);
    // Each letter occurs twice with different numbers, so the second key has to break the ties of
    // the first.
    const std::pair<const char*, double> rows[] = {{"x", 2}, {"y", 1}, {"x", 1}, {"y", 2}};
    for (int r = 0; r < 4; ++r) {
        store(source, 0, r, QString::fromLatin1(rows[r].first));
        CTableCell number;
        number.SetNumber(rows[r].second);
        source.SetCell(1, r, number);
    }
    const int keys[] = {0, 1};
    ASSERT_EQ(source.SortBy(keys, 2, 0), 0);
    QStringList order;
    for (int r = 0; r < 4; ++r)
        order << textAt(source, 0, r) + textAt(source, 1, r);
    EXPECT_EQ(order.join(u' '), QStringLiteral("x1 x2 y1 y2"));
    // The flag turns both keys, not just the first, so the result is the exact reverse of the one
    // before.
    ASSERT_EQ(source.SortBy(keys, 2, 2), 0);
    order.clear();
    for (int r = 0; r < 4; ++r)
        order << textAt(source, 0, r) + textAt(source, 1, r);
    EXPECT_EQ(order.join(u' '), QStringLiteral("y2 y1 x2 x1")) << "flag 2 sorts descending";
    // A missing key list and a negative count are refused with 1.
    EXPECT_EQ(source.SortBy(nullptr, 1, 0), 1);
    EXPECT_EQ(source.SortBy(keys, -1, 0), 1);
}

// A hook that answers at random must not take the sort outside its rows.
class CoinHost : public GridTestHost {
public:
    using GridTestHost::GridTestHost;
    int OnCompareCells(CTableCell*, CTableCell*, int) override
    {
        // A linear congruential step from a fixed start: the answers look random but are the same
        // in each run.
        m_State = m_State * 6364136223846793005ULL + 1442695040888963407ULL;
        // The top two bits give 0 to 3, so the answer lies between -1 and 2 and has nothing to do
        // with the cells.
        return static_cast<int>(m_State >> 62) - 1;
    }
    unsigned long long m_State = 1;
};

TEST(TableMemDataSourceSort, AnInconsistentHookStillGivesAPermutationOfTheRows)
{
    CoinHost grid(1, 300);
    CTableMemDataSource source;
    source.SetGrid(&grid);
    // Each row holds its own number, which identifies it after the sort.
    for (int r = 0; r < 300; ++r)
        store(source, 0, r, QString::number(r));
    ASSERT_EQ(source.SortByColumn(0, 0), 0);
    std::vector<bool> seen(300);
    for (int r = 0; r < 300; ++r) {
        bool ok = false;
        const int value = textAt(source, 0, r).toInt(&ok);
        ASSERT_TRUE(ok);
        // With 300 rows and no number seen twice, each number from 0 to 299 must be there once, so
        // no row was lost or doubled.
        EXPECT_FALSE(seen[static_cast<std::size_t>(value)]);
        seen[static_cast<std::size_t>(value)] = true;
    }
}

TEST(TableMemDataSourceSort, CallsTheHookAboutNLogNTimes)
{
    GridTestHost grid(1, 4096);
    CTableMemDataSource source;
    source.SetGrid(&grid);
    // The unsigned product wraps and scatters the keys. Padding to six digits with zeros makes the
    // order of the texts that of the numbers.
    for (int r = 0; r < 4096; ++r)
        store(source, 0, r, QString::number((r * 2654435761u) % 100000).rightJustified(6, u'0'));
    ASSERT_EQ(source.SortByColumn(0, 0), 0);
    // 4096 is 2 to the power of 12, so n log n is 4096 * 12 = 49152 calls. A sort that compares
    // each pair would need over eight million.
    EXPECT_LE(grid.m_CompareCalls, 4096 * 12);
    // Neighbours may be equal, since different rows can get the same key.
    for (int r = 1; r < 4096; ++r)
        EXPECT_LE(textAt(source, 0, r - 1), textAt(source, 0, r));
}

}  // namespace
