// Typing into the address bar as a user does, key by key: Enter goes to
// what was typed, and the history offers its matches in a list below the
// bar without writing them into it; a page that arrives meanwhile leaves
// the text typed alone, and a navigation the user asks for does not.

#include "FrameFixture.h"

#include "AviAnimWnd.h"
#include "BrowserView.h"
#include "Screenshot.h"

#include "plat/ui/FileDialog.h"

#include "Comweave.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QAction>
#include <QCompleter>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

#include <algorithm>
#include <functional>

using namespace frametest;

namespace {

class AddressEntry : public FrameFixture {
protected:
    // The history of an earlier run, newest first.
    void StoreHistory(const std::vector<std::string>& addresses)
    {
        std::filesystem::create_directories(m_Folder / "registry" / "Brackwen Applications");
        std::ofstream out(m_Folder / "registry" / "Brackwen Applications" / "Ambrel.conf");
        out << "[Settings]\n";
        for (std::size_t i = 0; i < addresses.size(); ++i)
            out << "AddressCombo" << i << "=" << addresses[i] << "\n";
    }
    QLineEdit& Edit() { return *Frame().GetAddressBar().lineEdit(); }
    // The bar takes the keys, as after a click into it.
    void FocusBar()
    {
        Frame().show();
        // The list of matches of an earlier typing, or the bar's own list,
        // may have kept the activation, which the offscreen platform hands
        // back to no window; the frame's window counts as active meanwhile.
        Frame().activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&Frame(), 60000));  // the limit only guards against a hang
        EXPECT_TRUE(processEventsUntil([&] { return QApplication::activeWindow() == &Frame(); }, ambreltest::kGuard));
        Frame().GetAddressBar().setFocus();
    }
    // Clears the bar and types text into it, key by key.
    void Type(const std::string& text)
    {
        FocusBar();
        Edit().selectAll();
        QTest::keyClick(&Edit(), Qt::Key_Delete);
        QTest::keyClicks(&Edit(), QString::fromStdString(text));
        Settle();
    }
    std::string Site() const { return "http://127.0.0.1:" + std::to_string(m_Web.Port()); }
};

TEST_F(AddressEntry, EnterGoesToWhatWasTypedWhileTheHistoryIsOfferedInAList)
{
    ServeFile("/index.htm", "<html><body><h1>Logger</h1></body></html>");
    ServeFile("/custom/boiler.xml", PageBytes(2));
    StoreHistory({Site() + "/custom/boiler.xml"});
    Start();
    Frame().resize(800, 400);

    const std::string typed = Site() + "/";
    Type(typed);
    // The bar holds exactly the keys pressed; the match waits in a list below it.
    EXPECT_EQ(Edit().text().toStdString(), typed);
    EXPECT_FALSE(Edit().hasSelectedText());
    QCompleter* completer = Frame().GetAddressBar().completer();
    ASSERT_NE(completer, nullptr);
    EXPECT_EQ(completer->completionMode(), QCompleter::PopupCompletion);
    ASSERT_TRUE(completer->popup()->isVisible());
    ASSERT_EQ(completer->completionCount(), 1);
    EXPECT_EQ(completer->currentCompletion().toStdString(), Site() + "/custom/boiler.xml");
    EXPECT_FALSE(SaveScreenshot(Frame(), QStringLiteral("ambrel_address_typed")).isEmpty());
    EXPECT_FALSE(SaveScreenshot(*completer->popup(), QStringLiteral("ambrel_address_history_list")).isEmpty());

    m_Web.ClearRequests();
    QTest::keyClick(completer->popup(), Qt::Key_Return);
    Settle();
    EXPECT_EQ(Frame().GetCurrentUrl(), typed);
    EXPECT_EQ(Frame().GetViewState(), 2);
    ASSERT_TRUE(StepUntil([&] { return !RequestedPaths().empty(); }));
    const auto paths = RequestedPaths();
    EXPECT_EQ(std::count(paths.begin(), paths.end(), "/custom/boiler.xml"), 0);
    EXPECT_EQ(Edit().text().toStdString(), typed);
    EXPECT_EQ(Frame().GetAddressBar().itemText(0).toStdString(), typed);
}

