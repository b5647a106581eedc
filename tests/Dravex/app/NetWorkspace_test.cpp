// The program-net window in the running program: its icon palette docks at
// the main window's edge while the net window is shown (its caption floats
// and moves it) and is hidden while another workspace is; so are its menus,
// whose commands reach the net view. The main window marks the view's grid
// and tool commands, and the recent nets are kept when the view loses the
// focus. The program's net shows its icons' warnings in boxes.

#include "AppTestSupport.h"

#include "EditTool.h"
#include "GlobalIcon.h"
#include "IconPaletteBar.h"
#include "LogicIcons.h"
#include "MainFrame.h"
#include "MathIcon.h"
#include "NetDoc.h"
#include "NetFrame.h"
#include "NetView.h"
#include "RecentFiles.h"
#include "Screenshot.h"

#include "plat/ui/View.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QDockWidget>
#include <QFocusEvent>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPointer>

namespace {

TEST_F(AppTest, TheNetWindowsPaletteShowsWithItOnly)
{
    CDravexApp& app = start();
    app.GetMainFrame()->ShowWorkspace(1);
    pumpEvents();
    auto* frame = dynamic_cast<CNetFrm*>(app.GetNetDoc()->firstView()->parentFrame());
    ASSERT_NE(frame, nullptr);
    CIconPaletteBar* palette = frame->GetPalette();
    ASSERT_NE(palette, nullptr);
    EXPECT_TRUE(palette->isVisible());
    SaveScreenshot(*app.GetMainFrame(), "net-workspace");
    SaveScreenshot(*palette, "net-workspace-palette");

    app.GetMainFrame()->ShowWorkspace(0);
    pumpEvents();
    EXPECT_FALSE(palette->isVisible());

    app.GetMainFrame()->ShowWorkspace(1);
    pumpEvents();
    EXPECT_TRUE(palette->isVisible());
}

// The mouse on a palette's caption, at global points (a real mouse's
// screen points do not move with the window they drag).
void CaptionMouse(QWidget& caption, QEvent::Type type, QPoint global, Qt::MouseButtons buttons)
{
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, QPointF(caption.mapFromGlobal(global)), QPointF(global), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(&caption, &event);
}

// The palette opens docked at the main window's right edge, open and
// beside the net's area rather than over it. A double click on its caption
// floats it, a drag of the caption moves it, and floating it folds away
// when the cursor has stayed away; a double click docks it again, open.
TEST_F(AppTest, TheNetWindowsPaletteDocksAtTheWindowsEdgeAndItsCaptionMovesIt)
{
    CDravexApp& app = start();
    CMainFrame& main = *app.GetMainFrame();
    main.ShowWorkspace(1);
    pumpEvents();
    auto* frame = dynamic_cast<CNetFrm*>(app.GetNetDoc()->firstView()->parentFrame());
    ASSERT_NE(frame, nullptr);
    CIconPaletteBar* palette = frame->GetPalette();
    ASSERT_NE(palette, nullptr);
    QDockWidget* dock = palette->GetDock();
    ASSERT_NE(dock, nullptr);
    EXPECT_TRUE(palette->IsDocked());
    EXPECT_FALSE(palette->IsCollapsed());
    const QRect area = main.mdiArea()->geometry();
    EXPECT_FALSE(area.intersects(dock->geometry()));
    EXPECT_GE(dock->geometry().left(), area.right());
    EXPECT_EQ(dock->geometry().right(), main.rect().right());
    EXPECT_EQ(palette->size(), CIconPaletteBar::kOpenSize);
    SaveScreenshot(main, "net-workspace-docked-palette");

    QWidget* caption = dock->titleBarWidget();
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->height(), CFoldingPalette::kCaptionHeight);
    const QPoint grip = caption->mapToGlobal(QPoint(40, caption->height() / 2));
    CaptionMouse(*caption, QEvent::MouseButtonPress, grip, Qt::LeftButton);
    CaptionMouse(*caption, QEvent::MouseButtonRelease, grip, Qt::NoButton);
    CaptionMouse(*caption, QEvent::MouseButtonDblClick, grip, Qt::LeftButton);
    CaptionMouse(*caption, QEvent::MouseButtonRelease, grip, Qt::NoButton);
    pumpEvents();
    ASSERT_TRUE(dock->isFloating());
    EXPECT_FALSE(palette->IsDocked());

