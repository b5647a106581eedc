// The page view against the real libTSControls in a test frame: the update
// hints, the pictures from "FileCache" (and the requests for missing ones),
// the drawing of the background, hyperlinks, the control menu, and the
// commands Page Properties, Reload and Add to Favorites.

#include "PageFixture.h"

#include "AmbrelSettings.h"
#include "AnimatedPicture.h"
#include "FolderContents.h"
#include "PagePropertiesDialog.h"
#include "PictureStore.h"
#include "Screenshot.h"
#include "WholeFile.h"

#include "plat/ErrorText.h"
#include "plat/ui/FileDialog.h"
#include "plat/ui/MessageBox.h"

#include <QImage>
#include <QMenu>
#include <QMouseEvent>
#include <QTimer>
#include <QUrl>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

using namespace pagetest;

namespace {

class PageView : public PageFixture {
protected:
    // A picture of one colour in the cache.
    void CachePicture(const std::string& name, QSize size, QColor colour)
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(colour);
        ASSERT_TRUE(image.save(QString::fromStdString((Cache() / name).string()), "PNG"));
    }
    QImage PageImage() { return m_View->GetPageWidget()->grab().toImage(); }

    // A press of button on the page's control index, as a user's.
    void PressOnControl(int index, Qt::MouseButton button)
    {
        int x = 0, y = 0, w = 0, h = 0;
        ASSERT_EQ(Library().GetWindowControlLocationAndSize(Key(), index, &x, &y, &w, &h), 0);
        QWidget* page = m_View->GetPageWidget();
        const QPoint at(x + w / 2, y + h / 2);
        QWidget* target = page->childAt(at);
        ASSERT_NE(target, nullptr);
        const QPoint local = target->mapFrom(page, at);
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(local), QPointF(target->mapToGlobal(local)), button,
                          button, Qt::NoModifier);
        QApplication::sendEvent(target, &press);
    }
    void PressOnPage(QPoint at, Qt::MouseButton button)
    {
        QWidget* page = m_View->GetPageWidget();
        ASSERT_EQ(page->childAt(at), nullptr);
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), QPointF(page->mapToGlobal(at)), button, button,
                          Qt::NoModifier);
        QApplication::sendEvent(page, &press);
    }

    PageSetup PageSetupOf(int width, int height, std::string background = {}, int mode = 1)
    {
        PageSetup setup;
        setup.width = width;
        setup.height = height;
        setup.backgroundImage = std::move(background);
        setup.backgroundMode = mode;
        return setup;
    }
};

const std::string kImageSettings = "<VALUES><Filename>pic.png</Filename></VALUES>";

TEST_F(PageView, HintThreeReleasesTheOldControlsAndShowsTheLoadingPicture)
{
    ASSERT_TRUE(OpenPage(PageFileBytes({Control(2, 10, 10, 30, 30)}, PageSetupOf(400, 300))));
    ASSERT_EQ(ControlCount(), 1);
    m_View->OnUpdate(CAmbrelDoc::kHintPageRequested);
    EXPECT_EQ(ControlCount(), 0);
    ASSERT_NE(m_View->GetAnimation(), nullptr);
    EXPECT_TRUE(m_View->GetAnimation()->IsLoaded());
    EXPECT_TRUE(m_View->GetAnimation()->isVisible());
    m_View->OnUpdate(CAmbrelDoc::kHintDownloadDone);
    EXPECT_FALSE(m_View->GetAnimation()->isVisible());
    m_View->OnUpdate(CAmbrelDoc::kHintPageFailed);
    EXPECT_TRUE(m_View->GetAnimation()->IsLoaded());
}

TEST_F(PageView, MissingPicturesAreRequestedOnceByTheirSafeNames)
{
    const std::vector<PageControl> controls = {
        Control(25, 10, 10, 30, 30, "<VALUES><Filename>..\\..\\pic.png</Filename></VALUES>"),
        Control(4, 100, 10, 100, 30, "<VALUES><SelectedURL>page2</SelectedURL></VALUES>"),
    };
    ASSERT_TRUE(OpenPage(PageFileBytes(controls, PageSetupOf(400, 300, "../../etc/bg.png"))));
    m_View->OnUpdate(CAmbrelDoc::kHintPageOpened);
    Settle();
    EXPECT_EQ(m_Frame.m_ToComms, (std::vector<Posted>{{WM_COMMS_QUEUE_FILE, 0, "/custom/bg.png"},
                                                      {WM_COMMS_QUEUE_FILE, 0, "/custom/pic.png"}}));
    EXPECT_FALSE(m_View->IsBackgroundLoaded());

    // The files arrive: loaded without asking again.
    CachePicture("bg.png", QSize(20, 20), Qt::red);
    CachePicture("pic.png", QSize(24, 24), Qt::blue);
    m_Frame.m_ToComms.clear();
    m_View->OnUpdate(CAmbrelDoc::kHintFileArrived);
    Settle();
    EXPECT_TRUE(m_Frame.m_ToComms.empty());
    EXPECT_TRUE(m_View->IsBackgroundLoaded());
    std::string name;
    ASSERT_EQ(Library().GetFilename(Key(), 0, name), 0);
    EXPECT_EQ(name, (Cache() / "pic.png").string());

    // Hint 6 for a picture still missing asks for nothing either.
    std::filesystem::remove(Cache() / "bg.png");
    m_View->OnUpdate(CAmbrelDoc::kHintFileArrived);
    Settle();
    EXPECT_TRUE(m_Frame.m_ToComms.empty());
    EXPECT_FALSE(m_View->IsBackgroundLoaded());
}

