// The icon palette on the manual clock: the tile, opening on a resting
// cursor, closing when the cursor stays away, "&Keep Palette Open", tool
// tips, the VU-Vaze refusals and pictures, the drag's data, and following
// the main window.

#include "IconPaletteBar.h"

#include "PaletteFactory.h"
#include "PictureBitmaps.h"
#include "Screenshot.h"
#include "ShellTestFolders.h"
#include "ShellTestSupport.h"

#include "plat/Clock.h"
#include "plat/PrivateProfile.h"
#include "plat/ui/ControlId.h"
#include "plat/ui/MessageBox.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QCursor>
#include <QDrag>
#include <QEnterEvent>
#include <QHelpEvent>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QToolTip>

#include <filesystem>
#include <vector>

namespace {

// What a drag carried, copied while it runs because the QDrag is deleted before the test looks.
// The hot spot starts at -1, -1 so that it can't pass for the 0, 0 the tests expect.
struct DragSeen {
    int paletteTypeId = 0;
    QStringList formats;
    QSize pixmap;
    QPoint hotSpot{-1, -1};
    bool draggingDuring = false;
};

class IconPaletteBarTest : public ShellTestFolders {
protected:
    void SetUp() override
    {
        ShellTestFolders::SetUp();
        std::filesystem::create_directories(m_root + "/config");
        main.move(100, 100);
        main.resize(800, 600);
        main.show();
        // The logger type is read through a function, so a test can change loggerType while the
        // bar exists.
        bar = std::make_unique<CIconPaletteBar>(&main, [this] { return loggerType; });
        // Stands in for running the drag, which would otherwise wait for a real mouse. The runner
        // owns the QDrag and must delete it, after everything of interest has been copied.
        bar->SetDragRunner([this](QDrag* drag) {
            DragSeen seen;
            ReadPaletteDrop(drag->mimeData(), seen.paletteTypeId);
            seen.formats = drag->mimeData()->formats();
            seen.pixmap = drag->pixmap().size();
            seen.hotSpot = drag->hotSpot();
            seen.draggingDuring = bar->IsDragging();
            drags.push_back(seen);
            delete drag;
        });
        bar->ShowPalette(true);
        QCoreApplication::processEvents();
    }
    // The bar goes first, while the main window it was built on and the test's folders are still
    // there.
    void TearDown() override
    {
        bar.reset();
        ShellTestFolders::TearDown();
    }

