// The web icon whose page is designed: the web design document hands it
// every regenerated page, the trending document does not, and the
// application forgets the icon once it leaves the net or goes.

#include "DravexApp.h"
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
        CDravexIcon::SetCurrentNet(&net);
        auto made = std::make_unique<CWebIcon>(0, 0);
        icon = made.get();
        net.AddObject(std::move(made));
        app.SetWebIconUnderEdit(icon);
    }
    void TearDown() override { CDravexIcon::SetCurrentNet(nullptr); }

    CDravexApp app{[] { return std::unique_ptr<plat::MessageThread>(); }};
    CNetDoc net;
    CWebIcon* icon = nullptr;
};

TEST_F(WebIconUnderEditTest, OnlyTheWebDesignDocumentHandsItsPageToTheIcon)
{
    CTrackDoc track;
    track.SetBackgroundImage("/pics/trend.gif");
    EXPECT_EQ(icon->GetPageText(), "");

    CWebDoc web;
    web.SetBackgroundImage("/pics/web.gif");
    EXPECT_EQ(icon->GetPageText(), web.GetPageText());
    EXPECT_NE(icon->GetPageText().find("<BackgroundImage>web.gif</BackgroundImage>"), std::string::npos);
    web.SetPageSize(640, 480);
    EXPECT_EQ(icon->GetPageText(), web.GetPageXml());
}

TEST_F(WebIconUnderEditTest, TheIconIsForgottenWhenItLeavesTheNetOrGoes)
{
    std::unique_ptr<CDravexObj> cut = net.RemoveObject(icon);
    EXPECT_EQ(app.GetWebIconUnderEdit(), nullptr);

    CWebDoc web;
    web.RegeneratePageXml();  // no icon to hand it to
    app.SetWebIconUnderEdit(static_cast<CWebIcon*>(cut.get()));
    cut.reset();
    EXPECT_EQ(app.GetWebIconUnderEdit(), nullptr);
}

}  // namespace
