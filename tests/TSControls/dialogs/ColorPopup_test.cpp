// The palette: its table, its cells and their layout, the chosen cell, the
// keyboard's way through the cells, previews under the mouse, tooltips and
// staying on the screen.

#include "ColorButton.h"
#include "ColorPopup.h"
#include "DialogTestSupport.h"

#include <QDialog>
#include <QHelpEvent>
#include <QToolTip>
#include <QMouseEvent>
#include <QScreen>
#include <QVBoxLayout>

#include <memory>

namespace {

using namespace tsc;
using dialogtest::app;
using dialogtest::SendKey;

// Opens the palette from a button in a dialog and checks its cell arithmetic, layout, keyboard and
// mouse handling, and tooltips. Colour cells are numbered row by row from 0 to 39, while the
// Automatic and More Colors cells have numbers of their own, and -1 means no cell. The chosen cell
// is that of the colour the popup opened with; the current cell follows keys and mouse and sends
// previews. Popups must be closed and their deferred delete run before another is opened.
constexpr int A = CColorPopup::kAutomaticCell;
constexpr int M = CColorPopup::kCustomCell;

// Keeps the colours of SELCHANGE alone, so that opening and closing leave no trace in the list.
class PreviewDialog : public QDialog, public CColorMessageTarget {
public:
    void OnColorMessage(int message, COLORREF colour, int) override
    {
        if (message == WM_COLOR_SELCHANGE)
            previews.push_back(colour);
    }
    std::vector<COLORREF> previews;
};

class ColorPopupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        app();
        m_dialog = std::make_unique<PreviewDialog>();
        auto* layout = new QVBoxLayout(m_dialog.get());
        m_button = new CColorButton(m_dialog.get());
        layout->addWidget(m_button);
        m_dialog->show();
    }
    void TearDown() override
    {
        // The popup is closed first, while its button still exists; the flush at the end then
        // carries out its deferred delete.
        if (CColorPopup* p = m_button->Popup())
            p->close();
        m_dialog.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // The button hands its colour to the popup, so setting it first decides which cell is chosen.
    // May give null, which the callers check where they go on to use it in a loop.
    CColorPopup* Open(COLORREF colour)
    {
        m_button->SetColor(colour);
        m_button->click();
        return m_button->Popup();
    }
    std::unique_ptr<PreviewDialog> m_dialog;
    CColorButton* m_button;
    ChooserRecorder m_choosers;
};

TEST(ColorTableTest, FortyNamedColoursAsTheUserKnowsThem)
{
    ASSERT_EQ(ColorTable.size(), 40u);
    struct Row {
        int index;
        int r, g, b;
        const char* name;
    };
    // "Pale green " ends in a blank; the name is compared exactly, blank included.
    const Row rows[] = {{0, 0, 0, 0, "Black"},        {9, 255, 104, 32, "Orange"},
                        {16, 255, 0, 0, "Red"},       {35, 152, 251, 152, "Pale green "},
                        {38, 230, 230, 250, "Lavender"}, {39, 255, 255, 255, "White"}};
    for (const Row& row : rows) {
        const ColorTableEntry& e = ColorTable[static_cast<std::size_t>(row.index)];
        EXPECT_EQ(ColorFromColorRef(e.colour), QColor(row.r, row.g, row.b)) << row.index;
        EXPECT_STREQ(e.name, row.name) << row.index;
    }
}

TEST_F(ColorPopupTest, CellIndexRowAndColumn)
{
    CColorPopup* p = Open(0);
    ASSERT_NE(p, nullptr);
    struct Row {
        int row, column, index;
    };
    // The index is row * 8 + column, so (4, 7) gives 39. Column 8 must give -1, or (0, 8) would
    // pass for cell 8, which is (1, 0). A special cell counts when either the row or the column
    // names it.
    const Row cells[] = {{0, 0, 0}, {1, 1, 9}, {4, 7, 39}, {5, 0, -1}, {0, 8, -1}, {-1, 0, -1}, {M, 3, M}, {2, A, A}};
    for (const Row& c : cells)
        EXPECT_EQ(p->CellIndex(c.row, c.column), c.index) << c.row << "," << c.column;
    struct Back {
        int index, row, column;
    };
    const Back back[] = {{0, 0, 0}, {9, 1, 1}, {39, 4, 7}, {40, -1, -1}, {-1, -1, -1}, {M, M, M}, {A, A, A}};
    for (const Back& b : back) {
        EXPECT_EQ(p->CellRow(b.index), b.row) << b.index;
        EXPECT_EQ(p->CellColumn(b.index), b.column) << b.index;
    }
    SendKey(p, Qt::Key_Escape);
}