// A page names one picture in many image controls: each shows it, from
// one decoding in the library, and nothing is told.
TEST_F(PageView, OnePictureNamedByManyImageControlsShowsInEach)
{
    CachePicture("tank.png", QSize(30, 20), QColor(0x20, 0x80, 0x40));
    std::vector<PageControl> controls;
    for (int i = 0; i < 16; ++i)
        controls.push_back(Control(25, 10 + (i % 4) * 40, 10 + (i / 4) * 30, 30, 20,
                                   "<VALUES><Filename>tank.png</Filename></VALUES>"));
    plat::ui::MessageBoxRecorder boxes;
    ASSERT_TRUE(OpenPage(PageFileBytes(controls, PageSetupOf(400, 300))));
    m_View->OnUpdate(CAmbrelDoc::kHintPageOpened);
    Settle();
    const QImage page = PageImage();
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(page.pixelColor(10 + (i % 4) * 40 + 15, 10 + (i / 4) * 30 + 10), QColor(0x20, 0x80, 0x40)) << i;
    EXPECT_TRUE(boxes.boxes().empty());
    EXPECT_FALSE(SaveScreenshot(m_Frame.m_Window, QStringLiteral("ambrel_page_one_picture_many_controls")).isEmpty());
}

// The pictures of a page are bounded together: past the pixels they may
// hold, the library shows its own picture instead of those that come after,
// and the page tells it once, naming the limit.
TEST_F(PageView, PicturesPastWhatAPageMayHoldAreToldOnce)
{
    // Two pictures of just over half the limit each: black and white, so
    // that their files and their decoding cost little.
    const QSize half(4096, 4097);
    ASSERT_GT(2 * qint64{half.width()} * half.height(), CPictureStore::kMaxPixelsHeld);
    for (const auto& [name, colour] : {std::pair{"first.png", 1}, std::pair{"second.png", 0}}) {
        QImage image(half, QImage::Format_Mono);
        image.fill(colour);
        ASSERT_TRUE(image.save(QString::fromStdString((Cache() / name).string()), "PNG"));
    }
    const std::vector<PageControl> controls = {
        Control(25, 10, 10, 30, 30, "<VALUES><Filename>first.png</Filename></VALUES>"),
        Control(25, 50, 10, 30, 30, "<VALUES><Filename>second.png</Filename></VALUES>"),
        Control(25, 90, 10, 30, 30, "<VALUES><Filename>first.png</Filename></VALUES>"),
    };
    plat::ui::MessageBoxRecorder boxes;
    ASSERT_TRUE(OpenPage(PageFileBytes(controls, PageSetupOf(400, 300))));
    m_View->OnUpdate(CAmbrelDoc::kHintPageOpened);
    Settle();
    const auto told = boxes.boxes();
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].text, QStringLiteral("Some pictures of this page are not shown: together they would hold "
                                           "more than 33554432 pixels, the most the pictures of a page may hold."));
    EXPECT_EQ(told[0].title, QStringLiteral("Pictures Not Shown"));
    const auto size = [&](int index) {
        int x = 0, y = 0, w = 0, h = 0;
        Library().GetWindowControlLocationAndSize(Key(), index, &x, &y, &w, &h);
        return QSize(w, h);
    };
    EXPECT_EQ(size(0), half);
    EXPECT_EQ(size(1), QSize(176, 70)) << "the library's own picture";
    EXPECT_EQ(size(2), half);

    // Another file of the page arrives: told no more.
    m_View->OnUpdate(CAmbrelDoc::kHintFileArrived);
    Settle();
    EXPECT_EQ(boxes.boxes().size(), 1u);
}

TEST_F(PageView, ModeTwoStretchesTheBackgroundOverThePageModeOneDrawsItOnce)
{
    CachePicture("bg.png", QSize(100, 80), Qt::red);
    struct Case {
        int mode;
        QPoint at;
        QColor expected;
    };
    const Case cases[] = {
        {2, QPoint(5, 5), Qt::red},   {2, QPoint(790, 590), Qt::red},  {1, QPoint(5, 5), Qt::red},
        {1, QPoint(99, 79), Qt::red}, {1, QPoint(150, 150), Qt::white}, {3, QPoint(790, 590), Qt::white},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        ASSERT_TRUE(OpenPage(PageFileBytes({}, PageSetupOf(800, 600, "bg.png", c.mode))));
        m_View->OnUpdate(CAmbrelDoc::kHintPageOpened);
        ASSERT_TRUE(m_View->IsBackgroundLoaded());
        const QImage page = PageImage();
        ASSERT_EQ(page.size(), QSize(800, 600));
        EXPECT_EQ(QColor(page.pixel(c.at)), c.expected) << c.at.x() << "," << c.at.y();
    }
}

