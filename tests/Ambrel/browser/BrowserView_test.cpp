// The browser view offscreen in a test frame: pages, pictures and links
// from the logger peer's web server, custom pages handed to the main frame
// without a request, the view's own Back and Forward, Stop, the commands.

#include "BrowserFixture.h"
#include "HtmlLists.h"

#include "Screenshot.h"
#include "WholeFile.h"

#include "loggersim/LoggerPeer.h"
#include "loggersim/WebServer.h"

#include "plat/ui/FileDialog.h"
#include "plat/ui/MessageBox.h"
#include "plat/ui/PrintDialog.h"

#include <QBuffer>
#include <QDialog>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QTextBrowser>
#include <QAbstractTextDocumentLayout>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextList>

#include <algorithm>
#include <cstring>
#include <map>

using namespace pagetest;
using namespace browsertest;

namespace {

const char* const kIndexPage =
    "<html><head><title>Boiler house</title></head><body><h1>Boiler house</h1>"
    "<p><img src=\"pic.png\"> <a href=\"second.htm\">Second</a> <a href=\"/custom/page1.xml\">Live page</a></p>"
    "</body></html>";

TEST_F(BrowserView, APageWithAPictureAndLinks)
{
    Serve("/index.htm", kIndexPage);
    Serve("/pic.png", PictureBytes(Qt::red));
    Serve("/second.htm", "<html><head><title>Second</title></head><body>two</body></html>");
    const std::string index = Url("/index.htm");
    m_View->Navigate(index);
    ASSERT_TRUE(LoadedAndShown(1));
    EXPECT_GE(m_Frame.m_GlobeStarts, 1);
    EXPECT_TRUE(WasRequested("/pic.png"));
    EXPECT_EQ(Picture(QStringLiteral("pic.png")).pixelColor(0, 0), QColor(Qt::red));
    EXPECT_EQ(m_Doc->title(), QStringLiteral("Boiler house"));
    EXPECT_EQ(m_Doc->GetHistory(), std::vector<std::string>{index});
    EXPECT_EQ(m_Frame.m_AddressTexts.back(), index);
    EXPECT_EQ(m_Frame.m_AddressHistory.back(), index);
    m_Frame.m_Window.resize(480, 240);
    EXPECT_TRUE(ShowsColour(Qt::red));
    EXPECT_FALSE(SaveScreenshot(m_Frame.m_Window, QStringLiteral("ambrel_browser_page")).isEmpty());

    // A link: loaded and recorded.
    emit m_View->GetHtmlView()->anchorClicked(QUrl(QStringLiteral("second.htm")));
    ASSERT_TRUE(LoadedAndShown(2));
    EXPECT_EQ(m_Frame.m_AddressTexts.back(), Url("/second.htm"));
    EXPECT_EQ(m_Doc->title(), QStringLiteral("Second"));

    // The mouse's extra buttons go through the view's own history.
    PressExtraButton(Qt::BackButton);
    ASSERT_TRUE(LoadedAndShown(3));
    EXPECT_EQ(m_View->GetLocationUrl(), index);
    EXPECT_EQ(m_View->GetOwnHistoryIndex(), 0);
    PressExtraButton(Qt::ForwardButton);
    ASSERT_TRUE(LoadedAndShown(4));
    EXPECT_EQ(m_View->GetLocationUrl(), Url("/second.htm"));
    EXPECT_EQ(m_View->GetOwnHistory().size(), 2u);
}

TEST_F(BrowserView, LocalPicturesShowInLocalPagesOnly)
{
    QImage blue(16, 8, QImage::Format_RGB32);
    blue.fill(Qt::blue);
    ASSERT_TRUE(blue.save(QString::fromStdString((m_Folder / "blue.png").string())));
    const std::string picture = QUrl::fromLocalFile(QString::fromStdString((m_Folder / "blue.png").string())).toString().toStdString();
    const std::string page = "<html><body><img src=\"" + picture + "\"></body></html>";
    WriteFile(m_Folder / "local.htm", page);
    m_View->Navigate((m_Folder / "local.htm").string());
    ASSERT_TRUE(LoadedAndShown(1));
    EXPECT_TRUE(ShowsColour(Qt::blue));
    Serve("/remote.htm", page);
    m_View->Navigate(Url("/remote.htm"));
    ASSERT_TRUE(LoadedAndShown(2));
    EXPECT_FALSE(ShowsColour(Qt::blue));
}

TEST_F(BrowserView, ACustomPageLinkGoesToTheMainFrameUnrequested)
{
    Serve("/index.htm", kIndexPage);
    Serve("/pic.png", PictureBytes(Qt::red));
    m_View->Navigate(Url("/index.htm"));
    ASSERT_TRUE(LoadedAndShown(1));
    m_Web.ClearRequests();
    emit m_View->GetHtmlView()->anchorClicked(QUrl(QStringLiteral("/custom/page1.xml")));
    Settle();
    ASSERT_EQ(m_Frame.m_ToMain.size(), 1u);
    EXPECT_EQ(m_Frame.m_ToMain[0], (Posted{WM_NAVIGATE_CUSTOM_PAGE, 1, Url("/custom/page1.xml")}));
    EXPECT_EQ(m_Frame.m_Activations, 1);
    EXPECT_EQ(m_Web.RequestCount(), 0u);
    EXPECT_EQ(m_View->GetLocationUrl(), Url("/index.htm"));
}

// As a redirect's: a login it names is none the user gave.
TEST_F(BrowserView, ARedirectToACustomPageIsHandedOver)
{
    m_Web.SetAnswer("/go.htm", loggersim::WebAnswer::Redirect(302, "/Custom/Page2.XML/"));
    m_View->Navigate(Url("/go.htm"));
    ASSERT_TRUE(processEventsUntil([&] { return !m_Frame.m_ToMain.empty(); }, std::chrono::seconds(60)));
    EXPECT_EQ(m_Frame.m_ToMain[0], (Posted{WM_NAVIGATE_CUSTOM_PAGE, kNavigateRedirected, Url("/Custom/Page2.XML")}));
    EXPECT_EQ(Requested(), std::vector<std::string>{"/go.htm"});
    EXPECT_TRUE(m_Doc->GetHistory().empty());
}

TEST_F(BrowserView, CustomPagesIsShownFromItsSecondPage)
{
    Serve("/custom-pages2.htm", "<html><head><title>Custom pages</title></head><body>list</body></html>");
    const std::string first = Url("/custom-pages.htm");
    // As the main frame sends it: recorded.
    ASSERT_TRUE(PostBrowserNavigation(m_View->handle(), first, true));
    ASSERT_TRUE(LoadedAndShown(1));
    EXPECT_EQ(Requested(), std::vector<std::string>{"/custom-pages2.htm"});
    EXPECT_EQ(m_Doc->GetHistory(), std::vector<std::string>{first});
    EXPECT_EQ(m_Frame.m_AddressTexts.back(), first);
    EXPECT_EQ(m_Frame.m_AddressHistory.back(), first);
    EXPECT_EQ(m_View->GetLocationUrl(), Url("/custom-pages2.htm"));
}

TEST_F(BrowserView, StopEndsAStalledTransfer)
{
    const std::string body = "<html><body>" + std::string(4000, 'x') + "</body></html>";
    m_Web.SetAnswer("/slow.htm", loggersim::WebAnswer::Stall(loggersim::Bytes(body.begin(), body.end()), 100));
    m_View->Navigate(Url("/slow.htm"));
    // The request goes out from the view's own events.
    ASSERT_TRUE(processEventsUntil([&] { return m_Web.RequestCount() == 1; }, std::chrono::seconds(60)));
    Settle();
    EXPECT_TRUE(m_View->IsBusy());
    EXPECT_TRUE(m_View->OnCommand(CBrowserView::ID_VIEW_STOP));
    EXPECT_FALSE(m_View->IsBusy());
    ASSERT_TRUE(m_Web.WaitForIdle());  // the transfer's connection is closed
    Settle();
    EXPECT_TRUE(m_Frame.m_AddressTexts.empty());
    EXPECT_TRUE(m_Doc->GetHistory().empty());
}

TEST_F(BrowserView, AnAddressThatCannotBeLoadedGivesAShortPage)
{
    const std::string missing = (m_Folder / "none.htm").string();
    m_View->Navigate(missing);
    ASSERT_TRUE(LoadedAndShown(1));
    const QString text = m_View->GetHtmlView()->toPlainText();
    EXPECT_TRUE(text.contains(QStringLiteral("The page cannot be shown"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QString::fromStdString(missing)));

    // From the network: why, as the server or the reply says.
    m_Web.SetAnswer("/gone.htm", loggersim::WebAnswer::Status(404));
    m_Web.SetAnswer("/odd.htm", loggersim::WebAnswer::Raw(loggersim::Bytes{'S', 'S', 'H', '-', '2', '\r', '\n'}));
    const struct {
        std::string address;
        QString told;
    } rows[] = {
        {Url("/gone.htm"), QStringLiteral("The server answered with status 404.")},
        {Url("/odd.htm"), QStringLiteral("The server's reply is not HTTP/1.x.")},
        {"ftp://127.0.0.1:" + std::to_string(m_Web.Port()) + "/index.htm",
         QStringLiteral("Addresses of this kind (ftp:) cannot be opened here.")},
    };
    std::size_t shown = 1;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.address);
        m_View->Navigate(row.address);
        ASSERT_TRUE(LoadedAndShown(++shown));
        const QString told = m_View->GetHtmlView()->toPlainText();
        EXPECT_TRUE(told.contains(QStringLiteral("The page cannot be shown"))) << told.toStdString();
        EXPECT_TRUE(told.contains(row.told)) << told.toStdString();
    }
    EXPECT_EQ(Requested(), (std::vector<std::string>{"/gone.htm", "/odd.htm"})) << "nothing asked over ftp";
}

