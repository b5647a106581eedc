/*
 * Drives a table grid through its public calls and through synthetic Qt events, then reads back
 * cell texts, the selection, the current cell and the clipboard. The find tests go through
 * FindHost, which opens the dialog over a small fixed sheet, sets its fields and clicks its
 * buttons as a user would. The drag tests send enter, move and drop events straight to the cell
 * area. Cells are named column first, then row, counting from zero. The system clipboard is shared
 * between tests, so a test that reads it puts its own content there first.
 */
#include "GridWorkHost.h"
#include "Screenshot.h"
#include "TableCellFormat.h"
#include "TableGridFindDialog.h"

#include "plat/ui/MessageBox.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QClipboard>
#include <QDrag>
#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>

namespace {

// Turns the grid's out-parameter read into a value that can stand inside an expectation. The
// call's own result is dropped, and the text starts out empty.
QString textAt(CTableGrid& grid, int column, int row)
{
    QString text;
    grid.GetCellText(column, row, text);
    return text;
}

// The outer list holds rows and the inner one columns, so rows[r][c] lands at column c, row r.
// Cells beyond the given rows are left alone, while an empty string is still written to its cell.
void fill(CTableGrid& grid, const std::vector<std::vector<const char*>>& rows)
{
    for (int r = 0; r < static_cast<int>(rows.size()); ++r)
        for (int c = 0; c < static_cast<int>(rows[r].size()); ++c)
            grid.SetCellText(c, r, QString::fromUtf8(rows[r][c]));
}

// Reads the stored cell and writes it back with the flag added, so the text it already holds
// survives. Call it after the cell has been filled.
void makeReadOnly(CTableGrid& grid, int column, int row)
{
    CTableCell cell;
    grid.GetStoredCell(column, row, cell);
    cell.SetReadOnly(1);
    grid.SetCell(column, row, cell);
}

// Describes the first selected block as "left,top-right,bottom", for example "0,0-1,1" for a
// square of four cells. A nonzero result from GetFirstBlock means that nothing is selected and
// gives "none". Further blocks would not show up here.
std::string selectedBlock(CTableGrid& grid)
{
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    if (grid.GetFirstBlock(left, top, right, bottom) != 0)
        return "none";
    return gridCellName(left, top) + "-" + gridCellName(right, bottom);
}

TEST(TableGridClipboard, CopiesTheSelectionAsTabSeparatedText)
{
    WorkHost host(4, 4);
    host.grid->EnableMultiSelect(1);
    fill(*host.grid, {{"A", "B", "x"}, {"C", "D", "y"}});
    host.grid->GotoCell(0, 0);
    // The range runs from column 0, row 0 to column 1, row 1 inclusive, so "x" and "y" in column 2
    // must stay out of the text.
    host.grid->SelectRange(0, 0, 1, 1);
    QString text;
    host.grid->SelectionToString(text, 0);
    EXPECT_EQ(text, QStringLiteral("A\tB\nC\tD"));
    EXPECT_EQ(host.grid->CopySelection(), 0);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("A\tB\nC\tD"));
    // Copying drops the selection, whereas SelectionToString above left it in place for the copy
    // to use.
    EXPECT_EQ(selectedBlock(*host.grid), "none");

    // Without a selection: the current cell alone.
    host.grid->GotoCell(2, 1);
    host.grid->SelectionToString(text, 0);
    EXPECT_EQ(text, QStringLiteral("y"));
    host.grid->ResetCurrentCell();
    host.grid->SelectionToString(text, 0);
    // With neither a selection nor a current cell, the "y" left in the variable from the previous
    // call has to be overwritten with an empty text.
    EXPECT_EQ(text, QString());
}

// A format object that marks every text it shows.
class MarkingFormat : public CTableCellFormat {
public:
    // Works on the cell it is handed, so "f" is shown as "f!". A cell without text gives null and
    // stays unmarked, which is why the last field of the expected copy is empty rather than "!".
    void ApplyDisplayFormat(CTableCell& cell) override
    {
        if (const QString* text = cell.GetDisplayText())
            cell.SetText(*text + QLatin1Char('!'));
    }
};

// Cells of every kind that a copy reads: plain texts, numbers, cells without
// text, a style cell, and columns whose defaults carry a text, a number type
// or a format.
struct CopySheet {
    // The format and the style are handed to cells by pointer. As members they outlast fillIn and
    // are still there when the copy reads the cells.
    MarkingFormat format;
    CTableCell style;

