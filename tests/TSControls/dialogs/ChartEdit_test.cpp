// The chart's line view: lines appended with the oldest dropped, scrolling,
// tab stops, and text selected with the mouse and copied.

#include "ChartEdit.h"
#include "DialogTestSupport.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QScrollBar>

#include <memory>

namespace {

using tsc::CChartEdit;

// Drives a line view of 200 by 120 pixels through its own calls and through mouse and key events
// sent straight to it, then compares its text, scroll ranges and selection. At turns a line and
// column into a viewport point, and Drag selects between two such points. Events are handled
// before sendEvent returns, so results are read at once.
class ChartEditTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dialogtest::app();
        m_edit = std::make_unique<CChartEdit>(nullptr, false);
        m_edit->resize(200, 120);
        m_edit->show();
    }
    // No release is sent: the selection already stands after the move, and the next Drag starts a
    // new one with its press.
    void Drag(QPoint from, QPoint to)
    {
        QWidget* port = Edit().viewport();
        QMouseEvent press(QEvent::MouseButtonPress, from, port->mapToGlobal(from), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(port, &press);
        QMouseEvent move(QEvent::MouseMove, to, port->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(port, &move);
    }
    // The place of a character in the view.
    QPoint At(int line, int column) const
    {
        // The x is the left edge of the character and the y the middle of its line; this holds
        // only while the view is not scrolled.
        return {2 + column * Edit().CharacterWidth(), line * Edit().LineHeight() + Edit().LineHeight() / 2};
    }

    CChartEdit& Edit() const { return *m_edit; }

    std::unique_ptr<CChartEdit> m_edit;
};

TEST_F(ChartEditTest, LinesComeAndGoAtTheEnds)
{
    // Rows 25 to 29 each drop one line as they come, so 25 remain, from "row 5" on.
    for (int i = 0; i < 30; ++i)
        Edit().AppendLine(QStringLiteral("row %1").arg(i), i >= 25 ? 1 : 0);
    EXPECT_EQ(Edit().LineCount(), 25);
    EXPECT_EQ(Edit().Line(0), "row 5");
    EXPECT_EQ(Edit().Line(24), "row 29");
    // Dropping more lines than there are empties the view first; the new line stays.
    Edit().AppendLine(QStringLiteral("last"), 100);
    EXPECT_EQ(Edit().Text(), "last\r\n");
    Edit().SetText(QStringLiteral("one\r\ntwo\nthree"));
    EXPECT_EQ(Edit().LineCount(), 3);
    Edit().Clear();
    EXPECT_EQ(Edit().Text(), "");
}

// A selection begins and ends between characters: a press between the two
// halves of an emoji takes it whole.
TEST_F(ChartEditTest, ASelectionNeverPartsAnEmoji)
{
    // One character but two UTF-16 units, at columns 2 and 3, so column 3 lies between its halves.
    const QString fire = QString::fromUtf8("\xF0\x9F\x94\xA5");
    Edit().SetText(QStringLiteral("ab") + fire + QStringLiteral("cd"));
    Drag(At(0, 3), At(0, 6));
    EXPECT_EQ(Edit().SelectedText(), fire + QStringLiteral("cd"));
    Drag(At(0, 0), At(0, 3));
    EXPECT_EQ(Edit().SelectedText(), QStringLiteral("ab"));
}

TEST_F(ChartEditTest, ScrollBarsCoverTheLinesAndTheLongestLine)
{
    for (int i = 0; i < 50; ++i)
        Edit().AppendLine(QString(60, QLatin1Char('x')));
    QScrollBar* vertical = Edit().verticalScrollBar();
    QScrollBar* horizontal = Edit().horizontalScrollBar();
    // The vertical bar counts lines, the horizontal one pixels.
    EXPECT_EQ(vertical->maximum(), 50 - Edit().VisibleLines());
    EXPECT_EQ(horizontal->maximum(), 60 * Edit().CharacterWidth() + 4 - Edit().viewport()->width());
    horizontal->setValue(30);
    Edit().ScrollToEnd();
    EXPECT_EQ(vertical->value(), vertical->maximum());
    EXPECT_EQ(horizontal->value(), 30);
}

TEST_F(ChartEditTest, TabsReachTheNextStop)
{
    // "ab" is filled to column 6 and "c" to column 10; past the last stop a tab gives one space.
    Edit().SetTabStops({6, 10});
    Edit().SetText(QStringLiteral("ab\tc\td\te"));
    Edit().SelectAll();
    EXPECT_EQ(Edit().SelectedText(), "ab    c   d e");
}

TEST_F(ChartEditTest, SelectedTextIsCopiedAndFollowsItsLinesWhenTheOldestGo)
{
    for (const char* line : {"first line", "second line", "third line"})
        Edit().AppendLine(QString::fromLatin1(line));
    Drag(At(0, 6), At(1, 6));
    EXPECT_EQ(Edit().SelectedText(), "line\r\nsecond");
    // The offscreen platform may keep no clipboard.
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->setText(QStringLiteral("probe"));
    if (clipboard->text() == "probe") {
        QKeyEvent copy(QEvent::KeyPress, Qt::Key_C, Qt::ControlModifier);
        QCoreApplication::sendEvent(&Edit(), &copy);
        EXPECT_EQ(clipboard->text(), "line\r\nsecond");
    }
    // The selection's first line is dropped, so only its part in the second line is left.
    Edit().AppendLine(QStringLiteral("fourth"), 1);
    EXPECT_EQ(Edit().SelectedText(), "second");
    QKeyEvent all(QEvent::KeyPress, Qt::Key_A, Qt::ControlModifier);
    QCoreApplication::sendEvent(&Edit(), &all);
    EXPECT_EQ(Edit().SelectedText(), "second line\r\nthird line\r\nfourth");
}

}  // namespace