// Choosing the offered entry with the arrow key and Enter goes there, once.
TEST_F(AddressEntry, AnEntryChosenFromTheListIsOpenedOnce)
{
    ServeFile("/custom/boiler.xml", PageBytes(2));
    StoreHistory({Site() + "/custom/boiler.xml"});
    Start();
    Type(Site() + "/cu");
    QCompleter* completer = Frame().GetAddressBar().completer();
    ASSERT_TRUE(completer->popup()->isVisible());
    // The frame opens an address on either signal: one of them, once.
    QSignalSpy chosen(&Frame().GetAddressBar(), &QComboBox::activated);
    QSignalSpy entered(&Edit(), &QLineEdit::returnPressed);
    QTest::keyClick(completer->popup(), Qt::Key_Down);
    QTest::keyClick(completer->popup(), Qt::Key_Return);
    Settle();
    EXPECT_EQ(chosen.count() + entered.count(), 1);
    EXPECT_EQ(Frame().GetCurrentUrl(), Site() + "/custom/boiler.xml");
    ASSERT_TRUE(StepUntil([&] { return PageControls() == 2; }));
}

// An entry of the history opens on Enter or on a pick from the bar's open
// list, and once; nothing else opens one. Up, Down, PageUp and PageDown in
// the closed bar open the list, which Escape puts away; the wheel over the
// bar steps through nothing; an address of the history typed whole opens
// nothing as the bar loses the focus (to the page, or to another window).
// Opened unasked, a page would switch the link and the stream to another
// logger; opened twice, the second would stop the first's read of its web
// server's settings, and the link would go to the default TCP port instead
// of the one the settings name.
TEST_F(AddressEntry, AnEntryOfTheHistoryOpensOnlyOnEnterOrAPickFromTheOpenListAndOnce)
{
    ServeFile("/custom/boiler.xml", PageBytes(2));
    ServeFile("/custom/supply.xml", PageBytes(3));
    ServeFile("/custom/pump.xml", PageBytes(4));
    loggersim::WebServer other{m_Peer};
    ASSERT_TRUE(other.Listen());
    AlsoSettle(m_Peer, other);
    const std::string otherSite = "http://127.0.0.1:" + std::to_string(other.Port());
    const std::string otherPage = otherSite + "/custom/boiler.xml";
    const std::string supply = Site() + "/custom/supply.xml";
    // The page on show sits between two of the other logger's pages in the
    // history, so that a step either way reaches one.
    StoreHistory({otherSite + "/custom/pump.xml", supply, otherPage});
    Start();
    QWidget away;
    away.resize(300, 200);
    CAddressCombo& bar = Frame().GetAddressBar();
    QAbstractItemView* list = bar.view();
    const auto linkPort = [] {
        char host[256] = {};
        std::uint16_t port = 0;
        CxGetNetworkServer(host, sizeof host, &port);
        return port;
    };
    const auto key = [](Qt::Key pressed) {
        return [pressed] {
            ASSERT_NE(QApplication::focusWidget(), nullptr);
            QTest::keyClick(QApplication::focusWidget(), pressed);
        };
    };
    const auto wheel = [&](int angle) {
        return [&bar, angle] {
            const QPointF at(bar.width() / 2.0, bar.height() / 2.0);
            QWheelEvent turned(at, bar.mapToGlobal(at), QPoint(), QPoint(0, angle), Qt::NoButton, Qt::NoModifier,
                               Qt::NoScrollPhase, false);
            QApplication::sendEvent(&bar, &turned);
        };
    };
    // An entry picked from the open list with the keys, as a user picks it.
    const auto pick = [&](const std::string& address) {
        const int entry = bar.findText(QString::fromStdString(address));
        ASSERT_GE(entry, 0) << address;
        for (int row = list->currentIndex().row(); row < entry; ++row)
            QTest::keyClick(list, Qt::Key_Down);
        for (int row = list->currentIndex().row(); row > entry; --row)
            QTest::keyClick(list, Qt::Key_Up);
        ASSERT_EQ(list->currentIndex().row(), entry);
        QTest::keyClick(list, Qt::Key_Return);
    };
    const struct {
        const char* how;
        bool typed;  // the other logger's page typed whole first, its list of matches put away
        std::function<void()> act;
        bool listShown;  // the bar's own list shows after the act
        bool opens;      // the other logger's page opens
    } rows[] = {
        {"Up", false, key(Qt::Key_Up), true, false},
        {"Down", false, key(Qt::Key_Down), true, false},
        {"PageUp", false, key(Qt::Key_PageUp), true, false},
        {"PageDown", false, key(Qt::Key_PageDown), true, false},
        {"Down with an address typed", true, key(Qt::Key_Down), true, false},
        {"the wheel turned up", false, wheel(120), false, false},
        {"the wheel turned down", false, wheel(-120), false, false},
        {"the focus moved to the page", true, [&] { Doc().GetPageView()->setFocus(Qt::TabFocusReason); }, false,
         false},
        {"another window activated", true,
         [&] {
             away.show();
             away.activateWindow();
             EXPECT_TRUE(QTest::qWaitForWindowActive(&away, 60000));  // the limit only guards against a hang
         },
         false, false},
        {"a pick from the open list", false,
         [&] {
             key(Qt::Key_Down)();
             ASSERT_TRUE(list->isVisible());
             pick(otherPage);
         },
         false, true},
        {"Enter", true, key(Qt::Key_Return), false, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.how);
        // The page on show picked from the list: the history keeps its order.
        if (Frame().GetCurrentUrl() != supply) {
            FocusBar();
            key(Qt::Key_F4)();
            ASSERT_TRUE(list->isVisible());
            pick(supply);
            Settle();
        }
        ASSERT_TRUE(StepUntil([&] { return PageControls() == 3 && !Comms().IsBusy(); }));
        ASSERT_EQ(Frame().GetCurrentUrl(), supply);
        ASSERT_EQ(linkPort(), m_Peer.TcpPort());
        other.ClearRequests();
        if (row.typed) {
            Type(otherPage);
            // The list of matches put away: what was typed is the address.
            QAbstractItemView* matches = bar.completer()->popup();
            ASSERT_TRUE(matches->isVisible());
            QTest::keyClick(matches, Qt::Key_Escape);
            ASSERT_FALSE(matches->isVisible());
            ASSERT_EQ(Edit().text().toStdString(), otherPage);
        } else {
            FocusBar();
        }
        QSignalSpy chosen(&bar, &QComboBox::activated);
        QSignalSpy entered(&Edit(), &QLineEdit::returnPressed);
        ASSERT_NO_FATAL_FAILURE(row.act());
        Settle();
        if (!row.opens) {
            EXPECT_EQ(list->isVisible(), row.listShown);
            if (list->isVisible())
                QTest::keyClick(list, Qt::Key_Escape);
            Settle();
            ASSERT_TRUE(StepUntil([&] { return !Comms().IsBusy(); }));
            EXPECT_FALSE(list->isVisible());
            EXPECT_EQ(chosen.count(), 0);
            EXPECT_EQ(Frame().GetCurrentUrl(), supply) << "opened unasked";
            EXPECT_EQ(other.RequestCount(), 0u);
            away.hide();
            continue;
        }
        ASSERT_TRUE(StepUntil([&] { return PageControls() == 2 && !Comms().IsBusy(); }));
        EXPECT_EQ(chosen.count() + entered.count(), 1);
        EXPECT_EQ(Frame().GetCurrentUrl(), otherPage);
        EXPECT_EQ(linkPort(), m_Peer.TcpPort()) << "the port the settings name";
        const auto asked = other.Requests();
        ASSERT_FALSE(asked.empty());
        EXPECT_EQ(asked.front().path, "/settings.cgi");
        EXPECT_EQ(std::count_if(asked.begin(), asked.end(), [](const auto& r) { return r.path == "/settings.cgi"; }), 1);
    }
}

