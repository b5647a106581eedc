// Start-up with and without a page file on the command line, in the test
// process against the logger peer. The start page names a picture on the
// peer's web side, so that the peer sees whether Home ran.

#include "FrameFixture.h"

#include "AmbrelCommandLine.h"
#include "BrowserView.h"
#include "ScopedLocale.h"
#include "Screenshot.h"

#include <QImage>
#include <QMenu>

#include <algorithm>
#include <clocale>
#include <cstdio>

using namespace frametest;

namespace {

class StartUp : public FrameFixture {
protected:
    StartUp()
    {
        std::filesystem::create_directories(Work());
        std::ofstream(Work() / "index.htm") << "<html><body><h1>Start</h1><img src=\"http://127.0.0.1:"
                                            << m_Web.Port() << "/home.png\"></body></html>";
        std::filesystem::create_directories(Work() / "Favorites");
        std::ofstream(Work() / "Favorites" / "Boiler.url") << "[InternetShortcut]\nURL=http://boiler/\n";
        std::filesystem::create_directories(StartFolder());
    }

    std::filesystem::path StartFolder() const { return m_Folder / "start"; }

    // Starts Ambrel as main does with these arguments, from the start
    // folder; the messages start-up posts have run on return.
    bool StartWith(const QStringList& arguments)
    {
        m_App = std::make_unique<CAmbrelApp>(Work().string(), m_DefaultPort.Port());
        const bool started = m_App->InitInstance(
            ParseAmbrelCommandLine(arguments, QString::fromStdString(StartFolder().string())));
        CxSetSocketConnectTimeout(65535);
        CxSetRetryTime(100);
        Settle();
        return started;
    }

    bool HomeRequested() const
    {
        const auto paths = RequestedPaths();
        return std::find(paths.begin(), paths.end(), "/home.png") != paths.end();
    }