    // Builds four columns by three rows and selects the whole sheet. Column 0 has no default cell,
    // column 1 defaults to a text, column 2 to the number type and column 3 to the marking format.
    void fillIn(CTableGrid& grid)
    {
        grid.SetColCount(4);
        grid.SetRowCount(3);
        CTableCell cell;
        cell.SetText(QStringLiteral("dflt"));
        grid.SetColDefaultCell(1, cell);
        // One cell object serves for several settings, so it is emptied in between. Otherwise the
        // text "dflt" would also become part of the default for column 2.
        cell.ClearAll();
        cell.SetDataType(CELLDATA_NUMBER);
        grid.SetColDefaultCell(2, cell);
        cell.ClearAll();
        cell.SetFormatObject(&format);
        grid.SetColDefaultCell(3, cell);

        grid.SetCellText(0, 0, QStringLiteral("plain"));
        grid.SetCellNumber(0, 1, 42);
        style.SetText(QStringLiteral("styled"));
        cell.ClearAll();
        cell.SetText(QStringLiteral("own"));
        // The style's text wins over the cell's own: the copy holds "styled" at 0,2, not "own".
        cell.SetStyleCell(&style);
        grid.SetCell(0, 2, cell);
        grid.SetCellText(1, 0, QStringLiteral("mine"));
        grid.SetCellBackColor(1, 1, 0x123456);  // a cell without text
        // A text without a type of its own takes the column's number type.
        cell.ClearAll();
        cell.SetText(QStringLiteral("7"));
        // Without a type of its own the cell is read as a number. No number was set, so it copies
        // as "0" and not as "7".
        cell.ClearProperty(CELLPROP_DATATYPE);
        grid.SetCell(2, 0, cell);
        // This cell sits in the same number column but copies as "typed", in contrast to the one
        // above whose type was removed.
        grid.SetCellText(2, 1, QStringLiteral("typed"));
        grid.SetCellText(3, 0, QStringLiteral("f"));
        grid.SetCellText(3, 1, QStringLiteral("g"));
        grid.EnableMultiSelect(1);
        grid.SelectRange(0, 0, 3, 2);
    }
};

TEST(TableGridClipboard, ACopyHoldsTheTextsTheCellsShow)
{
    // The plain grid reads stored texts alone where nothing shapes them; a
    // derived grid, whose OnCellRead may fill a cell, reads whole cells.
    const QString expected = QStringLiteral("plain\tmine\t0\tf!\n42\tdflt\ttyped\tg!\nstyled\tdflt\t\t");
    // Has to come before the dialog, because Qt allows no widget to be built without an
    // application object.
    gridTestApp();
    QDialog dialog;
    auto* plain = new CTableGrid;
    plain->CreateGrid(QRect(0, 0, 300, 200), &dialog, kGridPlaceholderId);
    CopySheet plainSheet;
    plainSheet.fillIn(*plain);
    QString text;
    plain->SelectionToString(text, 0);
    EXPECT_EQ(text.toStdString(), expected.toStdString());

    GridHost host;
    CopySheet derivedSheet;
    derivedSheet.fillIn(*host.grid);
    // Filling the sheet may have logged calls of its own. Clearing here leaves only those made by
    // the copy.
    host.grid->calls.clear();
    host.grid->SelectionToString(text, 0);
    EXPECT_EQ(text.toStdString(), expected.toStdString());
    // Its hook saw every cell the copy read.
    const auto& calls = host.grid->calls;
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    const auto isRead = [](const std::string& call) { return call.rfind("read ", 0) == 0; };
    // Four columns by three rows make 12 cells, so the hook runs once for each, including those
    // that have no text.
    EXPECT_EQ(std::count_if(calls.begin(), calls.end(), isRead), 12);
}

TEST(TableGridClipboard, CutClearsAllButReadOnlyCells)
{
    WorkHost host(4, 4);
    host.grid->EnableMultiSelect(1);
    fill(*host.grid, {{"A", "B"}, {"C", "D"}});
    // Locks "B" at column 1, row 0. It must still be copied to the clipboard, yet stay in the
    // grid.
    makeReadOnly(*host.grid, 1, 0);
    host.grid->GotoCell(0, 0);
    host.grid->SelectRange(0, 0, 1, 1);
    // The cut reports success although one of the selected cells could not be cleared.
    EXPECT_EQ(host.grid->CutSelection(), 0);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("A\tB\nC\tD"));
    EXPECT_EQ(textAt(*host.grid, 0, 0), QString());
    EXPECT_EQ(textAt(*host.grid, 1, 0), QStringLiteral("B"));
    EXPECT_EQ(textAt(*host.grid, 0, 1), QString());
    EXPECT_EQ(textAt(*host.grid, 1, 1), QString());
}

