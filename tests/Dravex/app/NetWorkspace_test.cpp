// The program-net window in the running program: its icon palette floats
// beside the main window while the net window is shown and is hidden while
// another workspace is.

#include "AppTestSupport.h"

#include "IconPaletteBar.h"
#include "MainFrame.h"
#include "NetDoc.h"
#include "NetFrame.h"
#include "Screenshot.h"

#include "plat/ui/View.h"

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

}  // namespace