// A page asked for earlier arrives while the user types another address,
// a logger's page or a web page: the bar keeps what is being typed, and
// Enter opens that, not the page that came. Once entered, the bar follows
// the pages again.
TEST_F(AddressEntry, APageThatArrivesLeavesTheAddressBeingTypedAlone)
{
    ServeFile("/custom/boiler.xml", PageBytes(2));
    ServeFile("/custom/supply.xml", PageBytes(3));
    ServeFile("/custom/pump.xml", PageBytes(4));
    ServeFile("/status.htm", "<html><head><title>Status</title></head><body><h1>Status</h1></body></html>");
    Start();
    const struct {
        const char* arriving;
        bool webPage;
        const char* typed;
        int typedControls;
        bool listShown;  // the history offers a match of what is typed
    } rows[] = {
        {"/custom/boiler.xml", false, "/custom/SUPPLY.xml", 3, true},
        {"/custom/boiler.xml", false, "/custom/pump.xml", 4, false},
        {"/status.htm", true, "/custom/SUPPLY.xml", 3, true},
    };
    // A logger's page comes with the comms window's ticks, a web page as the
    // browser view's Qt Network brings it.
    const auto waitFor = [&](bool webPage, const std::function<bool()>& done) {
        return webPage ? processEventsUntil(done, ambreltest::kGuard) : StepUntil(done);
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.arriving) + " while typing " + row.typed);
        // Another page on show first.
        TypeAddress(Site() + "/custom/supply.xml");
        ASSERT_TRUE(StepUntil([&] { return PageControls() == 3; }));
        m_Web.Hold(row.arriving);
        m_Web.ClearRequests();
        TypeAddress(Site() + row.arriving);
        ASSERT_TRUE(waitFor(row.webPage, [&] { return m_Web.RequestCount() == 1; }));

        const std::string typed = Site() + row.typed;
        Type(typed);
        EXPECT_EQ(Frame().GetAddressBar().completer()->popup()->isVisible(), row.listShown);
        m_Web.Release(row.arriving);
        ASSERT_TRUE(waitFor(row.webPage, [&] {
            return row.webPage ? Frame().GetBrowserView()->GetLocationName() == QStringLiteral("Status") &&
                                     !Frame().GetBrowserView()->IsBusy()
                               : PageControls() == 2;
        }));
        EXPECT_EQ(Edit().text().toStdString(), typed) << "the page that came took the bar";

        QTest::keyClick(&Edit(), Qt::Key_Return);
        Settle();
        EXPECT_EQ(Frame().GetCurrentUrl(), typed);
        ASSERT_TRUE(StepUntil([&] { return PageControls() == row.typedControls; }));
        EXPECT_EQ(Edit().text().toStdString(), typed);
        EXPECT_EQ(RequestedPaths().back(), row.typed) << "the page typed is asked for";
    }
}

