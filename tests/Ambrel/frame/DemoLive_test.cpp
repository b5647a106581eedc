// The demo as scripts/demo --ambrel gives it: the demo logger running the
// example net, its web side serving the demo's folder, and Ambrel opening
// the demo's custom page from it live, the gauge, LED and readout following
// the probe points the logger moves.

#include "FrameFixture.h"

#include "AviAnimWnd.h"
#include "BrowserView.h"
#include "DecimalText.h"
#include "Screenshot.h"
#include "TestPaths.h"
#include "loggersim/DemoLogger.h"

#include <QMouseEvent>
#include <QTextBrowser>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <set>

using namespace frametest;

namespace {

class DemoLive : public FrameFixture {
protected:
    DemoLive()
    {
        const std::string net = ReadWholeFile(std::filesystem::path(testpaths::kExamplesDir) / "boiler-room.nt2");
        m_Peer.WithModel([&](loggersim::LoggerModel& m) {
            loggersim::SetUpDemoLogger(m, static_cast<std::uint32_t>(std::time(nullptr)),
                                       loggersim::Bytes(net.begin(), net.end()));
        });
        m_Web.ServeFolder(std::filesystem::path(testpaths::kExamplesDir) / "ambrel");
    }

    // What a control shows: the value property of its instrument, as its
    // settings carry it ("\n65 d 19.5" a gauge's position); empty before any.
    std::string Shown(int index, const std::string& property)
    {
        const std::intptr_t key = Doc().GetPageView()->GetWindowKey();
        int length = 0;
        if (Doc().GetControlLibrary().GetLengthOfWindowControlXmlString(key, index, &length) != 0 || length <= 0)
            return {};
        std::string text(static_cast<std::size_t>(length), '\0');
        Doc().GetControlLibrary().GetWindowControlXmlSettingsString(key, index, text.data(), length);
        const std::size_t at = text.find("\n" + property + " ");
        if (at == std::string::npos)
            return {};
        const std::size_t start = at + property.size() + 2;
        return text.substr(start, text.find('\n', start) - start);
    }



