/*
 * Types into the grid's cell editor with simulated keys and checks what is stored, where editing
 * goes next and which hooks were called. An edit begins with StartEdit, takes keys in the widget
 * from GetActiveEditor, and ends by a key, by FinishEdit or by CancelEdit. The host's grid logs
 * its hook calls as strings in calls, which tests clear just before the step they examine. Return
 * and Tab go on to edit another cell, so tests that use them still cancel at the end.
 */
#include "GridWorkHost.h"
#include "Screenshot.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPlainTextEdit>

namespace {

// Reads the text from either kind of editor widget. Any other widget, or null, gives an empty
// text.
QString editorText(QWidget* editor)
{
    if (auto* plain = qobject_cast<QPlainTextEdit*>(editor))
        return plain->toPlainText();
    if (auto* line = qobject_cast<QLineEdit*>(editor))
        return line->text();
    return {};
}

TEST(TableGridEditing, TabAndShiftTabWrapAcrossTheRowAfterTheNextCellHooks)
{
    struct Case {
        int startCol;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        std::string asked;
        std::string editing;
    };
    // The grid has three columns and the edit starts in row 1. Tab in the last column, 2, wraps to
    // column 0 of the same row, and Shift+Tab in column 0 wraps to column 2. Return goes one row
    // down and Up one row up.
    const Case cases[] = {
        {2, Qt::Key_Tab, Qt::NoModifier, "next 2,1 to 0,1", "0,1"},
        {0, Qt::Key_Backtab, Qt::ShiftModifier, "next 0,1 to 2,1", "2,1"},
        {1, Qt::Key_Return, Qt::NoModifier, "next 1,1 to 1,2", "1,2"},
        {1, Qt::Key_Up, Qt::NoModifier, "next 1,1 to 1,0", "1,0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.asked);
        WorkHost host(3, 5);
        ASSERT_EQ(host.grid->StartEdit(c.startCol, 1, 0), 0);
        // Drops what starting the edit logged, so that the first entry below comes from the key
        // press.
        host.grid->calls.clear();
        QTest::keyClick(host.grid->GetActiveEditor(), c.key, c.modifiers);
        // The entry holds the cell, the text and the cancel flag. Nothing was typed, which leaves
        // two spaces in a row, and 0 means not cancelled.
        const std::string ended = "end " + gridCellName(c.startCol, 1) + "  0";
        ASSERT_GE(host.grid->calls.size(), 2u);
        EXPECT_EQ(host.grid->calls[0], ended);
        // The old cell must be finished first, but other hooks may run before the grid asks about
        // the next one, so its place in the log is left open.
        EXPECT_NE(std::find(host.grid->calls.begin(), host.grid->calls.end(), c.asked), host.grid->calls.end());
        EXPECT_EQ(host.grid->IsEditing(), 1);
        EXPECT_EQ(gridCellName(host.grid->GetEditCol(), host.grid->GetEditRow()), c.editing);
        EXPECT_EQ(host.grid->current(), c.editing);
        host.grid->CancelEdit();
    }
}

TEST(TableGridEditing, FinishingWhileNotEditingCountsAsCancelled)
{
    WorkHost host(3, 5);
    EXPECT_EQ(host.grid->FinishEdit(QStringLiteral("text"), 0, 0, 0, 0), 1);
    ASSERT_EQ(host.grid->calls.size(), 1u);
    // The last six characters hold the text and the cancel flag. The flag is 1 although the call
    // passed only zeros, and the text is not stored.
    EXPECT_EQ(host.grid->calls[0].substr(host.grid->calls[0].size() - 6), "text 1");
    QString text;
    host.grid->GetCellText(0, 0, text);
    EXPECT_TRUE(text.isEmpty());
}

TEST(TableGridEditing, TheTypedTextIsStoredKeepingTheDataType)
{
    struct Case {
        bool number;
        const char* typed;
        short type;
    };
    // The same typed "42" has to stay a number in a number cell and a text in a text cell. The
    // type comes from what the cell held before, not from how the input looks.
    const Case cases[] = {{true, "42", CELLDATA_NUMBER}, {false, "42", CELLDATA_TEXT}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        WorkHost host(3, 5);
        if (c.number)
            host.grid->SetCellNumber(1, 1, 7);
        else
            host.grid->SetCellText(1, 1, QStringLiteral("seven"));
        ASSERT_EQ(host.grid->StartEdit(1, 1, 0), 0);
        QWidget* editor = host.grid->GetActiveEditor();
        // The whole text is selected: typing replaces it.
        QTest::keyClicks(editor, QString::fromLatin1(c.typed));
        QTest::keyClick(editor, Qt::Key_Return);
        CTableCell cell;
        host.grid->GetCell(1, 1, cell);
        EXPECT_EQ(cell.GetDataType(), c.type);
        EXPECT_EQ(*cell.GetDisplayText(), QString::fromLatin1(c.typed));
        if (c.number) {
            EXPECT_EQ(cell.GetNumber(), 42.0);
        }
        // Return stored the text and moved the edit to the cell below, so that new edit is ended
        // here.
        host.grid->CancelEdit();
    }
}

TEST(TableGridEditing, EscapeKeepsTheOldValue)
{
    WorkHost host(3, 5);
    host.grid->SetCellText(1, 1, QStringLiteral("old"));
    ASSERT_EQ(host.grid->StartEdit(1, 1, 0), 0);
    QTest::keyClicks(host.grid->GetActiveEditor(), QStringLiteral("new"));
    host.grid->calls.clear();
    QTest::keyClick(host.grid->GetActiveEditor(), Qt::Key_Escape);
    // The hook still receives the typed "new", with 1 marking the edit as cancelled. The cell
    // keeps "old".
    EXPECT_EQ(host.grid->calls, std::vector<std::string>{"end 1,1 new 1"});
    EXPECT_EQ(host.grid->IsEditing(), 0);
    // The editor is hidden but not gone: the grid still returns it after the edit has ended.
    EXPECT_FALSE(host.grid->GetActiveEditor()->isVisible());
    QString text;
    host.grid->GetCellText(1, 1, text);
    EXPECT_EQ(text, QStringLiteral("old"));
}

TEST(TableGridEditing, ARefusedFinishKeepsTheEditorOnTheCellWithTheUsersText)
{
    WorkHost host(3, 5);
    // Makes the hook that ends an edit say no, so Tab can neither store the text nor leave the
    // cell.
    host.grid->refuseEndEdit = 1;
    ASSERT_EQ(host.grid->StartEdit(1, 1, 0), 0);
    QWidget* editor = host.grid->GetActiveEditor();
    QTest::keyClicks(editor, QStringLiteral("bad"));
    QTest::keyClick(editor, Qt::Key_Tab);
    // Lets pending events run first, because a late focus change could still take the editor away.
    host.settle();
    EXPECT_EQ(host.grid->IsEditing(), 1);
    EXPECT_TRUE(editor->isVisible());
    EXPECT_TRUE(editor->hasFocus());
    EXPECT_EQ(editorText(editor), QStringLiteral("bad"));
    EXPECT_EQ(host.grid->current(), "1,1");
    // Lifts the refusal so that nothing stands in the way of ending the edit.
    host.grid->refuseEndEdit = 0;
    host.grid->CancelEdit();
}

TEST(TableGridEditing, RightMovesTheCaretInsideTheTextAndTheCellFromItsEnd)
{
    WorkHost host(3, 5);
    host.grid->SetCellText(1, 1, QStringLiteral("abc"));
    ASSERT_EQ(host.grid->StartEdit(1, 1, 0), 0);
    auto* editor = qobject_cast<QPlainTextEdit*>(host.grid->GetActiveEditor());
    ASSERT_NE(editor, nullptr);
    QTextCursor cursor = editor->textCursor();
    // Places the caret between "a" and "b". Right then has text to move through and goes from
    // position 1 to 2.
    cursor.setPosition(1);
    editor->setTextCursor(cursor);
    QTest::keyClick(editor, Qt::Key_Right);
    EXPECT_EQ(editor->textCursor().position(), 2);
    EXPECT_EQ(host.grid->GetEditCol(), 1);
    // Selecting everything puts the caret behind "c", so the next Right leaves for column 2.
    editor->selectAll();
    QTest::keyClick(editor, Qt::Key_Right);
    EXPECT_EQ(host.grid->GetEditCol(), 2);
    host.grid->CancelEdit();
}

TEST(TableGridEditing, AMaskTakesOnlyWhatItAllowsAndTypesItsLiterals)
{
    struct Case {
        const char* mask;
        const char* typed;
        const char* text;
    };
    // Literals appear as typing reaches them: "5551234567" becomes "(555) 123-4567". Characters
    // that do not fit are dropped, such as the "x" in "55x5" or digits beyond the last place. The
    // backslash makes the "A" a literal, so "12" gives "A12". In "LL-00" the "1" is refused while
    // a letter is due.
    const Case cases[] = {
        {"(999) 000-0000", "5551234567", "(555) 123-4567"},
        {"(999) 000-0000", "55x5", "(555"},
        {"(999) 000-0000", "5551234567890", "(555) 123-4567"},
        {"\\A00", "12", "A12"},
        {"LL-00", "a1b22", "ab-22"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mask) + " / " + c.typed);
        WorkHost host(3, 5);
        host.grid->SetCellMask(1, 1, QString::fromLatin1(c.mask));
        ASSERT_EQ(host.grid->StartEdit(1, 1, 0), 0);
        QWidget* editor = host.grid->GetActiveEditor();
        ASSERT_EQ(editor, host.grid->GetMaskedEditControl());
        QTest::keyClicks(editor, QString::fromLatin1(c.typed));
        EXPECT_EQ(editorText(editor), QString::fromLatin1(c.text));
        QTest::keyClick(editor, Qt::Key_Return);
        QString stored;
        host.grid->GetCellText(1, 1, stored);
        // The literals are stored with the text, and an incomplete entry such as "(555" is stored
        // as it stands.
        EXPECT_EQ(stored, QString::fromLatin1(c.text));
        host.grid->CancelEdit();
    }
}

TEST(TableGridEditing, TheHooksCheckEveryCharacterAndDelete)
{
    struct FilteringGrid : WorkGrid {
        std::vector<int> asked;
        // A return of 0 refuses the key, and changing key replaces the character that is entered.
        // Keys are logged before the change, so the list shows "a" and not "A". Delete arrives as
        // 127 and is refused here.
        int OnValidateEdit(int, int, QWidget*, int& key) override
        {
            asked.push_back(key);
            if (key == 'x')
                return 0;
            if (key == 'a')
                key = 'A';
            return key != 127 ? 1 : 0;
        }
    };
    gridTestApp();
    QDialog dialog;
    dialog.resize(320, 220);
    auto* grid = new FilteringGrid;
    grid->CreateGrid(QRect(0, 0, 300, 200), &dialog, kGridPlaceholderId);
    grid->SetColCount(3);
    grid->SetRowCount(3);
    dialog.show();
    // Simulated keys need a focused editor, so the window is shown and active before the edit
    // starts.
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog, 60000));  // the limit only guards against a hang
    ASSERT_EQ(grid->StartEdit(1, 1, 0), 0);
    auto* editor = qobject_cast<QPlainTextEdit*>(grid->GetActiveEditor());
    QTest::keyClicks(editor, QStringLiteral("bxa"));
    EXPECT_EQ(editor->toPlainText(), QStringLiteral("bA"));
    // With the caret at the start, Delete would remove the "b" if the hook let it through.
    editor->moveCursor(QTextCursor::Start);
    QTest::keyClick(editor, Qt::Key_Delete);
    EXPECT_EQ(editor->toPlainText(), QStringLiteral("bA"));
    EXPECT_EQ(grid->asked, (std::vector<int>{'b', 'x', 'a', 127}));
    grid->CancelEdit();
}