// Redirects are followed within http: a page's, each step passing the
// view's decision, and a picture's; a page sent on to an address of a kind
// the view does not fetch or in a loop is told, and a picture sent round a
// loop shows nothing, each after as many steps as the view follows (between
// http and https: BrowserTls_test.cpp).
TEST_F(BrowserView, RedirectsAreFollowedWithinHttp)
{
    Serve("/c.htm", "<html><head><title>C</title></head><body><img src=\"moved.png\"></body></html>");
    Serve("/pic.png", PictureBytes(Qt::red));
    m_Web.SetAnswer("/a.htm", loggersim::WebAnswer::Redirect(302, "/b.htm"));
    m_Web.SetAnswer("/b.htm", loggersim::WebAnswer::Redirect(301, Url("/c.htm")));
    m_Web.SetAnswer("/moved.png", loggersim::WebAnswer::Redirect(307, "pic.png"));
    m_View->Navigate(Url("/a.htm"));
    ASSERT_TRUE(LoadedAndShown(1));
    EXPECT_EQ(m_View->GetLocationUrl(), Url("/c.htm"));
    EXPECT_EQ(m_Frame.m_AddressTexts.back(), Url("/c.htm"));
    EXPECT_EQ(m_Doc->title(), QStringLiteral("C"));
    EXPECT_EQ(Picture(QStringLiteral("moved.png")).pixelColor(0, 0), QColor(Qt::red));
    EXPECT_EQ(Requested(), (std::vector<std::string>{"/a.htm", "/b.htm", "/c.htm", "/moved.png", "/pic.png"}));

    const std::string other = "ftp://127.0.0.1:" + std::to_string(m_Web.Port()) + "/c.htm";
    m_Web.SetAnswer("/other.htm", loggersim::WebAnswer::Redirect(302, other));
    m_View->Navigate(Url("/other.htm"));
    ASSERT_TRUE(LoadedAndShown(2));
    EXPECT_TRUE(m_View->GetHtmlView()->toPlainText().contains(
        QStringLiteral("The server sent this page on to %1, an address of a kind that cannot be opened here.")
            .arg(QString::fromStdString(other))))
        << m_View->GetHtmlView()->toPlainText().toStdString();

    m_Web.ClearRequests();
    m_Web.SetAnswer("/loop.htm", loggersim::WebAnswer::Redirect(302, "/loop.htm"));
    m_View->Navigate(Url("/loop.htm"));
    ASSERT_TRUE(LoadedAndShown(3));
    EXPECT_TRUE(m_View->GetHtmlView()->toPlainText().contains(QStringLiteral("Too many redirects.")));
    EXPECT_EQ(m_Web.RequestCount(), static_cast<std::size_t>(CBrowserView::kRedirectLimit) + 1);

    m_Web.ClearRequests();
    m_Web.SetAnswer("/loop.png", loggersim::WebAnswer::Redirect(302, "/loop.png"));
    Serve("/looping.htm", "<html><body><p>looping</p><img src=\"loop.png\"></body></html>");
    m_View->Navigate(Url("/looping.htm"));
    ASSERT_TRUE(LoadedAndShown(4));
    EXPECT_EQ(Picture(QStringLiteral("loop.png")).size(), QSize(1, 1));
    EXPECT_EQ(m_Web.RequestCount(), static_cast<std::size_t>(CBrowserView::kRedirectLimit) + 2);
}