TEST_F(PageView, HyperlinkTargetsBecomeAddresses)
{
    struct Case {
        const char* target;
        const char* current;
        const char* address;
    };
    const Case cases[] = {
        {"page2", "http://host:8080/custom/page1.xml", "http://host:8080/custom/page2.xml"},
        {"index.htm", "http://host:8080/custom/page1.xml", "http://host:8080/custom/index.htm"},
        {"PAGE3.XML", "http://host/custom/page1.xml", "http://host/custom/PAGE3.XML"},
        {"http://other/custom/x.xml", "http://host/custom/page1.xml", "http://other/custom/x.xml"},
        {"page2", "", "page2.xml"},
        {"index.htm", "", "index.htm"},
        // From a page opened from a file: the file's folder.
        {"page2", "/pages/boiler room/page1.xml", "file:///pages/boiler room/page2.xml"},
        {"../index.htm", "/pages/boiler room/page1.xml", "file:///pages/index.htm"},
        {"page2", "file:///pages/page1.xml", "file:///pages/page2.xml"},
        {"http://other/custom/x.xml", "/pages/page1.xml", "http://other/custom/x.xml"},
        {"file:///pages/x.xml", "/pages/page1.xml", "file:///pages/x.xml"},
        // A logger's page, or no page, never leads to this computer's files.
        {"file:///home/user/x.xml", "http://host/custom/page1.xml", ""},
        {"file:/etc/x.xml", "http://host/custom/page1.xml", ""},
        {"FILE:/etc/x.xml", "http://host/custom/page1.xml", ""},
        {"/etc/x.xml", "", ""},
        {"/custom/x.xml", "http://host/custom/page1.xml", "http://host/custom/x.xml"},
        // No page leads to Ambrel's own resources, nor to an address that
        // carries its page in itself.
        {"qrc:/ambrel/globe.avi", "http://host/custom/page1.xml", ""},
        {"QRC:/ambrel/globe.avi", "/pages/page1.xml", ""},
        {"data:text/html,x.htm", "http://host/custom/page1.xml", ""},
        {"data:text/html,x.htm", "/pages/page1.xml", ""},
        {"https://other/index.htm", "http://host/custom/page1.xml", "https://other/index.htm"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CAmbrelView::HyperlinkAddress(c.target, c.current), c.address) << c.target << " from " << c.current;
}

// A press on a hyperlink the page does not follow tells why, in the box the
// browser view gives such a link, and asks the frame for nothing.
TEST_F(PageView, APressOnAHyperlinkNotFollowedIsTold)
{
    m_Frame.m_CurrentUrl = "http://host:8080/custom/page1.xml";
    const struct {
        const char* target;
        const char* told;
    } rows[] = {
        {"file:///home/user/x.xml", "A page from the network cannot open a file of this computer:\n\n/home/user/x.xml"},
        {"qrc:/ambrel/globe.avi", "Addresses of this kind (qrc:) cannot be opened here:\n\nqrc:/ambrel/globe.avi"},
        {"data:text/html,x.htm", "Addresses of this kind (data:) cannot be opened here:\n\ndata:text/html,x.htm"},
    };
    std::vector<PageControl> controls;
    for (const auto& row : rows)
        controls.push_back(Control(4, 100, 10 + 40 * static_cast<int>(controls.size()), 100, 30,
                                   std::string("<VALUES><SelectedURL>") + row.target + "</SelectedURL></VALUES>"));
    ASSERT_TRUE(OpenPage(PageFileBytes(controls, PageSetupOf(400, 300))));
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE(rows[i].target);
        plat::ui::MessageBoxRecorder boxes;
        PressOnControl(static_cast<int>(i), Qt::LeftButton);
        Settle();
        ASSERT_EQ(boxes.boxes().size(), 1u);
        EXPECT_EQ(boxes.boxes()[0].title, QStringLiteral("Link Not Followed"));
        EXPECT_EQ(boxes.boxes()[0].text.toStdString(), rows[i].told);
        EXPECT_EQ(boxes.boxes()[0].icon, plat::ui::Icon::Warning);
    }
    EXPECT_TRUE(m_Frame.m_ToMain.empty());
}

TEST_F(PageView, APressOnAHyperlinkNavigatesToItsPage)
{
    m_Frame.m_CurrentUrl = "http://host:8080/custom/page1.xml";
    const std::vector<PageControl> controls = {
        Control(2, 10, 10, 30, 30),
        Control(4, 100, 10, 100, 30, "<VALUES><SelectedURL>page2</SelectedURL></VALUES>"),
    };
    ASSERT_TRUE(OpenPage(PageFileBytes(controls, PageSetupOf(400, 300))));
    PressOnControl(0, Qt::LeftButton);  // not a hyperlink
    PressOnControl(1, Qt::LeftButton);
    Settle();
    EXPECT_EQ(m_Doc->GetSelectedControl(), 1);
    EXPECT_EQ(m_Frame.m_ToMain,
              (std::vector<Posted>{{WM_NAVIGATE_CUSTOM_PAGE, 1, "http://host:8080/custom/page2.xml"}}));
}

