// The control palette on the manual clock with the real libTSControls.so:
// the tile, opening on a resting cursor and folding when it stays away,
// "&Keep Palette Open" and its setting, the buttons and their names, drags
// and double clicks reaching the target page view, and the frame that
// floats it over the main window and follows it.

#include "ControlHandlingFrm.h"
#include "ControlPaletteBar.h"
#include "TrackDoc.h"
#include "TrackView.h"

#include "ControlLibrary.h"
#include "FrameMessages.h"
#include "LedPage.h"
#include "PageFile.h"
#include "Screenshot.h"
#include "ShellTestFolders.h"
#include "ShellTestSupport.h"

#include "plat/Clock.h"
#include "plat/PrivateProfile.h"
#include "plat/ui/ControlId.h"
#include "plat/ui/DocTemplate.h"
#include "plat/ui/MessageBox.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QCursor>
#include <QDrag>
#include <QEnterEvent>
#include <QMdiArea>
#include <QMimeData>
#include <QMouseEvent>
#include <QVBoxLayout>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

class ControlPaletteTest : public ShellTestFolders {
protected:
    void SetUp() override
    {
        ShellTestFolders::SetUp();
        std::filesystem::create_directories(m_root + "/config");
        ASSERT_EQ(library.Load(), 0);
        main.move(100, 100);
        main.resize(1000, 760);
        auto* layout = new QVBoxLayout(&main);
        layout->addWidget(area);
        main.show();
        tmpl = std::make_unique<plat::ui::DocTemplate>(
            131, QStringLiteral("\nDravTrack\nDravTrack Document"),
            [this] {
                auto doc = std::make_unique<CTrackDoc>();
                doc->SetControlLibrary(&library);
                return doc;
            },
            [] { return new CControlHandlingFrm(CControlLibrary::kLibraryFile); }, [] { return new CTrackView; });
        doc = static_cast<CTrackDoc*>(tmpl->openDocumentFile(QString(), area));
        ASSERT_NE(doc, nullptr);
        view = static_cast<CTrackView*>(doc->firstView());
        frame = static_cast<CControlHandlingFrm*>(view->parentFrame());
        bar = frame->GetPaletteBar();
        ASSERT_NE(bar, nullptr) << "made by the view's first update";
        bar->SetDragRunner([this](QDrag* drag) {
            int position = -1;
            ReadControlDrop(drag->mimeData(), position);
            drags.push_back(position);
            draggingDuring = bar->IsDragging();
            // Dropped on the page at (260, 310).
            QDragEnterEvent enter(QPoint(260, 310), Qt::CopyAction, drag->mimeData(), Qt::LeftButton,
                                  Qt::NoModifier);
            QApplication::sendEvent(view->GetPageWidget(), &enter);
            QDropEvent drop(QPointF(260, 310), Qt::CopyAction, drag->mimeData(), Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(view->GetPageWidget(), &drop);
            delete drag;
        });
        frame->ShowPaletteBar(true);
        QCoreApplication::processEvents();
    }
    void TearDown() override
    {
        library.ReleaseWindowControls(view->GetPageKey());
        library.DetachAllWindows();
        tmpl.reset();
        ShellTestFolders::TearDown();
    }

    void advance(std::int64_t ms)
    {
        clock.advance(ms);
        QCoreApplication::processEvents();
    }
    void ticks(int count, std::int64_t ms)
    {
        for (int i = 0; i < count; ++i)
            advance(ms);
    }
    QPoint barCentre() const { return bar->mapToGlobal(QPoint(bar->width() / 2, bar->height() / 2)); }
    void enter()
    {
        QCursor::setPos(barCentre());
        QEnterEvent e(QPointF(bar->width() / 2, bar->height() / 2), QPointF(barCentre()), QPointF(barCentre()));
        QApplication::sendEvent(bar, &e);
    }
    void open()
    {
        enter();
        ticks(CControlPaletteBar::kHoverTicksToOpen, CControlPaletteBar::kHoverTimerMs);
        ASSERT_FALSE(bar->IsCollapsed());
    }
    void leave() { QCursor::setPos(bar->mapToGlobal(QPoint(600, 600))); }
    void mouse(QEvent::Type type, QPoint local, Qt::MouseButtons held = Qt::LeftButton)
    {
        QMouseEvent e(type, QPointF(local), QPointF(bar->mapToGlobal(local)), Qt::LeftButton, held, Qt::NoModifier);
        QApplication::sendEvent(bar, &e);
        QCoreApplication::processEvents();
    }
    static QPoint cellCentre(int position) { return {position % 5 * 32 + 16, position / 5 * 32 + 16}; }
    QCheckBox* keepOpen() const
    {
        return qobject_cast<QCheckBox*>(plat::ui::findControl(bar, CControlPaletteBar::kKeepOpenId));
    }
    static std::string keepOpenSetting()
    {
        return plat::getProfileText("Dravex2", "RttPaletteKeepOpen", "<none>", "BKW.ini");
    }
    int ControlCount()
    {
        int count = 0;
        library.GetNumberOfWindowControls(view->GetPageKey(), &count);
        return count;
    }

    QApplication& app = shellTestApp();
    plat::ManualClock clock;
    plat::ScopedClock scoped{clock};
    plat::ui::MessageBoxRecorder boxes;
    CControlLibrary library;
    QWidget main;
    QMdiArea* area = new QMdiArea(&main);
    std::unique_ptr<plat::ui::DocTemplate> tmpl;
    CTrackDoc* doc = nullptr;
    CTrackView* view = nullptr;
    CControlHandlingFrm* frame = nullptr;
    CControlPaletteBar* bar = nullptr;
    std::vector<int> drags;
    bool draggingDuring = false;
};

TEST_F(ControlPaletteTest, StartsAsAFoldedTileOverTheMainWindowWithTheLibrarysPictures)
{
    EXPECT_TRUE(bar->IsCollapsed());
    EXPECT_TRUE(bar->isWindow());
    EXPECT_TRUE(bar->windowFlags().testFlag(Qt::Tool));
    EXPECT_FALSE(bar->windowFlags().testFlag(Qt::WindowCloseButtonHint));
    EXPECT_EQ(bar->size(), QSize(40, 40));
    EXPECT_EQ(bar->pos(), main.frameGeometry().topLeft() + QPoint(14, 79));
    EXPECT_EQ(bar->GetTargetView(), view);
    EXPECT_GT(bar->GetMaxKnownControls(), 0);
    for (int n = 0; n < 25; ++n) {
        QWidget* button = plat::ui::findControl(bar, 830 + n);
        ASSERT_NE(button, nullptr) << n;
        EXPECT_TRUE(button->isHidden()) << n;
        EXPECT_EQ(button->isEnabled(), n < 23) << n;
    }
    EXPECT_EQ(plat::ui::findControl(bar, 855), nullptr);

    frame->ShowPaletteBar(false);
    EXPECT_TRUE(bar->isHidden());
    frame->ShowPaletteBar(true);
    EXPECT_TRUE(bar->isVisible());
}

TEST_F(ControlPaletteTest, OpensAfterFourHoverTicksAndFoldsAfterMoreThanSevenAway)
{
    enter();
    EXPECT_TRUE(bar->IsHovering());
    ticks(3, 50);
    EXPECT_TRUE(bar->IsCollapsed()) << "three hover ticks are not enough";
    advance(50);
    ASSERT_FALSE(bar->IsCollapsed());
    EXPECT_TRUE(bar->HasLibraryPictures());
    EXPECT_EQ(bar->size(), QSize(170, 204));
    for (int n = 0; n < 25; ++n) {
        QWidget* button = plat::ui::findControl(bar, 830 + n);
        EXPECT_TRUE(button->isVisible()) << n;
        EXPECT_EQ(button->geometry(), QRect(n % 5 * 32, n / 5 * 32, 32, 32)) << n;
    }
    ASSERT_NE(keepOpen(), nullptr);
    EXPECT_EQ(keepOpen()->text(), "&Keep Palette Open");
    EXPECT_FALSE(keepOpen()->isChecked());

    ticks(10, 250);
    EXPECT_FALSE(bar->IsCollapsed()) << "the cursor is on the palette";
    leave();
    ticks(3, 250);
    EXPECT_FALSE(bar->IsCollapsed());
    advance(250);
    EXPECT_TRUE(bar->IsCollapsed());
    EXPECT_EQ(bar->size(), QSize(40, 40));
    EXPECT_EQ(keepOpen(), nullptr);

    // Leaving before the fourth hover tick opens nothing.
    enter();
    ticks(2, 50);
    leave();
    ticks(5, 50);
    EXPECT_FALSE(bar->IsHovering());
    EXPECT_TRUE(bar->IsCollapsed());
}

TEST_F(ControlPaletteTest, KeepPaletteOpenHoldsItOpenAndIsWrittenAtOnce)
{
    EXPECT_EQ(keepOpenSetting(), "<none>");
    open();
    keepOpen()->click();
    EXPECT_EQ(keepOpenSetting(), "1");
    leave();
    ticks(20, 250);
    EXPECT_FALSE(bar->IsCollapsed());

    keepOpen()->click();
    EXPECT_EQ(keepOpenSetting(), "0");
    advance(250);
    EXPECT_TRUE(bar->IsCollapsed());

    plat::WritePrivateProfileString("Dravex2", "RttPaletteKeepOpen", "1", "BKW.ini");
    open();
    EXPECT_TRUE(keepOpen()->isChecked()) << "read from the setting";
}

TEST_F(ControlPaletteTest, ADragDropsTheControlOnThePageAndADoubleClickAddsItAtItsPlace)
{
    // Folded, the tile drags nothing.
    mouse(QEvent::MouseButtonPress, QPoint(10, 10));
    mouse(QEvent::MouseMove, QPoint(30, 30));
    EXPECT_TRUE(drags.empty());
    mouse(QEvent::MouseButtonRelease, QPoint(30, 30), Qt::NoButton);

    open();
    mouse(QEvent::MouseButtonPress, cellCentre(2));
    EXPECT_TRUE(bar->IsDragging());
    mouse(QEvent::MouseMove, cellCentre(2) + QPoint(20, 0));
    ASSERT_EQ(drags, std::vector<int>{2});
    EXPECT_TRUE(draggingDuring);
    EXPECT_FALSE(bar->IsDragging());
    ASSERT_EQ(ControlCount(), 1);
    int x = 0, y = 0, w = 0, h = 0, type = 0;
    library.GetWindowControlLocationAndSize(view->GetPageKey(), 0, &x, &y, &w, &h);
    library.GetWindowControlType(view->GetPageKey(), 0, &type);
    EXPECT_EQ(type, 31) << "a horizontal bar meter";
    EXPECT_EQ(QPoint(x, y), QPoint(260, 310));

    // The disabled positions and the space beside the columns start nothing.
    for (QPoint at : {cellCentre(23), cellCentre(24), QPoint(165, 20)}) {
        mouse(QEvent::MouseButtonPress, at);
        EXPECT_FALSE(bar->IsDragging());
        EXPECT_EQ(bar->GetDragIndex(), -1);
        mouse(QEvent::MouseMove, at + QPoint(0, 20));
        mouse(QEvent::MouseButtonRelease, at + QPoint(0, 20), Qt::NoButton);
    }
    EXPECT_EQ(drags.size(), 1u);

    // Row 2, column 3: an angular gauge at position 7's place, double-clicked
    // as a display sends it (press, release, double click, release).
    const QPoint gauge(2 * 32 + 5, 1 * 32 + 5);
    mouse(QEvent::MouseButtonPress, gauge);
    mouse(QEvent::MouseButtonRelease, gauge, Qt::NoButton);
    EXPECT_EQ(ControlCount(), 1) << "a single press adds nothing";
    mouse(QEvent::MouseButtonDblClick, gauge);
    mouse(QEvent::MouseButtonRelease, gauge, Qt::NoButton);
    EXPECT_FALSE(bar->IsDragging());
    ASSERT_EQ(ControlCount(), 2);
    library.GetWindowControlLocationAndSize(view->GetPageKey(), 1, &x, &y, &w, &h);
    library.GetWindowControlType(view->GetPageKey(), 1, &type);
    EXPECT_EQ(type, 1);
    EXPECT_EQ(QPoint(x, y), QPoint(300, 250));
    mouse(QEvent::MouseButtonDblClick, cellCentre(24));
    EXPECT_EQ(ControlCount(), 2);
}

TEST_F(ControlPaletteTest, OnAPageOfAsManyControlsAsAPageMayHoldNeitherADropNorADoubleClickAddsOne)
{
    const std::string full = pagetests::LedPageFile(kMaxPageControls);
    ASSERT_TRUE(view->LoadPageText(full));
    ASSERT_EQ(ControlCount(), static_cast<int>(kMaxPageControls));
    doc->setModified(false);

    open();
    mouse(QEvent::MouseButtonPress, cellCentre(2));
    mouse(QEvent::MouseMove, cellCentre(2) + QPoint(20, 0));
    ASSERT_EQ(drags, std::vector<int>{2}) << "dropped on the page";
    EXPECT_EQ(ControlCount(), static_cast<int>(kMaxPageControls));
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].title, QStringLiteral("Page Too Large"));
    EXPECT_NE(boxes.boxes()[0].text.indexOf(QStringLiteral("1000")), -1) << "the limit named";

    const QPoint gauge = cellCentre(7);
    mouse(QEvent::MouseButtonPress, gauge);
    mouse(QEvent::MouseButtonRelease, gauge, Qt::NoButton);
    mouse(QEvent::MouseButtonDblClick, gauge);
    mouse(QEvent::MouseButtonRelease, gauge, Qt::NoButton);
    EXPECT_EQ(ControlCount(), static_cast<int>(kMaxPageControls));
    ASSERT_EQ(boxes.boxes().size(), 2u);
    EXPECT_EQ(boxes.boxes()[1].title, QStringLiteral("Page Too Large"));
    EXPECT_EQ(doc->GetTrackers().size(), kMaxPageControls);
    EXPECT_FALSE(doc->isModified());
}