// A page's pictures come six at a time, each on a connection of its own, as
// a browser asks a server; the others wait their turn, and all come.
TEST_F(BrowserView, APagesPicturesComeSixAtATime)
{
    constexpr int kPictures = 10;
    std::string page = "<html><body>";
    for (int i = 0; i < kPictures; ++i) {
        const std::string name = "/p" + std::to_string(i) + ".png";
        Serve(name, PictureBytes(Qt::red));
        m_Web.Hold(name);
        page += "<img src=\"" + name.substr(1) + "\">";
    }
    Serve("/pictures.htm", page + "</body></html>");
    m_View->Navigate(Url("/pictures.htm"));
    ASSERT_TRUE(processEventsUntil([&] { return m_Web.RequestCount() == 1 + CBrowserView::kPictureConnections; },
                                   std::chrono::seconds(60)));
    // Both sides idle: no other request is on its way.
    ASSERT_TRUE(m_Web.WaitForIdle());
    Settle();
    ASSERT_TRUE(m_Web.WaitForIdle());
    EXPECT_EQ(m_Web.RequestCount(), 1 + CBrowserView::kPictureConnections);
    EXPECT_EQ(m_Web.OpenConnections(), CBrowserView::kPictureConnections);
    EXPECT_TRUE(m_View->IsBusy());
    for (int i = 0; i < kPictures; ++i)
        m_Web.Release("/p" + std::to_string(i) + ".png");
    ASSERT_TRUE(LoadedAndShown(1));
    EXPECT_EQ(m_Web.RequestCount(), 1u + kPictures);
    for (int i = 0; i < kPictures; ++i)
        EXPECT_EQ(Picture(QStringLiteral("p%1.png").arg(i)).pixelColor(0, 0), QColor(Qt::red)) << i;
}