// A hyperlink's address and a picture's name go whole, however long: the
// address to the frame, the picture's server path to the comms window.
TEST_F(PageView, AHyperlinksAddressAndAPicturesPathGoWhole)
{
    m_Frame.m_CurrentUrl = "http://host:8080/custom/page1.xml";
    const std::vector<std::string> addresses = {
        "http://host:8080/custom/" + std::string(300, 'a') + "/page2.xml",
        "http://host:8080/report.htm?r=" + std::string(2000, 'b'),
        "http://host:8080/report.htm?r=" + std::string(20000, 'c'),
    };
    std::vector<PageControl> controls;
    for (const std::string& address : addresses)
        controls.push_back(Control(4, 100, 10 + 40 * static_cast<int>(controls.size()), 100, 30,
                                   "<VALUES><SelectedURL>" + address + "</SelectedURL></VALUES>"));
    const std::string picture = std::string(251, 'p') + ".png";
    controls.push_back(Control(25, 10, 10, 30, 30, "<VALUES><Filename>" + picture + "</Filename></VALUES>"));
    PageSetup setup = PageSetupOf(400, 300);
    setup.backgroundImage = std::string(251, 'b') + ".png";
    ASSERT_TRUE(OpenPage(PageFileBytes(controls, setup)));
    m_View->OnUpdate(CAmbrelDoc::kHintPageOpened);
    Settle();
    EXPECT_EQ(m_Frame.m_ToComms, (std::vector<Posted>{{WM_COMMS_QUEUE_FILE, 0, "/custom/" + setup.backgroundImage},
                                                      {WM_COMMS_QUEUE_FILE, 0, "/custom/" + picture}}));
    for (std::size_t i = 0; i < addresses.size(); ++i) {
        SCOPED_TRACE(addresses[i].size());
        m_Frame.m_ToMain.clear();
        PressOnControl(static_cast<int>(i), Qt::LeftButton);
        Settle();
        EXPECT_EQ(m_Frame.m_ToMain, (std::vector<Posted>{{WM_NAVIGATE_CUSTOM_PAGE, 1, addresses[i]}}));
    }
}

TEST_F(PageView, ARightPressOnAControlOffersItsPropertiesAndNowhereElse)
{
    ASSERT_TRUE(OpenPage(PageFileBytes({Control(2, 10, 10, 30, 30)}, PageSetupOf(400, 300))));
    std::vector<QStringList> menus;
    m_View->SetPopupRunner([&](QMenu& menu, QPoint) {
        QStringList texts;
        for (QAction* action : menu.actions())
            texts << action->text();
        menus.push_back(texts);
        return menu.actions().value(0) ? menu.actions()[0]->data().toInt() : 0;
    });
    // The control's own dialog is modal: closed as soon as it shows.
    QString shownTitle;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            shownTitle = modal->windowTitle();
            modal->close();
        }
    });
    closer.start(0);
    PressOnPage(QPoint(300, 250), Qt::RightButton);
    EXPECT_TRUE(menus.empty());
    PressOnControl(0, Qt::RightButton);
    closer.stop();
    ASSERT_EQ(menus.size(), 1u);
    EXPECT_EQ(menus[0], QStringList{QStringLiteral("&Properties")});
    EXPECT_FALSE(shownTitle.isEmpty()) << "the control's property dialog";
    EXPECT_EQ(m_Doc->GetSelectedControl(), 0);
}