// The same with the focus as a window manager moves it: the frame is the
// active window and the bar holds the focus while the user types. The page
// that arrives neither replaces the text nor takes the focus, whether the
// user stays in the frame or goes to another window meanwhile, as Alt+Tab
// does (the window manager activates another top-level window) and comes
// back: the keys pressed next still reach the bar, and Return opens what was
// typed.
TEST_F(AddressEntry, APageThatArrivesLeavesTheFocusInTheAddressBeingTyped)
{
    ServeFile("/custom/boiler.xml", PageBytes(2));
    ServeFile("/custom/supply.xml", PageBytes(3));
    ServeFile("/custom/pump.xml", PageBytes(4));
    ServeFile("/custom/tank.xml", PageBytes(5));
    ServeFile("/custom/valve.xml", PageBytes(6));
    ServeFile("/custom/fan.xml", PageBytes(7));
    ServeFile("/status.htm", "<html><head><title>Status</title></head><body><h1>Status</h1></body></html>");
    Start();
    QWidget other;
    other.setWindowTitle(QStringLiteral("Another program"));
    other.resize(300, 200);
    const struct {
        const char* arriving;
        bool webPage;
        const char* typed;  // before the page comes, then after
        const char* more;
        int typedControls;
        bool away;  // in another window while the page comes
    } rows[] = {
        {"/custom/boiler.xml", false, "/custom/pu", "mp.xml", 4, false},
        {"/status.htm", true, "/custom/ta", "nk.xml", 5, false},
        {"/custom/boiler.xml", false, "/custom/va", "lve.xml", 6, true},
        {"/status.htm", true, "/custom/fa", "n.xml", 7, true},
    };
    const auto waitFor = [&](bool webPage, const std::function<bool()>& done) {
        return webPage ? processEventsUntil(done, ambreltest::kGuard) : StepUntil(done);
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.arriving) + (row.away ? " while in another window" : " while in the frame"));
        TypeAddress(Site() + "/custom/supply.xml");
        ASSERT_TRUE(StepUntil([&] { return PageControls() == 3; }));
        m_Web.Hold(row.arriving);
        m_Web.ClearRequests();
        TypeAddress(Site() + row.arriving);
        ASSERT_TRUE(waitFor(row.webPage, [&] { return m_Web.RequestCount() == 1; }));

        // No address of the history starts so: no list of matches shows.
        Type(Site() + row.typed);
        ASSERT_FALSE(Frame().GetAddressBar().completer()->popup()->isVisible());
        Frame().activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&Frame(), 60000));  // the limit only guards against a hang
        ASSERT_EQ(QApplication::focusWidget(), &Frame().GetAddressBar());
        if (row.away) {
            other.show();
            other.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&other, 60000));  // the limit only guards against a hang
            ASSERT_NE(QApplication::focusWidget(), &Frame().GetAddressBar());
        }
        m_Web.Release(row.arriving);
        ASSERT_TRUE(waitFor(row.webPage, [&] {
            return row.webPage ? Frame().GetBrowserView()->GetLocationName() == QStringLiteral("Status") &&
                                     !Frame().GetBrowserView()->IsBusy()
                               : PageControls() == 2;
        }));
        EXPECT_EQ(Edit().text().toStdString(), Site() + row.typed) << "the page that came took the bar";
        if (row.away) {
            Frame().activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&Frame(), 60000));  // the limit only guards against a hang
        }
        EXPECT_EQ(QApplication::focusWidget(), &Frame().GetAddressBar()) << "the page that came took the focus";
        EXPECT_EQ(Edit().text().toStdString(), Site() + row.typed);

        // The keyboard types into the widget with the focus.
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        QTest::keyClicks(QApplication::focusWidget(), QString::fromLatin1(row.more));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        Settle();
        const std::string typed = Site() + row.typed + row.more;
        EXPECT_EQ(Frame().GetCurrentUrl(), typed);
        ASSERT_TRUE(StepUntil([&] { return PageControls() == row.typedControls; }));
        EXPECT_EQ(Edit().text().toStdString(), typed);
        EXPECT_EQ(RequestedPaths().back(), std::string(row.typed) + row.more) << "the page typed is asked for";
        other.hide();
    }
}

