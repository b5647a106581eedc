// Two loggers behind one address, as behind a router with forwarded ports:
// the same host, each logger with a web port and a packet port of its own,
// each serving a page of the same name with a readout of the same probe id.
// Each page shows its own logger's values, over that logger's link, and its
// files come from its own web server.

#include "FrameFixture.h"

#include "DecimalText.h"
#include "PictureBytes.h"
#include "Screenshot.h"

#include <QStatusBar>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>

using namespace frametest;

namespace {

constexpr std::uint16_t kSupply = 7;

class TwoLoggersTest : public FrameFixture {
protected:
    TwoLoggersTest()
    {
        EXPECT_TRUE(m_PeerY.ListenTcp());
        EXPECT_TRUE(m_WebY.Listen());
        SetUpLogger(m_Peer, 12.5f, 320, Qt::blue);
        SetUpLogger(m_PeerY, 21.75f, 400, Qt::red);
        AlsoSettle(m_PeerY, m_WebY);
    }

    // The logger's Supply, and its page "boiler.xml" (a readout of Supply
    // and its picture "logo.png") of that width.
    static void SetUpLogger(loggersim::LoggerPeer& peer, float supply, int width, Qt::GlobalColor colour)
    {
        PageSetup setup;
        setup.width = width;
        setup.height = 200;
        const std::vector<PageControl> controls = {
            {"", 22, 10, 10, 150, 56, "<VALUES><ProbePoint>7</ProbePoint></VALUES>"},
            {"", 25, 10, 100, 30, 30, "<VALUES><Filename>logo.png</Filename></VALUES>"},
        };
        std::string page = WritePageText(controls, setup);
        AppendChecksum(page);
        peer.WithModel([&](loggersim::LoggerModel& m) {
            loggersim::LoggerModel::ProbePoint p;
            p.id = kSupply;
            p.name = "Supply";
            p.units = "V";
            p.time = 1;
            std::memcpy(&p.value, &supply, 4);
            m.probes = {p};
            m.files["/custom/boiler.xml"] = loggersim::Bytes(page.begin(), page.end());
            m.files["/custom/logo.png"] = PictureBytes(colour);
        });
    }
    static loggersim::Bytes PictureBytes(Qt::GlobalColor colour)
    {
        const std::string png = OneColourPng(colour, QSize(24, 24));
        return loggersim::Bytes(png.begin(), png.end());
    }

    static std::string PageOf(const loggersim::WebServer& web)
    {
        return "http://127.0.0.1:" + std::to_string(web.Port()) + "/custom/boiler.xml";
    }
    // What the readout shows: its instrument's value; 0 before any.
    double Shown()
    {
        const std::intptr_t key = Doc().GetPageView()->GetWindowKey();
        int length = 0;
        if (Doc().GetControlLibrary().GetLengthOfWindowControlXmlString(key, 0, &length) != 0 || length <= 0)
            return 0;
        std::string text(static_cast<std::size_t>(length), '\0');
        Doc().GetControlLibrary().GetWindowControlXmlSettingsString(key, 0, text.data(), length);
        const std::size_t at = text.find("\n2 d ");
        return at == std::string::npos ? 0 : decimal::Leading(std::string_view(text).substr(at + 5));
    }
    QString Pane() { return Frame().statusBar()->currentMessage(); }
    static std::vector<std::string> PathsAskedOf(const loggersim::WebServer& web)
    {
        std::vector<std::string> paths;
        for (const auto& r : web.Requests())
            paths.push_back(r.path);
        return paths;
    }