TEST(TableGridClipboard, PastesFieldsFromTheCurrentCellOn)
{
    struct Case {
        const char* name;
        const char* text;
        int column;
        int row;
        // Pairs of a "column,row" name and the text expected there after the paste. Only the cells
        // of interest are listed.
        std::vector<std::pair<std::string, const char*>> cells;
        std::string selection;
    };
    // Tabs step to the next column, and CR, LF or CR LF to the next row. Pasting at 2,6 into four
    // columns and eight rows leaves room for two fields in each of two rows: "a", "b", "e" and "f"
    // fit, the rest is dropped. With two trailing line breaks, 0,3 is cleared by the empty field
    // between them, yet the selection still ends at row 2.
    const std::vector<Case> cases = {
        {"tabs and CR LF", "1\t2\r\n3\t4", 2, 5, {{"2,5", "1"}, {"3,5", "2"}, {"2,6", "3"}, {"3,6", "4"}},
         "2,5-3,6"},
        {"empty fields", "\t\tX", 0, 0, {{"0,0", ""}, {"1,0", ""}, {"2,0", "X"}}, "0,0-2,0"},
        {"CR and LF alone", "a\rb\nc", 1, 1, {{"1,1", "a"}, {"1,2", "b"}, {"1,3", "c"}}, "1,1-1,3"},
        {"past the last column and row", "a\tb\tc\td\ne\tf\tg\th\ni\tj\n\nk", 2, 6,
         {{"2,6", "a"}, {"3,6", "b"}, {"2,7", "e"}, {"3,7", "f"}}, "2,6-3,7"},
        {"a trailing line break", "z\n", 0, 7, {{"0,7", "z"}}, "0,7-0,7"},
        // No field starts at the end of the text: the cell below or beside
        // the block keeps its text; an empty field between separators clears.
        {"a trailing line break above the last row", "a\tb\n", 0, 2,
         {{"0,2", "a"}, {"1,2", "b"}, {"0,3", "old"}}, "0,2-1,2"},
        {"a trailing CR LF", "a\tb\r\n", 0, 2, {{"0,2", "a"}, {"1,2", "b"}, {"0,3", "old"}}, "0,2-1,2"},
        {"two trailing line breaks", "a\tb\n\n", 0, 2,
         {{"0,2", "a"}, {"1,2", "b"}, {"0,3", ""}, {"0,4", "old"}}, "0,2-1,2"},
        {"a trailing tab", "a\tb\t", 0, 1, {{"0,1", "a"}, {"1,1", "b"}, {"2,1", "old"}}, "0,1-1,1"},
        {"an empty text", "", 1, 1, {{"1,1", "old"}}, "1,1-1,1"},
        {"a read-only cell kept", "p\tq", 2, 0, {{"2,0", "p"}, {"3,0", "locked"}}, "2,0-3,0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WorkHost host(4, 8);
        host.grid->EnableMultiSelect(1);
        // Every cell starts with a text, so a cell the paste skipped ("old") can be told from one
        // it cleared (empty).
        for (int r = 0; r < 8; ++r)
            for (int col = 0; col < 4; ++col)
                host.grid->SetCellText(col, r, QStringLiteral("old"));
        host.grid->SetCellText(3, 0, QStringLiteral("locked"));
        // The lock goes on after the text is in place. Just one case, which starts at 2,0, reaches
        // this cell, and there "q" must not replace "locked".
        makeReadOnly(*host.grid, 3, 0);
        host.grid->GotoCell(c.column, c.row);
        // The result is 0 in each of these cases, even when fields are dropped, a cell is
        // read-only or the text is empty.
        EXPECT_EQ(host.grid->PasteString(QString::fromUtf8(c.text)), 0);
        for (const auto& [cell, text] : c.cells) {
            const int comma = static_cast<int>(cell.find(','));
            EXPECT_EQ(textAt(*host.grid, std::stoi(cell.substr(0, comma)), std::stoi(cell.substr(comma + 1))),
                      QString::fromUtf8(text))
                << cell;
        }
        // After a paste the block it covered is selected. It includes the read-only cell that kept
        // its text, and for an empty text it is the current cell alone.
        EXPECT_EQ(selectedBlock(*host.grid), c.selection);
        // Fields that do not fit are dropped rather than making the grid larger.
        EXPECT_EQ(host.grid->GetColCount(), 4);
        EXPECT_EQ(host.grid->GetRowCount(), 8);
    }
}

TEST(TableGridClipboard, PastesFromTheClipboardOnlyWhenItHoldsText)
{
    WorkHost host(3, 3);
    host.grid->GotoCell(1, 1);
    QGuiApplication::clipboard()->setText(QStringLiteral("k\tl"));
    EXPECT_EQ(host.grid->Paste(), 0);
    EXPECT_EQ(textAt(*host.grid, 1, 1), QStringLiteral("k"));
    EXPECT_EQ(textAt(*host.grid, 2, 1), QStringLiteral("l"));
    QGuiApplication::clipboard()->clear();
    QString text = QStringLiteral("unchanged");
    EXPECT_EQ(host.grid->CopyFromClipboard(text), 1);
    // Paste passes on the result 1 that CopyFromClipboard gives when the clipboard holds no text.
    EXPECT_EQ(host.grid->Paste(), 1);

    // An empty text is none: nothing changes, the selection neither.
    host.grid->EnableMultiSelect(1);
    // Selects more than the current cell, so that a paste which reset the selection would be
    // noticed.
    host.grid->SelectRange(1, 1, 2, 1);
    QGuiApplication::clipboard()->setText(QString());
    // PasteString behaves differently: it returns 0 for an empty text and selects the current
    // cell.
    EXPECT_EQ(host.grid->Paste(), 1);
    EXPECT_EQ(textAt(*host.grid, 1, 1), QStringLiteral("k"));
    EXPECT_EQ(selectedBlock(*host.grid), "1,1-2,1");
}

// --- find and replace ---

struct FindHost {
    // Three columns by four rows, matching the sheet that the constructor fills in.
    WorkHost host{3, 4};
    // Collects the message boxes raised during a test, so that tests can count them and read their
    // texts. It is in place before the dialog opens.
    plat::ui::MessageBoxRecorder boxes;
    // Set to null by a test that closes the dialog itself, which keeps the destructor from
    // touching it again.
    CTableGridFindDialog* dialog = nullptr;

    // "banana" occurs, ignoring case, at 1,0, at 0,1 as part of "banana split", and at 1,2. The
    // searches start from 0,0 and cover every column unless a test changes that. The result is
    // checked with EXPECT because GoogleTest's ASSERT macros cannot be used in a constructor.
    explicit FindHost(bool replace = true)
    {
        fill(*host.grid, {{"apple", "Banana", ""}, {"banana split", "", "cherry"}, {"", "BANANA", "a"},
                          {"x", "", "a"}});
        host.grid->SetFindInAllCols(1);
        host.grid->GotoCell(0, 0);
        EXPECT_EQ(replace ? host.grid->ShowReplaceDialog() : host.grid->ShowFindDialog(), 0);
        dialog = host.grid->GetFindDialog();
    }
    // Runs before the members are destroyed, so the dialog is closed while its grid still exists.
    ~FindHost()
    {
        if (dialog != nullptr)
            dialog->close();
    }
    // Fills in the whole dialog, so nothing carries over from an earlier call. The find dialog has
    // no replacement field, and the text is then ignored. For the direction, the wanted radio
    // button is checked, which unchecks its partner.
    void set(const char* search, const char* replacement, bool whole, bool matchCase, bool up = false)
    {
        dialog->FindEdit()->setText(QString::fromUtf8(search));
        if (dialog->ReplaceEdit() != nullptr)
            dialog->ReplaceEdit()->setText(QString::fromUtf8(replacement));
        dialog->WholeTextBox()->setChecked(whole);
        dialog->MatchCaseBox()->setChecked(matchCase);
        (up ? dialog->UpButton() : dialog->DownButton())->setChecked(true);
    }
    // Joins the sheet row by row into one string, with "|" between columns and "/" after each row.
    // The first row reads "apple|Banana|/" because its last cell is empty.
    std::string cells()
    {
        std::string all;
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 3; ++c)
                all += textAt(*host.grid, c, r).toStdString() + (c == 2 ? "/" : "|");
        return all;
    }
};

