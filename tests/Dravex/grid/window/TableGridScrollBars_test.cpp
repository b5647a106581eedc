/*
 * Checks that the grid's scroll bars and its view move together, and that the hint window and the
 * menu answer to the bars. BarHost builds a laid-out grid and offers helpers that find the parts
 * of a bar, send it mouse events or drop its thumb at an exact position. The tests act on a bar
 * and then read the grid's top row or left column, the thumb's value and the calls the host has
 * logged. After a change to policy, locked columns or row count, AdjustLayout runs before a bar is
 * used or read. A drag left unreleased keeps the bar in its tracking state until the test sends
 * the release.
 */
#include "GridWorkHost.h"
#include "Screenshot.h"

#include <gtest/gtest.h>

#include <QStyle>
#include <QStyleOptionSlider>

namespace {

// A grid with both bars, 17 pixels each, beside a cell area of 260 x 180.
struct BarHost : WorkHost {
    CTableGridVScrollBar* vBar = nullptr;
    CTableGridHScrollBar* hBar = nullptr;
    CTableGridHint* hint = nullptr;

    BarHost(int cols, int rows) : WorkHost(cols, rows)
    {
        // The bar sizes are set before AdjustLayout so that the layout already makes room for
        // them.
        grid->SetVScrollWidth(17);
        grid->SetHScrollHeight(17);
        grid->AdjustLayout();
        // These casts are unchecked and rely on the grid returning exactly these bar and hint
        // types.
        vBar = static_cast<CTableGridVScrollBar*>(grid->GetVScrollBar());
        hBar = static_cast<CTableGridHScrollBar*>(grid->GetHScrollBar());
        hint = static_cast<CTableGridHint*>(grid->GetHintWindow());
        settle();
        // Drops whatever was logged during the set-up, so a test sees only the scrolling it causes
        // itself.
        grid->scrolled.clear();
    }

    // Rows so that the last possible top row is exactly last.
    void setLastTopRow(int last)
    {
        // This 1 is not a height in pixels: the page of 8 rows expected below still comes from
        // rows 20 pixels high.
        grid->SetUniformRowHeight(1);
        // The first count is only a trial to measure how many rows lie from the last top row to
        // the end. If 5100 rows gave a last top row of 5092, shownBelow would be 8, and 5008 rows
        // then put the last top row at 5000.
        grid->SetRowCount(last + 100);
        grid->AdjustLayout();
        const int shownBelow = sheet().m_RowCount - sheet().m_LastTopRow;
        grid->SetRowCount(last + shownBelow);
        grid->AdjustLayout();
        settle();
    }

    // Asks the style where a part of the bar is drawn. The option repeats the bar's own state by
    // hand because QScrollBar keeps its method for this protected. Range, position and page step
    // must match the bar, since the thumb's rectangle is worked out from them.
    static QRect subControl(QScrollBar* bar, QStyle::SubControl which)
    {
        QStyleOptionSlider option;
        option.initFrom(bar);
        option.subControls = QStyle::SC_None;
        option.activeSubControls = QStyle::SC_None;
        option.orientation = bar->orientation();
        option.minimum = bar->minimum();
        option.maximum = bar->maximum();
        option.sliderPosition = bar->sliderPosition();
        option.sliderValue = bar->value();
        option.singleStep = bar->singleStep();
        option.pageStep = bar->pageStep();
        // initFrom has already copied the widget's layout direction into the option; this flag is
        // separate from it and stays false for both bars.
        option.upsideDown = false;
        if (bar->orientation() == Qt::Horizontal)
            option.state |= QStyle::State_Horizontal;
        return bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, which, bar);
    }

    // button is the one that changed and buttons are those held after the event: a drag's move
    // passes NoButton with LeftButton held, a release passes LeftButton with none held. sendEvent
    // delivers at once, so the result can be checked on the next line.
    static void mouse(QWidget* widget, QEvent::Type type, QPoint point, Qt::MouseButton button,
                      Qt::MouseButtons buttons)
    {
        QMouseEvent event(type, QPointF(point), QPointF(widget->mapToGlobal(point)), button, buttons,
                          Qt::NoModifier);
        QApplication::sendEvent(widget, &event);
    }

