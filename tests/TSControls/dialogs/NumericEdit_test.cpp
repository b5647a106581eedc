// The number edit box: a key that makes a number is taken, any other is
// refused and told by name, and backspace at the beginning does nothing.

#include "DialogTestSupport.h"
#include "LoggerString.h"
#include "NumericEdit.h"
#include "UserLocale.h"

#include <QCoreApplication>

namespace {

using dialogtest::app;

// Each row puts one key into a fresh edit box that already holds some text. The expected outcome
// is read off the row itself: text that stays the same means refused with one message, text that
// changes means taken without one.
TEST(NumericEditTest, TakesTheKeysOfANumberAndTellsAnyOtherByName)
{
    app();
    struct Row {
        const char* locale;
        const char* before;
        // Only the "-12" row needs a position other than the end: a minus is taken at 0, in front
        // of the digits, and refused after them.
        int cursor;  // -1: at the end
        int key;
        const char* typed;
        const char* after;  // the same as before: refused and told
    };
    const Row rows[] = {
        {"en_US", "", -1, Qt::Key_Period, ".", "."},        // ".5" is a number
        {"en_US", "12", -1, Qt::Key_Period, ".", "12."},
        {"en_US", "1.2", -1, Qt::Key_Period, ".", "1.2"},   // a second "."
        {"en_US", "12", -1, Qt::Key_Minus, "-", "12"},      // "-" after digits
        {"en_US", "12", 0, Qt::Key_Minus, "-", "-12"},
        {"en_US", "-", -1, Qt::Key_Minus, "-", "-"},
        {"en_US", "", -1, Qt::Key_7, "7", "7"},
        {"en_US", "1", -1, Qt::Key_A, "a", "1"},
        {"en_US", "1", -1, Qt::Key_E, "e", "1e"},
        {"en_US", "1e", -1, Qt::Key_Minus, "-", "1e-"},
        {"en_US", "1", -1, Qt::Key_Plus, "+", "1"},
        {"en_US", "1", -1, Qt::Key_Comma, ",", "1"},
        {"de_DE", "1", -1, Qt::Key_Comma, ",", "1,"},       // the decimal comma
        {"de_DE", "1.2", -1, Qt::Key_Comma, ",", "1.2"},
        {"en_US", "1", -1, Qt::Key_Space, " ", "1"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.locale << " '" << row.before << "' + " << row.typed);
        const ScopedUserLocale locale(row.locale);
        // The recorder lives for one row, so the count of one box below can't include a message
        // from an earlier key.
        plat::ui::MessageBoxRecorder boxes;
        tsc::CNumericEdit edit;
        edit.setText(QString::fromLatin1(row.before));
        edit.setCursorPosition(row.cursor < 0 ? static_cast<int>(edit.text().size()) : row.cursor);
        dialogtest::SendKey(&edit, row.key, QString::fromLatin1(row.typed));
        EXPECT_EQ(edit.text().toStdString(), row.after);
        // Posted events are delivered before the boxes are counted, so a message that is raised
        // through the event queue is seen by both branches.
        QCoreApplication::sendPostedEvents();
        // "1.2" plus "." stays "1.2", so one box is expected; "12" plus "-" at position 0 gives
        // "-12", so none. A key that is taken but leaves the text as it was can't be written as a
        // row.
        if (std::string_view(row.after) == row.before) {
            ASSERT_EQ(boxes.boxes().size(), 1u);
            // The cast keeps a character above 0x7F from turning negative where char is signed.
            EXPECT_TRUE(boxes.boxes()[0].text.contains(NameCharacter(static_cast<unsigned char>(row.typed[0]))))
                << boxes.boxes()[0].text.toStdString();
        } else {
            EXPECT_TRUE(boxes.boxes().empty());
        }
    }
}

TEST(NumericEditTest, BackspaceAndKeysThatTypeNothing)
{
    app();
    tsc::CNumericEdit edit;
    edit.setText(QStringLiteral("12"));
    // setText leaves the caret at the end, so this removes the 2.
    dialogtest::SendKey(&edit, Qt::Key_Backspace, QStringLiteral("\b"));
    EXPECT_EQ(edit.text(), "1");
    edit.setText(QStringLiteral("12"));
    edit.setCursorPosition(0);
    dialogtest::SendKey(&edit, Qt::Key_Backspace, QStringLiteral("\b"));
    EXPECT_EQ(edit.text(), "12") << "nothing before the caret";
    // The caret is still at 0 after the backspace that did nothing, so Delete takes the 1 and
    // leaves "2". The empty string is what marks this key as typing nothing.
    dialogtest::SendKey(&edit, Qt::Key_Delete, QString());
    EXPECT_EQ(edit.text(), "2") << "keys that type nothing go on";
}

// A plain QLineEdit would delete the selection in both cases. Here the start of the selection
// decides.
TEST(NumericEditTest, BackspaceIsRefusedWhenTheSelectionStartsAtTheBeginning)
{
    app();
    tsc::CNumericEdit edit;
    edit.setText(QStringLiteral("345"));
    // Selects "34" from position 0; the backspace must leave all three digits.
    edit.setSelection(0, 2);
    dialogtest::SendKey(&edit, Qt::Key_Backspace, QStringLiteral("\b"));
    EXPECT_EQ(edit.text(), "345");
    // Selects "45" from position 1; the same key now deletes them and "3" remains.
    edit.setSelection(1, 2);
    dialogtest::SendKey(&edit, Qt::Key_Backspace, QStringLiteral("\b"));
    EXPECT_EQ(edit.text(), "3");
}

}  // namespace