TEST(TableGridEditing, StartingRefusesReadOnlyCellsAndASecondEdit)
{
    WorkHost host(3, 5);
    CTableCell cell;
    host.grid->GetStoredCell(2, 2, cell);
    cell.SetReadOnly(1);
    host.grid->SetCell(2, 2, cell);
    EXPECT_EQ(host.grid->StartEdit(2, 2, 0), 1);
    EXPECT_EQ(host.grid->IsEditing(), 0);
    EXPECT_EQ(host.grid->StartEdit(-1, -1, 0), 1);
    // The third argument is the character that opened the edit; it becomes the first text in the
    // editor.
    ASSERT_EQ(host.grid->StartEdit(1, 1, 'q'), 0);
    EXPECT_EQ(editorText(host.grid->GetActiveEditor()), QStringLiteral("q"));
    // A second edit is refused while the first is running, even on another cell that could be
    // edited.
    EXPECT_EQ(host.grid->StartEdit(0, 0, 0), 1);
    host.grid->CancelEdit();
    EXPECT_EQ(host.grid->IsEditing(), 0);
}

TEST(TableGridEditing, TheEditorGrowsOverTheCellsToItsRight)
{
    WorkHost host(4, 5);
    // Only a left-aligned text runs on into its neighbours.
    host.grid->SetCellAlignment(0, 1, CELLALIGN_LEFT);
    ASSERT_EQ(host.grid->StartEdit(0, 1, 0), 0);
    QWidget* editor = host.grid->GetActiveEditor();
    const int before = editor->width();
    QTest::keyClicks(editor, QStringLiteral("a text longer than its own cell"));
    EXPECT_GT(editor->width(), before);
    // QRect::right() is the last pixel inside the rectangle, hence the comparison with the width
    // less one.
    EXPECT_LE(editor->geometry().right(), host.area->width() - 1);
    // The editor grows sideways only, and its top edge stays at the top of row 1.
    EXPECT_EQ(editor->geometry().top(), 20);
    SaveScreenshot(*host.dialog, QStringLiteral("grid_editor_grown"));
    host.grid->CancelEdit();
}

TEST(TableGridEditing, AGridThatGoesWhileEditingEndsQuietly)
{
    // Once the grid is destroyed while its editor has the focus, and once after hiding the dialog
    // first.
    for (bool hideFirst : {false, true}) {
        SCOPED_TRACE(hideFirst);
        auto host = std::make_unique<WorkHost>(3, 5);
        ASSERT_EQ(host->grid->StartEdit(1, 1, 0), 0);
        QTest::keyClicks(host->grid->GetActiveEditor(), QStringLiteral("unsaved"));
        ASSERT_TRUE(host->grid->GetActiveEditor()->hasFocus());
        if (hideFirst)
            host->dialog->hide();
        // Destroys the host in the middle of an edit with unsaved text. No expectation follows:
        // the test passes if this returns normally.
        host.reset();
    }
}

}  // namespace
