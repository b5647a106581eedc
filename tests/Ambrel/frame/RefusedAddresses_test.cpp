// A logger's page whose address cannot be fetched as it is written (a
// scheme Ambrel does not speak to a logger, no port a web server can have,
// a folder that climbs out of the custom pages) is told in a box naming
// what is wrong, typed or handed over by the browser view alike, and
// nothing is asked of any server in its place; a link a page does not
// follow is told, in either view, by one rule.

#include "FrameFixture.h"

#include "AviAnimWnd.h"
#include "BrowserView.h"

#include <QTextBrowser>

using namespace frametest;

namespace {

class RefusedAddresses : public FrameFixture {};

TEST_F(RefusedAddresses, AnAddressThatCannotBeFetchedIsToldAndNothingIsAskedFor)
{
    Start();
    const std::string web = "http://127.0.0.1:" + std::to_string(m_Web.Port());
    const struct {
        std::string url;
        bool typed;  // else a link of the page the browser view shows
        QString told;
    } rows[] = {
        {"https://127.0.0.1:" + std::to_string(m_Web.Port()) + "/custom/boiler.xml", true,
         QStringLiteral("it fetches a logger's pages over http, and does not speak https.")},
        {"https://10.0.0.5/custom/boiler.xml", false,
         QStringLiteral("it fetches a logger's pages over http, and does not speak https.")},
        {web + "/custom\\..\\..\\x.xml", true,
         QStringLiteral("a page's address cannot hold the folder '..', which would ask for a file outside the "
                        "logger's custom pages.")},
        {web + "/custom/%2E%2E/x.xml", true,
         QStringLiteral("a page's address cannot hold the folder '%2E%2E', which would ask for a file outside "
                        "the logger's custom pages.")},
        {"http://127.0.0.1:99999/custom/boiler.xml", true,
         QStringLiteral("'99999' is no port a web server can have (1 to 65535).")},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.url);
        m_Boxes.clear();
        m_Web.ClearRequests();
        if (row.typed)
            TypeAddress(row.url);
        else
            emit Frame().GetBrowserView()->GetHtmlView()->anchorClicked(QUrl(QString::fromStdString(row.url)));
        ASSERT_TRUE(StepUntil([&] { return !m_Boxes.boxes().empty(); }));
        ASSERT_EQ(m_Boxes.boxes().size(), 1u);
        EXPECT_EQ(m_Boxes.boxes()[0].title, QStringLiteral("File Download Failed"));
        EXPECT_EQ(m_Boxes.boxes()[0].text,
                  QStringLiteral("Ambrel cannot open %1: %2").arg(QString::fromStdString(row.url), row.told));
        EXPECT_TRUE(RequestedPaths().empty());
        EXPECT_EQ(Frame().GetViewState(), 2) << "the page shown stays";
        EXPECT_EQ(Frame().GetCurrentHost(), "loopback") << "the link stays";
        EXPECT_FALSE(Frame().GetGlobe()->IsPlaying());
    }
}

// A logger's page whose hyperlink leads to a file of this computer, or to
// an address that no page opens (Ambrel's own resources, "qrc:", or a page
// carried in its address, "data:"), tells it in the box the browser view
// gives such a link of a page from the network, by the same rule; the page
// stays, and nothing is opened.
TEST_F(RefusedAddresses, ALoggersPageLinkThatIsNotFollowedIsTold)
{
    const std::filesystem::path secret = m_Folder / "pages" / "secret.xml";
    std::filesystem::create_directories(secret.parent_path());
    std::ofstream(secret, std::ios::binary) << PageBytes(3);
    const QString fileText = QStringLiteral("A page from the network cannot open a file of this computer:\n\n%1")
                                 .arg(QString::fromStdString(secret.string()));
    const struct {
        std::string target;
        QString told;
    } rows[] = {
        {"file://" + secret.string(), fileText},
        {"FILE:" + secret.string(), fileText},
        {"qrc:/ambrel/globe.avi",
         QStringLiteral("Addresses of this kind (qrc:) cannot be opened here:\n\nqrc:/ambrel/globe.avi")},
        {"data:text/html,secret.htm",
         QStringLiteral("Addresses of this kind (data:) cannot be opened here:\n\ndata:text/html,secret.htm")},
    };
    PageSetup setup;
    setup.width = 320;
    setup.height = 400;
    std::vector<PageControl> links;
    for (const auto& row : rows)
        links.push_back({"", 4, 10, 10 + 40 * static_cast<int>(links.size()), 100, 30,
                         "<VALUES><SelectedURL>" + row.target + "</SelectedURL></VALUES>"});
    std::string text = WritePageText(links, setup);
    AppendChecksum(text);
    ServeFile("/custom/links.xml", text);
    Start();
    TypeAddress(PageUrl("links.xml"));
    ASSERT_TRUE(StepUntil([&] { return PageControls() == 4 && !Frame().GetGlobe()->IsPlaying(); }));
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE(rows[i].target);
        m_Boxes.clear();
        m_Web.ClearRequests();
        PressControl(static_cast<int>(i));
        ASSERT_EQ(m_Boxes.boxes().size(), 1u);
        EXPECT_EQ(m_Boxes.boxes()[0].title, QStringLiteral("Link Not Followed"));
        EXPECT_EQ(m_Boxes.boxes()[0].text, rows[i].told);
        EXPECT_EQ(m_Boxes.boxes()[0].icon, plat::ui::Icon::Warning);
        Settle();
        EXPECT_EQ(Frame().GetViewState(), 1) << "the page stays";
        EXPECT_EQ(Frame().GetCurrentUrl(), PageUrl("links.xml"));
        EXPECT_EQ(PageControls(), 4);
        EXPECT_FALSE(Frame().GetGlobe()->IsPlaying());
        EXPECT_TRUE(RequestedPaths().empty());
    }

    // The same links of a web page of the logger's.
    ServeFile("/index.htm", "<html><body><h1>Logger</h1></body></html>");
    const std::string index = "http://127.0.0.1:" + std::to_string(m_Web.Port()) + "/index.htm";
    TypeAddress(index);
    ASSERT_TRUE(processEventsUntil(
        [&] { return Frame().GetViewState() == 2 && !Frame().GetBrowserView()->IsBusy(); }, ambreltest::kGuard));
    for (const auto& row : rows) {
        SCOPED_TRACE("the browser view: " + row.target);
        m_Boxes.clear();
        m_Web.ClearRequests();
        emit Frame().GetBrowserView()->GetHtmlView()->anchorClicked(QUrl(QString::fromStdString(row.target)));
        Settle();
        ASSERT_EQ(m_Boxes.boxes().size(), 1u);
        EXPECT_EQ(m_Boxes.boxes()[0].title, QStringLiteral("Link Not Followed"));
        EXPECT_EQ(m_Boxes.boxes()[0].text, row.told);
        EXPECT_EQ(Frame().GetBrowserView()->GetLocationUrl(), index) << "the page stays";
        EXPECT_TRUE(RequestedPaths().empty());
    }
}

}  // namespace
