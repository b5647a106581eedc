/*
 * Checks how a table grid is set up inside a dialog, arranges its parts, keeps its sheets and
 * follows the application's palette. Most tests take a GridHost, whose grid is 300 x 200, change
 * counts or sizes, and compare the resulting rectangles with ones built by box(). Changed counts
 * take effect on the layout through AdjustLayout, or when updates are switched on again. The
 * palette is shared by the whole application, so tests that change it put the saved one back.
 */
#include "GridTestHost.h"
#include "Screenshot.h"
#include "TableGridParts.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontInfo>
#include <QImage>
#include <QKeyEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyle>

namespace {

// The thickness of a scroll bar depends on the style in use, so the expected layouts are worked
// out from this value instead of a fixed number.
int barExtent()
{
    // The style is the application's: asked first, before any grid is made.
    return gridTestApp().style()->pixelMetric(QStyle::PM_ScrollBarExtent);
}

// The right and bottom edges are exclusive, while QRect's two corner points both belong to the
// rectangle, hence the - 1. box(40, 0, 300, 20) is 260 wide and 20 high.
QRect box(int left, int top, int right, int bottom)
{
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

TEST(TableGridWindow, AttachesToTheDialogControlAndRaisesItsSetUpHooks)
{
    GridHost host;
    EXPECT_EQ(plat::ui::findControl(host.dialog.get(), kGridPlaceholderId), host.grid);
    EXPECT_EQ(host.grid->parentWidget(), host.dialog.get());
    EXPECT_EQ(host.grid->geometry(), QRect(0, 0, 300, 200));
    // Attaching to an existing control raises no "created" call, unlike CreateGrid in the next
    // test.
    EXPECT_EQ(host.grid->calls, (std::vector<std::string>{"grid", "sheet 0"}));
    EXPECT_EQ(host.grid->focusPolicy(), Qt::TabFocus);
    ASSERT_NE(host.grid->GetSheet()->m_DefaultFont, nullptr);
    // Compared through QFontInfo because a QFont whose size was set in points reports a pixel size
    // of -1.
    EXPECT_EQ(QFontInfo(*host.grid->GetSheet()->m_DefaultFont).pixelSize(), QFontInfo(host.dialog->font()).pixelSize());
    EXPECT_EQ(host.grid->GetSheet()->m_DefaultFont->family(), host.dialog->font().family());
    CTableCell heading;
    host.grid->GetHeadingDefaultCell(heading);
    ASSERT_NE(heading.GetFont(), nullptr);
    EXPECT_EQ(heading.GetFont()->weight(), host.dialog->font().weight() + 200);

    RecordingGrid other;
    // An id without a control and a null dialog are both refused with 0.
    EXPECT_EQ(other.AttachToDialogItem(host.dialog.get(), 4711), 0);
    EXPECT_EQ(other.AttachToDialogItem(nullptr, kGridPlaceholderId), 0);
}

TEST(TableGridWindow, CreatedInAParentItLaysOutAtOnce)
{
    gridTestApp();
    QDialog dialog;
    auto* grid = new RecordingGrid;
    EXPECT_EQ(grid->CreateGrid(QRect(10, 5, 300, 200), &dialog, 77), 1);
    EXPECT_EQ(grid->calls, (std::vector<std::string>{"grid", "created", "sheet 0"}));
    EXPECT_EQ(plat::ui::findControl(&dialog, 77), grid);
    EXPECT_EQ(grid->geometry(), QRect(10, 5, 300, 200));
    EXPECT_EQ(grid->IsUpdateEnabled(), 1);
    // No AdjustLayout was called: the top heading already fills the width from 40 to 300.
    EXPECT_EQ(grid->GetTopHeading()->geometry(), box(40, 0, 300, 20));
}

TEST(TableGridWindow, PartsCarryTheirControlIds)
{
    GridHost host;
    struct Case {
        int id;
        QWidget* part;
    };
    const Case cases[] = {
        {IDC_GRID_AREA, host.grid->GetCellArea()},     {IDC_GRID_TOPHEADING, host.grid->GetTopHeading()},
        {IDC_GRID_SIDEHEADING, host.grid->GetSideHeading()}, {IDC_GRID_CORNER, host.grid->GetCorner()},
        {IDC_GRID_TABS, host.grid->GetTabs()},         {IDC_GRID_VSCROLL, host.grid->GetVScrollBar()},
        {IDC_GRID_HSCROLL, host.grid->GetHScrollBar()}, {IDC_GRID_EDIT, host.grid->GetEditControl()},
        {IDC_GRID_MASKEDEDIT, host.grid->GetMaskedEditControl()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(plat::ui::findControl(host.grid, c.id), c.part);
    }
    // The plain editor is a multi-line widget and the masked one a single-line widget, so code
    // that casts them relies on these two types.
    EXPECT_NE(qobject_cast<QPlainTextEdit*>(host.grid->GetEditControl()), nullptr);
    EXPECT_NE(qobject_cast<QLineEdit*>(host.grid->GetMaskedEditControl()), nullptr);
    EXPECT_NE(host.grid->GetHintWindow(), nullptr);
}

TEST(TableGridWindow, LaysOutItsParts)
{
    const int ext = barExtent();
    struct Case {
        const char* name;
        int columns;
        int rows;
        int tabWidth;
        int vBar;      // width of the vertical bar laid out
        int hBar;      // height of the horizontal bar laid out
        int tabRight;  // right edge of the tab strip
    };
    // Beside the headings there is room for 260 x 180 pixels. Three columns of 75 take 225 and
    // fit, four take 300 and do not. Nine rows of 20 fill the 180 exactly, and ten do not fit.
    // With four columns and nine rows the horizontal bar takes its height from the 180, so the
    // rows no longer fit and the vertical bar follows.
    const Case cases[] = {
        {"fresh", 0, 0, 0, 0, 0, 0},
        {"columns fit, rows fit", 3, 9, 0, 0, 0, 0},
        {"columns past the room", 4, 0, 0, 0, ext, 0},
        {"columns past the room bring the vertical bar", 4, 9, 0, ext, ext, 0},
        {"rows past the room", 3, 10, 0, ext, 0, 0},
        {"tab strip beside columns that fit", 3, 0, 100, 0, ext, 306},
        {"tab strip beside columns that do not", 4, 0, 100, 0, ext, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GridHost host;
        CTableGrid& grid = *host.grid;
        grid.SetColCount(c.columns);
        grid.SetRowCount(c.rows);
        grid.SetTabWidth(c.tabWidth);
        grid.AdjustLayout();
        EXPECT_EQ(grid.GetPartRect(GRIDRECT_CORNER), box(0, 0, 40, 20));
        EXPECT_EQ(grid.GetPartRect(GRIDRECT_TOPHEADING), box(40, 0, 300 - c.vBar, 20));
        EXPECT_EQ(grid.GetPartRect(GRIDRECT_SIDEHEADING), box(0, 20, 40, 200 - c.hBar));
        EXPECT_EQ(grid.GetPartRect(GRIDRECT_AREA), box(40, 20, 300 - c.vBar, 200 - c.hBar));
        EXPECT_EQ(grid.GetPartRect(GRIDRECT_VSCROLL).width(), c.vBar);
        EXPECT_EQ(grid.GetPartRect(GRIDRECT_HSCROLL).height(), c.hBar);
        // The strip shares the bottom band with the horizontal bar, so it is as high as that band
        // and has no height when there is none.
        EXPECT_EQ(grid.GetPartRect(GRIDRECT_TABS), box(0, 200 - c.hBar, c.tabRight, 200));
        EXPECT_EQ(grid.GetVScrollBar()->isVisible(), c.vBar > 0);
        // The band can be there without a visible bar: a strip that reaches 306 in a control 300
        // wide leaves the bar no room.
        EXPECT_EQ(grid.GetHScrollBar()->isVisible(), c.hBar > 0 && c.tabRight < 300);
        EXPECT_EQ(grid.GetCellArea()->geometry(), grid.GetPartRect(GRIDRECT_AREA));
        // The sizes the layout took for itself hold for it alone.
        EXPECT_EQ(grid.GetTabWidth(), c.tabWidth);
        EXPECT_EQ(grid.GetVScrollWidth(), ext);
    }
}

TEST(TableGridWindow, ShowsItsPartsInTheDialog)
{
    GridHost host;
    // Five columns need 375 of the 260 pixels and twelve rows 240 of the 180, so both bars appear.
    host.grid->SetColCount(5);
    host.grid->SetRowCount(12);
    host.grid->SetTabWidth(100);
    host.grid->AdjustLayout();
    EXPECT_TRUE(host.grid->GetVScrollBar()->isVisible());
    EXPECT_TRUE(host.grid->GetHScrollBar()->isVisible());
    EXPECT_FALSE(SaveScreenshot(*host.dialog, QStringLiteral("grid_window_parts")).isEmpty());
}

TEST(TableGridWindow, ReplacedPartsTakeTheOldOnesPlace)
{
    GridHost host;
    CTableGrid& grid = *host.grid;
    const QRect area = grid.GetCellArea()->geometry();
    // Made without a parent. The grid has to give the new part its place, control id and sheet.
    auto* newArea = new CTableGridArea(nullptr);
    EXPECT_EQ(grid.SetCellAreaWindow(newArea), 0);
    EXPECT_EQ(grid.GetCellArea(), newArea);
    EXPECT_EQ(plat::ui::findControl(&grid, IDC_GRID_AREA), newArea);
    EXPECT_EQ(newArea->geometry(), area);
    EXPECT_EQ(newArea->GetSheet(), grid.GetSheet());
    auto* bar = new CTableGridVScrollBar(nullptr);
    EXPECT_EQ(grid.SetVScrollBar(bar), 0);
    EXPECT_EQ(plat::ui::findControl(&grid, IDC_GRID_VSCROLL), bar);
    grid.SetSheetCount(2);
    grid.SelectSheet(1, 1);
    // The new part must also follow a later change of sheet, not just take the one that was
    // current when it was put in.
    EXPECT_EQ(newArea->GetSheet(), grid.GetSheet());
    // A null window is refused with 1, where 0 means success.
    EXPECT_EQ(grid.SetTopHeadingWindow(nullptr), 1);
}

TEST(TableGridWindow, DrawsTheFocusFrameOnePixelShort)
{
    GridHost host;
    CTableGrid& grid = *host.grid;
    grid.SetColCount(1);
    grid.SetRowCount(1);
    QImage image(10, 10, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    grid.OnDrawFocusRect(&painter, QRect(0, 0, 10, 10));
    // Ended before the pixels are read, so that the drawing is complete.
    painter.end();
    // One pixel that is not white is enough, so a dotted frame counts as well as a solid one.
    const auto inkInRow = [&](int y) {
        for (int x = 0; x < 10; ++x)
            if (QColor(image.pixel(x, y)) != QColor(Qt::white))
                return true;
        return false;
    };
    const auto inkInColumn = [&](int x) {
        for (int y = 0; y < 10; ++y)
            if (QColor(image.pixel(x, y)) != QColor(Qt::white))
                return true;
        return false;
    };
    EXPECT_TRUE(inkInRow(0));
    EXPECT_TRUE(inkInRow(8));
    // A rectangle of 10 pixels gets its frame on 0 and 8, leaving the last row and the last column
    // untouched.
    EXPECT_FALSE(inkInRow(9));
    EXPECT_TRUE(inkInColumn(0));
    EXPECT_TRUE(inkInColumn(8));
    EXPECT_FALSE(inkInColumn(9));
}

// Rows keep their proportions: 20 and 10 add up to 30, so a total of 60 doubles them to 40 and 20.
// Heading columns are given the same numbers and have to come out alike.
TEST(TableGridWindow, ScalesHeadingRowsToANewTotal)
{
    struct Case {
        std::vector<int> rows;
        int total;
        std::vector<int> expected;
    };
    const Case cases[] = {
        {{20}, 40, {40}},
        {{20, 10}, 60, {40, 20}},
        {{0, 0}, 30, {0, 30}},  // nothing to scale from: the outermost row takes it all
    };
    for (const Case& c : cases) {
        GridHost host;
        CTableGrid& grid = *host.grid;
        grid.SetTopHeadingRowCount(static_cast<int>(c.rows.size()));
        grid.SetSideHeadingColCount(static_cast<int>(c.rows.size()));
        for (int i = 0; i < static_cast<int>(c.rows.size()); ++i) {
            // Entry i belongs to row -1 - i, so the first entry is the row next to the cells and
            // the last one the outermost.
            grid.SetTopHeadingRowHeight(-1 - i, c.rows[i]);
            grid.SetSideHeadingColWidth(-1 - i, c.rows[i]);
        }
        EXPECT_EQ(grid.SetTopHeadingHeight(c.total), 0);
        EXPECT_EQ(grid.SetSideHeadingWidth(c.total), 0);
        for (int i = 0; i < static_cast<int>(c.rows.size()); ++i) {
            // Starts at a value no case expects, so a call that leaves it unwritten is noticed.
            int size = -1;
            EXPECT_EQ(grid.GetRowHeight(-1 - i, size), 0);
            EXPECT_EQ(size, c.expected[i]);
            EXPECT_EQ(grid.GetColWidth(-1 - i, size), 0);
            EXPECT_EQ(size, c.expected[i]);
        }
        EXPECT_EQ(grid.GetTopHeadingHeight(), c.total);
        EXPECT_EQ(grid.GetPartRect(GRIDRECT_CORNER), box(0, 0, c.total, c.total));
    }
    GridHost host;
    // Sizes outside the accepted range are refused with 1, at the upper end (1025) as well as
    // below zero.
    EXPECT_EQ(host.grid->SetTopHeadingHeight(1025), 1);
    EXPECT_EQ(host.grid->SetSideHeadingWidth(-1), 1);
    EXPECT_EQ(host.grid->SetVScrollWidth(1025), 1);
    EXPECT_EQ(host.grid->SetHScrollHeight(-1), 1);
}

TEST(TableGridWindow, KeepsSheetsAndSwitchesBetweenThem)
{
    GridHost host;
    RecordingGrid& grid = *host.grid;
    // Forgets the calls made while the host was set up, so that only the hooks for the added
    // sheets are compared.
    grid.calls.clear();
    EXPECT_EQ(grid.SetSheetCount(0), 1);
    EXPECT_EQ(grid.SetSheetCount(1025), 1);
    EXPECT_EQ(grid.SetSheetCount(3), 0);
    EXPECT_EQ(grid.calls, (std::vector<std::string>{"sheet 1", "sheet 2"}));
    EXPECT_EQ(grid.GetSheetCount(), 3);
    EXPECT_EQ(grid.GetCurrentSheet(), 0);

    grid.SetColCount(5);
    grid.SetTabWidth(100);
    // Three sheets have the indexes 0 to 2, so 3 is refused.
    EXPECT_EQ(grid.SelectSheet(3, 1), 1);
    EXPECT_EQ(grid.SelectSheet(2, 1), 0);
    // The five columns were given to sheet 0, and sheet 2 still has none.
    EXPECT_EQ(grid.GetColCount(), 0);
    EXPECT_EQ(grid.GetTabWidth(), 100);  // one strip for all sheets
    EXPECT_EQ(grid.GetSheet()->m_DrawingEnabled, 1);

    // Without redraw the sheet changes and no part is refreshed.
    const int refreshes = grid.GetRefreshCount();
    EXPECT_EQ(grid.SelectSheet(1, 0), 0);
    EXPECT_EQ(grid.GetRefreshCount(), refreshes);
    EXPECT_EQ(grid.SelectSheet(2, 1), 0);
    EXPECT_GT(grid.GetRefreshCount(), refreshes);

    grid.SetTabWidth(60);
    // Removes sheet 2 while it is the current one. The grid falls back to sheet 0, which still has
    // its five columns, and the tab width set while sheet 2 was shown stays at 60.
    EXPECT_EQ(grid.SetSheetCount(1), 0);
    EXPECT_EQ(grid.GetSheetCount(), 1);
    EXPECT_EQ(grid.GetCurrentSheet(), 0);
    EXPECT_EQ(grid.GetColCount(), 5);
    EXPECT_EQ(grid.GetTabWidth(), 60);
    EXPECT_EQ(grid.GetSelection()->GetBlockCount(), 0);
}

TEST(TableGridWindow, DisabledDrawingLaysOutNothing)
{
    GridHost host;
    CTableGrid& grid = *host.grid;
    const QRect area = grid.GetCellArea()->geometry();
    const int refreshes = grid.GetRefreshCount();
    grid.EnableUpdate(0);
    EXPECT_EQ(grid.IsUpdateEnabled(), 0);
    // Ten columns need 750 of the 260 pixels, so a layout would bring in the horizontal bar and
    // change the cell area. With updates off, that has to wait.
    grid.SetColCount(10);
    grid.AdjustLayout();
    EXPECT_EQ(grid.GetCellArea()->geometry(), area);
    EXPECT_EQ(grid.GetRefreshCount(), refreshes);
    // Switching updates on lays the grid out by itself, with no second call to AdjustLayout.
    grid.EnableUpdate(1);
    EXPECT_NE(grid.GetCellArea()->geometry(), area);
    EXPECT_GT(grid.GetRefreshCount(), refreshes);
}

TEST(TableGridWindow, MirrorsItsPartsForARightToLeftControl)
{
    GridHost host(true);
    CTableGrid& grid = *host.grid;
    EXPECT_EQ(grid.IsRightToLeft(), 1);
    EXPECT_EQ(grid.SetRightToLeft(1), 1);
    // Positions are mirrored across the width of 300: the corner's 0 to 40 becomes 260 to 300.
    EXPECT_EQ(grid.GetCorner()->geometry(), box(260, 0, 300, 20));
    EXPECT_EQ(grid.GetTopHeading()->geometry(), box(0, 0, 260, 20));
    EXPECT_EQ(grid.GetSideHeading()->geometry(), box(260, 20, 300, 200));
    // The result is the new state and not the earlier one, which was 1.
    EXPECT_EQ(grid.SetRightToLeft(0), 0);
    EXPECT_EQ(grid.GetCorner()->geometry(), box(0, 0, 40, 20));
}

// A key event that its target does not accept is passed on to the parent, where Return would click
// the default button and Escape would close the dialog. Each key must therefore be accepted by the
// cell area and by both editors.
TEST(TableGridWindow, KeepsNavigationKeysFromTheDialog)
{
    GridHost host;
    auto* ok = new QPushButton(QStringLiteral("OK"), host.dialog.get());
    ok->setDefault(true);
    int clicks = 0;
    QObject::connect(ok, &QPushButton::clicked, [&] { ++clicks; });
    int rejected = 0;
    QObject::connect(host.dialog.get(), &QDialog::rejected, [&] { ++rejected; });
    const int keys[] = {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape, Qt::Key_Tab, Qt::Key_Backtab, Qt::Key_Down};
    for (QWidget* target : {host.grid->GetCellArea(), host.grid->GetEditControl(), host.grid->GetMaskedEditControl()}) {
        for (int key : keys) {
            SCOPED_TRACE(key);
            QKeyEvent press(QEvent::KeyPress, key, key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
            QApplication::sendEvent(target, &press);
            EXPECT_TRUE(press.isAccepted());
        }
    }
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(rejected, 0);
    EXPECT_TRUE(host.dialog->isVisible());
}

TEST(TableGridWindow, FollowsThePaletteInHeadingsAndPens)
{
    GridHost host;
    const QPalette saved = QApplication::palette();
    QPalette palette = saved;
    palette.setColor(QPalette::Button, QColor(10, 20, 30));
    palette.setColor(QPalette::Light, QColor(1, 2, 3));
    palette.setColor(QPalette::Dark, QColor(4, 5, 6));
    QApplication::setPalette(palette);
    // Delivers events posted by the palette change before the grid is asked for its colours.
    QCoreApplication::sendPostedEvents();
    CTableCell heading;
    host.grid->GetHeadingDefaultCell(heading);
    // Colours are held with blue in the high byte and red in the low one: 10, 20, 30 is 0A, 14, 1E
    // in hexadecimal and reads 1E140A.
    EXPECT_EQ(heading.GetBackColor(), 0x1E140Au);
    EXPECT_EQ(host.grid->GetHighlightPen().color(), QColor(1, 2, 3));
    EXPECT_EQ(host.grid->GetShadowPen().color(), QColor(4, 5, 6));
    EXPECT_EQ(host.grid->OnGetBackColor(GRIDSECTION_CORNER), 0x1E140Au);
    QApplication::setPalette(saved);
}

TEST(TableGridWindow, CellsKeepThePaletteColoursWhenAnotherGridGoes)
{
    GridHost host;
    const QPalette saved = QApplication::palette();
    QPalette palette = saved;
    palette.setColor(QPalette::Base, QColor(7, 8, 9));
    QApplication::setPalette(palette);
    // A second grid is made and destroyed at once. What it does on its way out must not disturb
    // the colours that cells use by default.
    delete new CTableGrid;
    CTableCell cell;
    // Red 7, green 8 and blue 9, with red in the low byte, give 090807.
    EXPECT_EQ(cell.GetBackColor(), 0x090807u);
    QApplication::setPalette(saved);
}

}  // namespace
