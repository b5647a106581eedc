// The page document against the real libTSControls: reading a page file
// (trailer, set-up, controls in file order with their frames, the version
// warning), the layout of the frames, the navigation history, and what the
// pictures of a page hold.

#include "PageFixture.h"

#include "HttpDownload.h"
#include "PictureStore.h"
#include "ScopedLocale.h"

#include "plat/ui/MessageBox.h"

#include <QBuffer>
#include <QImage>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <thread>

using namespace pagetest;

namespace {

const QString kCorrupted = QStringLiteral("Selected file appears to be corrupted");

class PageDocument : public PageFixture {};

TEST_F(PageDocument, TheTrailerDecidesWhetherAnythingIsRead)
{
    const std::string body = "<WebtallyPage></WebtallyPage>\r\n";
    struct Case {
        const char* what;
        std::string bytes;
        bool corrupted;
    };
    const std::string good = PageFileBytes({}, PageSetup{});
    const Case cases[] = {
        {"the smallest page", body + "<Checksum>188</Checksum>\r\n", false},
        {"a lower-case trailer", body + "<checksum>188</CHECKSUM>\r\n", false},
        {"digits above 255 are taken modulo 256", body + "<Checksum>444</Checksum>\r\n", false},
        {"a wrong sum", body + "<Checksum>189</Checksum>\r\n", true},
        {"a line feed alone", body + "<Checksum>188</Checksum>\n", true},
        {"25 characters", std::string(25, 'x'), true},
        {"no trailer", body, true},
        {"a page written by the writer", good, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        plat::ui::MessageBoxRecorder boxes;
        m_Frame.m_AddressTexts.clear();
        ASSERT_TRUE(OpenPage(c.bytes));
        const auto shown = boxes.boxes();
        if (c.corrupted) {
            ASSERT_EQ(shown.size(), 1u);
            EXPECT_EQ(shown[0].text, kCorrupted);
            EXPECT_EQ(shown[0].title, QStringLiteral("Checksum mismatch"));
            EXPECT_EQ(shown[0].icon, plat::ui::Icon::Warning);
            EXPECT_EQ(m_Frame.m_AddressTexts, std::vector<std::string>{""});
        } else {
            EXPECT_TRUE(shown.empty()) << shown[0].text.toStdString();
        }
    }
}

// A page is outside input: one of more controls than a page may hold is
// told and refused whole, as a corrupted one is, and the page before it
// goes as for any page read.
TEST_F(PageDocument, APageOfMoreControlsThanAPageMayHoldIsRefusedWithTheLimit)
{
    PageSetup setup;
    setup.width = 640;
    setup.height = 480;
    ASSERT_TRUE(OpenPage(PageFileBytes({Control(2, 10, 10, 30, 30), Control(5, 50, 10, 80, 40)}, setup)));
    ASSERT_EQ(ControlCount(), 2);
    ASSERT_TRUE(m_Doc->WasPageRead());

    plat::ui::MessageBoxRecorder boxes;
    m_Frame.m_AddressTexts.clear();
    const std::vector<PageControl> leds(kMaxPageControls + 1, Control(2, 10, 10, 30, 30));
    ASSERT_TRUE(OpenPage(PageFileBytes(leds, setup), "crowded.xml"));
    const auto shown = boxes.boxes();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text.toStdString(),
              "This page holds more than 1000 controls, the most a page may hold. It is not opened.");
    EXPECT_EQ(shown[0].title, QStringLiteral("Page Too Large"));
    EXPECT_EQ(shown[0].icon, plat::ui::Icon::Warning);
    EXPECT_EQ(m_Frame.m_AddressTexts, std::vector<std::string>{""});
    EXPECT_FALSE(m_Doc->WasPageRead());
    EXPECT_EQ(ControlCount(), 0);
    EXPECT_TRUE(m_Doc->GetTrackers().empty());
    EXPECT_EQ(m_Doc->GetPageWidth(), 0);
}

// A page file is bounded as a download is: one larger than a download may
// take (a page of this computer as much as one a logger serves) is told
// and refused whole, and read no further than that; one of that size is
// read (here no page, so told as corrupted).
TEST_F(PageDocument, APageFileLargerThanADownloadMayTakeIsToldAndNotRead)
{
    // What the process has read from files and sockets so far.
    const auto bytesRead = [] {
        std::ifstream io("/proc/self/io");
        std::string key;
        std::uint64_t value = 0;
        while (io >> key >> value)
            if (key == "rchar:")
                return value;
        return std::uint64_t{0};
    };
    ASSERT_TRUE(OpenPage(PageFileBytes({Control(2, 10, 10, 30, 30)}, PageSetup{})));
    ASSERT_EQ(ControlCount(), 1);
    const struct {
        const char* what;
        std::uintmax_t size;
        const char* title;
    } cases[] = {
        {"as large as a download may be", CHttpDownload::kSizeLimitBytes, "Checksum mismatch"},
        {"a byte larger", CHttpDownload::kSizeLimitBytes + 1, "Page Too Large"},
        {"100 MB", 100u * 1024 * 1024, "Page Too Large"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::filesystem::path file = m_Folder / "large.xml";
        std::filesystem::remove(file);
        WriteFile(file, "");
        std::filesystem::resize_file(file, c.size);
        plat::ui::MessageBoxRecorder boxes;
        m_Frame.m_AddressTexts.clear();
        const std::uint64_t before = bytesRead();
        EXPECT_TRUE(m_Doc->onOpenDocument(QString::fromStdString(file.string())));
        const std::uint64_t read = bytesRead() - before;
        const auto shown = boxes.boxes();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].title.toStdString(), c.title);
        EXPECT_EQ(shown[0].icon, plat::ui::Icon::Warning);
        if (c.size > static_cast<std::uintmax_t>(CHttpDownload::kSizeLimitBytes)) {
            EXPECT_EQ(shown[0].text.toStdString(),
                      "This page file is larger than 16 MB, the most a page may be. It is not opened.");
            EXPECT_LE(read, static_cast<std::uint64_t>(CHttpDownload::kSizeLimitBytes)) << "read past the bound";
        }
        EXPECT_EQ(m_Frame.m_AddressTexts, std::vector<std::string>{""});
        EXPECT_FALSE(m_Doc->WasPageRead());
        EXPECT_EQ(ControlCount(), 0);
    }
}