    // Steps the clock until done holds; the logger's values move in real
    // time (an on/off probe turns every few seconds, a block of the stream
    // comes every half second), so this waits longer than StepUntil, and
    // never ahead of real time.
    bool StepLongUntil(const std::function<bool()>& done)
    {
        return ambreltest::StepWithStreamUntil(m_Peer, m_Web, m_Clock, done, 50, 1500);
    }
};

TEST_F(DemoLive, TheDemosCustomPageOpensFromTheDemoFolderAndItsControlsMove)
{
    Start();
    const std::string url = PageUrl("boiler.xml");
    TypeAddress(url);
    ASSERT_TRUE(StepUntil([&] { return PageControls() == 8; })) << PageControls();
    EXPECT_EQ(Frame().GetAddressBar().currentText().toStdString(), url);
    EXPECT_TRUE(m_Boxes.boxes().empty()) << m_Boxes.boxes()[0].text.toStdString();

    // The gauge and the readout read Supply, which moves between 15 and 25;
    // the LED Alarm, on and off by turns.
    const int gauge = ControlOfType(1), led = ControlOfType(2), readout = ControlOfType(22);
    ASSERT_GE(gauge, 0);
    ASSERT_GE(led, 0);
    ASSERT_GE(readout, 0);
    const auto streamed = [&](int index, const char* property) {
        const double value = decimal::Leading(Shown(index, property));
        return value >= 15 && value <= 25;
    };
    ASSERT_TRUE(StepLongUntil([&] { return streamed(gauge, "65 d") && streamed(readout, "2 d"); }))
        << "gauge '" << Shown(gauge, "65 d") << "', readout '" << Shown(readout, "2 d") << "'";
    const std::string gaugeFirst = Shown(gauge, "65 d");
    const std::string readoutFirst = Shown(readout, "2 d");
    std::set<std::string> ledStates;
    EXPECT_TRUE(StepLongUntil([&] {
        ledStates.insert(Shown(led, "2 b"));
        return Shown(gauge, "65 d") != gaugeFirst && Shown(readout, "2 d") != readoutFirst &&
               ledStates.count("0") && ledStates.count("1");
    })) << "gauge " << gaugeFirst << " now " << Shown(gauge, "65 d") << ", readout " << readoutFirst << " now "
        << Shown(readout, "2 d") << ", LED states seen " << ledStates.size();
    EXPECT_TRUE(streamed(gauge, "65 d"));

    // Its picture came from the demo's folder too.
    const auto paths = RequestedPaths();
    EXPECT_NE(std::find(paths.begin(), paths.end(), "/custom/boiler.gif"), paths.end());
    EXPECT_TRUE(m_Boxes.boxes().empty());
    Frame().resize(900, 600);
    Settle();
    EXPECT_FALSE(SaveScreenshot(Frame(), QStringLiteral("ambrel_demo_page")).isEmpty());

    // Its hyperlink opens the second page, live as well.
    const int link = ControlOfType(4);
    ASSERT_GE(link, 0);
    PressControl(link);
    ASSERT_TRUE(StepUntil([&] { return PageControls() == 6; })) << PageControls();
    EXPECT_EQ(Frame().GetAddressBar().currentText().toStdString(), PageUrl("supply.xml"));
    const int linear = ControlOfType(21);
    ASSERT_GE(linear, 0);
    EXPECT_TRUE(StepLongUntil([&] {
        const double value = decimal::Leading(Shown(linear, "47 d"));
        return value >= 15 && value <= 25;
    })) << Shown(linear, "47 d");
    EXPECT_TRUE(m_Boxes.boxes().empty());
    Settle();
    EXPECT_FALSE(SaveScreenshot(Frame(), QStringLiteral("ambrel_demo_page_second")).isEmpty());
}

TEST_F(DemoLive, TheStartPageLinksToTheCustomPage)
{
    Start();
    TypeAddress("http://127.0.0.1:" + std::to_string(m_Web.Port()) + "/");
    m_Clock.advance(300);
    ASSERT_TRUE(processEventsUntil([&] { return Doc().title() == QStringLiteral("Boiler Room - demo logger"); },
                                   std::chrono::seconds(60)))
        << Doc().title().toStdString();
    const QString html = Frame().GetBrowserView()->GetHtmlView()->toHtml();
    EXPECT_TRUE(html.contains(QStringLiteral("/custom/boiler.xml")));
    EXPECT_TRUE(html.contains(QStringLiteral("/custom/supply.xml")));
    Frame().resize(800, 500);
    Frame().GetGlobe()->Stop(true);
    Settle();
    EXPECT_FALSE(SaveScreenshot(Frame(), QStringLiteral("ambrel_demo_start_page")).isEmpty());

    // Its link opens the custom page live.
    emit Frame().GetBrowserView()->GetHtmlView()->anchorClicked(QUrl(QStringLiteral("/custom/boiler.xml")));
    ASSERT_TRUE(StepUntil([&] { return PageControls() == 8; })) << PageControls();
    EXPECT_EQ(Frame().GetViewState(), 1);
    EXPECT_EQ(Frame().GetAddressBar().currentText().toStdString(), PageUrl("boiler.xml"));
    EXPECT_TRUE(m_Boxes.boxes().empty());
}

TEST_F(DemoLive, TheHistoryTheDemoScriptWritesIsOffered)
{
    // scripts/demo --ambrel writes Ambrel's settings file as plain lines.
    const std::string site = "http://127.0.0.1:" + std::to_string(m_Web.Port());
    std::filesystem::create_directories(m_Folder / "registry" / "Brackwen Applications");
    std::ofstream(m_Folder / "registry" / "Brackwen Applications" / "Ambrel.conf")
        << "[Settings]\nAddressCombo0=" << site << "/custom/boiler.xml\nAddressCombo1=" << site
        << "/custom/supply.xml\nAddressCombo2=" << site << "/\n";
    Start();
    // A plain start shows Home, which goes on top; the demo's addresses follow.
    CAddressCombo& bar = Frame().GetAddressBar();
    ASSERT_EQ(bar.count(), 4);
    EXPECT_EQ(bar.itemText(0).toStdString(), Work().string() + "/index.htm");
    EXPECT_EQ(bar.itemText(1).toStdString(), site + "/custom/boiler.xml");
    EXPECT_EQ(bar.itemText(2).toStdString(), site + "/custom/supply.xml");
    EXPECT_EQ(bar.itemText(3).toStdString(), site + "/");

    // Picking the custom page and pressing Enter opens it live.
    bar.setCurrentIndex(1);
    Frame().OnAddressEnter();
    Settle();
    ASSERT_TRUE(StepUntil([&] { return PageControls() == 8; })) << PageControls();
}

}  // namespace