TEST_F(PageView, PagePropertiesShowsTheNameBackgroundAndSize)
{
    struct Case {
        const char* url;
        std::string background;
        bool setup;
        const char* name;
        const char* backgroundText;
        const char* dimensions;
    };
    const Case cases[] = {
        {"http://host/custom/page1.xml", "", true, "page1.xml", "None", "Width = 800, Height = 600"},
        {"C:\\pages\\boiler.xml", "bg.png", true, "boiler.xml", "bg.png", "Width = 800, Height = 600"},
        {"plain.xml", "", false, "plain.xml", "None", "Width = 0, Height = 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        m_Frame.m_CurrentUrl = c.url;
        std::string bytes = c.setup ? PageFileBytes({}, PageSetupOf(800, 600, c.background)) : [] {
            std::string text = "<WebtallyPage></WebtallyPage>\r\n";
            AppendChecksum(text);
            return text;
        }();
        ASSERT_TRUE(OpenPage(bytes));
        bool shown = false;
        m_View->SetDialogRunner([&](CPagePropertiesDialog& dialog) {
            shown = true;
            EXPECT_EQ(dialog.m_PageName, QString::fromLatin1(c.name));
            EXPECT_EQ(dialog.m_Background, QString::fromLatin1(c.backgroundText));
            EXPECT_EQ(dialog.m_Dimensions, QString::fromLatin1(c.dimensions));
        });
        EXPECT_TRUE(m_View->OnCommand(CAmbrelView::ID_PAGE_PROPERTIES));
        EXPECT_TRUE(shown);
    }
}

TEST_F(PageView, ReloadEmptiesTheCacheThenStopsTheStreamAndReloads)
{
    std::filesystem::create_directories(Cache() / "sub");
    WriteFile(Cache() / "sub" / "old.png", "x");
    WriteFile(Cache() / "page1.xml", "x");
    EXPECT_TRUE(m_View->OnCommand(CAmbrelView::ID_RELOAD));
    Settle();
    EXPECT_TRUE(std::filesystem::is_directory(Cache()));
    EXPECT_TRUE(std::filesystem::is_empty(Cache()));
    EXPECT_EQ(m_Log, std::vector<std::string>{"*****************Reload*************"});
    EXPECT_EQ(m_Frame.m_ToMain, (std::vector<Posted>{{WM_COMMS_STOP_STREAM, 0, ""}, {WM_RELOAD_ADDRESS, 0, ""}}));
}

TEST(FolderContents, ALinkIsRemovedAsALinkNeverFollowed)
{
    namespace fs = std::filesystem;
    std::string folder = (fs::temp_directory_path() / "ambrel-folder-XXXXXX").string();
    ASSERT_NE(nullptr, mkdtemp(folder.data()));
    const fs::path root = folder;
    fs::create_directories(root / "cache" / "deep" / "deeper");
    fs::create_directories(root / "outside");
    std::ofstream(root / "outside" / "keep.txt") << "mine";
    std::ofstream(root / "cache" / "deep" / "deeper" / "a.png") << "a";
    fs::create_directory_symlink(root / "outside", root / "cache" / "link");
    fs::create_symlink(root / "outside" / "keep.txt", root / "cache" / "filelink");
    DeleteFolderContents((root / "cache").string());
    EXPECT_TRUE(fs::is_directory(root / "cache"));
    EXPECT_TRUE(fs::is_empty(root / "cache"));
    EXPECT_TRUE(fs::exists(root / "outside" / "keep.txt"));
    DeleteFolderContents((root / "missing").string());  // nothing to do, no failure
    fs::remove_all(root);
}

TEST_F(PageView, AddToFavoritesWritesAnInternetShortcut)
{
    m_Frame.m_CurrentUrl = "http://host:8080/custom/page1.xml";
    const std::string folder = (m_Folder / "work" / "Favorites").string();
    const std::string chosen = folder + "/Boiler.url";
    plat::ui::FileDialogRecorder dialogs;
    dialogs.scriptAnswer({QString::fromStdString(chosen)});
    EXPECT_TRUE(m_View->OnCommand(CAmbrelView::ID_ADD_TO_FAVORITES));
    Settle();
    ASSERT_EQ(dialogs.requests().size(), 1u);
    EXPECT_EQ(dialogs.requests()[0].folder.toStdString(), folder);
    EXPECT_EQ(dialogs.requests()[0].selected, QStringLiteral("Custom Page Name.url"));
    EXPECT_EQ(dialogs.requests()[0].defaultSuffix, QStringLiteral("url"));
    EXPECT_EQ(ReadWholeFile(chosen), "[InternetShortcut]\r\nURL=http://host:8080/custom/page1.xml\r\n");
    EXPECT_EQ(m_Frame.m_ToMain, (std::vector<Posted>{{WM_REBUILD_FAVORITES, 0, ""}}));

    // Cancelled: nothing written, nothing posted.
    m_Frame.m_ToMain.clear();
    m_View->OnCommand(CAmbrelView::ID_ADD_TO_FAVORITES);
    Settle();
    EXPECT_TRUE(m_Frame.m_ToMain.empty());

    // A long address is kept whole: cut, it would name another page.
    for (const std::size_t length : {std::size_t{300}, std::size_t{100000}}) {
        const std::string url = "http://host/report.htm?r=" + std::string(length, 'a');
        EXPECT_EQ(CAmbrelView::InternetShortcutText(url), "[InternetShortcut]\r\nURL=" + url + "\r\n") << length;
    }
}

// A favourite that cannot be written is told, naming where, and nothing is
// posted as if it were added: a name that is a folder, and a Favorites
// folder that cannot be made under a file.
TEST_F(PageView, AFavouriteThatCannotBeWrittenIsTold)
{
    m_Frame.m_CurrentUrl = "http://host/custom/page1.xml";
    const std::string folder = (m_Folder / "work" / "Favorites").string();
    const std::string taken = folder + "/Boiler.url";
    std::filesystem::create_directories(taken);
    {
        plat::ui::FileDialogRecorder dialogs;
        dialogs.scriptAnswer({QString::fromStdString(taken)});
        plat::ui::MessageBoxRecorder boxes;
        EXPECT_TRUE(m_View->OnCommand(CAmbrelView::ID_ADD_TO_FAVORITES));
        Settle();
        ASSERT_EQ(boxes.boxes().size(), 1u);
        EXPECT_EQ(boxes.boxes()[0].title, QStringLiteral("Add to Favorites"));
        EXPECT_TRUE(boxes.boxes()[0].text.contains(QString::fromStdString(taken))) << boxes.boxes()[0].text.toStdString();
        EXPECT_TRUE(m_Frame.m_ToMain.empty());
        EXPECT_TRUE(std::filesystem::is_directory(taken));
    }

    // Folders that cannot be made: under a file, one byte past the longest
    // path the system opens and far past it, and none named at all.
    const std::filesystem::path file = m_Folder / "a-file";
    std::ofstream(file) << "x";
    std::string past = (m_Folder / "deep").string();
    while (past.size() + 202 < PATH_MAX)
        past += "/" + std::string(200, 'd');
    past += "/" + std::string(PATH_MAX - past.size() - 1, 'd');
    ASSERT_EQ(past.size(), std::size_t{PATH_MAX});
    std::string far = past;
    while (far.size() < 4 * PATH_MAX)
        far += "/" + std::string(200, 'f');
    unsetenv("AMBREL_FAV_UNSET");
    const auto cannot = [](const std::string& folder, int error) {
        return "The Favorites folder " + folder + " could not be made: " + plat::errorText(error) +
               ". Nothing was added.";
    };
    const struct {
        std::string setting;
        std::string told;
    } rows[] = {
        {(file / "favs").string(), cannot((file / "favs").string(), ENOTDIR)},
        {past, cannot(past, ENAMETOOLONG)},
        {far, cannot(far, ENAMETOOLONG)},
        {"$AMBREL_FAV_UNSET", "The setting \"Favorites\" ($AMBREL_FAV_UNSET) names no folder: the environment "
                              "variable AMBREL_FAV_UNSET it refers to is not set. Nothing was added."},
    };
    QSettings settings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Brackwen Applications"),
                       QStringLiteral("Ambrel"));
    for (const auto& row : rows) {
        SCOPED_TRACE(row.setting.size());
        settings.setValue(QStringLiteral("Settings/Favorites"), QString::fromStdString(row.setting));
        settings.sync();
        plat::ui::FileDialogRecorder dialogs;
        plat::ui::MessageBoxRecorder boxes;
        EXPECT_TRUE(m_View->OnCommand(CAmbrelView::ID_ADD_TO_FAVORITES));
        Settle();
        EXPECT_TRUE(dialogs.requests().empty()) << "no name is asked for a folder that is not there";
        ASSERT_EQ(boxes.boxes().size(), 1u);
        EXPECT_EQ(boxes.boxes()[0].text.toStdString(), row.told);
        EXPECT_TRUE(m_Frame.m_ToMain.empty());
    }
}

