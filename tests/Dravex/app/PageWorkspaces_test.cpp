// The trending and web design windows in the running program: each page
// window's control palette shows with its own workspace only, and its
// view is the palette's target; the trending view takes the refresh the
// main window posts; a screenshot of the trending workspace.

#include "AppTestSupport.h"

#include "ControlHandlingFrm.h"
#include "ControlPaletteBar.h"
#include "MainFrame.h"
#include "Screenshot.h"
#include "TrackDoc.h"
#include "TrackView.h"
#include "WebDoc.h"
#include "WebView.h"

#include "plat/ui/View.h"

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