    // Drags a bar's thumb by a number of pixels along the bar with real
    // mouse events, stopping before the release when asked.
    static void dragThumb(QScrollBar* bar, int pixels, bool release = true)
    {
        const QPoint start = subControl(bar, QStyle::SC_ScrollBarSlider).center();
        const QPoint end = start + (bar->orientation() == Qt::Vertical ? QPoint(0, pixels) : QPoint(pixels, 0));
        mouse(bar, QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
        // The move comes in two steps: for 40 pixels the bar sees 20 first, then 40.
        mouse(bar, QEvent::MouseMove, (start + end) / 2, Qt::NoButton, Qt::LeftButton);
        mouse(bar, QEvent::MouseMove, end, Qt::NoButton, Qt::LeftButton);
        // Without the release the thumb stays held, and the caller has to send the release itself.
        if (release)
            mouse(bar, QEvent::MouseButtonRelease, end, Qt::LeftButton, Qt::NoButton);
    }

    // The thumb dropped at an exact position, as a drag that ends there.
    static void dropThumbAt(QScrollBar* bar, int position)
    {
        // While the slider counts as down, Qt reports the new position as a drag, and letting go
        // reports the release. Mouse pixels could not do this exactly, because a bar this short
        // has fewer pixels than a long sheet has positions.
        bar->setSliderDown(true);
        bar->setSliderPosition(position);
        bar->setSliderDown(false);
    }
};

// With a last top row of 5000 the bar is scaled to 1000 positions: row 1000 puts the thumb at 1000
// * 1000 / 5000 = 200, and a drop at 500 leads to row 500 * 5000 / 1000 = 2500. A last top row of
// exactly 1000 is not scaled yet, so rows and positions are equal.
TEST(TableGridScrollBars, LongSheetsMapOntoAThousandPositions)
{
    struct Case {
        int lastTopRow;
        int minimum;
        int maximum;
        int page;
        int topRow;
        int thumb;
        int dropAt;
        int topAfterDrop;
    };
    // The page of an unscaled bar is the area's height over the row height:
    // 163 / 20 = 8; one locked row in the unscaled case.
    const Case cases[] = {
        {5000, 0, 1000, 1, 1000, 200, 500, 2500},
        {1000, 1, 1000, 8, 400, 400, 500, 500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lastTopRow);
        BarHost host(4, 10);
        // The expected minimum doubles as the number of rows to lock: one locked row makes the
        // vertical bar start at 1. Locking comes before setLastTopRow, so that the measuring there
        // already takes the locked row into account.
        if (c.minimum > 0)
            host.grid->FreezeRows(c.minimum);
        host.setLastTopRow(c.lastTopRow);
        ASSERT_EQ(host.sheet().m_LastTopRow, c.lastTopRow);
        EXPECT_EQ(host.vBar->minimum(), c.minimum);
        EXPECT_EQ(host.vBar->maximum(), c.maximum);
        EXPECT_EQ(host.vBar->pageStep(), c.page);
        ASSERT_EQ(host.grid->SetTopRow(c.topRow), 0);
        EXPECT_EQ(host.vBar->value(), c.thumb);
        BarHost::dropThumbAt(host.vBar, c.dropAt);
        EXPECT_EQ(host.grid->GetTopRow(), c.topAfterDrop);
        EXPECT_EQ(host.sheet().m_LastInputAction, 4);
        // A log entry holds the bar's section, the old position and the new one, here "6 1000
        // 2500" for the first case. The vertical bar is section 6, the horizontal one 5.
        EXPECT_EQ(host.grid->scrolled.back(), "6 " + std::to_string(c.topRow) + " " + std::to_string(c.topAfterDrop));
    }
}

TEST(TableGridScrollBars, TheArrowsAndPagesScrollByTheirCodes)
{
    struct Case {
        QStyle::SubControl where;
        int top;
    };
    // 8 rows of 20 fit the 163 pixels of the area: a page is 8 rows.
    const Case cases[] = {
        {QStyle::SC_ScrollBarAddLine, 11},
        {QStyle::SC_ScrollBarSubLine, 9},
        {QStyle::SC_ScrollBarAddPage, 18},
        {QStyle::SC_ScrollBarSubPage, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        BarHost host(4, 100);
        // Row 10 leaves room for a whole page back: 10 - 8 = 2, while a page on gives 18.
        ASSERT_EQ(host.grid->SetTopRow(10), 0);
        const QPoint point = BarHost::subControl(host.vBar, c.where).center();
        QTest::mouseClick(host.vBar, Qt::LeftButton, Qt::NoModifier, point);
        EXPECT_EQ(host.grid->GetTopRow(), c.top);
        EXPECT_EQ(host.vBar->value(), c.top);
        // A click on the bar must leave the keyboard focus with the cell area.
        EXPECT_TRUE(host.area->hasFocus());
    }
}

// In this mode the bar has only the positions 0, 1 and 2 and the thumb rests at 1. Where it is
// dropped gives a direction, not a row: 0 goes one row back, 2 one row on, and 1 stays.
TEST(TableGridScrollBars, ModeTwoKeepsTheThumbInTheMiddle)
{
    struct Case {
        int dropAt;
        int top;
    };
    const Case cases[] = {{0, 0}, {2, 2}, {1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dropAt);
        BarHost host(4, 100);
        host.grid->SetVScrollPolicy(2);
        host.grid->AdjustLayout();
        EXPECT_EQ(host.vBar->minimum(), 0);
        EXPECT_EQ(host.vBar->maximum(), 2);
        EXPECT_EQ(host.vBar->value(), 1);
        // Starting at row 1 gives the step back a row to go to.
        ASSERT_EQ(host.grid->SetTopRow(1), 0);
        BarHost::dropThumbAt(host.vBar, c.dropAt);
        EXPECT_EQ(host.grid->GetTopRow(), c.top);
        // Whatever the drop did, the thumb is back at 1, ready for the next step either way.
        EXPECT_EQ(host.vBar->value(), 1);
    }
    // The arrows scroll as in mode 0 and the thumb goes back.
    BarHost host(4, 100);
    host.grid->SetVScrollPolicy(2);
    host.grid->AdjustLayout();
    QTest::mouseClick(host.vBar, Qt::LeftButton, Qt::NoModifier,
                      BarHost::subControl(host.vBar, QStyle::SC_ScrollBarAddLine).center());
    EXPECT_EQ(host.grid->GetTopRow(), 1);
    EXPECT_EQ(host.vBar->value(), 1);
}

TEST(TableGridScrollBars, ModeOneFollowsTheThumbAndModeZeroWaitsForTheRelease)
{
    for (int mode : {0, 1}) {
        SCOPED_TRACE(mode);
        BarHost host(40, 100);
        host.grid->SetVScrollPolicy(mode);
        host.grid->SetHScrollPolicy(mode);
        BarHost::dragThumb(host.vBar, 40, false);
        // sliderPosition follows the held thumb, whereas the bar's value may still be the old one.
        // In mode 0 the view therefore stays at 0 here, and in mode 1 it is already at this
        // position.
        const int tracked = host.vBar->sliderPosition();
        ASSERT_GT(tracked, 0);
        EXPECT_EQ(host.grid->GetTopRow(), mode == 1 ? tracked : 0);
        // The release is sent at a point away from the end of the drag, yet the tracked position
        // counts: letting go ends the drag without moving the thumb again.
        BarHost::mouse(host.vBar, QEvent::MouseButtonRelease, QPoint(8, 8), Qt::LeftButton, Qt::NoButton);
        EXPECT_EQ(host.grid->GetTopRow(), tracked);

        BarHost::dragThumb(host.hBar, 30, false);
        const int trackedCol = host.hBar->sliderPosition();
        ASSERT_GT(trackedCol, 0);
        EXPECT_EQ(host.grid->GetLeftCol(), mode == 1 ? trackedCol : 0);
        BarHost::mouse(host.hBar, QEvent::MouseButtonRelease, QPoint(8, 8), Qt::LeftButton, Qt::NoButton);
        EXPECT_EQ(host.grid->GetLeftCol(), trackedCol);
    }
}

TEST(TableGridScrollBars, TheHorizontalThumbCountsPastTheLockedColumns)
{
    BarHost host(20, 10);
    // The horizontal bar starts at 0 and leaves the locked columns out, unlike the vertical one,
    // whose minimum is the number of locked rows. With two columns locked, left column 6 gives the
    // value 6 - 2 = 4, and a drop at 0 leads back to column 2, the first that can scroll.
    host.grid->FreezeCols(2);
    host.grid->AdjustLayout();
    ASSERT_EQ(host.grid->SetLeftCol(6), 0);
    EXPECT_EQ(host.hBar->value(), 4);
    // (260 - 150) / 75 = 1 column a page.
    EXPECT_EQ(host.hBar->pageStep(), 1);
    EXPECT_EQ(host.hBar->maximum(), host.sheet().m_LastLeftCol - 2);
    BarHost::dropThumbAt(host.hBar, 0);
    EXPECT_EQ(host.grid->GetLeftCol(), 2);
    EXPECT_EQ(host.grid->scrolled.back(), "5 6 2");
}

// The thumb stands where the view is, the first columns at the bar's
// leading end (the left, right to left the right), and each part of the bar
// moves the view its own way.
TEST(TableGridScrollBars, TheHorizontalThumbShowsTheViewAndEachPartMovesItItsWay)
{
    for (const bool rtl : {false, true}) {
        SCOPED_TRACE(rtl ? "right to left" : "left to right");
        BarHost host(40, 10);
        host.grid->SetRightToLeft(rtl ? 1 : 0);
        host.settle();
        QScrollBar* bar = host.hBar;
        const int width = bar->width();
        // Distances from the bar's leading end, where the user sees them.
        const auto at = [&](int fromLead) { return QPoint(rtl ? width - 1 - fromLead : fromLead, 8); };
        const auto thumbFromLead = [&] {
            const QRect thumb = BarHost::subControl(bar, QStyle::SC_ScrollBarSlider);
            // QRect::right() is the last pixel inside the rectangle, hence the extra 1. In a bar
            // 200 pixels wide, a thumb whose right edge is 182 begins 200 - 1 - 182 = 17 pixels
            // from the leading end.
            return rtl ? width - 1 - thumb.right() : thumb.left();
        };
        // The same width is used below for the arrow at the trailing end.
        const int arrow = BarHost::subControl(bar, QStyle::SC_ScrollBarSubLine).width();

        // The first columns shown: the thumb at the leading end, and the
        // area's leading edge shows column 0.
        EXPECT_LE(thumbFromLead(), arrow + 1);
        const QPoint areaLead(rtl ? host.area->width() - 3 : 2, 5);
        // The click makes the cell under it current, so the current cell tells which column is
        // really drawn at the leading edge.
        QTest::mouseClick(host.area, Qt::LeftButton, Qt::NoModifier, areaLead);
        EXPECT_EQ(host.grid->current(), "0,0");

        // The trailing arrow: one column on, the thumb toward it.
        int thumb = thumbFromLead();
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, at(width - 4));
        EXPECT_EQ(host.grid->GetLeftCol(), 1);
        EXPECT_GT(thumbFromLead(), thumb);
        QTest::mouseClick(host.area, Qt::LeftButton, Qt::NoModifier, areaLead);
        EXPECT_EQ(host.grid->current(), "1,0");

        // The page beyond the thumb: a page on (260 / 75 = 3 columns).
        thumb = thumbFromLead();
        // This point lies just before the trailing arrow, past the thumb. The left column goes
        // from 1 to 1 + 3 = 4.
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, at(width - arrow - 4));
        EXPECT_EQ(host.grid->GetLeftCol(), 4);
        EXPECT_GT(thumbFromLead(), thumb);

        // The thumb dragged back toward the leading end, then on again.
        const QRect shown = BarHost::subControl(bar, QStyle::SC_ScrollBarSlider);
        const QPoint grip = shown.center();
        // Back means toward the leading end, which is to the right when the grid runs right to
        // left.
        const QPoint back = grip + QPoint(rtl ? 30 : -30, 0);
        BarHost::mouse(bar, QEvent::MouseButtonPress, grip, Qt::LeftButton, Qt::LeftButton);
        BarHost::mouse(bar, QEvent::MouseMove, back, Qt::NoButton, Qt::LeftButton);
        BarHost::mouse(bar, QEvent::MouseButtonRelease, back, Qt::LeftButton, Qt::NoButton);
        // How many columns 30 pixels make depends on the style's thumb and arrow sizes, so only
        // the direction is checked, not an exact column.
        const int afterBack = host.grid->GetLeftCol();
        EXPECT_LT(afterBack, 4);
        // The thumb has moved, so its centre is measured again before the second press; the old
        // point might now miss it.
        const QPoint grip2 = BarHost::subControl(bar, QStyle::SC_ScrollBarSlider).center();
        const QPoint on = grip2 + QPoint(rtl ? -60 : 60, 0);
        BarHost::mouse(bar, QEvent::MouseButtonPress, grip2, Qt::LeftButton, Qt::LeftButton);
        BarHost::mouse(bar, QEvent::MouseMove, on, Qt::NoButton, Qt::LeftButton);
        BarHost::mouse(bar, QEvent::MouseButtonRelease, on, Qt::LeftButton, Qt::NoButton);
        EXPECT_GT(host.grid->GetLeftCol(), afterBack);

        // The last columns shown: the thumb at the trailing end; the
        // leading arrow goes a column back.
        ASSERT_EQ(host.grid->SetLeftCol(host.sheet().m_LastLeftCol), 0);
        const QRect last = BarHost::subControl(bar, QStyle::SC_ScrollBarSlider);
        // The last pixel before the trailing arrow is width - arrow - 1; one pixel of slack is
        // allowed.
        EXPECT_GE(rtl ? width - 1 - last.left() : last.right(), width - arrow - 2);
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, at(3));
        EXPECT_EQ(host.grid->GetLeftCol(), host.sheet().m_LastLeftCol - 1);
    }
}

