// Behind a proxy that is down (the environment's "http_proxy", the logger
// not in "no_proxy"), a logger's custom page is told at once, in the page's
// box, naming the proxy: its logger's settings could not come through it,
// and the page is asked of it without waiting for a link on a port no
// settings gave, which might never come up.

#include "FrameFixture.h"

#include "ClosedPort.h"
#include "ForwardProxy.h"
#include "HttpDownload.h"

using namespace frametest;

namespace {

using ProxyDown = FrameFixture;

TEST_F(ProxyDown, ACustomPageBehindAProxyThatIsDownNamesTheProxyWithinTheSilenceLimit)
{
    ServeFile("/custom/boiler.xml", PageBytes(2));
    Start();
    const ambreltest::ClosedLoopbackPort held;
    const std::string closed = held.Text();
    const ambreltest::ProxyEnvironment environment("http_proxy", "http://127.0.0.1:" + closed, std::nullopt);
    const std::int64_t start = m_Clock.nowMs();
    TypeAddress(PageUrl("boiler.xml"));
    ASSERT_TRUE(StepUntil([&] { return !m_Boxes.boxes().empty(); }));
    EXPECT_LT(m_Clock.nowMs() - start, std::int64_t{CHttpDownload::kSilenceLimitMs});
    ASSERT_EQ(m_Boxes.boxes().size(), 1u);
    EXPECT_EQ(m_Boxes.boxes()[0].title.toStdString(), "File Download Failed");
    const std::string told = m_Boxes.boxes()[0].text.toStdString();
    EXPECT_TRUE(told.starts_with("Error downloading file 'boiler.xml': The proxy that http_proxy names could not be "
                                 "reached: Failed to connect to 127.0.0.1 port " +
                                 closed + " "))
        << told;
    EXPECT_EQ(m_Web.RequestCount(), 0u) << "the logger was asked past the proxy";
}

}  // namespace