TEST_F(BrowserView, OpenShowsALocalFileChosenInTheDialog)
{
    const std::filesystem::path page = m_Folder / "local.htm";
    WriteFile(page, "<html><head><title>Local</title></head><body>on disk</body></html>");
    plat::ui::FileDialogRecorder dialogs;
    dialogs.scriptAnswer({QString::fromStdString(page.string())});
    EXPECT_TRUE(m_View->OnCommand(CBrowserView::ID_FILE_OPEN));
    ASSERT_EQ(dialogs.requests().size(), 1u);
    EXPECT_EQ(dialogs.requests()[0].filter,
              QStringLiteral("HTML Files (*.htm *.html);;Text Files (*.txt);;GIF Files (*.gif);;"
                             "JPEG Files (*.jpg *.jpeg);;AU Files (*.au);;AIFF Files (*.aif *.aiff);;"
                             "XBM Files (*.xbm);;All Files (*.*)"));
    ASSERT_TRUE(LoadedAndShown(1));
    EXPECT_EQ(m_View->GetLocationUrl(), page.string());
    EXPECT_EQ(m_Doc->title(), QStringLiteral("Local"));
}

TEST_F(BrowserView, PrintPreviewAndFiveTextSizes)
{
    WriteFile(m_Folder / "p.htm", "<html><body><p>Print me</p></body></html>");
    m_View->Navigate((m_Folder / "p.htm").string());
    ASSERT_TRUE(LoadedAndShown(1));
    plat::ui::PrintDialogRecorder printing;
    printing.scriptAnswer(false);
    EXPECT_TRUE(m_View->OnCommand(CBrowserView::ID_FILE_PRINT));
    EXPECT_EQ(printing.dialogCount(), 1);
    EXPECT_TRUE(m_View->OnCommand(CBrowserView::ID_FILE_PRINT_PREVIEW));
    EXPECT_EQ(printing.previewCount(), 1);

    EXPECT_EQ(m_View->GetTextSize(), 2);
    qreal last = 1e9;
    for (int id = CBrowserView::ID_FONT_LARGEST; id < CBrowserView::ID_FONT_LARGEST + 5; ++id) {
        EXPECT_TRUE(m_View->OnCommand(id));
        EXPECT_EQ(m_View->GetTextSize(), 4 - (id - CBrowserView::ID_FONT_LARGEST));
        const qreal size = m_View->GetHtmlView()->document()->defaultFont().pointSizeF();
        EXPECT_LT(size, last);
        last = size;
    }
}

