// The number edit box's key rules.

#include "DialogTestSupport.h"
#include "NumericEdit.h"

namespace {

using dialogtest::app;

TEST(NumericEditTest, TakesDigitsMinusAndOnePointAfterSomething)
{
    app();
    struct Row {
        const char* before;
        int cursor;  // -1: at the end
        int key;
        const char* typed;
        const char* after;
    };
    const Row rows[] = {
        {"", -1, Qt::Key_Period, ".", ""},         // "." into an empty box
        {"12", -1, Qt::Key_Period, ".", "12."},
        {"1.2", -1, Qt::Key_Period, ".", "1.2"},   // a second "."
        {"12", -1, Qt::Key_Minus, "-", "12-"},     // "-" after digits
        {"-", -1, Qt::Key_Minus, "-", "--"},       // and any number of times
        {"", -1, Qt::Key_7, "7", "7"},
        {"1", -1, Qt::Key_A, "a", "1"},
        {"1", -1, Qt::Key_Plus, "+", "1"},
        {"1", -1, Qt::Key_Comma, ",", "1"},
        {"1", -1, Qt::Key_Space, " ", "1"},
        {"12", -1, Qt::Key_Backspace, "\b", "1"},
        {"12", 0, Qt::Key_Backspace, "\b", "12"},  // nothing before the caret
        {"12", 0, Qt::Key_Delete, "", "2"},         // keys that type nothing go on
    };
    for (const Row& row : rows) {
        tsc::CNumericEdit edit;
        edit.setText(QString::fromLatin1(row.before));
        edit.setCursorPosition(row.cursor < 0 ? edit.text().size() : row.cursor);
        dialogtest::SendKey(&edit, row.key, QString::fromLatin1(row.typed));
        EXPECT_EQ(edit.text().toStdString(), row.after) << "'" << row.before << "' + " << row.typed;
    }
}

TEST(NumericEditTest, BackspaceIsRefusedWhenTheSelectionStartsAtTheBeginning)
{
    app();
    tsc::CNumericEdit edit;
    edit.setText(QStringLiteral("345"));
    edit.setSelection(0, 2);
    dialogtest::SendKey(&edit, Qt::Key_Backspace, QStringLiteral("\b"));
    EXPECT_EQ(edit.text(), "345");
    edit.setSelection(1, 2);
    dialogtest::SendKey(&edit, Qt::Key_Backspace, QStringLiteral("\b"));
    EXPECT_EQ(edit.text(), "3");
}

}  // namespace
