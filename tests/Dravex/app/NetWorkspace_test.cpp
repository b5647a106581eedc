// The program-net window in the running program: its icon palette floats
// beside the main window while the net window is shown and is hidden while
// another workspace is; so are its menus, whose commands reach the net view.
// The main window marks the view's grid and tool commands, and the recent
// nets are kept when the view loses the focus. The program's net shows its
// icons' warnings in boxes.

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
#include <QFocusEvent>
#include <QMenu>
#include <QMenuBar>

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
    EXPECT_TRUE(palette->IsCollapsed());
    SaveScreenshot(*app.GetMainFrame(), "net-workspace");
    palette->OpenPalette();
    SaveScreenshot(*palette, "net-workspace-palette");
    palette->ClosePalette();

    app.GetMainFrame()->ShowWorkspace(0);
    pumpEvents();
    EXPECT_FALSE(palette->isVisible());

    app.GetMainFrame()->ShowWorkspace(1);
    pumpEvents();
    EXPECT_TRUE(palette->isVisible());
}

TEST_F(AppTest, TheProgramsNetShowsAnIconsWarningInABox)
{
    CDravexApp& app = start();
    CNetDoc& doc = *app.GetNetDoc();
    auto math = std::make_unique<CMathIcon>(200, 100);
    math->SetEquation("x+1");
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