TEST_F(BrowserView, PropertiesShowTitleAddressAndSize)
{
    const std::string page = "<html><head><title>Boiler house</title></head><body>b</body></html>";
    Serve("/index.htm", page);
    m_View->Navigate(Url("/index.htm"));
    ASSERT_TRUE(LoadedAndShown(1));
    int shown = 0;
    m_View->SetDialogRunner([&](QDialog& box) {
        ++shown;
        EXPECT_EQ(box.findChild<QLabel*>(QStringLiteral("Title"))->text(), QStringLiteral("Boiler house"));
        EXPECT_EQ(box.findChild<QLabel*>(QStringLiteral("Address"))->text().toStdString(), Url("/index.htm"));
        EXPECT_EQ(box.findChild<QLabel*>(QStringLiteral("Size"))->text(),
                  QStringLiteral("%1 bytes").arg(page.size()));
        box.show();
        EXPECT_FALSE(SaveScreenshot(box, QStringLiteral("ambrel_browser_properties")).isEmpty());
    });
    EXPECT_TRUE(m_View->OnCommand(CBrowserView::ID_PAGE_PROPERTIES));
    EXPECT_EQ(shown, 1);
}

TEST_F(BrowserView, RefreshLogsAndLoadsAgainSearchNeedsItsSetting)
{
    Serve("/index.htm", "<html><body>i</body></html>");
    m_View->Navigate(Url("/index.htm"));
    ASSERT_TRUE(LoadedAndShown(1));
    m_Web.ClearRequests();
    EXPECT_TRUE(m_View->OnCommand(CBrowserView::ID_VIEW_REFRESH));
    ASSERT_TRUE(LoadedAndShown(2));
    EXPECT_EQ(Requested(), std::vector<std::string>{"/index.htm"});
    EXPECT_EQ(m_Log.back(), "*************Refresh*********************");
    EXPECT_EQ(m_Doc->GetHistory().size(), 1u);

    // No search page set: nothing.
    EXPECT_TRUE(m_View->OnCommand(CBrowserView::ID_GO_SEARCH_THE_WEB));
    EXPECT_EQ(m_View->GetLocationUrl(), Url("/index.htm"));
    Serve("/search.htm", "<html><body>s</body></html>");
    QSettings settings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Brackwen Applications"),
                       QStringLiteral("Ambrel"));
    settings.setValue(QStringLiteral("Settings/SearchPage"), QString::fromStdString(Url("/search.htm")));
    settings.sync();
    EXPECT_TRUE(m_View->OnCommand(CBrowserView::ID_GO_SEARCH_THE_WEB));
    ASSERT_TRUE(LoadedAndShown(3));
    EXPECT_EQ(m_View->GetLocationUrl(), Url("/search.htm"));
}

TEST_F(BrowserView, AddToFavoritesStartsFromTheTitle)
{
    Serve("/index.htm", "<html><head><title>Boiler house</title></head><body>b</body></html>");
    m_View->Navigate(Url("/index.htm"));
    ASSERT_TRUE(LoadedAndShown(1));
    plat::ui::FileDialogRecorder dialogs;
    const std::filesystem::path shortcut = m_Folder / "work" / "Favorites" / "Boiler house.url";
    dialogs.scriptAnswer({QString::fromStdString(shortcut.string())});
    EXPECT_TRUE(m_View->OnCommand(CBrowserView::ID_ADD_TO_FAVORITES));
    ASSERT_EQ(dialogs.requests().size(), 1u);
    EXPECT_EQ(dialogs.requests()[0].selected, QStringLiteral("Boiler house.url"));
    EXPECT_NE(ReadWholeFile(shortcut).find("URL=" + Url("/index.htm")), std::string::npos);
    Settle();
    ASSERT_FALSE(m_Frame.m_ToMain.empty());
    EXPECT_EQ(m_Frame.m_ToMain.back().message, WM_REBUILD_FAVORITES);
}