// A page whose trailer holds but whose text cannot be read (nested far
// deeper than any page, or no page at all) is told, naming what is wrong,
// rather than shown blank.
TEST_F(PageDocument, APageWhoseTextCannotBeReadIsTold)
{
    std::string deep = "<WebtallyPage>";
    for (int i = 0; i < 200'000; ++i)
        deep += "<a>";
    for (int i = 0; i < 200'000; ++i)
        deep += "</a>";
    deep += "</WebtallyPage>\r\n";
    const struct {
        const char* what;
        std::string text;
        QString told;
    } cases[] = {
        {"200,000 levels deep", deep, QStringLiteral("Elements nested deeper than 1024 levels (at byte 3083)")},
        {"a broken tag", "<WebtallyPage><Control></WebtallyPage>\r\n",
         QStringLiteral("End tag does not correspond to Control (at byte 23)")},
        {"another document", "<html></html>\r\n", QStringLiteral("its top element is not WebtallyPage")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string bytes = c.text;
        AppendChecksum(bytes);
        plat::ui::MessageBoxRecorder boxes;
        ASSERT_TRUE(OpenPage(bytes));
        const auto shown = boxes.boxes();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].text.toStdString(), QStringLiteral("This page cannot be shown: %1.").arg(c.told).toStdString());
        EXPECT_EQ(shown[0].title, QStringLiteral("Page Not Shown"));
        EXPECT_EQ(shown[0].icon, plat::ui::Icon::Warning);
    }
}

TEST_F(PageDocument, ThePageSetupIsReadAndResetAtEachLoad)
{
    PageSetup setup;
    setup.width = 800;
    setup.height = 600;
    setup.backgroundImage = "bg.png";
    setup.backgroundMode = 2;
    setup.pageName = "Boiler";
    setup.securityLevel = 2;
    ASSERT_TRUE(OpenPage(PageFileBytes({}, setup)));
    EXPECT_EQ(m_Doc->GetPageWidth(), 800);
    EXPECT_EQ(m_Doc->GetPageHeight(), 600);
    EXPECT_EQ(m_Doc->GetBackgroundImage(), "bg.png");
    EXPECT_EQ(m_Doc->GetBackgroundMode(), 2);
    EXPECT_EQ(m_Doc->GetPageSetup().PageName, "Boiler");
    EXPECT_EQ(m_Doc->GetPageSetup().SecurityLevel, 2);
    EXPECT_EQ(m_View->GetPageWidget()->size(), QSize(800, 600));

    // No set-up: a page of 0 x 0; a size of -1 counts as absent.
    const std::string body = "<WebtallyPage><PageSetup><Width>-1</Width><Height>300</Height></PageSetup>"
                             "</WebtallyPage>\r\n";
    std::string bytes = body;
    AppendChecksum(bytes);
    ASSERT_TRUE(OpenPage(bytes));
    EXPECT_EQ(m_Doc->GetPageWidth(), 0);
    EXPECT_EQ(m_Doc->GetPageHeight(), 300);
    EXPECT_EQ(m_Doc->GetBackgroundImage(), "");
    EXPECT_EQ(m_Doc->GetBackgroundMode(), 1);

    // A root in another case: an empty page, and the box that says why.
    bytes = "<webtallypage><PageSetup><Width>5</Width></PageSetup></webtallypage>\r\n";
    AppendChecksum(bytes);
    plat::ui::MessageBoxRecorder boxes;
    ASSERT_TRUE(OpenPage(bytes));
    EXPECT_EQ(m_Doc->GetPageWidth(), 0);
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text, QStringLiteral("This page cannot be shown: its top element is not WebtallyPage."));
}