TEST(TableGridScrollBars, TheThumbHintFollowsTheDragAndGoesOnRelease)
{
    struct Case {
        bool vertical;
        QString text;
        int minimum;
    };
    const Case cases[] = {
        {true, QString(), 40},
        {true, QStringLiteral("Row number %1 of a long sheet"), 40},
        {false, QString(), 20},
        {false, QStringLiteral("Column %1"), 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString() + (c.vertical ? " vertical" : " horizontal"));
        BarHost host(40, 100);
        host.grid->EnableVScrollHints(1);
        host.grid->EnableHScrollHints(1);
        // The host's text is a pattern in which %1 becomes the position under the held thumb.
        host.grid->scrollHint = c.text;
        QScrollBar* bar = c.vertical ? static_cast<QScrollBar*>(host.vBar) : host.hBar;
        BarHost::dragThumb(bar, 30, false);
        ASSERT_TRUE(host.hint->isVisible());
        const int tracked = bar->sliderPosition();
        // An empty pattern has no %1 to fill, so arg is skipped for it.
        const QString expected = c.text.isEmpty() ? QString() : c.text.arg(tracked);
        EXPECT_EQ(host.hint->GetText(), expected);
        // The box is the text width plus 4 pixels but not below a minimum, 40 beside the vertical
        // bar and 20 above the horizontal one. With an empty text only the minimum counts.
        const int textWidth = QFontMetrics(host.hint->font()).horizontalAdvance(expected) + 4;
        EXPECT_EQ(host.hint->width(), std::max(c.minimum, textWidth));
        EXPECT_EQ(host.hint->height(), host.hint->GetLineHeight());
        // Beside the bar, inside the grid.
        const QRect inGrid(host.grid->mapFromGlobal(host.hint->pos()), host.hint->size());
        EXPECT_TRUE(host.grid->rect().contains(inGrid));
        // One pixel stays free between hint and bar: if the bar began at 283, the last column of
        // the hint would be 281.
        if (c.vertical)
            EXPECT_EQ(inGrid.right(), host.vBar->geometry().left() - 2);
        else
            EXPECT_EQ(inGrid.bottom(), host.hBar->geometry().top() - 2);
        BarHost::mouse(bar, QEvent::MouseButtonRelease, QPoint(5, 5), Qt::LeftButton, Qt::NoButton);
        EXPECT_FALSE(host.hint->isVisible());
    }
}

