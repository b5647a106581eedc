// The web icon whose page is designed: the web design document hands it
// every regenerated page, the trending document does not, and the link is
// broken when the icon leaves the net or goes.

#include "NetDoc.h"
#include "TrackDoc.h"
#include "WebDoc.h"
#include "WebIcon.h"

#include "ShellTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class WebIconUnderEditTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        shellTestApp();
        auto made = std::make_unique<CWebIcon>(0, 0);
        icon = made.get();
        net.AddObject(std::move(made));
        underEdit.Set(icon);
        services.webIconUnderEdit = [this] { return underEdit.Get(); };
    }

    CWebIconUnderEdit underEdit;
    CNetDoc net;
    CWebIcon* icon = nullptr;
    PageServices services;
};

TEST_F(WebIconUnderEditTest, OnlyTheWebDesignDocumentHandsItsPageToTheIcon)
{
    CTrackDoc track(services);
    track.SetBackgroundImage("/pics/trend.gif");
    EXPECT_EQ(icon->GetPageText(), "");

    CWebDoc web(services);
    web.SetBackgroundImage("/pics/web.gif");
    EXPECT_EQ(icon->GetPageText(), web.GetPageText());
    EXPECT_NE(icon->GetPageText().find("<BackgroundImage>web.gif</BackgroundImage>"), std::string::npos);
    web.SetPageSize(640, 480);
    EXPECT_EQ(icon->GetPageText(), web.GetPageXml());
}

TEST_F(WebIconUnderEditTest, TheLinkBreaksWhenTheIconLeavesTheNetOrGoes)
{
    std::unique_ptr<CDravexObj> cut = net.RemoveObject(icon);
    EXPECT_EQ(underEdit.Get(), nullptr);

    CWebDoc web(services);
    web.RegeneratePageXml();  // no icon to hand it to
    underEdit.Set(static_cast<CWebIcon*>(cut.get()));
    cut.reset();
    EXPECT_EQ(underEdit.Get(), nullptr);

    // A holder that goes first leaves the icon free of it.
    CWebIcon alone;
    {
        CWebIconUnderEdit other;
        other.Set(&alone);
        underEdit.Set(&alone);  // taken over
        EXPECT_EQ(other.Get(), nullptr);
    }
    EXPECT_EQ(underEdit.Get(), &alone);
    underEdit.Set(nullptr);
}

}  // namespace