TEST_F(PageDocument, ControlsAreMadeInFileOrderWithTheViewersFrames)
{
    const std::vector<PageControl> controls = {
        Control(1, 10, 10, 111, 111),
        Control(2, 150, 10, 30, 30),
        Control(22, 200, 10, 60, 40),
        Control(25, 10, 150, 30, 30, "<VALUES><Filename>pic.png</Filename></VALUES>"),
        Control(4, 100, 150, 100, 30, "<VALUES><SelectedURL>page2</SelectedURL></VALUES>"),
        Control(999, 0, 0, 10, 10),  // a type the library does not know: skipped
    };
    PageSetup setup;
    setup.width = 800;
    setup.height = 600;
    ASSERT_TRUE(OpenPage(PageFileBytes(controls, setup)));
    ASSERT_EQ(ControlCount(), 5);
    const int types[] = {1, 2, 22, 25, 4};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(ControlType(i), types[i]) << i;
    ASSERT_EQ(m_Doc->GetTrackers().size(), 5u);
    for (const CRectTracker& tracker : m_Doc->GetTrackers()) {
        EXPECT_EQ(tracker.m_nStyle, CRectTracker::hatchedBorder);
        EXPECT_EQ(tracker.m_nHandleSize, 0);
        EXPECT_EQ(tracker.m_sizeMinX, 16);
        EXPECT_EQ(tracker.m_sizeMinY, 16);
    }
    // Each frame is its control's rectangle after the layout.
    for (int i = 0; i < 5; ++i) {
        int x = 0, y = 0, w = 0, h = 0;
        ASSERT_EQ(Library().GetWindowControlLocationAndSize(Key(), i, &x, &y, &w, &h), 0);
        EXPECT_EQ(m_Doc->GetTrackers()[static_cast<std::size_t>(i)].m_rect, (TrackerRect{x, y, x + w, y + h})) << i;
    }

    // Opening the page again replaces its controls.
    ASSERT_TRUE(OpenPage(PageFileBytes({controls[1]}, setup)));
    EXPECT_EQ(ControlCount(), 1);
    EXPECT_EQ(m_Doc->GetTrackers().size(), 1u);
}