TEST_F(ControlPaletteTest, ADragFromTheFreshlyOpenedPaletteKeepsItOpenUntilTheDrop)
{
    open();
    bool foldedDuring = true;
    bar->SetDragRunner([&](QDrag* drag) {
        // The cursor goes over the page and rests there longer than the palette waits.
        leave();
        ticks(CControlPaletteBar::kAwayTicksToClose + 3, CControlPaletteBar::kOpenTimerMs);
        foldedDuring = bar->IsCollapsed();
        QDragEnterEvent enter(QPoint(260, 310), Qt::CopyAction, drag->mimeData(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view->GetPageWidget(), &enter);
        QDropEvent drop(QPointF(260, 310), Qt::CopyAction, drag->mimeData(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view->GetPageWidget(), &drop);
        delete drag;
    });
    mouse(QEvent::MouseButtonPress, cellCentre(7));
    mouse(QEvent::MouseMove, cellCentre(7) + QPoint(20, 0));
    EXPECT_FALSE(foldedDuring);
    EXPECT_EQ(ControlCount(), 1);
    // Dropped, it folds once the cursor has stayed away.
    ticks(CControlPaletteBar::kAwayTicksToClose + 1, CControlPaletteBar::kOpenTimerMs);
    EXPECT_TRUE(bar->IsCollapsed());
}

TEST_F(ControlPaletteTest, TipsNameThePositions)
{
    EXPECT_EQ(CControlPaletteBar::PositionName(0), "Thermometer");
    EXPECT_EQ(CControlPaletteBar::PositionName(7), "Angular Gauge");
    EXPECT_EQ(CControlPaletteBar::PositionName(14), "Image");
    EXPECT_EQ(CControlPaletteBar::PositionName(22), "Scrolling Chart");
    EXPECT_TRUE(CControlPaletteBar::PositionName(23).isEmpty());
    EXPECT_EQ(CControlPaletteBar::PositionAt(QPoint(2 * 32 + 5, 32 + 5)), 7);
    EXPECT_EQ(CControlPaletteBar::PositionAt(QPoint(160, 5)), -1);
    EXPECT_EQ(CControlPaletteBar::PositionAt(QPoint(4 * 32 + 5, 4 * 32 + 5)), -1);
}

TEST_F(ControlPaletteTest, ThePaletteFollowsTheMainWindow)
{
    const QPoint start = bar->pos();
    main.move(main.pos() + QPoint(30, 20));
    plat::postMessage(frame->handle(), WM_REFLOAT_PALETTE, 0, 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(bar->pos(), start + QPoint(30, 20));

    // A jump of a minimised window is not followed.
    main.move(main.pos() + QPoint(-20000, 0));
    plat::postMessage(frame->handle(), WM_REFLOAT_PALETTE, 0, 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(bar->pos(), start + QPoint(30, 20));
}

TEST_F(ControlPaletteTest, ScreenshotsOfTheOpenAndFoldedPalette)
{
    EXPECT_FALSE(SaveScreenshot(*bar, QStringLiteral("control_palette_folded")).isEmpty());
    open();
    EXPECT_FALSE(SaveScreenshot(*bar, QStringLiteral("control_palette_open")).isEmpty());
}

}  // namespace