// Saves a favourite through the dialog as a user who takes the name it
// proposes does (Return): in the folder it starts in, under that name.
// Answers the name proposed; the favourite is written where no box came.
QString SaveAsProposed(const CAmbrelDoc& doc, const QString& title, const std::string& url, QWidget* parent,
                       std::vector<QString>& told)
{
    plat::ui::FileDialogRecorder dialogs;
    plat::ui::MessageBoxRecorder boxes;
    // The first dialog shows the name: the second, answered, takes it.
    CAmbrelView::SaveFavorite(doc, title, url, parent);
    const std::vector<plat::ui::FileDialogRequest> asked = dialogs.requests();
    if (asked.size() != 1)
        return {};
    dialogs.scriptAnswer({asked[0].folder + u'/' + asked[0].selected});
    CAmbrelView::SaveFavorite(doc, title, url, parent);
    for (const auto& box : boxes.boxes())
        told.push_back(box.text);
    return asked[0].selected;
}

// The name the Favorites dialog proposes is one a file can take, and the
// Favorites menu lists: the page's title, or where it has none, or only
// its address (the browser's page of a page it could not show), the
// address's host and the last part of its path; characters no file name
// holds (here or on a Windows drive) and white space made harmless, no
// dot first, ".url" at the end whatever dots the name holds (the dialog
// adds it only to a name without one). Each is saved as proposed.
TEST_F(PageView, AFavouritesProposedNameIsOneAFileCanTake)
{
    const struct {
        const char* how;
        QString title;
        std::string url;
        QString proposed;
    } rows[] = {
        {"a title", QStringLiteral("Boiler house"), "http://10.0.0.5/index.htm", QStringLiteral("Boiler house.url")},
        {"a title with a dot", QStringLiteral("Plant 1.5"), "http://10.0.0.5/", QStringLiteral("Plant 1.5.url")},
        {"a title of characters no file name holds", QStringLiteral("Pump/Valve: A|B? \"x\" <y> *\\z"),
         "http://10.0.0.5/", QStringLiteral("Pump_Valve_ A_B_ _x_ _y_ __z.url")},
        {"white space and controls", QStringLiteral("  Tabs\tand\r\nlines\u0001\u007F\u0090\u0085 "), "http://10.0.0.5/",
         QStringLiteral("Tabs and lines___.url")},
        {"a title with a dot first", QStringLiteral(". .hidden"), "http://10.0.0.5/", QStringLiteral("hidden.url")},
        {"letters beyond ASCII", QStringLiteral("K\u00FChlraum \u20AC \U0001F600"), "http://10.0.0.5/",
         QStringLiteral("K\u00FChlraum \u20AC \U0001F600.url")},
        {"the address as the title (the short page)", QStringLiteral("http://127.0.0.1:18451/third.htm"),
         "http://127.0.0.1:18451/third.htm", QStringLiteral("127.0.0.1 - third.htm.url")},
        {"no title, a port", QString(), "http://127.0.0.1:18451/pics/boiler.gif",
         QStringLiteral("127.0.0.1 - boiler.gif.url")},
        {"no title, a folder", QString(), "http://10.0.0.5/custom/", QStringLiteral("10.0.0.5 - custom.url")},
        {"no title, no path", QString(), "http://10.0.0.5", QStringLiteral("10.0.0.5.url")},
        {"no title, the root", QString(), "https://plant.example/", QStringLiteral("plant.example.url")},
        {"no title, a query", QString(), "http://10.0.0.5/report.cgi?day=3&file=/a/b.csv",
         QStringLiteral("10.0.0.5 - report.cgi.url")},
        {"no title, an IPv6 host", QString(), "http://[::1]:8080/pic.png", QStringLiteral("[__1] - pic.png.url")},
        {"no title, escapes", QString(), "http://10.0.0.5/K%C3%BCche%2Fplan%3A1.htm",
         QStringLiteral("10.0.0.5 - K\u00FCche_plan_1.htm.url")},
        {"no title, a file of this computer", QString(), "/home/op/pages/boiler #2.htm",
         QStringLiteral("boiler #2.htm.url")},
        {"titles of dots alone", QStringLiteral(".."), "http://10.0.0.5/a.htm", QStringLiteral("10.0.0.5 - a.htm.url")},
        {"nothing to name it by", QStringLiteral("."), "", QStringLiteral("Untitled.url")},
        {"a custom page's", QStringLiteral("Custom Page Name"), "http://10.0.0.5:8080/custom/page1.xml",
         QStringLiteral("Custom Page Name.url")},
    };
    const std::filesystem::path folder = m_Folder / "work" / "Favorites";
    for (const auto& row : rows) {
        SCOPED_TRACE(row.how);
        EXPECT_EQ(CAmbrelView::FavoriteFileName(row.title, row.url).toStdString(), row.proposed.toStdString());
        std::vector<QString> told;
        ASSERT_EQ(SaveAsProposed(*m_Doc, row.title, row.url, m_View, told).toStdString(), row.proposed.toStdString());
        EXPECT_TRUE(told.empty()) << told[0].toStdString();
        const std::filesystem::path saved = folder / row.proposed.toStdString();
        EXPECT_EQ(ReadWholeFile(saved), CAmbrelView::InternetShortcutText(row.url)) << saved;
        std::filesystem::remove(saved);
    }
}