TEST_F(PageDocument, TheLayoutMovesAControlOneInAndTakesTwoOffItsSize)
{
    // A linear gauge: any size, not symmetric. The read page is laid out once.
    PageSetup setup;
    ASSERT_TRUE(OpenPage(PageFileBytes({Control(21, 5, 5, 100, 50)}, setup)));
    int x = 0, y = 0, w = 0, h = 0;
    ASSERT_EQ(Library().GetWindowControlLocationAndSize(Key(), 0, &x, &y, &w, &h), 0);
    EXPECT_EQ((std::vector<int>{x, y, w, h}), (std::vector<int>{6, 6, 98, 48}));
    // Each layout again: one in, two off.
    m_Doc->LayoutControls(0, 0, 1000, 1000);
    ASSERT_EQ(Library().GetWindowControlLocationAndSize(Key(), 0, &x, &y, &w, &h), 0);
    EXPECT_EQ((std::vector<int>{x, y, w, h}), (std::vector<int>{7, 7, 96, 46}));
    // One crossing the page's right and bottom edges is moved back in.
    ASSERT_TRUE(OpenPage(PageFileBytes({Control(21, 950, 980, 100, 50)}, setup)));
    ASSERT_EQ(Library().GetWindowControlLocationAndSize(Key(), 0, &x, &y, &w, &h), 0);
    EXPECT_LE(x + w, 1000);
    EXPECT_LE(y + h, 1000);
    // A symmetric control (a motor) is made square on its width.
    ASSERT_TRUE(OpenPage(PageFileBytes({Control(12, 5, 5, 150, 100)}, setup)));
    ASSERT_EQ(Library().GetWindowControlLocationAndSize(Key(), 0, &x, &y, &w, &h), 0);
    EXPECT_EQ((std::vector<int>{x, y, w, h}), (std::vector<int>{7, 7, 146, 146}));
}

TEST_F(PageDocument, VersionsCompareByMajorThenMinorAsNumbers)
{
    struct Case {
        const char* text;
        int major, minor, result;
    };
    const Case parsed[] = {{"3.1.0.2", 3, 1, 0}, {"3.1", 3, 0, 0}, {"5", 0, 0, 4}, {"", 0, 0, 4}, {"x.y.z", 0, 0, 0}};
    for (const Case& c : parsed) {
        int major = -1, minor = -1;
        EXPECT_EQ(CAmbrelDoc::ParseVersion(c.text, major, minor), c.result) << c.text;
        EXPECT_EQ(major, c.major) << c.text;
        EXPECT_EQ(minor, c.minor) << c.text;
    }
    struct Newer {
        const char* file;
        const char* installed;
        bool newer;
    };
    const Newer newer[] = {{"5.0.0.0", "4.9.9.9", true},  {"4.10.0.0", "4.9.0.0", true}, {"4.9.0.0", "4.10.0.0", false},
                           {"4.9.0.0", "4.9.5.0", false}, {"9", "4.9.0.0", false},       {"4.9.1", "4.9.0.0", false}};
    for (const Newer& c : newer)
        EXPECT_EQ(CAmbrelDoc::IsNewerVersion(c.file, c.installed), c.newer) << c.file << " over " << c.installed;
}

TEST_F(PageDocument, APageForANewerLibraryWarnsUnlessTheLibraryFailed)
{
    const QString warning = QStringLiteral(
        "The selected file was produced with\na newer version of the control library than\nthe one currently "
        "installed.\n\nYou may continue using this version however\nupdated features will not be available.\n\n"
        "Contact Brackwen for upgrade information.");
    PageSetup setup;
    setup.controlLibVersion = "999.0.0.0";
    const std::string bytes = PageFileBytes({Control(2, 10, 10, 30, 30)}, setup);
    {
        plat::ui::MessageBoxRecorder boxes;
        ASSERT_TRUE(OpenPage(bytes));
        ASSERT_EQ(boxes.boxes().size(), 1u);
        EXPECT_EQ(boxes.boxes()[0].text, warning);
        EXPECT_EQ(boxes.boxes()[0].title, QStringLiteral("Warning"));
        EXPECT_EQ(boxes.boxes()[0].icon, plat::ui::Icon::Information);
        EXPECT_EQ(ControlCount(), 1) << "the page is shown all the same";
    }
    setup.controlLibVersion = "999";  // no '.': never newer
    {
        plat::ui::MessageBoxRecorder boxes;
        ASSERT_TRUE(OpenPage(PageFileBytes({}, setup)));
        EXPECT_TRUE(boxes.boxes().empty());
    }
    m_Doc->SetLibraryFailed();
    {
        plat::ui::MessageBoxRecorder boxes;
        ASSERT_TRUE(OpenPage(bytes));
        EXPECT_TRUE(boxes.boxes().empty());
    }
}