    loggersim::LoggerPeer m_PeerY;
    loggersim::WebServer m_WebY{m_PeerY};
};

// Logger X's page, then logger Y's: from the moment Y's page is read it
// never shows X's value, and soon Y's, over a link to Y's packet port.
TEST_F(TwoLoggersTest, EachPageShowsItsOwnLoggersValuesAndFiles)
{
    Start();
    TypeAddress(PageOf(m_Web));
    ASSERT_TRUE(StepUntil([&] { return PageControls() == 2 && Shown() == 12.5 && Pane() == QStringLiteral("Ready"); }))
        << Shown() << " " << Pane().toStdString();

    m_Web.ClearRequests();
    TypeAddress(PageOf(m_WebY));
    bool xOnY = false;
    ASSERT_TRUE(StepUntil([&] {
        if (Doc().GetPageWidth() != 400 || PageControls() != 2)
            return false;
        xOnY = xOnY || Shown() == 12.5;
        return Shown() == 21.75 && Pane() == QStringLiteral("Ready");
    })) << Shown() << " " << Pane().toStdString();
    EXPECT_FALSE(xOnY) << "logger X's value shown on Y's page";
    EXPECT_EQ(m_PeerY.ConnectionCount(), 1);
    EXPECT_EQ(m_PeerY.Model().streamLogin.ticks.size(), 1u);
    EXPECT_EQ(Frame().GetAddressBar().currentText().toStdString(), PageOf(m_WebY));

    // Its files came from its own web server, none from X's.
    const std::vector<std::string> asked = PathsAskedOf(m_WebY);
    for (const char* path : {"/settings.cgi", "/custom/boiler.xml", "/custom/logo.png"})
        EXPECT_NE(std::find(asked.begin(), asked.end(), path), asked.end()) << path;
    EXPECT_TRUE(m_Web.Requests().empty());
    const std::string logo = ReadWholeFile(Work() / "FileCache" / "logo.png");
    const loggersim::Bytes red = PictureBytes(Qt::red);
    EXPECT_EQ(logo, std::string(red.begin(), red.end()));
    Frame().resize(800, 500);
    Settle();
    EXPECT_FALSE(SaveScreenshot(Frame(), QStringLiteral("ambrel_second_logger_page")).isEmpty());

    // Back to X's page: X's link and values again.
    TypeAddress(PageOf(m_Web));
    ASSERT_TRUE(StepUntil([&] {
        return Doc().GetPageWidth() == 320 && Shown() == 12.5 && Pane() == QStringLiteral("Ready");
    })) << Shown() << " " << Pane().toStdString();
    EXPECT_EQ(m_Peer.ConnectionCount(), 2);
}

// Logger X's page "hall.xml" is held by its web server, then comes and is
// read just before logger Y's page is asked for, so that its report reaches
// the main window after the switch to Y. It is not the page asked for: it
// is not shown, not under Y's address nor any other, and the history keeps
// no address of it; Y's page, when it comes, is shown as Y's.
TEST_F(TwoLoggersTest, APageOfTheLastLoggerThatComesLateIsNotShown)
{
    const loggersim::Bytes hall = m_Peer.Model().files.at("/custom/boiler.xml");
    m_Peer.WithModel([&](loggersim::LoggerModel& m) { m.files["/custom/hall.xml"] = hall; });
    const std::string hallOfX = "http://127.0.0.1:" + std::to_string(m_Web.Port()) + "/custom/hall.xml";
    const std::string hallUnderY = "http://127.0.0.1:" + std::to_string(m_WebY.Port()) + "/custom/hall.xml";
    Start();
    m_Web.Hold("/custom/hall.xml");
    m_WebY.Hold("/custom/boiler.xml");
    TypeAddress(hallOfX);
    const auto asked = [](const loggersim::WebServer& web, const char* path) {
        const std::vector<std::string> paths = PathsAskedOf(web);
        return std::find(paths.begin(), paths.end(), path) != paths.end();
    };
    ASSERT_TRUE(StepUntil([&] { return asked(m_Web, "/custom/hall.xml"); }));

    // X's answer comes and is read into the cache; its report is on its way.
    m_Web.Release("/custom/hall.xml");
    ASSERT_TRUE(m_Web.WaitForIdle());
    const auto guard = std::chrono::steady_clock::now() + ambreltest::kGuard;
    while (!std::filesystem::exists(Work() / "FileCache" / "hall.xml")) {
        ASSERT_LT(std::chrono::steady_clock::now(), guard) << "the answer was never read";
        processEventsWaiting(std::chrono::milliseconds(100));
    }
    TypeAddress(PageOf(m_WebY));
    ASSERT_TRUE(StepUntil([&] { return asked(m_WebY, "/custom/boiler.xml"); }));
    EXPECT_EQ(Frame().GetAddressBar().currentText().toStdString(), PageOf(m_WebY));
    std::vector<std::string> history = Doc().GetHistory();
    EXPECT_EQ(std::count(history.begin(), history.end(), hallUnderY), 0);
    EXPECT_EQ(std::count(history.begin(), history.end(), hallOfX), 0);
    EXPECT_LE(PageControls(), 0) << "no page is shown before Y's comes";

    m_WebY.Release("/custom/boiler.xml");
    ASSERT_TRUE(StepUntil([&] {
        return Doc().GetPageWidth() == 400 && PageControls() == 2 && Shown() == 21.75;
    })) << Shown();
    EXPECT_EQ(Frame().GetAddressBar().currentText().toStdString(), PageOf(m_WebY));
    history = Doc().GetHistory();
    ASSERT_FALSE(history.empty());
    EXPECT_EQ(history.back(), PageOf(m_WebY));
    EXPECT_EQ(std::count(history.begin(), history.end(), hallUnderY), 0);
    EXPECT_EQ(std::count(history.begin(), history.end(), hallOfX), 0);
}

}  // namespace
