// The page view and the live values it shows, with the real libTSControls in
// a test frame: a page read from another logger, or after a Reload, starts
// without the values of the last; Stop ends the page's downloads while they
// run.

#include "PageFixture.h"

#include "AnimatedPicture.h"
#include "DecimalText.h"

#include <cstring>

using namespace pagetest;

namespace {

constexpr int kProbe = 11;
constexpr int kReadout = 22;

class PageLiveValues : public PageFixture {
protected:
    PageLiveValues()
    {
        Library().RemoveAllProbePoints();
        EXPECT_EQ(Library().AddProbePoint(kProbe, "Supply", "V", 2, 0), 0);
    }
    ~PageLiveValues() override { Library().RemoveAllProbePoints(); }

    // A page of one readout of the probe, read as the page at url.
    bool OpenReadoutPageAt(const std::string& url)
    {
        m_Frame.m_CurrentUrl = url;
        const std::string settings = "<VALUES><ProbePoint>" + std::to_string(kProbe) + "</ProbePoint></VALUES>";
        return OpenPage(PageFileBytes({Control(kReadout, 10, 10, 150, 56, settings)}, PageSetupOf()));
    }
    static PageSetup PageSetupOf()
    {
        PageSetup setup;
        setup.width = 300;
        setup.height = 200;
        return setup;
    }

    // A scan of the logger: the probe's value as a float.
    void Stream(float value)
    {
        std::uint32_t raw = 0;
        std::memcpy(&raw, &value, 4);
        std::vector<std::uint8_t> block(kProbeHeaderSize + kProbeEntrySize);
        const std::uint32_t time = 1'700'000'000u + ++m_Scans;
        const std::uint16_t probe = kProbe;
        std::memcpy(block.data() + 4, &time, 4);
        std::memcpy(block.data() + 8, &m_Scans, 2);
        std::memcpy(block.data() + kProbeHeaderSize, &probe, 2);
        std::memcpy(block.data() + kProbeHeaderSize + 2, &raw, 4);
        m_Store.AddValues(block.data(), block.size(), 1);
        if (m_Store.GetBlockCount() == 1)
            m_Store.PushFirstBlock();
    }

    // What the readout shows: its instrument's value property, as its
    // settings carry it; empty before any.
    std::string Shown()
    {
        int length = 0;
        if (Library().GetLengthOfWindowControlXmlString(Key(), 0, &length) != 0 || length <= 0)
            return {};
        std::string text(static_cast<std::size_t>(length), '\0');
        Library().GetWindowControlXmlSettingsString(Key(), 0, text.data(), length);
        const std::size_t at = text.find("\n2 d ");
        if (at == std::string::npos)
            return {};
        return text.substr(at + 5, text.find('\n', at + 5) - at - 5);
    }

    std::uint16_t m_Scans = 0;
};

TEST_F(PageLiveValues, APageFromAnotherLoggerOrAfterAReloadStartsWithoutTheLastValues)
{
    ASSERT_TRUE(OpenReadoutPageAt("http://10.0.0.7:8080/custom/boiler.xml"));
    const std::string empty = Shown();
    Stream(10.03f);
    const std::string live = Shown();
    ASSERT_NE(live, empty);
    EXPECT_NEAR(decimal::Leading(live), 10.03, 1e-5) << live;

    // Another page of the same logger: its values are live still.
    ASSERT_TRUE(OpenReadoutPageAt("http://10.0.0.7:8080/custom/supply.xml"));
    EXPECT_EQ(Shown(), live);

    // A page of another logger with the same probe id shows nothing of them
    // until that logger sends.
    ASSERT_TRUE(OpenReadoutPageAt("http://10.0.0.8/custom/boiler.xml"));
    EXPECT_EQ(Shown(), empty);
    EXPECT_EQ(m_Store.GetBlockCount(), 0);
    Stream(14.0f);
    EXPECT_NEAR(decimal::Leading(Shown()), 14.0, 1e-5) << Shown();

    // A Reload starts afresh too.
    m_View->OnReload();
    ASSERT_TRUE(OpenReadoutPageAt("http://10.0.0.8/custom/boiler.xml"));
    EXPECT_EQ(Shown(), empty);
}

TEST_F(PageLiveValues, StopIsOfferedWhileThePageDownloadsAndEndsItsDownloads)
{
    ASSERT_TRUE(OpenReadoutPageAt("http://10.0.0.7/custom/boiler.xml"));
    EXPECT_FALSE(m_View->handlesCommand(CAmbrelView::ID_STOP));
    EXPECT_FALSE(m_View->OnCommand(CAmbrelView::ID_STOP));

    m_View->OnUpdate(CAmbrelDoc::kHintPageRequested);
    ASSERT_TRUE(m_View->GetAnimation()->isVisible());
    m_Frame.m_Downloading = true;
    EXPECT_TRUE(m_View->handlesCommand(CAmbrelView::ID_STOP));
    Settle();
    m_Frame.m_ToComms.clear();
    EXPECT_TRUE(m_View->OnCommand(CAmbrelView::ID_STOP));
    Settle();
    EXPECT_EQ(m_Frame.m_ToComms, (std::vector<Posted>{{WM_COMMS_STOP_DOWNLOADS, 0, ""}}));
    EXPECT_FALSE(m_View->GetAnimation()->isVisible()) << "nothing is loading any more";
    EXPECT_EQ(m_Frame.m_Stops, 1) << "the frame is told";
}

}  // namespace