// A title or an address far longer than a file name is cut, in whole UTF-8
// characters wherever they fall, to the most a file name takes with ".url";
// the name proposed is saved as it is.
TEST_F(PageView, AFavouritesLongNameIsCutInWholeCharacters)
{
    const std::filesystem::path folder = m_Folder / "work" / "Favorites";
    std::filesystem::create_directories(folder);
    // The most a file name takes in the folder favourites are saved in.
    ASSERT_EQ(static_cast<long>(CAmbrelView::kFileNameBytes), ::pathconf(folder.c_str(), _PC_NAME_MAX));
    const std::size_t most = CAmbrelView::kFileNameBytes - 4;
    // Each text, with a byte or two ahead of it so that the cut falls at
    // every place in a character.
    std::vector<std::pair<QString, std::string>> named;
    for (const QString& character : {QStringLiteral("a"), QStringLiteral("\u00E4"), QStringLiteral("\u20AC"),
                                     QStringLiteral("\U0001F600")})
        for (int lead = 0; lead < 4; ++lead)
            for (const int count : {300, 100000}) {
                const QString text = QString(lead, u'x') + character.repeated(count);
                named.emplace_back(text, "http://10.0.0.5/index.htm");
                named.emplace_back(QString(), "http://10.0.0.5/" + QUrl::toPercentEncoding(text).toStdString());
            }
    for (const auto& [title, url] : named) {
        SCOPED_TRACE(url.substr(0, 80) + " " + title.left(8).toStdString());
        const QString proposed = CAmbrelView::FavoriteFileName(title, url);
        const QByteArray bytes = proposed.toUtf8();
        ASSERT_TRUE(bytes.endsWith(".url"));
        const QByteArray name = bytes.chopped(4);
        // As long as it may be: the next character would take it past.
        EXPECT_LE(static_cast<std::size_t>(name.size()), most);
        EXPECT_GT(static_cast<std::size_t>(name.size()), most - 4);
        // Whole characters: neither half of a pair alone nor a character's
        // bytes taken apart (read back as U+FFFD).
        EXPECT_TRUE(proposed.isValidUtf16());
        EXPECT_FALSE(proposed.contains(QChar::ReplacementCharacter));
        const QString whole = title.isEmpty() ? QStringLiteral("10.0.0.5 - ") + QUrl::fromPercentEncoding(
                                                                                     QByteArray::fromStdString(url.substr(16)))
                                              : title;
        const qsizetype units = QString::fromUtf8(name).size();
        EXPECT_TRUE(whole.startsWith(QString::fromUtf8(name)));
        ASSERT_LT(units, whole.size());
        const qsizetype next = whole[units].isHighSurrogate() ? 2 : 1;
        EXPECT_GT(whole.left(units + next).toUtf8().size(), static_cast<qsizetype>(most));
        std::vector<QString> told;
        ASSERT_EQ(SaveAsProposed(*m_Doc, title, url, m_View, told).toStdString(), proposed.toStdString());
        EXPECT_TRUE(told.empty()) << told[0].toStdString();
        const std::filesystem::path saved = folder / bytes.toStdString();
        EXPECT_EQ(ReadWholeFile(saved), CAmbrelView::InternetShortcutText(url));
        std::filesystem::remove(saved);
    }

    // At the edge: a title that with ".url" takes just the most is kept
    // whole, and one byte more loses the character that passes it; of each
    // length of character, a byte or more ahead of them to end on the edge.
    std::vector<std::pair<QString, QString>> edges;
    for (const QString& character : {QStringLiteral("a"), QStringLiteral("\u00E4"), QStringLiteral("\u20AC"),
                                     QStringLiteral("\U0001F600")}) {
        const std::size_t size = static_cast<std::size_t>(character.toUtf8().size());
        const auto lead = static_cast<qsizetype>(most % size);
        const auto count = static_cast<qsizetype>(most / size);
        const QString whole = QString(lead, u'x') + character.repeated(count);
        ASSERT_EQ(static_cast<std::size_t>(whole.toUtf8().size()), most);
        edges.emplace_back(whole, whole + QStringLiteral(".url"));
        edges.emplace_back(u'x' + whole, u'x' + whole.chopped(character.size()) + QStringLiteral(".url"));
    }
    for (const auto& [title, proposed] : edges) {
        SCOPED_TRACE(title.left(8).toStdString() + " " + std::to_string(title.toUtf8().size()));
        EXPECT_EQ(CAmbrelView::FavoriteFileName(title, "http://10.0.0.5/").toStdString(), proposed.toStdString());
        std::vector<QString> told;
        ASSERT_EQ(SaveAsProposed(*m_Doc, title, "http://10.0.0.5/", m_View, told).toStdString(),
                  proposed.toStdString());
        EXPECT_TRUE(told.empty()) << told[0].toStdString();
        const std::filesystem::path saved = folder / proposed.toStdString();
        EXPECT_EQ(ReadWholeFile(saved), CAmbrelView::InternetShortcutText("http://10.0.0.5/"));
        std::filesystem::remove(saved);
    }
}