TEST_F(ColorPopupTest, TheChosenCellIsThatOfTheColourItOpensWith)
{
    struct Row {
        COLORREF colour;
        int chosen;
    };
    // 0 is black, cell 0, and must not be taken for "no colour". A colour that is not in the table
    // belongs to More Colors.
    const Row rows[] = {{CLR_DEFAULT, A}, {0x002068FF, 9}, {0, 0}, {0x00FFFFFF, 39}, {0x00010203, M}};
    for (const Row& row : rows) {
        CColorPopup* p = Open(row.colour);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->ChosenCell(), row.chosen) << std::hex << row.colour;
        // Opening highlights nothing: the current cell stays unset although a cell is chosen.
        EXPECT_EQ(p->CurrentCell(), -1);
        SendKey(p, Qt::Key_Escape);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(ColorPopupTest, TheCellsLieInsideThePopupWithoutOverlapping)
{
    CColorPopup* p = Open(0);
    const QRect inside = p->rect();
    EXPECT_EQ(p->BoxSize(), 18);
    QRect cells;
    for (int i = 0; i < 40; ++i) {
        const QRect r = p->CellRect(i);
        EXPECT_EQ(r.size(), QSize(18, 18));
        EXPECT_TRUE(inside.contains(r)) << i;
        EXPECT_FALSE(r.intersects(p->CellRect(A))) << i;
        EXPECT_FALSE(r.intersects(p->CellRect(M))) << i;
        cells |= r;
    }
    // 144 by 90 pixels is just the area of forty boxes of 18 by 18, so the grid has no room for
    // gaps.
    EXPECT_EQ(cells.size(), QSize(8 * 18, 5 * 18));
    EXPECT_LT(p->CellRect(A).bottom(), cells.top());
    EXPECT_GT(p->CellRect(M).top(), cells.bottom());
    EXPECT_TRUE(inside.contains(p->CellRect(A)));
    EXPECT_TRUE(inside.contains(p->CellRect(M)));
    // It opens below the button, at its left edge.
    EXPECT_EQ(p->geometry().topLeft(), m_button->mapToGlobal(QPoint(0, m_button->height())));
    SendKey(p, Qt::Key_Escape);
}

TEST_F(ColorPopupTest, TheKeyboardWalksTheCells)
{
    struct Row {
        int from;
        int key;
        int to;
    };
    // Left and Right go through one ring: Automatic, 0 to 39, More Colors, and round again. Down
    // adds 8, as from 5 to 13, and goes to More Colors where that passes the last row: 33 + 8 is
    // 41. With no current cell Down also goes to More Colors.
    const Row rows[] = {
        {33, Qt::Key_Down, M},  // from the last row
        {M, Qt::Key_Down, A},
        {A, Qt::Key_Down, 0},
        {0, Qt::Key_Left, A},
        {-1, Qt::Key_Down, M},
        {5, Qt::Key_Down, 13},
        {13, Qt::Key_Up, 5},
        {5, Qt::Key_Up, A},
        {A, Qt::Key_Up, M},
        {M, Qt::Key_Up, 39},
        {7, Qt::Key_Right, 8},
        {39, Qt::Key_Right, M},
        {A, Qt::Key_Right, 0},
        {M, Qt::Key_Right, A},
        {8, Qt::Key_Left, 7},
        {A, Qt::Key_Left, M},
        {M, Qt::Key_Left, 39},
    };
    CColorPopup* p = Open(0);
    ASSERT_NE(p, nullptr);
    for (const Row& row : rows) {
        // A state without a current cell is had from a newly opened popup, so the old one is
        // closed and deleted first.
        if (row.from == -1) {
            p->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            p = Open(0);
        } else {
            p->HighlightCell(row.from);
        }
        SendKey(p, row.key);
        EXPECT_EQ(p->CurrentCell(), row.to) << "from " << row.from << " key " << std::hex << row.key;
    }
    SendKey(p, Qt::Key_Escape);
}

TEST_F(ColorPopupTest, TheMousePreviewsTheCellUnderIt)
{
    const COLORREF initial = 0x002068FF;
    CColorPopup* p = Open(initial);
    auto moveTo = [p](int cell) {
        const QPoint at = p->CellRect(cell).center();
        QMouseEvent move(QEvent::MouseMove, at, p->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(p, &move);
    };
    moveTo(16);
    moveTo(16);  // no second preview for the same cell
    moveTo(M);
    moveTo(A);
    // Four moves give three previews. More Colors has no colour of its own and previews the
    // initial one, Automatic previews CLR_DEFAULT.
    EXPECT_EQ(m_dialog->previews, (std::vector<COLORREF>{0x000000FF, initial, CLR_DEFAULT}));
    EXPECT_EQ(p->CurrentCell(), A);
    SendKey(p, Qt::Key_Return);
    EXPECT_EQ(m_button->GetColor(), CLR_DEFAULT);
}

TEST_F(ColorPopupTest, EachColourCellTellsItsName)
{
    CColorPopup* p = Open(0);
    EXPECT_EQ(p->ToolTipAt(p->CellRect(35).center()), "Pale green ");
    EXPECT_EQ(p->ToolTipAt(p->CellRect(9).center()), "Orange");
    EXPECT_EQ(p->ToolTipAt(p->CellRect(M).center()), "");
    // The tooltip itself, as the pointer rests on a cell.
    const QPoint at = p->CellRect(35).center();
    QHelpEvent help(QEvent::ToolTip, at, p->mapToGlobal(at));
    QCoreApplication::sendEvent(p, &help);
    EXPECT_EQ(QToolTip::text(), "Pale green ");
    // The tooltip is shared by the whole application, so it is hidden before the next test.
    QToolTip::hideText();
    SendKey(p, Qt::Key_Escape);
}

TEST(ColorPopupPlacement, StaysOnTheScreen)
{
    const QRect screen(0, 0, 300, 200);
    struct Row {
        QRect window;
        int ownerHeight;
        QRect placed;
    };
    // At the bottom the window goes up by its own height and the button's: 170 - 140 - 20 gives
    // 10, and 180 - 140 - 22 gives 18. At the right edge x becomes 300 - 150.
    const Row rows[] = {
        {{10, 10, 150, 140}, 20, {10, 10, 150, 140}},    // fits
        {{200, 10, 150, 140}, 20, {150, 10, 150, 140}},  // right edge: shifted left
        {{-5, 10, 150, 140}, 20, {0, 10, 150, 140}},     // left edge: shifted right
        {{10, 170, 150, 140}, 20, {10, 10, 150, 140}},   // bottom: above the button
        {{250, 180, 150, 140}, 22, {150, 18, 150, 140}},
    };
    for (const Row& row : rows)
        EXPECT_EQ(CColorPopup::KeepOnScreen(row.window, screen, row.ownerHeight), row.placed) << row.window.x();
}

TEST_F(ColorPopupTest, NearTheScreensCornerItOpensAboveTheButtonAndShiftedLeft)
{
    const QRect screen = m_button->screen()->geometry();
    // Leaves 60 pixels to the right and 50 below the dialog's corner, too little for the palette,
    // whose cells alone take 144 by 90.
    m_dialog->move(screen.right() - 60, screen.bottom() - 50);
    m_button->resize(50, 22);
    CColorPopup* p = Open(0);
    ASSERT_NE(p, nullptr);
    const QRect g = p->geometry();
    const QPoint buttonTop = m_button->mapToGlobal(QPoint(0, 0));
    EXPECT_LE(g.right(), screen.right());
    // QRect::bottom() is the last row inside the rectangle, so the popup ends directly above the
    // button.
    EXPECT_EQ(g.bottom(), buttonTop.y() - 1);
    SendKey(p, Qt::Key_Escape);
}

}  // namespace