TEST(TableGridFind, TheDialogIsModelessAndOpensOnce)
{
    FindHost find(true);
    ASSERT_NE(find.dialog, nullptr);
    EXPECT_FALSE(find.dialog->isModal());
    EXPECT_TRUE(find.dialog->isVisible());
    EXPECT_EQ(find.dialog->WholeTextBox()->text(), QStringLiteral("Match &entire cell text"));
    EXPECT_EQ(find.dialog->MatchCaseBox()->text(), QStringLiteral("Match &case"));
    EXPECT_TRUE(find.dialog->DownButton()->isChecked());
    // While the replace dialog is open, both calls refuse with 1, so a find dialog cannot be
    // opened beside it either.
    EXPECT_EQ(find.host.grid->ShowReplaceDialog(), 1);
    EXPECT_EQ(find.host.grid->ShowFindDialog(), 1);
    find.set("banana", "cherry", false, false);
    EXPECT_FALSE(SaveScreenshot(*find.dialog, QStringLiteral("grid_replace_dialog")).isEmpty());

    find.dialog->CancelButton()->click();
    // Cancel has closed the dialog, so the old pointer is given up before the grid is asked for a
    // new one.
    find.dialog = nullptr;
    EXPECT_EQ(find.host.grid->IsFindDialogOpen(), 0);
    EXPECT_EQ(find.host.grid->ShowFindDialog(), 0);
    find.dialog = find.host.grid->GetFindDialog();
    // The second dialog is a plain find dialog. Its missing replacement field is what
    // distinguishes it here from the first.
    EXPECT_EQ(find.dialog->ReplaceEdit(), nullptr);
}

