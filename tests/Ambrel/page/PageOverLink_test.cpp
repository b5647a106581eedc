// End to end: a custom page and its background picture fetched from the
// logger peer's web server by the real comms window into "FileCache", the
// page opened by the document and the picture shown by the view.

#include "PageOverLinkFixture.h"
#include "PictureBytes.h"

#include <QImage>

using namespace pagetest;

namespace {

class PageOverLink : public PageOverLinkFixture {
protected:
    static std::string PngBytes(QSize size, QColor colour) { return OneColourPng(colour, size); }
};

TEST_F(PageOverLink, APageAndItsBackgroundComeFromTheLoggersWebServer)
{
    ConnectToPeer();
    PageSetup setup;
    setup.width = 320;
    setup.height = 200;
    setup.backgroundImage = "bg.png";
    setup.backgroundMode = 2;
    ServeFile("/custom/page1.xml", PageFileBytes({Control(2, 10, 10, 30, 30)}, setup));
    ServeFile("/custom/bg.png", PngBytes(QSize(16, 16), Qt::red));

    ASSERT_TRUE(PostCommsQueueFile(m_Comms->GetSafeHwnd(), "/custom/page1.xml"));
    Settle();
    ASSERT_TRUE(TickAndWaitForReport());
    ASSERT_EQ(m_Told.front(), (linktest::Told{WM_DOWNLOAD_DONE, "/custom/page1.xml"}));
    ASSERT_TRUE(m_Doc.onOpenDocument(QString::fromStdString((Cache() / "page1.xml").string())));
    int count = 0;
    m_Doc.GetControlLibrary().GetNumberOfWindowControls(m_View->GetWindowKey(), &count);
    EXPECT_EQ(count, 1);

    // The page view asks for the missing background; the comms window fetches it.
    m_Told.clear();
    m_View->OnUpdate(CAmbrelDoc::kHintPageOpened);
    Settle();
    EXPECT_FALSE(m_View->IsBackgroundLoaded());
    ASSERT_TRUE(TickAndWaitForReport());
    ASSERT_EQ(m_Told.front(), (linktest::Told{WM_DOWNLOAD_DONE, "/custom/bg.png"}));
    m_View->OnUpdate(CAmbrelDoc::kHintFileArrived);
    EXPECT_TRUE(m_View->IsBackgroundLoaded());
    const QImage page = m_View->GetPageWidget()->grab().toImage();
    EXPECT_EQ(QColor(page.pixel(300, 190)), QColor(Qt::red)) << "stretched over the page";
}

}  // namespace
