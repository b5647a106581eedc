/*
 * Checks that a grid laid out right to left behaves and paints as the mirror of the same grid left
 * to right, while its texts still read normally. Positions are written once in logical pixels,
 * counted from a part's leading edge, and turned into real widget points just before an event is
 * sent or a geometry is compared. Most tests work through a host that shows a small grid in a
 * dialog and sends it synthetic mouse, key, help and drag events. The last part fills one sheet
 * with many kinds of cell, grabs it in both directions and compares the pixels. Expected numbers
 * follow from the default columns of 75, rows of 20, a row heading 40 wide and a column heading 20
 * high.
 */
#include "GridWorkHost.h"
#include "Screenshot.h"

#include "TableCellTypes.h"
#include "TableGridMirror.h"

#include <gtest/gtest.h>

#include <QDropEvent>
#include <QHelpEvent>
#include <QImage>
#include <QLineEdit>
#include <QMimeData>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QToolTip>

namespace {

// The tests below cast what GetCellType gives for 1 to CTableDropListType without checking it, so
// the number has to stand for that type in the grid.
constexpr int kMirrorDropListType = 1;
constexpr int kMirrorCheckBoxType = 2;
constexpr int kMirrorArrowsType = 3;

// A grid that notes the tabs picked and takes every drop.
class MirrorGrid : public WorkGrid {
public:
    // Holds the ids given to AddTab (11, 12, 13), not positions in the strip. The tab cases read
    // the last entry.
    std::vector<int> tabsPicked;
    void OnTabSelected(int id) override { tabsPicked.push_back(id); }
    // The copy action returned at each of the three stages is the same one the tests' drag events
    // propose.
    int OnDragEnter(const QMimeData*) override { return Qt::CopyAction; }
    int OnDragOver(const QMimeData*, int, int) override { return Qt::CopyAction; }
    int OnDragDrop(const QMimeData*, int, int) override { return Qt::CopyAction; }
};

// A grid of 340 x 240 with both bars (17 pixels) and a strip of three tabs
// 100 wide over 20 columns of 75 and 50 rows of 20: the cell area is
// 283 x 203, the horizontal bar 223 wide. Left to right or mirrored.
struct MirrorHost {
    // Stays the first member: members are built in the order they are declared, and the
    // application has to exist before the dialog, which is a widget.
    QApplication& app = gridTestApp();
    std::unique_ptr<QDialog> dialog = std::make_unique<QDialog>();
    // Not deleted by the host; the dialog is handed to CreateGrid as its parent.
    MirrorGrid* grid = nullptr;
    // The direction the host was built with. shown() relies on it, and a later SetRightToLeft on
    // the grid does not change it, so a test that switches direction midway needs a flag of its
    // own.
    bool rightToLeft;

    explicit MirrorHost(bool rtl) : rightToLeft(rtl)
    {
        dialog->resize(360, 260);
        grid = new MirrorGrid;
        grid->SetVScrollWidth(17);
        grid->SetHScrollHeight(17);
        grid->CreateGrid(QRect(0, 0, 340, 240), dialog.get(), kGridPlaceholderId);
        grid->SetColCount(20);
        grid->SetRowCount(50);
        grid->SetTabWidth(100);
        grid->AddTab(QStringLiteral("One"), 11);
        grid->AddTab(QStringLiteral("Two"), 12);
        grid->AddTab(QStringLiteral("Three"), 13);
        // The direction is set after the grid, its counts and its tabs exist, so the switch has to
        // reach parts that were already made.
        grid->SetRightToLeft(rtl ? 1 : 0);
        grid->AdjustLayout();
        dialog->show();
        dialog->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(dialog.get(), 60000));  // the limit only guards against a hang
        // Comes after the wait, since a widget gets the keyboard focus only once its window is
        // active.
        grid->GetCellArea()->setFocus();
        settle();
        // Empties the record last, so that a test does not see what the setup and the events
        // handled by settle() left in it.
        grid->calls.clear();
    }

    QWidget* area() const { return grid->GetCellArea(); }
    void settle() { QCoreApplication::processEvents(); }

    // Where a part shows a point of its own logical pixels: right to left,
    // x counts from the part's right edge.
    QPoint shown(const QWidget* part, QPoint logical) const
    {
        // Points need the extra 1 because pixels run from 0 to width - 1: in the area, 283 wide,
        // logical 2 is shown at 280 and logical 282 at 0. Rectangles are mirrored without it, as
        // their width already counts the edge pixel.
        return rightToLeft ? QPoint(part->width() - 1 - logical.x(), logical.y()) : logical;
    }