// The setting, its environment references expanded, is the folder Add to
// Favorites saves in, as the Favorites menu reads it.
TEST_F(PageView, TheFavoritesFolderIsTheSettingWhenSet)
{
    std::string why;
    EXPECT_EQ(ReadFavoritesFolder("/w", why), "/w/Favorites");
    QSettings settings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Brackwen Applications"),
                       QStringLiteral("Ambrel"));
    settings.setValue(QStringLiteral("Settings/Favorites"), QString::fromStdString((m_Folder / "favs").string()));
    settings.sync();
    EXPECT_EQ(ReadFavoritesFolder("/w", why), (m_Folder / "favs").string());

    setenv("AMBREL_FAV_HOME", m_Folder.c_str(), 1);
    settings.setValue(QStringLiteral("Settings/Favorites"), QStringLiteral("${AMBREL_FAV_HOME}/my favs"));
    settings.sync();
    const std::string expanded = (m_Folder / "my favs").string();
    EXPECT_EQ(ReadFavoritesFolder("/w", why), expanded);
    EXPECT_EQ(why, "");
    m_Frame.m_CurrentUrl = "http://host/custom/page1.xml";
    plat::ui::FileDialogRecorder dialogs;
    EXPECT_TRUE(m_View->OnCommand(CAmbrelView::ID_ADD_TO_FAVORITES));
    Settle();
    ASSERT_EQ(dialogs.requests().size(), 1u);
    EXPECT_EQ(dialogs.requests()[0].folder.toStdString(), expanded);
    EXPECT_TRUE(std::filesystem::is_directory(expanded));
    unsetenv("AMBREL_FAV_HOME");
}

TEST_F(PageView, EnvironmentReferencesAreExpanded)
{
    setenv("AMBREL_FAV_TEST", "/x/y", 1);
    unsetenv("AMBREL_FAV_UNSET");
    const struct {
        const char* text;
        const char* expanded;
        std::vector<std::string> unset;
    } rows[] = {
        {"$AMBREL_FAV_TEST/Favorites", "/x/y/Favorites", {}},
        {"${AMBREL_FAV_TEST}z", "/x/yz", {}},
        {"$AMBREL_FAV_UNSET", "", {"AMBREL_FAV_UNSET"}},
        {"${AMBREL_FAV_UNSET}favs/$AMBREL_FAV_TEST/$AMBREL_FAV_UNSET", "favs//x/y/", {"AMBREL_FAV_UNSET"}},
        {"a$ b${c", "a$ b${c", {}},
    };
    for (const auto& row : rows) {
        std::vector<std::string> unset;
        EXPECT_EQ(ExpandEnvironmentText(row.text, unset), row.expanded) << row.text;
        EXPECT_EQ(unset, row.unset) << row.text;
    }
    unsetenv("AMBREL_FAV_TEST");
}

TEST_F(PageView, TheLivePageOnScreen)
{
    CachePicture("bg.png", QSize(64, 48), QColor(0xD8, 0xE4, 0xF0));
    CachePicture("pic.png", QSize(40, 40), QColor(0x20, 0x80, 0x40));
    const std::vector<PageControl> controls = {
        Control(1, 20, 20, 160, 160),
        Control(2, 200, 20, 30, 30),
        Control(22, 250, 20, 100, 50),
        Control(25, 200, 100, 40, 40, kImageSettings),
        Control(4, 250, 100, 120, 30, "<VALUES><SelectedURL>page2</SelectedURL></VALUES>"),
    };
    ASSERT_TRUE(OpenPage(PageFileBytes(controls, PageSetupOf(600, 400, "bg.png", 2))));
    m_View->OnUpdate(CAmbrelDoc::kHintPageOpened);
    Settle();
    EXPECT_FALSE(SaveScreenshot(m_Frame.m_Window, QStringLiteral("ambrel_page_view")).isEmpty());
    m_View->OnUpdate(CAmbrelDoc::kHintPageRequested);
    Settle();
    EXPECT_FALSE(SaveScreenshot(m_Frame.m_Window, QStringLiteral("ambrel_page_loading")).isEmpty());
}

}  // namespace
