// The frame's Stop, from its toolbar, ends a web page still coming into the
// browser view: its transfer is dropped at once and the globe rests.

#include "FrameFixture.h"

#include "AviAnimWnd.h"
#include "BrowserView.h"

using namespace frametest;

namespace {

class WebPageStop : public FrameFixture {};

TEST_F(WebPageStop, TheFramesStopEndsAWebPageStillComing)
{
    const std::string body = "<html><body>" + std::string(100000, 'w') + "</body></html>";
    m_Web.SetAnswer("/slow.htm", loggersim::WebAnswer::Stall(loggersim::Bytes(body.begin(), body.end()), 12));
    Start();
    TypeAddress("http://127.0.0.1:" + std::to_string(m_Web.Port()) + "/slow.htm");
    CBrowserView* view = Frame().GetBrowserView();
    ASSERT_TRUE(processEventsUntil([&] { return view->GetPageBytesUnderWay() == 12; }, ambreltest::kGuard));
    EXPECT_TRUE(Frame().GetGlobe()->IsPlaying());
    QAction* stop = Frame().GetCommandAction(CMainFrame::ID_VIEW_STOP);
    ASSERT_TRUE(stop->isEnabled());
    stop->trigger();
    EXPECT_FALSE(view->IsBusy());
    EXPECT_EQ(view->GetPageBytesUnderWay(), 0);
    EXPECT_FALSE(Frame().GetGlobe()->IsPlaying());
}

}  // namespace