    // Sends the event straight to the part, so the handler has run by the time this returns. The
    // point is in the part's own real pixels, already passed through shown() where needed. Buttons
    // is the state after the event: it includes the left button on a press and leaves it out on a
    // release.
    void mouse(QWidget* part, QEvent::Type type, QPoint point, Qt::MouseButton button, Qt::MouseButtons buttons)
    {
        QMouseEvent event(type, QPointF(point), QPointF(part->mapToGlobal(point)), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(part, &event);
    }
    void click(QWidget* part, QPoint point)
    {
        mouse(part, QEvent::MouseButtonPress, point, Qt::LeftButton, Qt::LeftButton);
        mouse(part, QEvent::MouseButtonRelease, point, Qt::LeftButton, Qt::NoButton);
    }
    QString text(int column, int row) const
    {
        QString value;
        // The call's result is ignored; value starts out empty, so a cell that writes nothing
        // reads as an empty text.
        grid->GetCellText(column, row, value);
        return value;
    }
};

// An arrow of colours pointing right: its mirror points left.
QPixmap mirrorTestBitmap()
{
    QImage image(12, 9, QImage::Format_RGB32);
    image.fill(Qt::white);
    for (int x = 0; x < 12; ++x)
        for (int y = 0; y < 9; ++y)
            if (std::abs(y - 4) <= (11 - x) / 2 && x > 2)
                image.setPixel(x, y, qRgb(20 * x, 40, 200 - 15 * x));
    // The arrow is the same above and below its middle row; this one red corner makes a picture
    // turned upside down differ too.
    image.setPixel(0, 0, qRgb(255, 0, 0));
    return QPixmap::fromImage(image);
}

// Whether the text "-5" in a box reads "-5": the first column of its ink
// from the left is the minus sign's, one or two pixels high.
bool minusComesFirst(const QImage& image, const QRect& box)
{
    // The background is sampled one pixel inside the left edge at mid height, so the text has to
    // start further in than that.
    const int background = qGray(image.pixel(box.left() + 1, box.center().y()));
    for (int x = box.left(); x <= box.right(); ++x) {
        int ink = 0;
        for (int y = box.top(); y <= box.bottom(); ++y)
            if (std::abs(qGray(image.pixel(x, y)) - background) > 80)
                ++ink;
        // The first column with ink decides: a minus sign gives one or two dark pixels, while a
        // digit standing first would give a taller column. A box without ink falls through to
        // false.
        if (ink > 0)
            return ink <= 2;
    }
    return false;
}

std::string mirrorName(bool rightToLeft)
{
    return rightToLeft ? "right to left" : "left to right";
}

// Every point a user may press, given in the part's logical pixels: in both
// directions the same point of the same part does the same thing.
TEST(TableGridMirror, EveryPartTakesThePointsOfItsMirror)
{
    // Says which widget the logical point belongs to and which gesture is made there. Area, Tip,
    // Drop, DragEdge, CheckBox and DropList use points of the cell area; the others use the top
    // heading, the tab strip, the horizontal bar or no point.
    enum class Part { Area, Tip, Drop, DragEdge, Divider, Tab, HBar, CheckBox, DropList, KeyRight };
    struct Case {
        const char* name;
        Part part;
        QPoint logical;
        std::string outcome;
    };
    // A cell follows from the point by division: (80, 45) gives 80 / 75 = 1 and 45 / 20 = 2, so
    // "1,2", and (281, 5) lies in the partly shown column 3, which starts at 225. No expected
    // outcome is empty, so a gesture that does nothing fails its case.
    const Case cases[] = {
        {"the leading edge of the area", Part::Area, {2, 5}, "0,0"},
        {"the trailing edge of the area", Part::Area, {281, 5}, "3,0"},
        {"inside the area", Part::Area, {80, 45}, "1,2"},
        {"a tip at the leading edge", Part::Tip, {2, 5}, "Col:0 Row:0"},
        {"a tip in the third column", Part::Tip, {160, 65}, "Col:2 Row:3"},
        {"a drop at the leading edge", Part::Drop, {12, 25}, "0,1"},
        {"a drop in the third column", Part::Drop, {160, 25}, "2,1"},
        {"a drag near the trailing edge", Part::DragEdge, {278, 100}, "left 1"},
        {"the first column's divider", Part::Divider, {75, 10}, "0 80"},
        {"the third column's divider", Part::Divider, {226, 10}, "2 80"},
        {"the first tab", Part::Tab, {3, 8}, "11"},
        {"the second tab", Part::Tab, {-3, 8}, "12"},
        {"the bar's leading arrow", Part::HBar, {3, 8}, "left 1"},
        {"the bar's trailing arrow", Part::HBar, {219, 8}, "left 3"},
        {"a check box at its cell's leading edge", Part::CheckBox, {9, 10}, "1"},
        {"beside the check box", Part::CheckBox, {45, 10}, "0"},
        {"a drop list's button at its cell's trailing edge", Part::DropList, {220, 30}, "open"},
        {"a drop list's text", Part::DropList, {160, 30}, "closed"},
        {"Right: the next column", Part::KeyRight, {}, "1,0"},
    };
    for (const bool rtl : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(mirrorName(rtl) + ": " + c.name);
            // A new host for each case and direction keeps scrolling, resized columns, cell types
            // and picked tabs from reaching the next case.
            MirrorHost host(rtl);
            MirrorGrid& grid = *host.grid;
            std::string outcome;
            switch (c.part) {
            case Part::Area:
                host.click(host.area(), host.shown(host.area(), c.logical));
                outcome = grid.current();
                break;
            case Part::Tip: {
                grid.EnableCellHints(1);
                const QPoint point = host.shown(host.area(), c.logical);
                // Both help events carry the same point, and the tip is looked at after the
                // second. A hidden tip gives an empty outcome even if some text is still set.
                for (int hit = 0; hit < 2; ++hit) {
                    QHelpEvent event(QEvent::ToolTip, point, host.area()->mapToGlobal(point));
                    QApplication::sendEvent(host.area(), &event);
                }
                outcome = QToolTip::isVisible() ? QToolTip::text().toStdString() : std::string();
                // The tip belongs to the application rather than to this host, so it is taken down
                // before the next case could find it showing.
                QToolTip::hideText();
                break;
            }
            case Part::Drop: {
                grid.DragDropTarget(1);
                QMimeData data;
                data.setText(QStringLiteral("dropped"));
                const QPoint point = host.shown(host.area(), c.logical);
                // The drag has to enter the widget before the drop, as it would in a real drag;
                // the events are sent directly, without the platform's drag loop.
                QDragEnterEvent enter(point, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
                QApplication::sendEvent(host.area(), &enter);
                QDropEvent drop(QPointF(point), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
                QApplication::sendEvent(host.area(), &drop);
                // Looks through the first 4 x 4 cells for the dropped text, so a drop that landed
                // in the wrong cell is reported by that cell's name. Both loops stop at the first
                // hit.
                for (int column = 0; column < 4 && outcome.empty(); ++column)
                    for (int row = 0; row < 4 && outcome.empty(); ++row)
                        if (host.text(column, row) == QStringLiteral("dropped"))
                            outcome = gridCellName(column, row);
                break;
            }
            case Part::DragEdge: {
                grid.DragDropTarget(1);
                QMimeData data;
                data.setText(QStringLiteral("x"));
                const QPoint point = host.shown(host.area(), c.logical);
                QDragEnterEvent enter(point, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
                QApplication::sendEvent(host.area(), &enter);
                // Logical 278 is 5 pixels from the end of the 283 wide area. This one move there
                // is expected to scroll by one column, from 0 to 1.
                QDragMoveEvent move(point, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
                QApplication::sendEvent(host.area(), &move);
                outcome = "left " + std::to_string(grid.GetLeftCol());
                break;
            }
            case Part::Divider: {
                // Hot, pressed, and dragged 5 pixels outward.
                QWidget* heading = grid.GetTopHeading();
                const QPoint at = host.shown(heading, c.logical);
                // The 5 pixels are added before mirroring, so right to left the pointer really
                // moves left. The width grows by the distance dragged: from 226, one pixel past
                // the divider at 225, column 2 still becomes 80 and not 81.
                const QPoint out = host.shown(heading, c.logical + QPoint(5, 0));
                host.mouse(heading, QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton);
                EXPECT_EQ(heading->cursor().shape(), Qt::SizeHorCursor);
                host.mouse(heading, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
                host.mouse(heading, QEvent::MouseMove, out, Qt::NoButton, Qt::LeftButton);
                host.mouse(heading, QEvent::MouseButtonRelease, out, Qt::LeftButton, Qt::NoButton);
                // Looks at several columns and not just the expected one, so that resizing a
                // neighbour shows up as a wrong column number. If none changed, the outcome stays
                // empty.
                for (int column = 0; column < 4; ++column)
                    if (grid.GetColWidth(column) != 75)
                        outcome = std::to_string(column) + " " + std::to_string(grid.GetColWidth(column));
                break;
            }
            case Part::Tab: {
                auto* tabs = static_cast<CTableGridTabs*>(grid.GetTabs());
                // From the end of the strip's bar; a negative x counts from
                // the first tab's end.
                const int x = tabs->GetBarWidth() + (c.logical.x() < 0 ? tabs->GetTabWidth(0) : 0) +
                              std::abs(c.logical.x());
                host.click(tabs, host.shown(tabs, QPoint(x, c.logical.y())));
                outcome = grid.tabsPicked.empty() ? std::string() : std::to_string(grid.tabsPicked.back());
                break;
            }
            case Part::HBar:
                // Starting at column 2 leaves room both ways: the leading arrow gives 1 and the
                // trailing one 3. From column 0 the leading arrow could not show a step.
                ASSERT_EQ(grid.SetLeftCol(2), 0);
                host.click(grid.GetHScrollBar(), host.shown(grid.GetHScrollBar(), c.logical));
                outcome = "left " + std::to_string(grid.GetLeftCol());
                break;
            case Part::CheckBox:
                grid.AssignCellType(0, 0, kMirrorCheckBoxType);
                // Starts unticked, so "1" can come only from the click. Both check box points lie
                // in cell 0,0; x = 45 is inside the cell but past the box, and must leave the 0.
                grid.SetCellNumber(0, 0, 0);
                host.click(host.area(), host.shown(host.area(), c.logical));
                outcome = host.text(0, 0).toStdString();
                break;
            case Part::DropList: {
                grid.AssignCellType(2, 1, kMirrorDropListType);
                // Each line of the label is one choice. Cell 2,1 spans x 150 to 224 and y 20 to
                // 39, so x = 220 is near its trailing edge, over the button, and x = 160 is over
                // its text.
                grid.SetCellLabel(2, 1, QStringLiteral("Low\nHigh\n"));
                host.click(host.area(), host.shown(host.area(), c.logical));
                auto* type = static_cast<CTableDropListType*>(grid.GetCellType(kMirrorDropListType));
                // A list box that has not been made yet counts as closed.
                outcome = type->GetListBox() != nullptr && type->GetListBox()->isVisible() ? "open" : "closed";
                break;
            }
            case Part::KeyRight:
                ASSERT_EQ(grid.GotoCell(0, 0), 0);
                // The key is not mirrored: Right goes to the next column number in both
                // directions, which right to left means a step to the left on the screen.
                QTest::keyClick(host.area(), Qt::Key_Right);
                outcome = grid.current();
                break;
            }
            EXPECT_EQ(outcome, c.outcome);
        }
    }
}

TEST(TableGridMirror, APainterDrawsThePixelsMirroredAndTheTextsReadingNormally)
{
    // Fonts and pixmaps need the application to exist, and this test has no host to start it.
    gridTestApp();
    constexpr int kWidth = 120;
    const QFont font(QStringLiteral("Sans"), 11);
    const QString text = QStringLiteral("Fg -5!");
    const int advance = QFontMetrics(font).horizontalAdvance(text);
    const auto blank = [] {
        QImage image(kWidth, 40, QImage::Format_RGB32);
        image.fill(Qt::white);
        return image;
    };
    // Shapes whose mirror is easily off by one: filled and outlined rectangles, an upright and a
    // slanted line, a patterned brush and a picture. For instance, the red box at 3, 10 wide, has
    // to land at 120 - 3 - 10 = 107.
    const auto shapes = [](QPainter& painter) {
        painter.fillRect(QRect(3, 2, 10, 4), Qt::red);
        painter.setPen(QPen(Qt::black, 1));
        painter.drawLine(20, 2, 20, 30);
        painter.drawRect(25, 4, 9, 9);
        painter.drawLine(40, 5, 52, 29);
        painter.fillRect(QRect(60, 2, 20, 8), QBrush(Qt::blue, Qt::Dense4Pattern));
        painter.drawPixmap(QPoint(90, 3), mirrorTestBitmap());
    };
    // Everything but the texts: the mirror of the left-to-right pixels.
    QImage plain = blank();
    QImage mirrored = blank();
    {
        // The inner scope ends both painters before the images are compared.
        QPainter painter(&plain);
        CTableGridMirror(kWidth, false).Apply(painter);
        shapes(painter);
        QPainter other(&mirrored);
        CTableGridMirror(kWidth, true).Apply(other);
        EXPECT_TRUE(CTableGridMirror::IsMirrored(other));
        EXPECT_FALSE(CTableGridMirror::IsMirrored(painter));
        shapes(other);
    }
    // Flipped from left to right and not from top to bottom. An exact match leaves no room for
    // edges that are one pixel out.
    EXPECT_EQ(mirrored, plain.mirrored(true, false));

    // Texts: drawn unmirrored over the mirror of their box, a left
    // alignment at its right.
    QImage drawn = blank();
    QImage expected = blank();
    {
        QPainter painter(&drawn);
        CTableGridMirror(kWidth, true).Apply(painter);
        painter.setFont(font);
        CTableGridMirror::DrawText(painter, QRect(10, 2, 90, 18), Qt::AlignLeft | Qt::AlignVCenter, text);
        // Here the point is where the text starts on its baseline and the advance is its width.
        // The mirrored text must start at 120 - 6 - advance, so that it ends 6 pixels from the
        // right edge.
        CTableGridMirror::DrawText(painter, QPoint(6, 35), advance, text);
        QPainter plainPainter(&expected);
        plainPainter.setFont(font);
        // The box from 10, 90 wide, mirrors to 120 - 10 - 90 = 20, and the left alignment turns
        // into a right one.
        plainPainter.drawText(QRect(kWidth - 10 - 90, 2, 90, 18), Qt::AlignRight | Qt::AlignVCenter, text);
        plainPainter.drawText(QPoint(kWidth - 6 - advance, 35), text);
    }
    EXPECT_EQ(drawn, expected);
    // Shows that the text is not its own mirror image, so the match above could not have come from
    // reversed letters.
    EXPECT_NE(drawn, expected.mirrored(true, false));
}

TEST(TableGridMirror, AGridTakesItsDirectionFromItsParentAndNeverHalfOfIt)
{
    gridTestApp();
    QDialog dialog;
    dialog.setLayoutDirection(Qt::RightToLeft);
    dialog.resize(320, 220);
    auto* grid = new CTableGrid;
    grid->CreateGrid(QRect(0, 0, 300, 200), &dialog, kGridPlaceholderId);
    EXPECT_EQ(grid->IsRightToLeft(), 1);
    // In a grid 300 wide the 40 wide corner sits at 300 - 40 = 260.
    EXPECT_EQ(grid->GetCorner()->geometry(), QRect(260, 0, 40, 20));
    // Asking for the direction the grid already has returns 1, and a real change returns 0. The
    // grid took this direction from the dialog without a call.
    EXPECT_EQ(grid->SetRightToLeft(1), 1);
    EXPECT_EQ(grid->SetRightToLeft(0), 0);
    // Switched back, no part keeps the parent's direction.
    EXPECT_EQ(grid->GetCorner()->geometry(), QRect(0, 0, 40, 20));
    // The dialog is still right to left, and a Qt widget without a direction of its own inherits
    // its parent's, so these parts must have been given theirs explicitly.
    for (QWidget* part : {grid->GetCellArea(), grid->GetHScrollBar(), grid->GetTabs()})
        EXPECT_EQ(part->layoutDirection(), Qt::LeftToRight);
    EXPECT_EQ(grid->SetRightToLeft(1), 0);
    EXPECT_EQ(grid->GetHScrollBar()->layoutDirection(), Qt::RightToLeft);
}

TEST(TableGridMirror, BothEditorsOpenOverTheMirroredCellAndGrowAwayFromItsLeadingEdge)
{
    // Filled in the left-to-right pass and read in the right-to-left one, so the loop has to run
    // in that order.
    QRect grownLeftToRight;
    for (const bool rtl : {false, true}) {
        SCOPED_TRACE(mirrorName(rtl));
        MirrorHost host(rtl);
        MirrorGrid& grid = *host.grid;
        // A rectangle of the area's logical pixels as the user sees it.
        bool mirrored = rtl;
        // Takes the direction by reference, so it follows the switch at the end of the loop body.
        // In the 283 wide area, a rectangle at 75 with width 74 is shown at 283 - 75 - 74 = 134.
        const auto shown = [&](const QRect& rect) {
            return mirrored ? QRect(host.area()->width() - rect.left() - rect.width(), rect.top(), rect.width(),
                                    rect.height())
                            : rect;
        };
        const auto cellRect = [&](int column, int row) {
            QRect rect;
            grid.GetCellRect(column, row, rect);
            return rect;
        };
        grid.SetCellAlignment(1, 2, CELLALIGN_LEFT);
        ASSERT_EQ(grid.StartEdit(1, 2, 0), 0);
        auto* editor = qobject_cast<QPlainTextEdit*>(grid.GetActiveEditor());
        ASSERT_NE(editor, nullptr);
        // The editor leaves the last column and row of the cell's rectangle uncovered. Shortening
        // comes before mirroring, so right to left the uncovered column is on the left.
        EXPECT_EQ(editor->geometry(), shown(cellRect(1, 2).adjusted(0, 0, -1, -1)));
        EXPECT_EQ(editor->layoutDirection(), Qt::LeftToRight);
        // Only the alignment is mirrored. The editor's own direction stays left to right, so that
        // what is typed keeps its reading order.
        EXPECT_EQ(editor->document()->defaultTextOption().alignment(), rtl ? Qt::AlignRight : Qt::AlignLeft);
        const QRect before = editor->geometry();
        QTest::keyClicks(editor, QStringLiteral("a text longer than its own cell"));
        // Its leading edge stays; it grows over the cells after it, as far
        // one way as the other.
        EXPECT_GT(editor->width(), before.width());
        if (rtl) {
            EXPECT_EQ(editor->geometry().right(), before.right());
            // The grown rectangle must be the exact mirror of the one from the first pass, which
            // also pins how far it grew.
            EXPECT_EQ(editor->geometry(), shown(grownLeftToRight));
            SaveScreenshot(*host.dialog, QStringLiteral("grid_editor_right_to_left"));
        } else {
            EXPECT_EQ(editor->geometry().left(), before.left());
            grownLeftToRight = editor->geometry();
        }
        QTest::keyClick(editor, Qt::Key_Return);
        EXPECT_EQ(host.text(1, 2), QStringLiteral("a text longer than its own cell"));
        // Enter went on to the cell below.
        grid.CancelEdit();

        grid.SetCellMask(2, 3, QStringLiteral("000"));
        ASSERT_EQ(grid.StartEdit(2, 3, 0), 0);
        // A cell with a mask is edited in a line edit, unlike the plain text editor of the cell
        // before.
        auto* masked = qobject_cast<QLineEdit*>(grid.GetActiveEditor());
        ASSERT_NE(masked, nullptr);
        EXPECT_EQ(masked->geometry(), shown(cellRect(2, 3).adjusted(0, 0, -1, -1)));
        EXPECT_EQ(masked->alignment() & Qt::AlignHorizontal_Mask, rtl ? Qt::AlignRight : Qt::AlignLeft);
        // The mask takes digits, so the "x" is dropped and the cell ends up with "123".
        QTest::keyClicks(masked, QStringLiteral("12x3"));
        QTest::keyClick(masked, Qt::Key_Return);
        EXPECT_EQ(host.text(2, 3), QStringLiteral("123"));
        grid.CancelEdit();

        // The drop list opens under its cell, 10 pixels in from its
        // leading edge; its choices read left to right.
        grid.AssignCellType(1, 5, kMirrorDropListType);
        grid.SetCellLabel(1, 5, QStringLiteral("-5\nHigh\n"));
        ASSERT_EQ(grid.GotoCell(1, 5), 0);
        QTest::keyClick(host.area(), Qt::Key_Return);
        auto* list = static_cast<CTableDropListType*>(grid.GetCellType(kMirrorDropListType))->GetListBox();
        ASSERT_NE(list, nullptr);
        const QRect cell = cellRect(1, 5);
        // The height is the list's own, so this checks its position and width.
        EXPECT_EQ(list->geometry(),
                  shown(QRect(cell.left() + 10, cell.top() + cell.height(), cell.width(), list->height())));
        // The first choice starts with a minus sign, which would move to the other end if the list
        // laid out its text right to left.
        EXPECT_TRUE(minusComesFirst(list->viewport()->grab().toImage(), list->visualItemRect(list->item(0))));
        // Closes the list before the next edit is opened in another cell.
        QTest::keyClick(list, Qt::Key_Escape);

        // Switched while an edit is open, the editor follows its cell.
        ASSERT_EQ(grid.StartEdit(0, 1, 0), 0);
        // The 0 tells that the direction really changed while the editor was open. From here on,
        // shown() has to work with the opposite direction.
        EXPECT_EQ(grid.SetRightToLeft(rtl ? 0 : 1), 0);
        mirrored = !rtl;
        EXPECT_EQ(grid.GetActiveEditor()->geometry(), shown(cellRect(0, 1).adjusted(0, 0, -1, -1)));
        grid.CancelEdit();
    }
}

TEST(TableGridMirror, AColumnIsSizedFromItsMirroredDivider)
{
    MirrorHost host(true);
    MirrorGrid& grid = *host.grid;
    QWidget* heading = grid.GetTopHeading();
    auto* area = static_cast<CTableGridArea*>(host.area());
    const int width = area->width();
    // The divider after column 1 is 150 pixels from the area's right edge.
    const QPoint divider(width - 1 - 150, 10);
    host.mouse(heading, QEvent::MouseMove, divider, Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(heading->cursor().shape(), Qt::SizeHorCursor);
    host.mouse(heading, QEvent::MouseButtonPress, divider, Qt::LeftButton, Qt::LeftButton);
    // Dragged leftward, away from the column's leading edge: wider.
    host.mouse(heading, QEvent::MouseMove, divider - QPoint(20, 0), Qt::NoButton, Qt::LeftButton);
    host.settle();
    // The width already changes while the button is held: 75 + 20 = 95.
    EXPECT_EQ(grid.GetColWidth(1), 95);
    // The outline follows the pointer where the user sees it.
    EXPECT_EQ(area->GetFocusLine(), QRect(169, 0, 2, grid.GetSheet()->m_AreaHeight));
    const QImage outlined = area->grab().toImage();
    bool dark = false;
    // Accepts a dark pixel in any of the columns 111 to 113, which takes in both columns of the
    // outline.
    for (int x = divider.x() - 21; x <= divider.x() - 19; ++x)
        dark = dark || qGray(outlined.pixel(x, 50)) < 64;
    EXPECT_TRUE(dark);
    host.mouse(heading, QEvent::MouseButtonRelease, divider - QPoint(20, 0), Qt::LeftButton, Qt::NoButton);
    host.settle();
    EXPECT_TRUE(area->GetFocusLine().isNull());
    EXPECT_EQ(grid.GetColWidth(1), 95);
    // Column 1 now reaches 20 pixels further left; its grid line goes with
    // it, and a click there hits it.
    const QImage after = area->grab().toImage();
    // x = 113 is logical 169, the last pixel of the widened column 1, and that is where its grid
    // line is drawn.
    EXPECT_EQ(QColor(after.pixel(divider.x() - 19, 30)), QColor(220, 220, 220));
    // x = 115 is logical 167, still in column 1, while the second click at 111 is logical 171,
    // just inside column 2, which now starts at 170. Row 1 comes from 30 / 20.
    host.click(area, QPoint(divider.x() - 17, 30));
    EXPECT_EQ(grid.current(), "1,1");
    host.click(area, QPoint(divider.x() - 21, 30));
    EXPECT_EQ(grid.current(), "2,1");
}

TEST(TableGridMirror, TheTrackingWindowKeepsClearOfTheDragCellOnItsTrailingSide)
{
    struct MovingGrid : WorkGrid {
        std::vector<QRect> moves;
        // Notes the proposed rectangle and leaves it as it is, so the window goes where the grid
        // wants it.
        void OnTrackingWindowMove(const QRect&, QRect& newRect) override { moves.push_back(newRect); }
    };
    for (const bool rtl : {false, true}) {
        SCOPED_TRACE(mirrorName(rtl));
        gridTestApp();
        QDialog dialog;
        dialog.resize(500, 300);
        auto* grid = new MovingGrid;
        // With both bars at 0 no width is lost to them, so mirroring can use the grid's full 300
        // pixels.
        grid->SetVScrollWidth(0);
        grid->SetHScrollHeight(0);
        grid->CreateGrid(QRect(0, 0, 300, 200), &dialog, kGridPlaceholderId);
        grid->SetColCount(4);
        grid->SetRowCount(8);
        grid->SetRightToLeft(rtl ? 1 : 0);
        // Where the grid shows a rectangle given as left to right.
        const auto shown = [rtl](const QRect& r) {
            return rtl ? QRect(300 - r.left() - r.width(), r.top(), r.width(), r.height()) : r;
        };
        auto* tracked = new QWidget(&dialog);
        tracked->setGeometry(shown(QRect(150, 60, 50, 30)));
        ASSERT_EQ(grid->SetTrackingWindow(tracked), 0);
        // Over cell 1,2: moved past it by the overlap and 5 pixels.
        ASSERT_EQ(grid->GotoCell(1, 2), 0);
        ASSERT_EQ(grid->moves.size(), 1u);
        // Cell 1,2 covers x 40 + 75 = 115 to 189, and the window starts at 150. The overlap of 40
        // plus 5 gives 150 + 45 = 195. Right to left, that is shown at 300 - 195 - 50 = 55.
        EXPECT_EQ(tracked->geometry(), shown(QRect(195, 60, 50, 30)));
        ASSERT_EQ(grid->GotoCell(0, 5), 0);
        // Cell 0,5 is clear of the window, so there is no second move.
        EXPECT_EQ(grid->moves.size(), 1u);
        // Mode 1: 30 pixels past the cell.
        grid->SetTrackingWindowMode(1);
        ASSERT_EQ(grid->GotoCell(0, 1), 0);
        // In this mode the window moves without having overlapped the cell. It also takes the
        // cell's top, 20 + 20 = 40 for row 1, and right to left its left edge is 300 - 145 - 50 =
        // 105.
        EXPECT_EQ(tracked->geometry(), shown(QRect(40 + 75 + 30, 40, 50, 30)));
    }
}

TEST(TableGridMirror, TheThumbHintsSitBesideTheirBarsMirrored)
{
    MirrorHost host(true);
    MirrorGrid& grid = *host.grid;
    grid.EnableVScrollHints(1);
    grid.EnableHScrollHints(1);
    auto* hint = static_cast<CTableGridHint*>(grid.GetHintWindow());
    for (QWidget* bar : {grid.GetVScrollBar(), grid.GetHScrollBar()}) {
        const bool vertical = bar == grid.GetVScrollBar();
        SCOPED_TRACE(vertical ? "vertical" : "horizontal");
        // Unscrolled, the horizontal thumb is at the right end of its bar, so the drag starts 40
        // pixels from there and goes left. The vertical bar is not turned around and is dragged
        // down.
        const QPoint start = vertical ? QPoint(8, 40) : QPoint(bar->width() - 40, 8);
        const QPoint end = start + (vertical ? QPoint(0, 30) : QPoint(-30, 0));
        host.mouse(bar, QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
        host.mouse(bar, QEvent::MouseMove, end, Qt::NoButton, Qt::LeftButton);
        ASSERT_TRUE(hint->isVisible());
        // The hint's position is in screen pixels and has to be brought into the grid's before it
        // is compared with a bar's geometry.
        const QRect inGrid(grid.mapFromGlobal(hint->pos()), hint->size());
        EXPECT_TRUE(grid.rect().contains(inGrid));
        if (vertical) {
            // Right of the bar, which sits at the grid's left.
            EXPECT_EQ(inGrid.left(), bar->geometry().right() + 2);
        } else {
            const int pointer = bar->mapTo(&grid, end).x();
            // One pixel of slack, since the centre of an even width is rounded.
            EXPECT_LE(std::abs(inGrid.center().x() - pointer), 1);
            EXPECT_EQ(inGrid.bottom(), bar->geometry().top() - 2);
        }
        host.mouse(bar, QEvent::MouseButtonRelease, end, Qt::LeftButton, Qt::NoButton);
        EXPECT_FALSE(hint->isVisible());
    }
}

// --- the same sheet in both directions ---

// Every kind of cell, border and part, with or without its texts.
void fillMirrorSheet(MirrorHost& host, int buttonType, const QPixmap& bitmap, bool texts)
{
    CTableGrid& grid = *host.grid;
    // Texts put on the sheet go through this, so the run without them has the same cells, types
    // and borders and just lacks the letters. Letters are not mirrored and would break the pixel
    // comparison.
    const auto text = [texts](const char* value) { return texts ? QString::fromUtf8(value) : QString(); };
    for (int column = 0; column < 20; ++column)
        grid.SetCellText(column, -1, texts ? QString(QChar(u'A' + column)) : QString());
    // Column -1 is the row heading, as row -1 is the column heading above.
    for (int row = 0; row < 50; ++row)
        grid.SetCellText(-1, row, texts ? QString::number(row + 1) : QString());
    grid.SetCellText(0, 0, text("left"));
    grid.SetCellAlignment(0, 0, CELLALIGN_LEFT);
    grid.SetCellText(1, 0, text("centre"));
    grid.SetCellAlignment(1, 0, CELLALIGN_CENTER);
    grid.SetCellText(2, 0, text("-5 right"));
    grid.SetCellAlignment(2, 0, CELLALIGN_RIGHT);

    // One box for each look, over columns 0 to 3 of row 1. The value 2 goes with the box that has
    // a third state.
    const struct {
        int column;
        int extra;
        double value;
        const char* label;
    } boxes[] = {
        {0, CHECKBOX_TICK, 1, "Tick"},
        {1, CHECKBOX_SUNKEN, 1, "Cross"},
        {2, CHECKBOX_RAISED | CHECKBOX_THREESTATE, 2, "Third"},
        {3, CHECKBOX_ROUND, 1, "Round"},
    };
    for (const auto& box : boxes) {
        grid.AssignCellType(box.column, 1, kMirrorCheckBoxType);
        grid.AssignCellTypeStyle(box.column, 1, box.extra);
        grid.SetCellNumber(box.column, 1, box.value);
        grid.SetCellLabel(box.column, 1, text(box.label));
    }
    grid.AssignCellType(0, 2, kMirrorDropListType);
    // The choices are set in both runs; what is left out without texts is the cell's own text, set
    // next.
    grid.SetCellLabel(0, 2, QStringLiteral("Low\nHigh\n"));
    grid.SetCellText(0, 2, text("Low"));
    grid.AssignCellType(1, 2, kMirrorArrowsType);
    grid.AssignCellTypeStyle(1, 2, ARROW_LEFT);
    grid.AssignCellType(2, 2, kMirrorArrowsType);
    grid.AssignCellTypeStyle(2, 2, ARROW_DOUBLERIGHT);
    grid.AssignCellType(0, 3, buttonType);
    grid.SetCellText(0, 3, text("Go"));
    grid.SetCellBitmap(1, 3, &bitmap);
    grid.SetCellText(1, 3, text("pic"));
    grid.SetCellBorder(2, 3, 0x2000);
    grid.SetCellBorder(3, 3, 0x1000);
    grid.SetCellBorder(0, 4, 0x10 | 0x2);
    grid.SetCellBackColor(1, 4, 0xC0E0FF);
    grid.SetCellText(3, 6, text("a text running on"));
    grid.SetCellAlignment(3, 6, CELLALIGN_LEFT);
    grid.SetCellText(1, 7, text("two\nlines"));
    grid.AssignCellTypeStyle(1, 7, CELLTYPEEX_MULTILINE);
    grid.SetCellText(2, 7, text("an ellipsis cuts this"));
    grid.AssignCellTypeStyle(2, 7, CELLTYPEEX_ELLIPSIS);
    // Rows 0 to 6 take 140 pixels and this one 34, so row 8, made current below, ends at 194 and
    // still fits the 203 pixels of the area.
    grid.SetRowHeight(7, 34);
    grid.FreezeCols(1);
    grid.EnableMultiSelect(1);
    grid.GotoCell(0, 8);
    grid.SelectRange(1, 5, 2, 6);
    auto* tabs = static_cast<CTableGridTabs*>(grid.GetTabs());
    // Tab labels are texts too. They are set by id, so each index is first turned into its tab's
    // id.
    if (!texts)
        for (int index = 0; index < tabs->GetTabCount(); ++index)
            tabs->SetTabLabel(tabs->GetTabId(index), QString());
    grid.AdjustLayout();
    grid.RedrawAll();
    // Handles the pending layout and paint events, so that a picture taken afterwards shows the
    // finished sheet.
    host.settle();
}

// The grid as shown, and where its scroll bars are: Qt's own, drawn by the
// style in its right-to-left manner rather than pixel for pixel.
struct MirrorShot {
    QImage image;
    QRegion bars;
};

// Builds a host for one picture and drops it again, so the two directions share nothing but the
// code that fills them.
MirrorShot grabMirrorSheet(bool rtl, bool texts)
{
    MirrorHost host(rtl);
    const QPixmap bitmap = mirrorTestBitmap();
    auto* button = new CTableButtonType;
    const int buttonType = host.grid->AddCellType(button);
    // Declared after the host and so destroyed before it, while the grid still exists.
    AddedCellType added{*host.grid, buttonType};
    fillMirrorSheet(host, buttonType, bitmap, texts);
    if (texts)
        SaveScreenshot(*host.grid, rtl ? QStringLiteral("grid_right_to_left") : QStringLiteral("grid_left_to_right"));
    QRegion bars(host.grid->GetHScrollBar()->geometry());
    bars += host.grid->GetVScrollBar()->geometry();
    // The strip reports its children in its own coordinates; moving them by its position puts them
    // in the grid's, like the two bars.
    bars += host.grid->GetTabs()->childrenRegion().translated(host.grid->GetTabs()->pos());
    // RGB32 drops the alpha channel, so the comparison rests on colour alone. The picture is taken
    // before the host is destroyed at the end of the function.
    return {host.grid->grab().toImage().convertToFormat(QImage::Format_RGB32), bars};
}

TEST(TableGridMirror, TheSameSheetRightToLeftIsTheMirrorOfItsPixels)
{
    const MirrorShot withTexts[] = {grabMirrorSheet(false, true), grabMirrorSheet(true, true)};
    // With texts the sheets cannot be exact mirrors, so this just makes sure that the direction
    // changes the picture.
    EXPECT_NE(withTexts[0].image, withTexts[1].image);
    // Without its texts the sheet is its mirror, pixel for pixel, outside
    // the bars.
    const MirrorShot plain = grabMirrorSheet(false, false);
    const MirrorShot mirrored = grabMirrorSheet(true, false);
    // Has to stop the test on a mismatch, since the loops below read both images at the same
    // coordinates.
    ASSERT_EQ(plain.image.size(), mirrored.image.size());
    const QImage expected = plain.image.mirrored(true, false);
    int differ = 0;
    // The flipped picture is in the coordinates of the right-to-left one, so the bars to skip are
    // those of the right-to-left grid.
    for (int y = 0; y < expected.height(); ++y)
        for (int x = 0; x < expected.width(); ++x)
            if (!mirrored.bars.contains(QPoint(x, y)) && expected.pixel(x, y) != mirrored.image.pixel(x, y)) {
                // Names the first ten differing pixels and goes on counting, so a large difference
                // does not flood the output.
                if (differ < 10)
                    ADD_FAILURE() << "differs at " << x << "," << y;
                ++differ;
            }
    EXPECT_EQ(differ, 0);
}

}  // namespace
