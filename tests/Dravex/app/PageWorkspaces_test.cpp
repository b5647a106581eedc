// The trending and web design windows in the running program: each page
// window's control palette shows with its own workspace only, docked at the
// window's edge beside the page, and its view is the palette's target; the
// trending view takes the refresh the main window posts; a screenshot of
// the trending workspace.

#include "AppTestSupport.h"

#include "CommsWindow.h"
#include "ControlHandlingFrm.h"
#include "LaunchDoc.h"
#include "LaunchView.h"
#include "ControlPaletteBar.h"
#include "MainFrame.h"
#include "Screenshot.h"
#include "TrackDoc.h"
#include "TrackView.h"
#include "WebDoc.h"
#include "WebView.h"

#include "plat/ui/View.h"

#include <QDockWidget>
#include <QMdiArea>

#include <deque>
#include <string>

namespace {

CControlPaletteBar* PaletteOf(plat::ui::Document* doc)
{
    auto* frame = dynamic_cast<CControlHandlingFrm*>(doc->firstView()->parentFrame());
    return frame ? frame->GetPaletteBar() : nullptr;
}

TEST_F(AppTest, EachPageWindowsPaletteShowsWithItsWorkspaceOnly)
{
    CDravexApp& app = start();
    CControlPaletteBar* track = PaletteOf(app.GetTrackDoc());
    CControlPaletteBar* web = PaletteOf(app.GetWebDoc());
    ASSERT_NE(track, nullptr);
    ASSERT_NE(web, nullptr);
    EXPECT_EQ(track->GetTargetView(), app.GetTrackDoc()->firstView());
    EXPECT_EQ(web->GetTargetView(), app.GetWebDoc()->firstView());
    EXPECT_FALSE(track->isVisible()) << "made hidden";
    EXPECT_FALSE(web->isVisible());

    struct Row {
        int workspace;
        bool track;
        bool web;
    };
    for (const Row& row : {Row{2, true, false}, Row{4, false, true}, Row{0, false, false}, Row{2, true, false},
                           Row{1, false, false}}) {
        app.GetMainFrame()->ShowWorkspace(row.workspace);
        pumpEvents();
        EXPECT_EQ(track->isVisible(), row.track) << row.workspace;
        EXPECT_EQ(web->isVisible(), row.web) << row.workspace;
        // Shown, a palette stands open at the window's edge, beside the page, not over it.
        for (CControlPaletteBar* palette : {track, web}) {
            if (!palette->isVisible())
                continue;
            ASSERT_NE(palette->GetDock(), nullptr);
            EXPECT_TRUE(palette->IsDocked()) << row.workspace;
            EXPECT_FALSE(palette->IsCollapsed()) << row.workspace;
            const QRect area = app.GetMainFrame()->mdiArea()->geometry();
            EXPECT_FALSE(area.intersects(palette->GetDock()->geometry())) << row.workspace;
            EXPECT_EQ(palette->GetDock()->geometry().right(), app.GetMainFrame()->rect().right()) << row.workspace;
        }
    }

    // Shown, the trending page takes the library's edit mode and adds controls.
    app.GetMainFrame()->ShowWorkspace(2);
    pumpEvents();
    auto* view = dynamic_cast<CTrackView*>(app.GetTrackDoc()->firstView());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->AddControl(7, nullptr), 0);
    EXPECT_EQ(view->AddControl(0, nullptr), 0);
    EXPECT_EQ(app.GetTrackDoc()->GetTrackers().size(), 2u);
    SaveScreenshot(*app.GetMainFrame(), "trending-workspace");
}

}  // namespace

// The page views' comms windows in the running program: the trending view's
// made at its first update with the session's retry time, the web design
// view's at its first file; files are queued only while the communications
// view has a web transfer going, and the end of a module-bus poll reaches
// the web view's comms window, which takes no notice of it.
TEST_F(AppTest, ThePageViewsCommsWindowsFollowTheCommunicationsView)
{
    CDravexApp& app = start();
    auto* track = dynamic_cast<CTrackView*>(app.GetTrackDoc()->firstView());
    ASSERT_NE(track, nullptr);
    ASSERT_NE(track->GetCommsWindow(), nullptr);
    EXPECT_EQ(track->GetCommsWindow()->GetRetryTime(), app.GetSession().GetRetryTime());

    auto* web = dynamic_cast<CWebView*>(app.GetWebDoc()->firstView());
    auto* launch = dynamic_cast<CLaunchView*>(app.GetLaunchDoc()->firstView());
    ASSERT_NE(web, nullptr);
    ASSERT_NE(launch, nullptr);
    EXPECT_EQ(web->GetCommsWindow(), nullptr);
    launch->SetWebTransferBusy(true);
    ASSERT_TRUE(web->RequestCustomFile("Boiler.xml"));
    pumpEvents();
    CCommsWindow* comms = web->GetCommsWindow();
    ASSERT_NE(comms, nullptr);
    EXPECT_EQ(comms->GetQueue(), std::deque<std::string>{"/custom/Boiler.xml"});
    launch->OnModulePollDone();
    pumpEvents();
    EXPECT_EQ(comms->GetQueue().size(), 1u);

    launch->SetWebTransferBusy(false);
    ASSERT_TRUE(web->RequestCustomFile("Pumps.xml"));
    pumpEvents();
    EXPECT_TRUE(comms->GetQueue().empty());
    EXPECT_FALSE(launch->IsWebTransferBusy());
}