    // Moving the clock is not enough by itself; the event loop needs a turn for the timers that
    // came due to act.
    void advance(std::int64_t ms)
    {
        clock.advance(ms);
        QCoreApplication::processEvents();
    }
    // Ticks of the hover (50 ms) or open (250 ms) timer, one at a time.
    void ticks(int count, std::int64_t ms)
    {
        // One large step would give the event loop a single turn, so each tick gets its own.
        for (int i = 0; i < count; ++i)
            advance(ms);
    }
    QPoint barCentre() const { return bar->mapToGlobal(QPoint(bar->width() / 2, bar->height() / 2)); }
    // Both halves are needed: the event starts the hover, and the cursor's real position is what
    // the following ticks go by.
    void enter()
    {
        QCursor::setPos(barCentre());
        QEnterEvent e(QPointF(bar->width() / 2, bar->height() / 2), QPointF(barCentre()), QPointF(barCentre()));
        QApplication::sendEvent(bar.get(), &e);
    }
    void open()
    {
        enter();
        ticks(CIconPaletteBar::kHoverTicksToOpen, CIconPaletteBar::kHoverTimerMs);
        ASSERT_FALSE(bar->IsCollapsed());
    }
    // Just moves the cursor, with no leave event; the bar has to notice at its next tick. 400, 400
    // lies outside even the open palette of 202 by 301.
    void leave() { QCursor::setPos(bar->mapToGlobal(QPoint(400, 400))); }
    // Sent to the bar and not to a button, so the bar finds the entry from the position.
    void press(QPoint local)
    {
        QMouseEvent e(QEvent::MouseButtonPress, QPointF(local), QPointF(bar->mapToGlobal(local)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(bar.get(), &e);
    }
    // Six cells of 32 pixels to a row: index 16 is column 4 of row 2, with its centre at 144, 80.
    static QPoint cellCentre(int index)
    {
        return {index % 6 * 32 + 16, index / 6 * 32 + 16};
    }
    // Null while the palette is collapsed, and looked up afresh each time because the check box
    // comes and goes with the open palette.
    QCheckBox* keepOpen() const
    {
        return qobject_cast<QCheckBox*>(plat::ui::findControl(bar.get(), CIconPaletteBar::kKeepOpenId));
    }
    static std::string keepOpenSetting()
    {
        return plat::getProfileText("Dravex2", "NetPaletteKeepOpen", "<none>", "BKW.ini");
    }

    QApplication& app = shellTestApp();  // before any widget
    plat::ManualClock clock;
    // Put in place before SetUp builds the bar, so the bar's timers run on the manual clock from
    // the start.
    plat::ScopedClock scoped{clock};
    plat::ui::MessageBoxRecorder boxes;
    // The tests use 0 for a full-size logger and 2 for a VU-Vaze.
    std::uint8_t loggerType = 0;
    QWidget main;
    // Declared after main, so it is destroyed before the window it refers to.
    std::unique_ptr<CIconPaletteBar> bar;
    std::vector<DragSeen> drags;
};

TEST_F(IconPaletteBarTest, StartsAsACollapsedTileFloatingBesideTheMainWindow)
{
    EXPECT_TRUE(bar->IsCollapsed());
    EXPECT_TRUE(bar->isWindow());
    EXPECT_TRUE(bar->windowFlags().testFlag(Qt::Tool));
    EXPECT_FALSE(bar->windowFlags().testFlag(Qt::WindowCloseButtonHint));
    EXPECT_EQ(bar->size(), QSize(40, 40));
    EXPECT_EQ(bar->pos(), main.pos() + QPoint(14, 79));
    EXPECT_EQ(keepOpen(), nullptr);
    // The 44 entry buttons, ids 830 to 873, exist while the bar is still a tile and are merely
    // hidden; the check box does not exist yet.
    for (int n = 0; n < 44; ++n) {
        QWidget* button = plat::ui::findControl(bar.get(), 830 + n);
        ASSERT_NE(button, nullptr) << n;
        EXPECT_TRUE(button->isHidden()) << n;
    }
    EXPECT_EQ(plat::ui::findControl(bar.get(), 874), nullptr);

    bar->ShowPalette(false);
    EXPECT_TRUE(bar->isHidden());
    bar->ShowPalette(true);
    EXPECT_TRUE(bar->isVisible());
}

TEST_F(IconPaletteBarTest, ACursorRestingOnTheTileOpensThePalette)
{
    enter();
    EXPECT_TRUE(bar->IsHovering());
    ticks(3, 50);
    EXPECT_TRUE(bar->IsCollapsed()) << "three hover ticks are not enough";
    advance(50);
    EXPECT_FALSE(bar->IsCollapsed());
    EXPECT_FALSE(bar->IsHovering());

    // The 44 entries fill seven rows of six and two cells of an eighth. The last one, n = 43, sits
    // at 32, 224; the grid ends at y = 256 and the check box follows at 262.
    EXPECT_EQ(bar->size(), QSize(202, 301));
    for (int n = 0; n < 44; ++n) {
        QWidget* button = plat::ui::findControl(bar.get(), 830 + n);
        ASSERT_NE(button, nullptr);
        EXPECT_TRUE(button->isVisible()) << n;
        EXPECT_EQ(button->geometry(), QRect(n % 6 * 32, n / 6 * 32, 32, 32)) << n;
        EXPECT_EQ(bar->GetShownPicture(n), 10001 + n);
    }
    ASSERT_NE(keepOpen(), nullptr);
    EXPECT_EQ(keepOpen()->text(), "&Keep Palette Open");
    EXPECT_EQ(keepOpen()->geometry(), QRect(10, 262, 190, 18));
    EXPECT_FALSE(keepOpen()->isChecked());
    EXPECT_TRUE(keepOpen()->isVisible());
}

TEST_F(IconPaletteBarTest, MovesAndHoverEventsAlsoStartTheHover)
{
    QCursor::setPos(barCentre());
    QMouseEvent move(QEvent::MouseMove, QPointF(5, 5), QPointF(barCentre()), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(bar.get(), &move);
    EXPECT_TRUE(bar->IsHovering());
    ticks(4, 50);
    EXPECT_FALSE(bar->IsCollapsed());

    // With the box unchecked, ClosePalette folds the bar at once and without a tick, so a fresh
    // hover can be tried.
    bar->ClosePalette();
    ASSERT_TRUE(bar->IsCollapsed());
    QHoverEvent hover(QEvent::HoverEnter, QPointF(5, 5), QPointF(barCentre()), QPointF(-1, -1));
    QApplication::sendEvent(bar.get(), &hover);
    EXPECT_TRUE(bar->IsHovering());
}

TEST_F(IconPaletteBarTest, ACursorThatMovesOnBeforeTheDelayOpensNothing)
{
    enter();
    ticks(2, 50);
    leave();
    // The first tick that finds the cursor gone ends the hover. The ten after it show that the
    // ticks already counted do not open the palette later.
    advance(50);
    EXPECT_FALSE(bar->IsHovering());
    ticks(10, 50);
    EXPECT_TRUE(bar->IsCollapsed());

    // The area reaches 25 pixels above the bar, over its caption.
    const QPoint top = bar->mapToGlobal(QPoint(20, 0));
    enter();
    // The cursor is moved after enter has started the hover, so the ticks judge this position: 24
    // pixels above the bar is still within reach, the 27 tried below is not.
    QCursor::setPos(top - QPoint(0, 24));
    ticks(4, 50);
    EXPECT_FALSE(bar->IsCollapsed()) << "inside the caption's reach";

    bar->ClosePalette();
    enter();
    QCursor::setPos(top - QPoint(0, 27));
    advance(50);
    EXPECT_FALSE(bar->IsHovering());
    EXPECT_TRUE(bar->IsCollapsed());
}

// The count of ticks goes on from the hover's 4 and is not cleared while the
// palette stays open: the palette closes once it passes 7.
TEST_F(IconPaletteBarTest, ThePaletteClosesWhenTheCursorStaysAway)
{
    open();
    // Ticks with the cursor on the palette do not add to the count, which stays at 4.
    ticks(10, 250);
    EXPECT_FALSE(bar->IsCollapsed()) << "the cursor is on the palette";

    leave();
    // These three ticks bring the count from 4 to 7, which is not yet past 7; the next makes it 8
    // and closes the palette.
    ticks(3, 250);
    EXPECT_FALSE(bar->IsCollapsed());
    advance(250);
    EXPECT_TRUE(bar->IsCollapsed());
    EXPECT_EQ(bar->size(), QSize(40, 40));
    EXPECT_EQ(keepOpen(), nullptr);
    EXPECT_TRUE(plat::ui::findControl(bar.get(), 830)->isHidden());

    // Time away adds up over separate visits.
    open();
    leave();
    // Now the count goes to 6. The six ticks spent back on the palette add nothing, the next one
    // away makes 7, and the last makes 8 and closes it.
    ticks(2, 250);
    QCursor::setPos(barCentre());
    ticks(6, 250);
    leave();
    advance(250);
    EXPECT_FALSE(bar->IsCollapsed());
    advance(250);
    EXPECT_TRUE(bar->IsCollapsed());
}

TEST_F(IconPaletteBarTest, KeepPaletteOpenHoldsItOpenAndIsRemembered)
{
    // Written before the palette opens, since the check box takes its state from the setting when
    // it is made.
    ASSERT_TRUE(plat::WritePrivateProfileString("Dravex2", "NetPaletteKeepOpen", "1", "BKW.ini"));
    open();
    ASSERT_NE(keepOpen(), nullptr);
    EXPECT_TRUE(keepOpen()->isChecked());
    leave();
    // Twenty ticks away are far past the limit; only the checked box holds the palette open.
    ticks(20, 250);
    EXPECT_FALSE(bar->IsCollapsed());
    bar->ClosePalette();
    EXPECT_FALSE(bar->IsCollapsed()) << "checked: closing does nothing";

    // Unchecking writes "0"; the cursor has been away long enough already.
    keepOpen()->click();
    EXPECT_EQ(keepOpenSetting(), "0");
    // Unchecking does not fold the palette by itself; that is left to the next tick.
    EXPECT_FALSE(bar->IsCollapsed());
    advance(250);
    EXPECT_TRUE(bar->IsCollapsed());

    open();
    EXPECT_FALSE(keepOpen()->isChecked());
    keepOpen()->click();
    EXPECT_EQ(keepOpenSetting(), "1");
    leave();
    ticks(12, 250);
    EXPECT_FALSE(bar->IsCollapsed());
}

TEST_F(IconPaletteBarTest, ToolTipsNameTheEntryUnderTheCursor)
{
    EXPECT_EQ(bar->ToolTipAt(QPoint(5, 5)), "") << "the tile has no tips";
    open();
    // The first points lie on cell borders: 31, 31 is the last pixel of the first cell and 32, 0
    // the first of the second. At x = 195 plain division would give column 6 and so the first
    // entry of the next row, which is why the space right of the grid must give no name.
    const std::pair<QPoint, const char*> cases[] = {
        {{0, 0}, "Sample Rate Clock"},
        {{31, 31}, "Sample Rate Clock"},
        {{32, 0}, "Memory"},
        {{5 * 32 + 3, 3}, "Window Comparator"},
        {{32 + 5, 32 + 5}, "Remote Control Constant"},
        {{5 * 32 + 5, 6 * 32 + 5}, "Modbus Slave Device Register"},
        {{32 + 5, 7 * 32 + 5}, "Scratchpad"},
        {{2 * 32 + 5, 7 * 32 + 5}, ""},  // cells past the last entry
        {{5 * 32 + 5, 7 * 32 + 5}, ""},
        {{6 * 32 + 3, 5}, ""},  // right of the grid
        {{20, 265}, ""},        // the check box's row
    };
    for (const auto& [point, name] : cases)
        EXPECT_EQ(bar->ToolTipAt(point), name) << point.x() << "," << point.y();
    for (int n = 0; n < 44; ++n)
        EXPECT_EQ(plat::ui::findControl(bar.get(), 830 + n)->toolTip().toStdString(), PaletteEntryName(10001 + n));

    // Through the help event, as the cursor rests.
    const QPoint at = cellCentre(16);
    QHelpEvent help(QEvent::ToolTip, at, bar->mapToGlobal(at));
    QApplication::sendEvent(bar.get(), &help);
    EXPECT_EQ(QToolTip::text(), "Logic-NOT (Inverter)");
    // The tool tip belongs to the whole application, so it is taken away before the next test.
    QToolTip::hideText();
}

TEST_F(IconPaletteBarTest, EntriesDragOnlyFromTheOpenPalette)
{
    press(QPoint(5, 5));
    EXPECT_TRUE(drags.empty()) << "a press on the tile drags nothing";
    EXPECT_EQ(bar->GetCurrentIndex(), -1);

    open();
    for (const int index : {0, 16, 17, 18, 19, 37}) {
        press(cellCentre(index));
        ASSERT_EQ(drags.size(), 1u) << index;
        EXPECT_EQ(drags[0].paletteTypeId, 10001 + index);
        EXPECT_EQ(drags[0].formats, QStringList{QString::fromLatin1(kPaletteMimeType)});
        EXPECT_EQ(drags[0].pixmap, QSize(32, 32));
        EXPECT_EQ(drags[0].hotSpot, QPoint(0, 0)) << "the icon's corner lands at the cursor";
        EXPECT_TRUE(drags[0].draggingDuring);
        EXPECT_FALSE(bar->IsDragging());
        EXPECT_EQ(bar->GetCurrentIndex(), index);
        // Emptied in each round, so the size check above counts the drags of a single press.
        drags.clear();
    }
    EXPECT_TRUE(boxes.boxes().empty());

    // Below the last entry: no entry, no drag.
    press(cellCentre(46));
    EXPECT_EQ(bar->GetCurrentIndex(), -1);
    // Cell 46 would be column 4 of the eighth row, but the last entry is 43; the press also clears
    // the current entry that the loop left behind.
    EXPECT_TRUE(drags.empty());
}

TEST_F(IconPaletteBarTest, ADragFromTheFreshlyOpenedPaletteKeepsItOpenUntilTheDrop)
{
    open();
    // Starts as true, so the test also fails if the runner is never called.
    bool foldedDuring = true;
    bar->SetDragRunner([&](QDrag* drag) {
        // The cursor goes over the net and rests there longer than the palette waits.
        leave();
        // The timers run while the drag is still under way, as they do in a real one. Without a
        // drag this many ticks away would have folded the palette.
        ticks(CIconPaletteBar::kAwayTicksToClose + 3, CIconPaletteBar::kOpenTimerMs);
        foldedDuring = bar->IsCollapsed();
        delete drag;
    });
    press(cellCentre(3));
    EXPECT_FALSE(foldedDuring);
    // Dropped, it folds once the cursor has stayed away.
    ticks(CIconPaletteBar::kAwayTicksToClose + 1, CIconPaletteBar::kOpenTimerMs);
    // The ticks have to follow the drop: the palette was held open for as long as the drag ran.
    EXPECT_TRUE(bar->IsCollapsed());
}

TEST_F(IconPaletteBarTest, EveryEntryDrags)
{
    open();
    for (int n = 0; n < 44; ++n) {
        drags.clear();
        press(cellCentre(n));
        ASSERT_EQ(drags.size(), 1u) << n;
        EXPECT_EQ(drags[0].paletteTypeId, 10001 + n);
    }
    EXPECT_TRUE(boxes.boxes().empty());
}

TEST_F(IconPaletteBarTest, AVuVazeGetsTheAlternatePicturesAndRefusesThoseEntries)
{
    // Set before the palette opens, since that is when the pictures are chosen.
    loggerType = 2;
    open();
    for (int n = 0; n < 44; ++n) {
        // Three entries have an alternate picture, and the same three refuse to drag below; the
        // others keep 10001 plus their index.
        const int expected = n == 11 ? 579 : n == 12 ? 588 : n == 37 ? 589 : 10001 + n;
        EXPECT_EQ(bar->GetShownPicture(n), expected) << n;
    }

    for (const int index : {11, 12, 37}) {
        boxes.clear();
        press(cellCentre(index));
        EXPECT_TRUE(drags.empty()) << index;
        ASSERT_EQ(boxes.boxes().size(), 1u) << index;
        EXPECT_EQ(boxes.boxes()[0].title, "VU-Vaze");
        EXPECT_EQ(boxes.boxes()[0].text, "This icon is not supported by the VU-Vaze to which you are connected.");
    }
    boxes.clear();
    press(cellCentre(0));
    press(cellCentre(17));
    ASSERT_EQ(drags.size(), 2u) << "the other entries drag as before";
    EXPECT_TRUE(boxes.boxes().empty());

    // A full-size logger: the pictures come back when the palette opens again.
    loggerType = 0;
    leave();
    ticks(8, 250);
    ASSERT_TRUE(bar->IsCollapsed());
    open();
    EXPECT_EQ(bar->GetShownPicture(11), 10012);
    EXPECT_EQ(bar->GetShownPicture(37), 10038);
    drags.clear();
    press(cellCentre(37));
    ASSERT_EQ(drags.size(), 1u);
    EXPECT_EQ(drags[0].paletteTypeId, 10038);
}

TEST_F(IconPaletteBarTest, FollowsTheMainWindowWhenItMoves)
{
    const QPoint start = bar->pos();
    main.move(main.pos() + QPoint(50, 30));
    QCoreApplication::processEvents();
    EXPECT_EQ(bar->pos(), start + QPoint(50, 30));

    // The moves add up: 50, 30 and then -20, 5 put the bar 30, 35 from where it began.
    main.move(main.pos() + QPoint(-20, 5));
    QCoreApplication::processEvents();
    EXPECT_EQ(bar->pos(), start + QPoint(30, 35));

    // Never off the top-left of the screen (the offscreen platform's window
    // frames may leave it a pixel or two from the corner).
    main.move(-400, -300);
    QCoreApplication::processEvents();
    EXPECT_GE(bar->pos().x(), 0);
    EXPECT_GE(bar->pos().y(), 0);
    EXPECT_LE(bar->pos().x(), 4);
    EXPECT_LE(bar->pos().y(), 4);

    // A minimised main window leaves the palette where it is.
    main.move(200, 200);
    QCoreApplication::processEvents();
    // Read after the window has come back on screen, so the comparison is with the bar's place
    // just before minimising.
    const QPoint before = bar->pos();
    main.setWindowState(Qt::WindowMinimized);
    main.move(300, 260);
    QCoreApplication::processEvents();
    EXPECT_EQ(bar->pos(), before);
}

TEST_F(IconPaletteBarTest, Screenshot)
{
    // The tile, the open palette, and the open palette with a VU-Vaze connected.
    QPixmap sheet(40 + 202 + 202 + 4 * 12, 301 + 24);
    sheet.fill(QColor(0xfa, 0xfb, 0xfc));
    {
        QPainter painter(&sheet);
        painter.drawPixmap(12, 12, bar->grab());
        open();
        // The sheet leaves 12 pixels around each picture, so the tile is drawn at x = 12, the open
        // palette at 64 and the VU-Vaze one at 278.
        painter.drawPixmap(12 + 40 + 12, 12, bar->grab());
        EXPECT_FALSE(SaveScreenshot(*bar, QStringLiteral("icon_palette_open")).isEmpty());
        loggerType = 2;
        // Called on a palette that is already open, after the logger type has changed, to get the
        // third picture without closing it first.
        bar->OpenPalette();
        painter.drawPixmap(12 + 40 + 12 + 202 + 12, 12, bar->grab());
    }
    QLabel label;
    label.setPixmap(sheet);
    label.resize(sheet.size());
    EXPECT_FALSE(SaveScreenshot(label, QStringLiteral("icon_palette")).isEmpty());

    // The pictures enlarged three times, eleven to a row: the entries, then
    // the VU-Vaze alternates.
    std::vector<int> pictures;
    for (int id = 10001; id <= 10044; ++id)
        pictures.push_back(id);
    pictures.insert(pictures.end(), {579, 588, 589});
    // A picture of 32 pixels at three times its size is 96, and 8 pixels of gap make 104. The 47
    // pictures take four full rows of eleven and three places in a fifth.
    QPixmap large(11 * 104 + 8, 5 * 104 + 8);
    large.fill(Qt::white);
    {
        QPainter painter(&large);
        for (std::size_t i = 0; i < pictures.size(); ++i) {
            // Saved and restored around each picture, so that the shifts and scales do not pile up
            // from one to the next. The shift comes before the scale and is therefore in sheet
            // pixels.
            painter.save();
            painter.translate(8 + static_cast<int>(i % 11) * 104, 8 + static_cast<int>(i / 11) * 104);
            painter.scale(3, 3);
            DrawPictureBitmap(painter, pictures[i], QRect(0, 0, 32, 32));
            painter.restore();
        }
    }
    label.setPixmap(large);
    label.resize(large.size());
    EXPECT_FALSE(SaveScreenshot(label, QStringLiteral("icon_palette_pictures")).isEmpty());
}

}  // namespace