TEST(TableGridScrollBars, TheHintIsPlacedByItsAlignmentAndKeptInsideTheGrid)
{
    struct Case {
        int align;
        QPoint at;
        QPoint topLeft;
    };
    // A 60 x h box; the grid is 300 x 200.
    BarHost host(4, 10);
    const int h = host.hint->GetLineHeight();
    // The point given is the box's left top corner unless a flag moves it. Right alignment gives
    // 100 - 60 = 40, and centring wins when both are set: 100 - 30 = 70. Then the box is pushed
    // inside the grid: at 290 it would end at 350, so it moves to 300 - 60 = 240, and 20 - 60 =
    // -40 becomes 0.
    const Case cases[] = {
        {0, QPoint(10, 10), QPoint(10, 10)},
        {HINTALIGN_RIGHT, QPoint(100, 50), QPoint(40, 50)},
        {HINTALIGN_HCENTER | HINTALIGN_RIGHT, QPoint(100, 50), QPoint(70, 50)},
        {HINTALIGN_BOTTOM, QPoint(100, 50), QPoint(100, 50 - h)},
        {HINTALIGN_VCENTER, QPoint(100, 50), QPoint(100, 50 - h / 2)},
        {0, QPoint(290, 195), QPoint(240, 200 - h)},
        {HINTALIGN_RIGHT | HINTALIGN_BOTTOM, QPoint(20, 2), QPoint(0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.align);
        host.hint->SetText(QString(), 0);
        host.hint->SetAlign(c.align);
        // The third argument sets the width of the box, since the text is empty here.
        host.hint->MoveHint(c.at.x(), c.at.y(), 60);
        EXPECT_TRUE(host.hint->isVisible());
        EXPECT_EQ(host.grid->mapFromGlobal(host.hint->pos()), c.topLeft);
        EXPECT_EQ(host.hint->size(), QSize(60, h));
    }
    QFont font(QStringLiteral("Sans"), 14);
    host.hint->SetFont(&font);
    // A line is as high as "Xy" in the hint's font plus 3 pixels, so SetFont has to change the
    // stored height as well.
    EXPECT_EQ(host.hint->GetLineHeight(), QFontMetrics(font).size(Qt::TextSingleLine, QStringLiteral("Xy")).height() + 3);
    host.hint->Hide();
    EXPECT_FALSE(host.hint->isVisible());
}

TEST(TableGridScrollBars, ARightPressOpensTheGridMenuNotTheBarsOwn)
{
    struct Case {
        bool vertical;
        int section;
    };
    for (const Case& c : {Case{true, 6}, Case{false, 5}}) {
        SCOPED_TRACE(c.section);
        BarHost host(40, 100);
        host.grid->EnableMenu(1);
        QScrollBar* bar = c.vertical ? static_cast<QScrollBar*>(host.vBar) : host.hBar;
        // With this policy Qt does not open the scroll bar's own menu, and the right press reaches
        // the bar as an ordinary mouse event.
        EXPECT_EQ(bar->contextMenuPolicy(), Qt::PreventContextMenu);
        QTest::mouseClick(bar, Qt::RightButton, Qt::NoModifier, QPoint(5, 5));
        EXPECT_EQ(host.grid->menuSection, c.section);
        ASSERT_FALSE(host.grid->calls.empty());
        // rfind from position 0 can only match at the very start, so this checks the beginning of
        // the entry and leaves the rest open.
        EXPECT_EQ(host.grid->calls.back().rfind("menu 0,0", 0), 0u);
        // With the menu off nothing opens.
        host.grid->EnableMenu(0);
        // The log is emptied so that an entry found after the next click must come from that
        // click.
        host.grid->calls.clear();
        QTest::mouseClick(bar, Qt::RightButton, Qt::NoModifier, QPoint(5, 5));
        EXPECT_TRUE(host.grid->calls.empty());
        // F1 asks the help id for the current cell and the bar's section.
        QTest::keyClick(bar, Qt::Key_F1);
        ASSERT_FALSE(host.grid->calls.empty());
        EXPECT_EQ(host.grid->calls.back(), "help " + host.grid->current() + " " + std::to_string(c.section));
    }
}

TEST(TableGridScrollBars, ScreenshotOfTheBarsWithTheThumbHint)
{
    BarHost host(40, 5000);
    host.grid->EnableVScrollHints(1);
    host.grid->scrollHint = QStringLiteral("Row %1");
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 12; ++r)
            host.grid->SetCellText(c, r, QStringLiteral("%1:%2").arg(c).arg(r));
    // The thumb stays held until both pictures are saved, because the release hides the hint.
    BarHost::dragThumb(host.vBar, 20, false);
    ASSERT_TRUE(host.hint->isVisible());
    host.settle();
    const QString path = SaveScreenshot(*host.dialog, QStringLiteral("grid_scroll_bars"));
    EXPECT_FALSE(path.isEmpty());
    // The hint is a widget of its own, so it gets a picture besides that of the dialog.
    const QString hintPath = SaveScreenshot(*host.hint, QStringLiteral("grid_scroll_hint"));
    EXPECT_FALSE(hintPath.isEmpty());
    // Ends the drag, so that the bar is not destroyed with its thumb still held.
    BarHost::mouse(host.vBar, QEvent::MouseButtonRelease, QPoint(5, 5), Qt::LeftButton, Qt::NoButton);
}

} // namespace
