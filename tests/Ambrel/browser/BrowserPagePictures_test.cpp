// A page's pictures belong to that page, whatever the user does with the
// next address: while the next page is asked for, the pictures of the page
// on screen go on coming; Stop before the next page comes leaves them
// coming to the page on screen, drawn in its document; once the next page
// is shown, their transfers end and nothing of them reaches it. The memory
// the pictures take is counted for each page alone, the bound of the next
// page holding at its edge however late the transfers of the page before
// it end.

#include "BrowserFixture.h"

#include "Screenshot.h"

using namespace browsertest;

namespace {

// A hang's guard, far beyond what a page's layouts and its pictures take at
// eight tests at once on two busy cores.
constexpr std::chrono::seconds kPagePicturesGuard{300};

class BrowserPagePictures : public BrowserView {
protected:
    // The page of that title is on screen.
    bool OnScreen(const char* title)
    {
        return processEventsUntil([&] { return m_View->GetLocationName() == QString::fromUtf8(title); }, kPagePicturesGuard);
    }
    bool Requests(const std::string& path)
    {
        return processEventsUntil([&] { return WasRequested(path); }, kPagePicturesGuard);
    }
};

TEST_F(BrowserPagePictures, ThePicturesOfThePageOnScreenComeToItWhenTheNextPageIsStopped)
{
    Serve("/a.htm", "<html><head><title>Page A</title></head><body><p>A <img src=\"a.png\"></p></body></html>");
    Serve("/a.png", PictureBytes(Qt::red, 48, 24));
    Serve("/b.htm", "<html><head><title>Page B</title></head><body><p>B</p></body></html>");
    m_Web.Hold("/a.png");
    m_View->Navigate(Url("/a.htm"));
    ASSERT_TRUE(OnScreen("Page A"));
    ASSERT_TRUE(Requests("/a.png"));

    // The next page asked for, late: the picture of the page on screen goes on.
    m_Web.Hold("/b.htm");
    m_View->Navigate(Url("/b.htm"));
    ASSERT_TRUE(Requests("/b.htm"));
    ASSERT_TRUE(m_Web.WaitForIdle());
    Settle();
    EXPECT_EQ(m_Web.OpenConnections(), 2u) << "the picture of the page on screen was given up";

    m_View->OnStop();
    EXPECT_EQ(m_Frame.m_Stops, 1);
    EXPECT_EQ(m_View->GetLocationUrl(), Url("/a.htm"));
    EXPECT_TRUE(m_View->IsBusy()) << "its picture is still on its way";
    m_Web.Release("/a.png");
    ASSERT_TRUE(LoadedAndShown(1, kPagePicturesGuard));
    EXPECT_EQ(m_Frame.m_AddressTexts, std::vector<std::string>{Url("/a.htm")});
    EXPECT_EQ(m_Doc->GetHistory(), std::vector<std::string>{Url("/a.htm")});
    EXPECT_EQ(m_View->GetLocationName(), QStringLiteral("Page A"));
    EXPECT_EQ(Picture(QStringLiteral("a.png")).size(), QSize(48, 24));
    EXPECT_EQ(m_View->GetPictureBytes(), 48 * 24 * 4);
    m_Frame.m_Window.resize(360, 160);
    Settle();
    EXPECT_TRUE(ShowsColour(Qt::red)) << "the picture is not drawn in the page";
    EXPECT_FALSE(SaveScreenshot(m_Frame.m_Window, QStringLiteral("ambrel_browser_pictures_after_stop")).isEmpty());
}

// Once the next page is shown, the transfers of the page before end (their
// connections closed while their answers were held), and what they would
// have brought is neither drawn in it nor counted against it.
TEST_F(BrowserPagePictures, ThePicturesOfThePageBeforeEndWhenTheNextIsShown)
{
    Serve("/a.htm", "<html><head><title>Page A</title></head><body><p>A <img src=\"pic.png\"></p></body></html>");
    Serve("/pic.png", PictureBytes(Qt::red, 48, 24));
    Serve("/b.htm", "<html><head><title>Page B</title></head><body><p>B <img src=\"b.png\"></p></body></html>");
    Serve("/b.png", PictureBytes(Qt::blue, 16, 8));
    m_Web.Hold("/pic.png");
    m_View->Navigate(Url("/a.htm"));
    ASSERT_TRUE(OnScreen("Page A"));
    ASSERT_TRUE(Requests("/pic.png"));

    m_View->Navigate(Url("/b.htm"));
    ASSERT_TRUE(LoadedAndShown(1, kPagePicturesGuard));
    EXPECT_EQ(m_Frame.m_AddressTexts, std::vector<std::string>{Url("/b.htm")});
    ASSERT_TRUE(m_Web.WaitForConnectionsClosed()) << "the picture of the page before still comes";
    m_Web.Release("/pic.png");
    ASSERT_TRUE(m_Web.WaitForIdle());
    Settle();
    EXPECT_FALSE(m_View->IsBusy());
    EXPECT_EQ(Picture(QStringLiteral("pic.png")).size(), QSize(1, 1));
    EXPECT_EQ(Picture(QStringLiteral("b.png")).size(), QSize(16, 8));
    EXPECT_EQ(m_View->GetPictureBytes(), 16 * 8 * 4);
    EXPECT_EQ(m_Frame.m_AddressTexts.size(), 1u);
}

// A page whose pictures hold bytes as they come (two bodies of 1 MB each,
// their connections then held open) until the next page is shown: that
// page's pictures have their whole bound, a picture of exactly the bound
// kept, and one more picture, past it by its first bytes, is not.
TEST_F(BrowserPagePictures, TheBoundOfAPagesPicturesIsItsOwn)
{
    constexpr qint64 kFlowing = 1024 * 1024;
    std::string page = "<html><head><title>Page A</title></head><body>";
    for (const char* name : {"/flood0.png", "/flood1.png"}) {
        m_Web.SetAnswer(name, loggersim::WebAnswer::Flood(BytesOf("HTTP/1.1 200 OK\r\nContent-Type: image/png\r\n\r\n"),
                                                          kFlowing));
        page += "<img src=\"" + std::string(name) + "\">";
    }
    Serve("/a.htm", page + "</body></html>");
    // 4096 by 4096 pixels of 4 bytes: the bound exactly.
    constexpr int kSide = 4096;
    ASSERT_EQ(qint64{kSide} * kSide * 4, CBrowserView::kPictureMemoryBytes);
    Serve("/b/edge.png", PictureBytes(Qt::green, kSide, kSide));
    Serve("/b/past.png", PictureBytes(Qt::blue, 2, 2));
    m_Web.Hold("/b/past.png");
    // Drawn small: the bound is the pictures' memory, not the page's size.
    Serve("/b/b.htm", "<html><head><title>Page B</title></head><body><img src=\"edge.png\" width=\"8\" height=\"8\">"
                      "<img src=\"past.png\"></body></html>");

    m_View->Navigate(Url("/a.htm"));
    ASSERT_TRUE(OnScreen("Page A"));
    ASSERT_TRUE(processEventsUntil([&] { return m_View->GetPictureBytes() == 2 * kFlowing; }, kPagePicturesGuard));

    m_View->Navigate(Url("/b/b.htm"));
    ASSERT_TRUE(processEventsUntil(
        [&] { return m_View->GetLocationName() == QStringLiteral("Page B") && Picture(QStringLiteral("edge.png")).width() == kSide; },
        kPagePicturesGuard));
    EXPECT_EQ(m_View->GetPictureBytes(), CBrowserView::kPictureMemoryBytes);
    // The bodies of the page before closed with it.
    ASSERT_TRUE(processEventsUntil([&] { return m_Web.OpenConnections() == 1; }, kPagePicturesGuard));

    m_Web.Release("/b/past.png");
    ASSERT_TRUE(LoadedAndShown(1, kPagePicturesGuard));
    EXPECT_EQ(Picture(QStringLiteral("past.png")).size(), QSize(1, 1)) << "a picture past the bound was kept";
    EXPECT_EQ(m_View->GetPictureBytes(), CBrowserView::kPictureMemoryBytes);
}

}  // namespace