// Add to Favorites on the short page of a page not shown, whose title is
// its address, and on a picture shown alone, which has none: the name
// proposed is the address's host and the last part of its path, one a file
// can take, and taken as proposed (Return) the favourite is written there.
TEST_F(BrowserView, AddToFavoritesOfAShortPageOrAPictureProposesANameAFileCanTake)
{
    m_Web.SetAnswer("/third.htm", loggersim::WebAnswer::Status(404));
    Serve("/pics/boiler.png", PictureBytes(QColor(200, 40, 40)));
    const struct {
        const char* how;
        std::string path;
        QString proposed;
    } rows[] = {
        {"a page not shown", "/third.htm", QStringLiteral("127.0.0.1 - third.htm.url")},
        {"a picture alone", "/pics/boiler.png", QStringLiteral("127.0.0.1 - boiler.png.url")},
    };
    std::size_t shown = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.how);
        m_View->Navigate(Url(row.path));
        ASSERT_TRUE(LoadedAndShown(++shown));
        EXPECT_EQ(m_View->GetLocationUrl(), Url(row.path));
        plat::ui::FileDialogRecorder dialogs;
        // Shown once, then taken as proposed.
        EXPECT_TRUE(m_View->OnCommand(CBrowserView::ID_ADD_TO_FAVORITES));
        ASSERT_EQ(dialogs.requests().size(), 1u);
        const plat::ui::FileDialogRequest asked = dialogs.requests()[0];
        EXPECT_EQ(asked.selected.toStdString(), row.proposed.toStdString());
        dialogs.scriptAnswer({asked.folder + u'/' + asked.selected});
        EXPECT_TRUE(m_View->OnCommand(CBrowserView::ID_ADD_TO_FAVORITES));
        EXPECT_TRUE(m_Boxes.boxes().empty()) << m_Boxes.boxes()[0].text.toStdString();
        EXPECT_EQ(ReadWholeFile(std::filesystem::path(asked.folder.toStdString()) / row.proposed.toStdString()),
                  "[InternetShortcut]\r\nURL=" + Url(row.path) + "\r\n");
    }
}

// A logger's page listing its custom pages: however long the list, the
// view's document holds no list of more than a piece (each item joining a
// list costs the whole list), and it shows one list, its items evenly
// spaced and an ordered list's numbers running on across the pieces.
TEST_F(BrowserView, ALongListOfPagesShowsAsOneListOfPiecesAtMost)
{
    std::string page = "<html><head><title>Custom pages</title></head><body><h1>Custom pages</h1><ul>";
    for (int i = 1; i <= 250; ++i)
        page += "<li><a href=\"/custom/page" + std::to_string(i) + ".xml\">Page " + std::to_string(i) + "</a></li>\n";
    page += "</ul><ol>";
    for (int i = 1; i <= 250; ++i)
        page += "<li>Step " + std::to_string(i) + "</li>\n";
    page += "</ol></body></html>";
    Serve("/custom-pages2.htm", page);
    m_View->Navigate(Url("/custom-pages2.htm"));
    ASSERT_TRUE(LoadedAndShown(1));

    QTextDocument* shown = m_View->GetHtmlView()->document();
    std::map<QTextList*, int> lists;
    std::vector<QTextBlock> pages, steps;
    for (QTextBlock block = shown->begin(); block.isValid(); block = block.next()) {
        if (!block.textList())
            continue;
        ++lists[block.textList()];
        (block.text().startsWith(QStringLiteral("Page")) ? pages : steps).push_back(block);
    }
    ASSERT_EQ(pages.size(), 250u);
    ASSERT_EQ(steps.size(), 250u);
    for (const auto& [list, items] : lists)
        EXPECT_LE(items, static_cast<int>(kHtmlListPiece));
    EXPECT_EQ(pages[149].text(), QStringLiteral("Page 150"));
    EXPECT_EQ(steps[0].text(), QStringLiteral("1. Step 1"));
    EXPECT_EQ(steps[149].text(), QStringLiteral("150. Step 150"));
    // Evenly spaced across the pieces: no gap where one ends.
    QAbstractTextDocumentLayout* layout = shown->documentLayout();
    const auto top = [&](const QTextBlock& block) { return layout->blockBoundingRect(block).top(); };
    for (const std::vector<QTextBlock>* items : {&pages, &steps})
        for (std::size_t i : {99u, 100u, 199u, 200u})
            EXPECT_DOUBLE_EQ(top((*items)[i + 1]) - top((*items)[i]), top((*items)[11]) - top((*items)[10])) << i;

    m_Frame.m_Window.resize(480, 300);
    m_View->GetHtmlView()->scrollToAnchor(QString());
    m_View->GetHtmlView()->verticalScrollBar()->setValue(static_cast<int>(top(steps[95])));
    EXPECT_FALSE(SaveScreenshot(m_Frame.m_Window, QStringLiteral("ambrel_browser_long_list")).isEmpty());
}