TEST_F(PageDocument, AReadPageShowsTheCurrentAddress)
{
    m_Doc->AddToHistory("http://host/custom/page1.xml");
    m_Frame.m_AddressTexts.clear();
    const int activations = m_Frame.m_Activations;
    ASSERT_TRUE(OpenPage(PageFileBytes({}, PageSetup{})));
    EXPECT_EQ(m_Frame.m_AddressTexts, std::vector<std::string>{"http://host/custom/page1.xml"});
    EXPECT_EQ(m_Frame.m_Activations, activations + 1);
    EXPECT_EQ(m_Frame.m_Document, m_Doc.get());
}

TEST_F(PageDocument, AFileThatCannotBeOpenedIsRefused)
{
    plat::ui::MessageBoxRecorder boxes;
    EXPECT_FALSE(m_Doc->onOpenDocument(QString::fromStdString((Cache() / "missing.xml").string())));
    EXPECT_EQ(boxes.boxes().size(), 1u);
}

TEST_F(PageDocument, TheHistoryDropsWhatIsAheadOfANewAddress)
{
    for (const char* url : {"A", "B", "C"})
        m_Doc->AddToHistory(url);
    EXPECT_TRUE(m_Doc->AtHistoryEnd());
    m_Doc->HistoryGoBack();
    m_Doc->HistoryGoBack();
    EXPECT_TRUE(m_Doc->AtHistoryStart());
    m_Doc->HistoryGoBack();  // at the start: nothing more
    m_Doc->AddToHistory("D");
    EXPECT_EQ(m_Doc->GetHistory(), (std::vector<std::string>{"A", "D"}));
    std::string current;
    EXPECT_EQ(m_Doc->GetCurrentHistoryUrl(current), 0);
    EXPECT_EQ(current, "D");
    EXPECT_EQ(m_Frame.m_Navigations,
              (std::vector<TestFrame::Navigation>{{"B", false, true}, {"A", false, true}}));
    EXPECT_EQ(m_Log, (std::vector<std::string>{"HistoryGoBack", "HistoryGoBack", "HistoryGoBack"}));

    m_Doc->AddToHistory("d");  // the current address again, in another case
    m_Doc->AddToHistory("ABOUT:BLANK");
    EXPECT_EQ(m_Doc->GetHistory(), (std::vector<std::string>{"A", "D"}));

    m_Doc->HistoryGoBack();
    m_Doc->HistoryGoForward();
    EXPECT_EQ(m_Frame.m_Navigations.back(), (TestFrame::Navigation{"D", false, true}));
    EXPECT_EQ(m_Log.back(), "HistoryGoForward");
    m_Doc->HistoryGoForward();  // at the end: nothing
    EXPECT_EQ(m_Frame.m_Navigations.size(), 4u);
}

// The current address in another case of its ASCII letters is no new
// entry, under a Turkish locale too, whose "I" is not "i" in the other case.
TEST_F(PageDocument, TheCurrentAddressInAnotherCaseIsNoNewEntryUnderALocaleWithOtherLetterCases)
{
    const ScopedLocale turkish(kTurkishLocale);
    ASSERT_TRUE(turkish.IsSet()) << kMissingTurkishLocale;
    m_Doc->AddToHistory("http://pilot/custom/index.xml");
    m_Doc->AddToHistory("HTTP://PILOT/CUSTOM/INDEX.XML");
    m_Doc->AddToHistory("About:Blank");
    EXPECT_EQ(m_Doc->GetHistory(), std::vector<std::string>{"http://pilot/custom/index.xml"});
}