// A navigation the user asks for while the bar holds text they changed,
// the focus still there (a toolbar button or its key, a favourite, the page
// view's Stop bringing the page shown before back, File Open): what was
// typed gives way, and the bar shows the address of the page that comes.
// Enter and Refresh then open that page, never the text given up.
TEST_F(AddressEntry, ANavigationAskedForShowsItsAddressOverWhatWasTyped)
{
    ServeFile("/custom/page1.xml", PageBytes(2));
    ServeFile("/custom/page2.xml", PageBytes(3));
    ServeFile("/custom/typed.xml", PageBytes(4));
    ServeFile("/status.htm", "<html><head><title>Status</title></head><body><h1>Status</h1></body></html>");
    const std::string slow = PageBytes(5);
    m_Web.SetAnswer("/custom/slow.xml", loggersim::WebAnswer::Stall(loggersim::Bytes(slow.begin(), slow.end()), 10));
    const std::filesystem::path file = m_Folder / "pages" / "local.xml";
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << PageBytes(5);
    plat::ui::FileDialogRecorder files;
    std::filesystem::create_directories(Work() / "Favorites");
    std::ofstream(Work() / "Favorites" / "page1.url") << "[InternetShortcut]\nURL=" << PageUrl("page1.xml") << "\n";
    Start();
    const std::string page1 = PageUrl("page1.xml");
    const std::string page2 = PageUrl("page2.xml");
    const std::string status = Site() + "/status.htm";
    const auto command = [&](int id) {
        return [this, id] {
            Frame().updateCommandStates();
            QAction* action = Frame().GetCommandAction(id);
            ASSERT_TRUE(action->isEnabled()) << id;
            action->trigger();
        };
    };
    const auto pageShown = [&](int controls) {
        return [this, controls] {
            return StepUntil([&] {
                return Frame().GetViewState() == 1 && PageControls() == controls && !Frame().GetGlobe()->IsPlaying();
            });
        };
    };
    const auto webPageShown = [&] {
        return processEventsUntil([&] { return Frame().GetViewState() == 2 && !Frame().GetBrowserView()->IsBusy(); },
                                  ambreltest::kGuard);
    };
    const struct {
        const char* navigation;
        std::vector<std::string> before;  // the addresses entered first
        std::function<void()> ask;
        std::function<bool()> shown;
        std::function<std::string()> address;  // of the page shown then
    } rows[] = {
        {"Back", {page1, page2}, command(CMainFrame::ID_GO_BACK), pageShown(2), [&] { return page1; }},
        {"Forward", {page1, page2, "back"}, command(CMainFrame::ID_GO_FORWARD), pageShown(3), [&] { return page2; }},
        {"a favourite",
         {page2},
         [&] {
             const QList<QAction*> items = Frame().GetFavoritesMenu()->actions();
             ASSERT_EQ(items.size(), 4) << "the favourite is not in the menu";
             items[3]->trigger();
         },
         pageShown(2), [&] { return page1; }},
        {"Refresh of a page", {page2}, command(CMainFrame::ID_VIEW_REFRESH), pageShown(3), [&] { return page2; }},
        {"Refresh of a web page", {status}, command(CMainFrame::ID_VIEW_REFRESH), webPageShown,
         [&] { return status; }},
        {"Home", {page2}, command(CMainFrame::ID_GO_START_PAGE), webPageShown,
         [&] { return Frame().GetBrowserView()->GetLocationUrl(); }},
        {"Stop", {page2, PageUrl("slow.xml")}, command(CMainFrame::ID_VIEW_STOP), pageShown(3),
         [&] { return page2; }},
        {"File Open",
         {page2},
         [&] {
             files.scriptAnswer({QString::fromStdString(file.string())});
             command(CMainFrame::ID_FILE_OPEN)();
         },
         pageShown(5), [&] { return file.string(); }},
    };
    const std::string typed = PageUrl("typed.xml");
    for (const auto& row : rows) {
        SCOPED_TRACE(row.navigation);
        for (const std::string& address : row.before) {
            if (address == "back") {
                Frame().OnCommand(CMainFrame::ID_GO_BACK);
                ASSERT_TRUE(pageShown(2)());
                continue;
            }
            TypeAddress(address);
            if (address == PageUrl("slow.xml"))
                ASSERT_TRUE(StepUntil([&] { return Comms().GetDownloadedBytes() > 0; }));
            else
                ASSERT_TRUE(address == status ? webPageShown() : pageShown(address == page1 ? 2 : 3)());
        }
        Type(typed);
        ASSERT_TRUE(Edit().isModified());
        ASSERT_TRUE(Edit().hasFocus());
        ASSERT_NO_FATAL_FAILURE(row.ask());
        ASSERT_TRUE(row.shown());
        EXPECT_EQ(Edit().text().toStdString(), row.address()) << "what was typed stayed";

        // Enter, then Refresh, open the page shown.
        m_Web.ClearRequests();
        QTest::keyClick(&Edit(), Qt::Key_Return);
        Settle();
        EXPECT_EQ(Frame().GetCurrentUrl(), row.address());
        ASSERT_TRUE(row.shown());
        ASSERT_NO_FATAL_FAILURE(command(CMainFrame::ID_VIEW_REFRESH)());
        ASSERT_TRUE(row.shown());
        EXPECT_EQ(Frame().GetCurrentUrl(), row.address());
        const auto paths = RequestedPaths();
        EXPECT_EQ(std::count(paths.begin(), paths.end(), "/custom/typed.xml"), 0);
        EXPECT_TRUE(m_Boxes.boxes().empty());
    }
}

}  // namespace
