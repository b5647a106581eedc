// A logger's custom page whose host, server path, picture names or login
// are long: each goes whole from the address to the comms window, to the
// logger's web server and link, and back in the comms window's reports; the
// page, its pictures and its live link come as for a short one, and the
// address bar shows the address whole.

#include "FrameFixture.h"

#include "AviAnimWnd.h"
#include "PictureBytes.h"
#include "Screenshot.h"

#include <QImage>

#include <algorithm>

using namespace frametest;

namespace {

class CustomPageTexts : public FrameFixture {
protected:
    bool GlobeRests() { return !Frame().GetGlobe()->IsPlaying(); }
    // The page view shows a page of `controls` controls, and the globe rests.
    bool Shows(int controls)
    {
        return StepUntil([&] { return PageControls() == controls && GlobeRests(); });
    }
    std::string Address(const std::string& host, const std::string& path) const
    {
        return "http://" + host + ":" + std::to_string(m_Web.Port()) + path;
    }
    std::vector<std::string> Asked()
    {
        EXPECT_TRUE(m_Web.WaitForIdle());
        std::vector<std::string> asked = RequestedPaths();
        m_Web.ClearRequests();
        return asked;
    }
    static std::string PictureBytes(Qt::GlobalColor colour) { return OneColourPng(colour, QSize(24, 24)); }
    // The server Comweave was given, whole.
    static std::string LinkHost()
    {
        std::string name(1024, '\0');
        std::uint16_t port = 0;
        if (CxGetNetworkServer(name.data(), static_cast<std::uint16_t>(name.size()), &port) != TS_COMM_OK)
            return {};
        return name.c_str();
    }
};

// This machine in IPv4's numbers, its last written with leading zeros, as
// the resolver and curl read it: a host name of any length that needs no
// name service. Cut to fewer characters it would name 127.0.0.0, where
// nothing answers.
std::string LoopbackOfLength(std::size_t length)
{
    return "127.0.0." + std::string(length - 9, '0') + "1";
}

TEST_F(CustomPageTexts, APageOnALongHostComesOverItsWholeName)
{
    Start();
    int controls = 0;
    for (const std::size_t length : {60, 120, 253}) {
        SCOPED_TRACE(length);
        const std::string host = LoopbackOfLength(length);
        ASSERT_EQ(host.size(), length);
        // A page of its own each time, so that the last one's is not taken for it.
        ++controls;
        ServeFile("/custom/boiler.xml", PageBytes(controls));
        const std::string address = Address(host, "/custom/boiler.xml");
        TypeAddress(address);
        ASSERT_TRUE(Shows(controls));
        EXPECT_EQ(Comms().GetHost(), host);
        EXPECT_EQ(LinkHost(), host);
        EXPECT_EQ(CxGetCommsStatus(), TS_LINK_NET_CONNECTED);
        EXPECT_EQ(Frame().GetAddressBar().currentText().toStdString(), address);
        EXPECT_EQ(Frame().GetCurrentUrl(), address);
        const std::vector<std::string> asked = Asked();
        EXPECT_EQ(std::count(asked.begin(), asked.end(), "/custom/boiler.xml"), 1)
            << testing::PrintToString(asked);
    }
    EXPECT_TRUE(m_Boxes.boxes().empty());
}

TEST_F(CustomPageTexts, APageOnALongServerPathIsAskedForWhole)
{
    Start();
    int controls = 0;
    for (const std::size_t length : {300, 2000, 20000}) {
        SCOPED_TRACE(length);
        // In folders of the server's, under a name the cache keeps.
        const std::string path = "/custom/" + std::string(length - 19, 'f') + "/boiler.xml";
        ASSERT_EQ(path.size(), length);
        ++controls;
        ServeFile(path, PageBytes(controls));
        TypeAddress(Address("127.0.0.1", path));
        ASSERT_TRUE(Shows(controls));
        const std::vector<std::string> asked = Asked();
        EXPECT_EQ(std::count(asked.begin(), asked.end(), path), 1);
        EXPECT_TRUE(std::all_of(asked.begin(), asked.end(),
                                [&](const std::string& p) { return p == path || p == "/settings.cgi"; }))
            << "nothing asked for in its place";
    }
    // One the server does not have is told by its name.
    const std::string missing = "/custom/" + std::string(2000, 'g') + "/absent.xml";
    TypeAddress(Address("127.0.0.1", missing));
    ASSERT_TRUE(StepUntil([&] { return !m_Boxes.boxes().empty() && GlobeRests(); }));
    ASSERT_EQ(m_Boxes.boxes().size(), 1u);
    EXPECT_EQ(m_Boxes.boxes()[0].title, QStringLiteral("File Download Failed"));
    EXPECT_TRUE(m_Boxes.boxes()[0].text.startsWith(QStringLiteral("Error downloading file 'absent.xml'")))
        << m_Boxes.boxes()[0].text.toStdString();
    EXPECT_EQ(Asked(), std::vector<std::string>{missing});
}

// A picture whose name is as long as a file's name may be: its server path
// is past 259 bytes, and its place in "FileCache" past 259 too. The page's
// background and its picture control are asked for by their whole names,
// once each, kept under them and shown.
TEST_F(CustomPageTexts, APicturesLongNameIsAskedForAndKeptWhole)
{
    const std::string background = std::string(251, 'b') + ".png";
    const std::string picture = std::string(251, 'p') + ".png";
    ASSERT_EQ(background.size(), 255u);
    PageSetup setup;
    setup.width = 320;
    setup.height = 200;
    setup.backgroundImage = background;
    const std::vector<PageControl> controls = {
        {"", 25, 100, 100, 30, 30, "<VALUES><Filename>" + picture + "</Filename></VALUES>"},
    };
    std::string page = WritePageText(controls, setup);
    AppendChecksum(page);
    ServeFile("/custom/boiler.xml", page);
    ServeFile("/custom/" + background, PictureBytes(Qt::yellow));
    ServeFile("/custom/" + picture, PictureBytes(Qt::blue));
    Start();
    TypeAddress(PageUrl("boiler.xml"));
    const std::filesystem::path kept = Work() / "FileCache" / picture;
    ASSERT_GT(kept.string().size(), 259u);
    std::string shownFile;
    ASSERT_TRUE(StepUntil([&] {
        CAmbrelView* view = Doc().GetPageView();
        if (!view || !view->IsBackgroundLoaded() || !GlobeRests())
            return false;
        Doc().GetControlLibrary().GetFilename(view->GetWindowKey(), 0, shownFile);
        return shownFile == kept.string();
    })) << shownFile;
    // Once all is in, nothing more is asked for: the picture is found by its
    // whole name in the cache, not asked for again by a part of it.
    ASSERT_TRUE(StepUntil([&] { return !Comms().HasDownloads(); }));
    for (int tick = 0; tick < 3; ++tick) {
        m_Clock.advance(CCommsWindow::kTickMs);
        ASSERT_TRUE(ambreltest::Settle(Sides(), m_Clock));
    }
    std::vector<std::string> asked = Asked();
    std::sort(asked.begin(), asked.end());
    std::vector<std::string> expected = {"/custom/boiler.xml", "/custom/" + background, "/custom/" + picture,
                                         "/settings.cgi"};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(asked, expected);
    EXPECT_TRUE(std::filesystem::exists(Work() / "FileCache" / background));
    const QImage shown = Doc().GetPageView()->GetPageWidget()->grab().toImage();
    EXPECT_EQ(QColor(shown.pixel(5, 5)), QColor(Qt::yellow));
    EXPECT_EQ(QColor(shown.pixel(112, 112)), QColor(Qt::blue));
    EXPECT_FALSE(SaveScreenshot(Frame(), QStringLiteral("ambrel_long_picture_names")).isEmpty());
    EXPECT_TRUE(m_Boxes.boxes().empty());
}

// A login longer than 255 bytes goes with every request of the page (its
// logger's settings, the page, its picture), and is shown and kept nowhere.
TEST_F(CustomPageTexts, ALongLoginGoesWithEveryRequest)
{
    PageSetup setup;
    setup.width = 320;
    setup.height = 200;
    setup.backgroundImage = "pump.png";
    std::string page = WritePageText({}, setup);
    AppendChecksum(page);
    ServeFile("/custom/boiler.xml", page);
    ServeFile("/custom/pump.png", PictureBytes(Qt::green));
    Start();
    for (const std::size_t length : {256, 300, 2000}) {
        SCOPED_TRACE(length);
        const std::string password = "S" + std::string(length - 9, 'k') + "Z";
        const std::string login = "plant:" + password + "!";
        ASSERT_EQ(login.size(), length);
        // Each length a web server of its own: a login goes to the server it
        // was given for.
        loggersim::WebServer web(m_Peer);
        ASSERT_TRUE(web.Listen());
        AlsoSettle(m_Peer, web);
        std::filesystem::remove(Work() / "FileCache" / "pump.png");
        TypeAddress("http://" + login + "@127.0.0.1:" + std::to_string(web.Port()) + "/custom/boiler.xml");
        ASSERT_TRUE(StepUntil([&] {
            return Doc().WasPageRead() && std::filesystem::exists(Work() / "FileCache" / "pump.png") && GlobeRests();
        }));
        ASSERT_TRUE(web.WaitForIdle());
        const std::vector<loggersim::WebRequest> requests = web.Requests();
        EXPECT_EQ(requests.size(), 3u);
        for (const loggersim::WebRequest& request : requests)
            EXPECT_EQ(request.Header("Authorization"),
                      "Basic " + QByteArray::fromStdString(login).toBase64().toStdString())
                << request.path;
        const std::string shown = "http://127.0.0.1:" + std::to_string(web.Port()) + "/custom/boiler.xml";
        EXPECT_EQ(Frame().GetAddressBar().currentText().toStdString(), shown);
        EXPECT_EQ(Frame().GetCurrentUrl(), shown);
        EXPECT_EQ(Frame().windowTitle().toStdString().find(password), std::string::npos);
        // Back to the fixture's own server, before this one goes.
        TypeAddress(PageUrl("boiler.xml"));
        ASSERT_TRUE(StepUntil([&] { return Doc().WasPageRead() && GlobeRests(); }));
        m_OtherSides.clear();
        EXPECT_EQ(Log().find(password), std::string::npos);
    }
    EXPECT_TRUE(m_Boxes.boxes().empty());
}

}  // namespace