    // A drag of the caption takes the floating palette along.
    QCursor::setPos(dock->mapToGlobal(QPoint(10, 5)));
    const QPoint from = dock->pos();
    const QPoint press = caption->mapToGlobal(QPoint(40, caption->height() / 2));
    CaptionMouse(*caption, QEvent::MouseButtonPress, press, Qt::LeftButton);
    for (int step = 1; step <= 4; ++step)
        CaptionMouse(*caption, QEvent::MouseMove, press - QPoint(30, 10) * step, Qt::LeftButton);
    CaptionMouse(*caption, QEvent::MouseButtonRelease, press - QPoint(120, 40), Qt::NoButton);
    pumpEvents();
    EXPECT_TRUE(dock->isFloating());
    EXPECT_EQ(dock->pos(), from - QPoint(120, 40));
    SaveScreenshot(*dock, "net-workspace-floating-palette");

    // Floating, the palette folds once the cursor has stayed away.
    QCursor::setPos(main.mapToGlobal(QPoint(100, 400)));
    for (int tick = 0; tick <= CFoldingPalette::kAwayTicksToClose + 1; ++tick)
        advance(CFoldingPalette::kOpenTimerMs);
    EXPECT_TRUE(palette->IsCollapsed());
    // Its window folds with it: the tile, its caption and a thin frame.
    EXPECT_EQ(palette->size(), CFoldingPalette::kCollapsedSize);
    const QSize around = dock->size() - palette->size();
    EXPECT_LE(around.width(), 2);
    EXPECT_LE(around.height(), CFoldingPalette::kCaptionHeight + 2);
    SaveScreenshot(*dock, "net-workspace-folded-palette");

    // Docked again, it is open.
    const QPoint tile = caption->mapToGlobal(QPoint(5, caption->height() / 2));
    CaptionMouse(*caption, QEvent::MouseButtonDblClick, tile, Qt::LeftButton);
    CaptionMouse(*caption, QEvent::MouseButtonRelease, tile, Qt::NoButton);
    pumpEvents();
    EXPECT_TRUE(palette->IsDocked());
    EXPECT_FALSE(palette->IsCollapsed());
}

TEST_F(AppTest, TheProgramsNetShowsAnIconsWarningInABox)
{
    CDravexApp& app = start();
    CNetDoc& doc = *app.GetNetDoc();
    auto math = std::make_unique<CMathIcon>(200, 100);
    math->SetEquation(LoggerText::FromLoggersOwnBytes("x+1"));
    CMathIcon& icon = *math;
    doc.AddObject(std::move(math));
    m_boxes.clear();
    bool whollyUnconnected = false;
    icon.CheckConnections(whollyUnconnected);
    ASSERT_EQ(m_boxes.boxes().size(), 1u);
    EXPECT_EQ(m_boxes.boxes()[0].title, QString::fromLatin1(CMathIcon::kWarningTitle));
    EXPECT_EQ(m_boxes.boxes()[0].text.toStdString(), icon.GetVariableWarning());
    EXPECT_EQ(m_boxes.boxes()[0].icon, plat::ui::Icon::Warning);
}

// The menu of the bar titled text; null when there is none.
QMenu* MenuTitled(CMainFrame& frame, const QString& text)
{
    for (QAction* action : frame.menuBar()->actions())
        if (action->text() == text)
            return action->menu();
    return nullptr;
}

TEST_F(AppTest, TheNetMenusShowWithTheNetWindowAndReachItsView)
{
    CDravexApp& app = start();
    CMainFrame& frame = *app.GetMainFrame();
    frame.ShowWorkspace(1);
    pumpEvents();
    QMenu* net = MenuTitled(frame, QStringLiteral("&Net"));
    QMenu* edit = MenuTitled(frame, QStringLiteral("&Edit"));
    ASSERT_TRUE(net && edit);
    ASSERT_NE(MenuTitled(frame, QStringLiteral("Modbus")), nullptr);
    EXPECT_TRUE(net->menuAction()->isVisible());

    CNetDoc& doc = *app.GetNetDoc();
    doc.AddObject(std::make_unique<CGlobalIcon>(10, 10, 0));
    doc.AddObject(std::make_unique<CAndIcon>(200, 100));
    frame.OnIdleUpdate();
    QAction* query = frame.findCommand(CNetView::ID_QUERY_CONFIG);
    ASSERT_NE(query, nullptr);
    EXPECT_FALSE(query->isEnabled()) << "no logger connected";
    QAction* selectAll = frame.findCommand(CDravexView::ID_EDIT_SELECT_ALL);
    QAction* clear = frame.findCommand(CDravexView::ID_EDIT_CLEAR);
    ASSERT_TRUE(selectAll && clear && selectAll->isEnabled());
    selectAll->trigger();
    clear->trigger();
    EXPECT_EQ(doc.GetObjectCount(), 1) << "the global icon stays";
    SaveScreenshot(frame, "net-workspace-menus");

    frame.ShowWorkspace(0);
    pumpEvents();
    EXPECT_FALSE(net->menuAction()->isVisible());
    EXPECT_FALSE(edit->menuAction()->isVisible());
}