// A long ordered list that starts elsewhere than 1 is numbered from there,
// down when reversed, across its pieces.
TEST_F(BrowserView, ALongListNumbersFromItsStart)
{
    std::string page = "<html><body><ol start=5>";
    for (int i = 1; i <= 150; ++i)
        page += "<li>Step " + std::to_string(i) + "</li>\n";
    page += "</ol><ol reversed>";
    for (int i = 1; i <= 150; ++i)
        page += "<li>Stage " + std::to_string(i) + "</li>\n";
    page += "</ol></body></html>";
    Serve("/steps.htm", page);
    m_View->Navigate(Url("/steps.htm"));
    ASSERT_TRUE(LoadedAndShown(1));

    std::vector<QString> items;
    for (QTextBlock block = m_View->GetHtmlView()->document()->begin(); block.isValid(); block = block.next())
        if (block.textList())
            items.push_back(block.text());
    ASSERT_EQ(items.size(), 300u);
    EXPECT_EQ(items[0], QStringLiteral("5. Step 1"));
    EXPECT_EQ(items[100], QStringLiteral("105. Step 101"));
    EXPECT_EQ(items[150], QStringLiteral("150. Stage 1"));
    EXPECT_EQ(items[299], QStringLiteral("1. Stage 150"));

    m_Frame.m_Window.resize(480, 300);
    QAbstractTextDocumentLayout* layout = m_View->GetHtmlView()->document()->documentLayout();
    QTextBlock block = m_View->GetHtmlView()->document()->begin();
    while (block.isValid() && block.text() != QStringLiteral("101. Step 97"))
        block = block.next();
    ASSERT_TRUE(block.isValid());
    m_View->GetHtmlView()->verticalScrollBar()->setValue(static_cast<int>(layout->blockBoundingRect(block).top()));
    EXPECT_FALSE(SaveScreenshot(m_Frame.m_Window, QStringLiteral("ambrel_browser_list_from_its_start")).isEmpty());
}

class BrowserWithoutLibrary : public BrowserView {
protected:
    BrowserWithoutLibrary() : BrowserView("libNoSuchControls.so") {}
};

TEST_F(BrowserWithoutLibrary, TheLibraryBoxComesOncePerRun)
{
    ASSERT_EQ(m_Boxes.boxes().size(), 1u);
    EXPECT_EQ(m_Boxes.boxes()[0].title, QStringLiteral("Problem Initializing Control Library"));
    EXPECT_EQ(m_Boxes.boxes()[0].text,
              QStringLiteral("WARNING: An error was encountered while initializing the control library\n\n"
                             "Ensure the latest version of libTSControls.so is installed.\n\nErrorCode : %1")
                  .arg(m_Doc->GetControlLibrary().GetStatus()));
    EXPECT_EQ(m_Boxes.boxes()[0].icon, plat::ui::Icon::Warning);
    m_View->onInitialUpdate();
    CBrowserView second;
    m_Doc->attachView(&second);
    second.onInitialUpdate();
    EXPECT_EQ(m_Boxes.boxes().size(), 1u);
    m_Doc->detachView(&second);
}

}  // namespace