TEST_F(PageDocument, AnEmptyHistoryHasNoCurrentAddress)
{
    std::string url = "x";
    EXPECT_EQ(m_Doc->GetCurrentHistoryUrl(url), 1);
    EXPECT_EQ(url, "");
    EXPECT_TRUE(m_Doc->AtHistoryStart());
    EXPECT_TRUE(m_Doc->AtHistoryEnd());
}

TEST_F(PageDocument, SelectingHitsTheFirstFrameUnderThePoint)
{
    PageSetup setup;
    ASSERT_TRUE(OpenPage(PageFileBytes({Control(2, 10, 10, 30, 30), Control(2, 100, 10, 30, 30)}, setup)));
    const TrackerRect second = m_Doc->GetTrackers()[1].m_rect;
    EXPECT_EQ(m_Doc->SelectControlAt(second.left + 5, second.top + 5), 1);
    EXPECT_EQ(m_Doc->GetTrackers()[1].m_nHandleSize, 6);
    EXPECT_EQ(m_Doc->GetTrackers()[0].m_nHandleSize, 0);
    EXPECT_EQ(m_Doc->SelectControlAt(500, 500), -1);
    EXPECT_EQ(m_Doc->GetTrackers()[1].m_nHandleSize, 0);
}

}  // namespace

namespace {

TEST_F(PageDocument, SwitchingViewsKeepsOnlyTheShownOneWithTheDocument)
{
    // Another view in the frame's one place, as the browser view is.
    auto* other = new CAmbrelView;
    m_Frame.m_Window.layout()->addWidget(other);
    other->hide();
    EXPECT_EQ(m_Doc->SwitchView(other), m_View);
    EXPECT_EQ(m_Frame.GetActiveView(), other);
    EXPECT_EQ(m_Doc->views(), std::vector<plat::ui::View*>{other});
    EXPECT_EQ(m_View->document(), nullptr);
    EXPECT_TRUE(other->isVisible());
    EXPECT_FALSE(m_View->isVisible());
    EXPECT_EQ(m_Doc->SwitchView(other), other) << "already shown";

    EXPECT_EQ(m_Doc->SwitchView(m_View), other);
    EXPECT_EQ(m_Doc->views(), std::vector<plat::ui::View*>{m_View});
    EXPECT_EQ(m_View->GetDocument(), m_Doc.get());
    delete other;
}

// What a page's pictures hold is counted from their files: a name that is
// no regular file when it is counted (a pipe, whose size cannot be read
// although its time can) counts nothing and is never opened, which could
// wait for ever; the same bytes in a regular file count.
TEST_F(PageDocument, APictureWhoseSizeCannotBeReadCountsNothing)
{
    QImage image(8192, 4097, QImage::Format_Mono);
    image.fill(0);
    ASSERT_GT(qint64{image.width()} * image.height(), CPictureStore::kMaxPixelsHeld);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(image.save(&buffer, "PNG"));
    ASSERT_LT(png.size(), 16384) << "held whole by the pipe";

    const std::filesystem::path file = Cache() / "large.png";
    WriteFile(file, std::string(png.constData(), static_cast<std::size_t>(png.size())));
    EXPECT_TRUE(m_Doc->PicturesPastTheLimit({{file.string(), 1}}));

    const std::filesystem::path pipe = Cache() / "piped.png";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    // A writer ready to hand the pipe the same bytes once it has a reader.
    std::thread writer([&] {
        const int out = ::open(pipe.c_str(), O_WRONLY);
        if (out < 0)
            return;
        EXPECT_EQ(::write(out, png.constData(), static_cast<std::size_t>(png.size())), png.size());
        ::close(out);
    });
    const bool past = m_Doc->PicturesPastTheLimit({{pipe.string(), 1}});
    // A reader of the test's own lets the writer go, when the count read nothing.
    const int in = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
    writer.join();
    ::close(in);
    EXPECT_FALSE(past) << "the pipe was read";
}

}  // namespace