TEST_F(AppTest, TheMainWindowMarksTheNetViewsGridAndCurrentTool)
{
    using plat::ui::CommandMark;
    CDravexApp& app = start();
    CMainFrame& frame = *app.GetMainFrame();
    frame.ShowWorkspace(1);
    pumpEvents();
    auto* view = dynamic_cast<CNetView*>(app.GetNetDoc()->firstView());
    ASSERT_NE(view, nullptr);
    // No menu carries these commands; an action of the frame shows the mark an item would.
    QAction* grid = frame.commandAction(CDravexView::ID_VIEW_GRID, QStringLiteral("Grid"));
    QAction* select = frame.commandAction(CDravexView::ID_DRAW_SELECT, QStringLiteral("Select"));
    QAction* wire = frame.commandAction(CDravexView::ID_DRAW_LINE, QStringLiteral("Wire"));
    frame.OnIdleUpdate();
    EXPECT_EQ(frame.currentCommandMark(CDravexView::ID_VIEW_GRID), CommandMark::Check);
    EXPECT_TRUE(grid->isChecked());
    EXPECT_TRUE(select->isChecked());
    EXPECT_FALSE(wire->isChecked());

    grid->trigger();
    wire->trigger();
    frame.OnIdleUpdate();
    EXPECT_FALSE(view->IsGridOn());
    EXPECT_EQ(CEditTool::CurrentId(), CEditTool::kWireTool);
    EXPECT_EQ(frame.currentCommandMark(CDravexView::ID_VIEW_GRID), CommandMark::None);
    EXPECT_FALSE(grid->isChecked());
    EXPECT_EQ(frame.currentCommandMark(CDravexView::ID_DRAW_LINE), CommandMark::Radio);
    EXPECT_TRUE(wire->isChecked());
    EXPECT_FALSE(select->isChecked());

    EXPECT_TRUE(frame.routeCommand(CDravexView::ID_DRAW_LINE2));
    EXPECT_EQ(CEditTool::CurrentId(), CEditTool::kWireTool) << "the second wire command does nothing";
    select->trigger();
    grid->trigger();
    frame.OnIdleUpdate();
    EXPECT_TRUE(view->IsGridOn());
    EXPECT_TRUE(grid->isChecked());
    EXPECT_TRUE(select->isChecked());
    EXPECT_FALSE(wire->isChecked());
}

TEST_F(AppTest, TheRecentFileListsAreKeptWhenTheNetViewLosesTheFocus)
{
    CDravexApp& app = start();
    app.GetMainFrame()->ShowWorkspace(1);
    pumpEvents();
    plat::ui::View* view = app.GetNetDoc()->firstView();
    ASSERT_NE(view, nullptr);
    const std::string net = emptyNet("tank.nt2");
    app.AddRecentFile(app.GetRecentNets(), net);
    CRecentFileArray stored;
    stored.Load("MRUnet");
    ASSERT_EQ(stored.Entry(0), "") << "not kept before";

    QFocusEvent out(QEvent::FocusOut, Qt::OtherFocusReason);
    QApplication::sendEvent(view, &out);
    stored.Load("MRUnet");
    EXPECT_EQ(stored.Entry(0), net);
}

}  // namespace

// Closed before its event loop has run once (a SIGTERM while it starts), the
// main window goes with a net window that never became active: the
// sub-window's last state change, sent while the net frame's own part is
// already gone, must not reach it (the sanitizer build fails here).
TEST_F(AppTest, ClosedBeforeItsFirstEventsTheNetWindowGoesCleanly)
{
    CDravexApp& app = makeApp();
    m_started = app.InitInstance({"-nosplash"});
    ASSERT_TRUE(m_started);
    QPointer<QWidget> frame = app.GetNetDoc()->firstView()->parentFrame();
    ASSERT_FALSE(frame.isNull());
    EXPECT_TRUE(app.GetMainFrame()->close());
    pumpEvents();
    app.ExitInstance();
    m_started = false;
    EXPECT_TRUE(frame.isNull());
}