    // A page of three gauges and a picture, with the picture beside it.
    static void WritePage(const std::filesystem::path& path)
    {
        std::filesystem::create_directories(path.parent_path());
        QImage picture(24, 24, QImage::Format_RGB32);
        picture.fill(Qt::blue);
        ASSERT_TRUE(picture.save(QString::fromStdString((path.parent_path() / "pump.png").string()), "PNG"));
        PageSetup setup;
        setup.width = 320;
        setup.height = 200;
        std::vector<PageControl> controls;
        for (int i = 0; i < 3; ++i)
            controls.push_back({"", 2, 10 + 60 * i, 10, 50, 50, ""});
        controls.push_back({"", 25, 10, 100, 30, 30, "<VALUES><Filename>pump.png</Filename></VALUES>"});
        std::string text = WritePageText(controls, setup);
        AppendChecksum(text);
        std::ofstream(path, std::ios::binary) << text;
    }
};

TEST_F(StartUp, APageFileNamedAtStartIsShownInsteadOfTheStartPage)
{
    const std::filesystem::path page = StartFolder() / "my pages" / "boiler room.xml";
    WritePage(page);
    ASSERT_TRUE(StartWith({QStringLiteral("my pages/boiler room.xml")}));
    for (int tick = 0; tick < 10; ++tick) {
        m_Clock.advance(200);
        Settle();
    }

    EXPECT_TRUE(Frame().isVisible());
    EXPECT_EQ(Frame().GetViewState(), 1);
    ASSERT_NE(Doc().GetPageView(), nullptr);
    EXPECT_EQ(Frame().GetActiveView(), Doc().GetPageView());
    EXPECT_EQ(PageControls(), 4);
    EXPECT_EQ(Doc().GetPageWidth(), 320);
    EXPECT_EQ(Doc().pathName().toStdString(), page.string());
    EXPECT_EQ(Frame().GetAddressBar().currentText().toStdString(), page.string());
    EXPECT_EQ(Frame().GetCurrentUrl(), page.string());
    EXPECT_EQ(Doc().GetHistory(), std::vector<std::string>{page.string()}) << "the file is where Back comes to";
    std::string picture;
    Doc().GetControlLibrary().GetFilename(Doc().GetPageView()->GetWindowKey(), 3, picture);
    EXPECT_EQ(picture, (page.parent_path() / "pump.png").string());
    EXPECT_TRUE(m_Boxes.boxes().empty());

    // Home never ran: nothing in the log, nothing asked of the peer. The
    // favourites were read all the same.
    EXPECT_EQ(Log(), "**Ambrel App Startup**\r\n");
    EXPECT_FALSE(HomeRequested());
    EXPECT_TRUE(m_Web.Requests().empty());
    EXPECT_EQ(Frame().GetFavoriteUrls(), std::vector<std::string>{"http://boiler/"});

    Frame().showNormal();
    Frame().resize(800, 560);
    Settle();
    EXPECT_FALSE(SaveScreenshot(Frame(), QStringLiteral("ambrel_started_with_page_file")).isEmpty());
}

TEST_F(StartUp, WithoutAnArgumentTheEmptyDocumentGoesToTheStartPage)
{
    ASSERT_TRUE(StartWith({}));
    EXPECT_EQ(Frame().GetViewState(), 2);
    EXPECT_EQ(Frame().GetActiveView(), Frame().GetBrowserView());
    EXPECT_TRUE(Doc().pathName().isEmpty());
    EXPECT_EQ(Frame().GetBrowserView()->GetLocationUrl(), Work().string() + "/index.htm");
    EXPECT_EQ(Log(), "**Ambrel App Startup**\r\nOnGoHome \r\n");
    EXPECT_TRUE(StepUntil([&] { return HomeRequested(); }));
    EXPECT_EQ(Frame().GetFavoriteUrls(), std::vector<std::string>{"http://boiler/"});
}

// Qt hands the user's locale to the C library when the program makes its
// application object; start-up takes the numbers back to the C locale's and
// leaves the rest (the character set above all) the user's.
TEST_F(StartUp, KeepsTheCLibrarysNumbersInTheCLocale)
{
    const ScopedLocale user;
    ASSERT_TRUE(user.IsSet()) << kMissingLocale;
    ASSERT_TRUE(StartWith({}));
    EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");
    EXPECT_STREQ(std::setlocale(LC_CTYPE, nullptr), kDecimalCommaLocale);
    char text[16];
    std::snprintf(text, sizeof text, "%.2f", 10.03);
    EXPECT_STREQ(text, "10.03");
}

// A file that cannot be read, one whose trailer says it is corrupted, one
// of more controls than a page may hold, or one larger than a page may be,
// is told in its box, and start-up ends there: no window, no empty page.
TEST_F(StartUp, APageFileThatCannotBeReadOrIsCorruptedEndsStartUpWithItsMessage)
{
    const std::filesystem::path corrupted = StartFolder() / "corrupted page.xml";
    WritePage(corrupted);
    {
        std::fstream file(corrupted, std::ios::in | std::ios::out | std::ios::binary);
        file.seekp(20);
        file.put('#');
    }
    {
        PageControl led;
        led.type = 2;
        std::string text = WritePageText(std::vector<PageControl>(kMaxPageControls + 1, led), PageSetup{});
        AppendChecksum(text);
        std::ofstream(StartFolder() / "crowded page.xml", std::ios::binary) << text;
    }
    std::ofstream(StartFolder() / "large page.xml", std::ios::binary).close();
    std::filesystem::resize_file(StartFolder() / "large page.xml", 100u * 1024 * 1024);
    const struct {
        const char* argument;
        QString title;
        std::string text;
    } rows[] = {
        {"missing page.xml", QStringLiteral("Open File"),
         (StartFolder() / "missing page.xml").string() + "\nCannot open this file."},
        {"corrupted page.xml", QStringLiteral("Checksum mismatch"), "Selected file appears to be corrupted"},
        {"crowded page.xml", QStringLiteral("Page Too Large"), TooManyControlsText()},
        {"large page.xml", QStringLiteral("Page Too Large"),
         "This page file is larger than 16 MB, the most a page may be. It is not opened."},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.argument);
        m_Boxes.clear();
        EXPECT_FALSE(StartWith({QString::fromUtf8(row.argument)}));
        const auto boxes = m_Boxes.boxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].title, row.title);
        EXPECT_EQ(boxes[0].text.toStdString(), row.text);
        for (QWidget* window : QApplication::topLevelWidgets())
            EXPECT_FALSE(window->isVisible()) << window->metaObject()->className();
        EXPECT_FALSE(std::filesystem::exists(Work() / "amdebuglog.txt")) << "start-up ended before the log";

        // What main does next: the frame, its comms and the document go.
        m_App->ExitInstance();
        EXPECT_EQ(m_App->GetMainFrame(), nullptr);
        EXPECT_EQ(m_App->GetDocument(), nullptr);
        Settle();
        EXPECT_FALSE(HomeRequested());
        m_App.reset();
    }
}

}  // namespace