TEST(TableGridFind, FindNextWalksTheHitsUnderTheFlags)
{
    struct Case {
        const char* name;
        const char* search;
        bool whole;
        bool matchCase;
        bool up;
        std::vector<std::string> hits;  // cells after each Find Next
    };
    // The search goes row by row from the current cell and wraps at the end. Going down for "ana"
    // from 0,0 visits 1,0, then 0,1, then 1,2, and then 1,0 again. Going up from 0,0 wraps at once
    // to 1,2. With a single hit, as for "BANANA" with case matched, the second click comes back to
    // the same cell.
    const std::vector<Case> cases = {
        {"whole text, any case", "BANANA", true, false, false, {"1,0", "1,2", "1,0"}},
        {"whole text, case", "BANANA", true, true, false, {"1,2", "1,2"}},
        {"anywhere, any case", "ana", false, false, false, {"1,0", "0,1", "1,2", "1,0"}},
        {"up", "banana", false, false, true, {"1,2", "0,1", "1,0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FindHost find(false);
        find.set(c.search, "", c.whole, c.matchCase, c.up);
        std::vector<std::string> hits;
        for (size_t i = 0; i < c.hits.size(); ++i) {
            find.dialog->FindNextButton()->click();
            hits.push_back(find.host.grid->current());
        }
        EXPECT_EQ(hits, c.hits);
        // Wrapping round is silent: no message tells the user that the search started over.
        EXPECT_TRUE(find.boxes.boxes().empty());
    }
}

TEST(TableGridFind, AnEmptyCellNeverMatches)
{
    WorkHost host(2, 2);
    host.grid->SetCellText(1, 1, QStringLiteral("z"));
    // Tries both flags in all four combinations. Three of the four cells hold no text, and an
    // empty search text must still not match them.
    for (int flags : {0, int(FIND_IGNORE_CASE), int(FIND_ALL_COLUMNS), FIND_IGNORE_CASE | FIND_ALL_COLUMNS}) {
        QString text;
        int column = 0;
        int row = 0;
        // A result of 1 means no hit. The flags are printed to show which combination failed.
        EXPECT_EQ(host.grid->FindNext(text, column, row, flags), 1) << flags;
    }
}

TEST(TableGridFind, ATextNoCellHoldsIsReportedOnce)
{
    FindHost find;
    find.set("durian", "", false, false);
    find.dialog->FindNextButton()->click();
    const auto boxes = find.boxes.boxes();
    // Stops the test here if the count is wrong, since the next lines index into the list.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, QStringLiteral("Item not found"));
    EXPECT_EQ(boxes[0].title, QStringLiteral("Not Found"));
    // A search without a hit leaves the current cell where it was.
    EXPECT_EQ(find.host.grid->current(), "0,0");
}

TEST(TableGridFind, ReplaceChangesOnlyAMatchingCurrentCell)
{
    FindHost find;
    const std::string before = find.cells();
    find.set("banana", "kiwi", true, false);
    find.dialog->ReplaceButton()->click();  // the current cell "apple" is no hit
    EXPECT_EQ(find.cells(), before);
    // On a cell that does not match, Replace acts like Find Next: it changes nothing and moves to
    // the first hit.
    EXPECT_EQ(find.host.grid->current(), "1,0");
    find.dialog->ReplaceButton()->click();  // now it is
    EXPECT_EQ(textAt(*find.host.grid, 1, 0), QStringLiteral("kiwi"));
    // After replacing, the search moves on by itself. It passes "banana split" at 0,1, because
    // only whole texts count here.
    EXPECT_EQ(find.host.grid->current(), "1,2");
}

TEST(TableGridFind, ReplaceAllEnds)
{
    struct Case {
        const char* name;
        const char* search;
        const char* replacement;
        bool whole;
        bool matchCase;
        const char* cells;
        // Number of message boxes expected. Only a search text found nowhere raises one.
        size_t boxes;
    };
    // A hit has its whole text replaced, not just the matching part: "an" to "AN" turns both
    // "Banana" and "banana split" into "AN". Where the replacement would itself match the search,
    // as "ban" does for "an", or "A" for "a" with case ignored, nothing changes and no box
    // appears. With case matched, "A" is no longer a hit for "a", so both cells change.
    const std::vector<Case> cases = {
        {"whole texts in any case", "banana", "kiwi", true, false,
         "apple|kiwi|/banana split||cherry/|kiwi|a/x||a/", 0},
        {"a replacement that holds the search text", "an", "ban", false, false,
         "apple|Banana|/banana split||cherry/|BANANA|a/x||a/", 0},
        {"a case change with case ignored", "a", "A", true, false,
         "apple|Banana|/banana split||cherry/|BANANA|a/x||a/", 0},
        {"a case change with case matched", "a", "A", true, true,
         "apple|Banana|/banana split||cherry/|BANANA|A/x||A/", 0},
        {"anywhere, case matched", "an", "AN", false, true,
         "apple|AN|/AN||cherry/|BANANA|a/x||a/", 0},
        {"nothing to replace", "durian", "kiwi", false, false,
         "apple|Banana|/banana split||cherry/|BANANA|a/x||a/", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FindHost find;
        find.set(c.search, c.replacement, c.whole, c.matchCase);
        find.dialog->ReplaceAllButton()->click();
        EXPECT_EQ(find.cells(), c.cells);
        EXPECT_EQ(find.boxes.boxes().size(), c.boxes);
    }
}

TEST(TableGridFind, ReplacingLeavesReadOnlyCells)
{
    struct Case {
        const char* name;
        // Column and row of each cell to lock before the search starts.
        std::vector<std::pair<int, int>> readOnly;
        bool all;
        const char* search;
        const char* replacement;
        bool whole;
        std::pair<int, int> start;
        const char* cells;
        std::string current;
    };
    // A locked hit is passed over, not treated as the end of the search. With 1,0 locked, Replace
    // All still reaches 1,2 and writes "kiwi" there. Single Replace on the locked 1,0 leaves
    // "Banana" and moves to 1,2.
    const std::vector<Case> cases = {
        {"Replace on a read-only hit moves on", {{1, 0}}, false, "banana", "kiwi", true, {1, 0},
         "apple|Banana|/banana split||cherry/|BANANA|a/x||a/", "1,2"},
        {"Replace All around one", {{1, 2}}, true, "banana", "kiwi", true, {0, 0},
         "apple|kiwi|/banana split||cherry/|BANANA|a/x||a/", "1,2"},
        {"Replace All, its first hit read-only", {{1, 0}}, true, "banana", "kiwi", true, {0, 0},
         "apple|Banana|/banana split||cherry/|kiwi|a/x||a/", "1,2"},
        {"Replace All, every hit read-only", {{1, 0}, {1, 2}}, true, "banana", "kiwi", true, {0, 0},
         "apple|Banana|/banana split||cherry/|BANANA|a/x||a/", "1,2"},
        {"Replace All anywhere", {{1, 2}}, true, "an", "X", false, {0, 0},
         "apple|X|/X||cherry/|BANANA|a/x||a/", "1,2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FindHost find;
        for (const auto& [column, row] : c.readOnly)
            makeReadOnly(*find.host.grid, column, row);
        find.host.grid->GotoCell(c.start.first, c.start.second);
        find.set(c.search, c.replacement, c.whole, false);
        (c.all ? find.dialog->ReplaceAllButton() : find.dialog->ReplaceButton())->click();
        EXPECT_EQ(find.cells(), c.cells);
        EXPECT_EQ(find.host.grid->current(), c.current);
        // Even when every hit is locked no "Item not found" box appears, because the text was
        // found.
        EXPECT_TRUE(find.boxes.boxes().empty());
    }
}

TEST(TableGridFind, WithoutACurrentCellTheFirstStepLandsOnTheFirstCell)
{
    struct Case {
        bool allCols;
        bool up;
        const char* search;
        std::string hit;
    };
    // Going down starts at the top and going up at the bottom. With all columns searched, "a"
    // occurs at 2,2 and 2,3, and the upward search has to give 2,3. The last two cases turn off
    // the search in all columns and look for texts in column 0.
    for (const Case& c : {Case{true, false, "apple", "0,0"}, Case{true, true, "a", "2,3"},
                          Case{false, false, "apple", "0,0"}, Case{false, true, "x", "0,3"}}) {
        SCOPED_TRACE(std::string(c.search) + (c.up ? " up" : " down") + (c.allCols ? " all" : ""));
        FindHost find(false);
        find.host.grid->SetFindInAllCols(c.allCols ? 1 : 0);
        // Opening the dialog left 0,0 as the current cell, so it is taken away only now, just
        // before the search.
        find.host.grid->ResetCurrentCell();
        find.set(c.search, "", true, true, c.up);
        find.dialog->FindNextButton()->click();
        EXPECT_EQ(find.host.grid->current(), c.hit);
    }
}

// --- drag and drop ---

class DropGrid : public WorkGrid {
public:
    // The answer that all three hooks give: 0 refuses, and a Qt drop action such as Qt::CopyAction
    // accepts.
    int accept = 0;
    std::vector<std::string> dragCalls;
    int OnDragEnter(const QMimeData*) override
    {
        dragCalls.push_back("enter");
        return accept;
    }
    int OnDragOver(const QMimeData*, int column, int row) override
    {
        dragCalls.push_back("over " + gridCellName(column, row));
        return accept;
    }
    // Only logs and answers. It pastes nothing, so any text that arrives in the cells was put
    // there by the grid after the hook agreed.
    int OnDragDrop(const QMimeData*, int column, int row) override
    {
        dragCalls.push_back("drop " + gridCellName(column, row));
        return accept;
    }
};

struct DropResult {
    bool enterAccepted;
    Qt::DropAction enterAction;
    bool moveAccepted;
    bool dropAccepted;
};

// Plays a drag without a real mouse: enter, move and drop go to the widget one after another at
// the same point. The drop is sent even if the earlier events were refused, so the grid has to
// refuse it on its own. sendEvent returns only after delivery, so the data can live on the stack.
DropResult dragOnto(QWidget* area, const QPoint& point, const QString& text)
{
    QMimeData data;
    data.setText(text);
    DropResult result{};
    QDragEnterEvent enter(point, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(area, &enter);
    result.enterAccepted = enter.isAccepted();
    result.enterAction = enter.dropAction();
    QDragMoveEvent move(point, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(area, &move);
    result.moveAccepted = move.isAccepted();
    QDropEvent drop(QPointF(point), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(area, &drop);
    result.dropAccepted = drop.isAccepted();
    return result;
}

TEST(TableGridDragDrop, TheDefaultHooksRefuseDrops)
{
    WorkHost host(4, 4);
    EXPECT_FALSE(host.area->acceptDrops());
    EXPECT_EQ(host.grid->DragDropTarget(1), 0);
    EXPECT_TRUE(host.area->acceptDrops());
    const DropResult result = dragOnto(host.area, host.at(1, 1), QStringLiteral("dropped"));
    EXPECT_EQ(result.enterAction, Qt::IgnoreAction);
    EXPECT_FALSE(result.moveAccepted);
    EXPECT_FALSE(result.dropAccepted);
    // The dropped text must not have reached the cell under the pointer.
    EXPECT_EQ(textAt(*host.grid, 1, 1), QString());
    host.grid->DragDropTarget(0);
    EXPECT_FALSE(host.area->acceptDrops());
}

TEST(TableGridDragDrop, ADerivedHookTakesTheDropAtTheCell)
{
    gridTestApp();
    QDialog dialog;
    auto* grid = new DropGrid;
    grid->SetVScrollWidth(0);
    grid->SetHScrollHeight(0);
    grid->CreateGrid(QRect(0, 0, 300, 200), &dialog, kGridPlaceholderId);
    grid->SetColCount(4);
    grid->SetRowCount(4);
    grid->AdjustLayout();
    grid->DragDropTarget(1);
    // Set before the drag starts, because the enter event already asks the hook.
    grid->accept = Qt::CopyAction;
    QRect rect;
    int column = 2;
    int row = 1;
    grid->GetCellRect(column, row, rect);
    const DropResult result = dragOnto(grid->GetCellArea(), rect.center(), QStringLiteral("p\tq\nr"));
    EXPECT_TRUE(result.enterAccepted);
    EXPECT_TRUE(result.moveAccepted);
    EXPECT_TRUE(result.dropAccepted);
    EXPECT_EQ(grid->dragCalls, (std::vector<std::string>{"enter", "over 2,1", "drop 2,1"}));
    // The drop makes its target the current cell, and the text is pasted from there: "p" at 2,1,
    // "q" to its right and "r" below.
    EXPECT_EQ(grid->current(), "2,1");
    EXPECT_EQ(textAt(*grid, 2, 1), QStringLiteral("p"));
    EXPECT_EQ(textAt(*grid, 3, 1), QStringLiteral("q"));
    EXPECT_EQ(textAt(*grid, 2, 2), QStringLiteral("r"));

    // Data without text is taken by the hook but pastes nothing.
    QMimeData other;
    other.setData(QStringLiteral("application/x-other"), QByteArray("zz"));
    // Aims at 0,3, away from the current cell 2,1, so that a wrongly moved current cell would
    // show.
    int c = 0;
    int r = 3;
    grid->GetCellRect(c, r, rect);
    QDragEnterEvent enter(rect.center(), Qt::CopyAction, &other, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(grid->GetCellArea(), &enter);
    QDragMoveEvent move(rect.center(), Qt::CopyAction, &other, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(grid->GetCellArea(), &move);
    QDropEvent drop(QPointF(rect.center()), Qt::CopyAction, &other, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(grid->GetCellArea(), &drop);
    EXPECT_TRUE(drop.isAccepted());
    EXPECT_EQ(grid->current(), "2,1");
    EXPECT_EQ(textAt(*grid, 2, 1), QStringLiteral("p"));
}

TEST(TableGridDragDrop, ThePointerNearAnEdgeScrollsTheView)
{
    WorkHost host(20, 40, 200, 100);
    host.grid->DragDropTarget(1);
    // Scrolled away from the first column and row, so there is room to move left and up as well.
    host.grid->SetLeftCol(3);
    host.grid->SetTopRow(5);
    struct Case {
        QPoint point;
        int leftCol;
        int topRow;
    };
    // The cases share one grid, and each starts where the one before ended. From column 3, row 5,
    // the left edge gives column 2 and the right edge brings back 3. The top edge gives row 4 and
    // the bottom edge brings back 5. The middle changes nothing.
    for (const Case& c : {Case{QPoint(3, 50), 2, 5}, Case{QPoint(195, 50), 3, 5}, Case{QPoint(100, 4), 3, 4},
                          Case{QPoint(100, 96), 3, 5}, Case{QPoint(100, 50), 3, 5}}) {
        QMimeData data;
        data.setText(QStringLiteral("t"));
        // The drag enters in the middle of the view, so that any scrolling comes from the move
        // that follows.
        QDragEnterEvent enter(QPoint(100, 50), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(host.area, &enter);
        QDragMoveEvent move(c.point, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(host.area, &move);
        EXPECT_EQ(host.grid->GetLeftCol(), c.leftCol) << c.point.x() << "," << c.point.y();
        EXPECT_EQ(host.grid->GetTopRow(), c.topRow) << c.point.x() << "," << c.point.y();
    }
}

TEST(TableGridDragDrop, ADragCarriesTheSelectionAsText)
{
    WorkHost host(4, 4);
    host.grid->EnableMultiSelect(1);
    fill(*host.grid, {{"A", "B"}, {"C", "D"}});
    host.grid->GotoCell(0, 0);
    host.grid->SelectRange(0, 0, 1, 1);
    EXPECT_EQ(host.grid->StartDragDrop(), 0);
    // The drag, gone once the events are next processed, offered the text
    // for copying only.
    auto* drag = host.area->findChild<QDrag*>();
    ASSERT_NE(drag, nullptr);
    EXPECT_EQ(drag->mimeData()->text(), QStringLiteral("A\tB\nC\tD"));
    // Offering no move action means that a drop target cannot ask for the source cells to be
    // removed.
    EXPECT_EQ(drag->supportedActions(), Qt::CopyAction);
    host.settle();
    // Objects passed to deleteLater are not freed by merely processing events at this level, so
    // the deferred deletions are delivered explicitly.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(host.area->findChild<QDrag*>(), nullptr);
}

}  // namespace
