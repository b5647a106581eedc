// A logger's page whose address cannot be fetched as it is written (a
// scheme Ambrel does not speak to a logger, no port a web server can have,
// a folder that climbs out of the custom pages) is told in a box naming
// what is wrong, typed or handed over by the browser view alike, and
// nothing is asked of any server in its place.

#include "FrameFixture.h"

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

}  // namespace
