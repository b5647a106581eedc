// The main frame: workspaces, the menu bar put together from the features'
// commands, notices, status panes and progress animation on the manual
// clock, time-outs, the USB presence check, probe values, and the keep-alive
// against the logger peer.

#include "ActiveView.h"
#include "DravexIconColours.h"
#include "AppTestSupport.h"

#include "LaunchDoc.h"
#include "LaunchView.h"
#include "LoggerDirectory.h"
#include "MainWindowHandle.h"
#include "NetDoc.h"
#include "NetView.h"
#include "OwnerDrawStatusBar.h"
#include "PeerConnection.h"
#include "ProbeDataStore.h"
#include "Screenshot.h"
#include "ShellMessages.h"
#include "StatusBar.h"
#include "TrackDoc.h"
#include "TrackView.h"
#include "WebDoc.h"

#include "Comweave.h"
#include "loggersim/LoggerPeer.h"
#include "loggersim/MessageCodes.h"
#include "plat/Window.h"
#include "plat/ui/ControlId.h"
#include "plat/ui/MdiChildFrame.h"
#include "plat/ui/PrintDialog.h"
#include "plat/ui/View.h"

#include <QDialog>
#include <QDir>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QPrinter>
#include <QToolBar>

#include <cstring>
#include <pty.h>

namespace {

class FrameTest : public AppTest {
protected:
    CMainFrame& frame() { return *m_app->GetMainFrame(); }
    CLaunchView& launchView() { return *dynamic_cast<CLaunchView*>(m_app->GetLaunchDoc()->firstView()); }
    QString pane(int index) { return frame().GetStatusBar()->GetPaneText(index); }
    bool post(std::uint32_t message, plat::WPARAM wParam, plat::LPARAM lParam,
              plat::PayloadDeleter deleter = nullptr)
    {
        const bool ok = plat::postMessage(GetMainWindowHandle(), message, wParam, lParam, deleter);
        pumpEvents();
        return ok;
    }
    std::vector<QString> boxTexts()
    {
        std::vector<QString> texts;
        for (const auto& b : m_boxes.boxes())
            texts.push_back(b.text);
        return texts;
    }
};

int g_freedBlocks = 0;
void freeBlock(void* p)
{
    ++g_freedBlocks;
    delete[] static_cast<std::uint8_t*>(p);
}

// A menu of the bar as the user sees it: its title and the command ids of
// its shown items, 0 for a separator.
struct ShownMenu {
    QString title;
    std::vector<int> ids;
    bool operator==(const ShownMenu&) const = default;
};

std::ostream& operator<<(std::ostream& out, const ShownMenu& menu)
{
    out << menu.title.toStdString() << ":";
    for (int id : menu.ids)
        out << " " << id;
    return out;
}

std::vector<ShownMenu> ShownMenus(CMainFrame& frame)
{
    std::vector<ShownMenu> menus;
    for (QAction* entry : frame.menuBar()->actions()) {
        if (!entry->menu() || !entry->isVisible())
            continue;
        ShownMenu menu{entry->text(), {}};
        for (QAction* item : entry->menu()->actions())
            if (item->isVisible())
                menu.ids.push_back(item->isSeparator() ? 0 : plat::ui::controlId(item));
        menus.push_back(menu);
    }
    return menus;
}

const QString kLinkLost = QStringLiteral(
    "** Communication with the Tallisor has been lost. Please check that the logger is still connected and retry "
    "communication**");
const QString kUsbLost = QStringLiteral(
    "** USB Communication with the Tallisor has been lost. Please check that the logger is still connected and "
    "retry communication**");

}  // namespace

TEST_F(FrameTest, TheFrameIsTheMainWindowAndTheStatusFrame)
{
    start();
    EXPECT_EQ(GetMainWindowHandle(), frame().handle());
    EXPECT_EQ(GetStatusFrame(), &frame());
    m_app->ExitInstance();
    m_started = false;
    EXPECT_EQ(GetMainWindowHandle(), 0u);
    EXPECT_EQ(GetStatusFrame(), nullptr);
}

TEST_F(FrameTest, WorkspacesShowTheirDocumentAndToolBar)
{
    start();
    struct Case {
        plat::LPARAM kind;
        plat::ui::Document* document;
        int toolBar;
    };
    const Case cases[] = {
        {kWorkspaceNet, m_app->GetNetDoc(), IDR_NET_BAR},
        {kWorkspaceTrending, m_app->GetTrackDoc(), IDR_TRACK_BAR},
        {kWorkspaceWebDesign, m_app->GetWebDoc(), IDR_WEB_BAR},
        {kWorkspaceCommunications, m_app->GetLaunchDoc(), IDR_COMMS_BAR},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(post(WM_SHOW_WORKSPACE, 0, c.kind));
        EXPECT_EQ(frame().GetWorkspace(), c.kind);
        EXPECT_EQ(frame().activeDocument(), c.document) << c.kind;
        EXPECT_EQ(GetActiveChildDocument(), c.document) << c.kind;
        ASSERT_NE(GetActiveChildView(), nullptr);
        EXPECT_EQ(GetActiveChildView()->document(), c.document);
        for (int bar : {IDR_COMMS_BAR, IDR_NET_BAR, IDR_TRACK_BAR, IDR_SPARE_BAR, IDR_WEB_BAR})
            EXPECT_EQ(frame().GetToolBar(bar)->isVisibleTo(&frame()), bar == c.toolBar) << c.kind << " " << bar;
    }
    // An unknown kind hides the tool bars and changes nothing else.
    post(WM_SHOW_WORKSPACE, 0, 3);
    EXPECT_EQ(frame().activeDocument(), m_app->GetLaunchDoc());
    for (int bar : {IDR_COMMS_BAR, IDR_NET_BAR, IDR_TRACK_BAR, IDR_WEB_BAR})
        EXPECT_FALSE(frame().GetToolBar(bar)->isVisibleTo(&frame()));

    // The tool-bar and menu commands switch too; blanks stay disabled.
    frame().OnIdleUpdate();
    frame().findCommand(ID_VIEW_NET)->trigger();
    EXPECT_EQ(frame().activeDocument(), m_app->GetNetDoc());
    for (QAction* a : frame().GetToolBar(IDR_NET_BAR)->actions()) {
        if (a->text().trimmed().isEmpty() && !a->isSeparator()) {
            EXPECT_FALSE(a->isEnabled());
        }
    }
}

TEST_F(FrameTest, TheMenuBarHoldsEachFeaturesMenusWhereTheyBelong)
{
    using namespace plat::ui;
    start();
    // The application's File items around the communications window's
    // setting (the hidden recent-file places between the two separators),
    // the communications window's Logger menu with the two commands its view
    // appends, its Data Processing and Compact Flash Card menus, then Window
    // and Help.
    const ShownMenu file{QStringLiteral("&File"),
                         {ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_SAVE, ID_FILE_SAVE_AS, 0, ID_FILE_PRINT_SETUP, 0, 0,
                          ID_DRAVEX_SETTINGS, 0, ID_APP_EXIT}};
    const ShownMenu logger{QStringLiteral("&Logger"),
                           {ID_LOGGER_CONNECTION, 0, ID_VIEW_LOGGER_STATUS, ID_VIEW_PROBE_VALUES, ID_SET_LOGGER_TIME, 0,
                            ID_DOWNLOAD_DATA, ID_DOWNLOAD_NET, ID_UPLOAD_NET, 0, ID_ENABLE_LOGGING, ID_STOP_LOGGING,
                            ID_CLEAR_MEMORY, 0, ID_LOGGER_CONFIGURATION, ID_REFLASH_FIRMWARE, ID_RESET_LOGGER, 0,
                            CLaunchView::ID_PASSWORD_MANAGEMENT, 0, CLaunchView::ID_PRODUCTION_UTILITIES}};
    const ShownMenu processing{QStringLiteral("&Data Processing"),
                               {ID_PLOT_XID_FILE, ID_CONVERT_XID_FILE, ID_VERIFY_DATA_FILE}};
    const ShownMenu card{QStringLiteral("Compact &Flash Card"), {ID_SCAN_CARD, ID_CARD_DOWNLOAD_DATA}};
    const ShownMenu window{QStringLiteral("&Window"), {ID_VIEW_COMMS, ID_VIEW_NET, ID_VIEW_TRENDING}};
    const ShownMenu help{QStringLiteral("&Help"), {ID_APP_ABOUT}};
    // The net window's menus, before Window while the net is shown.
    const ShownMenu edit{QStringLiteral("&Edit"),
                         {CDravexView::ID_EDIT_CUT, CDravexView::ID_EDIT_COPY, CDravexView::ID_EDIT_PASTE,
                          CDravexView::ID_EDIT_CLEAR, 0, CDravexView::ID_EDIT_SELECT_ALL,
                          CDravexView::ID_EDIT_PROPERTIES}};
    const ShownMenu net{QStringLiteral("&Net"),
                        {CNetView::ID_QUERY_CONFIG, CNetView::ID_NET_OPEN, CNetView::ID_NET_SAVE,
                         CNetView::ID_NET_SAVE_AS, 0, CNetView::ID_FILE_PRINT, CNetView::ID_FILE_PRINT_PREVIEW, 0,
                         CNetView::ID_WIRING_LIST, CNetView::ID_REORDER_RAM}};
    const ShownMenu modbus{QStringLiteral("Modbus"), {CNetView::ID_MODBUS_ADD_NEW, CNetView::ID_MODBUS_ADD_SAVED}};
    // The trending window's, before Window while the trending page is shown.
    const ShownMenu trending{QStringLiteral("&Trending"),
                             {CTrackView::ID_TRACK_RUN, CTrackView::ID_TRACK_PAUSE, CTrackView::ID_TRACK_STOP, 0,
                              CTrackView::ID_TRACK_LOCK, 0, CTrackView::ID_SCAN_LOGGER, CTrackView::ID_SCAN_NET, 0,
                              CTrackView::ID_REMOTE_CONTROLS}};

    // The logger's menus are the communications window's: the net window
    // shows its own instead, the other workspaces only the common ones.
    const std::vector<ShownMenu> comms{file, logger, processing, card, window, help};
    EXPECT_EQ(ShownMenus(frame()), comms);
    struct Case {
        plat::LPARAM workspace;
        std::vector<ShownMenu> menus;
    };
    const Case cases[] = {
        {kWorkspaceNet, {file, edit, net, modbus, window, help}},
        {kWorkspaceTrending, {file, trending, window, help}},
        {kWorkspaceNet, {file, edit, net, modbus, window, help}},
        {kWorkspaceCommunications, comms},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(post(WM_SHOW_WORKSPACE, 0, c.workspace));
        EXPECT_EQ(ShownMenus(frame()), c.menus) << "workspace " << c.workspace;
    }
    // The net's commands carry their keys and prompts.
    EXPECT_EQ(frame().findCommand(CNetView::ID_NET_SAVE)->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_S));
    EXPECT_EQ(frame().findCommand(CNetView::ID_QUERY_CONFIG)->statusTip(), QStringLiteral("Query Logger Configuration"));
    EXPECT_EQ(frame().findCommand(CDravexView::ID_EDIT_PROPERTIES)->shortcut(),
              QKeySequence(Qt::ALT | Qt::Key_Return));
}

TEST_F(FrameTest, PrintSetupSetsUpTheProgramsOnePrinter)
{
    start();
    QPrinter& printer = plat::ui::applicationPrinter();
    const QPageLayout before = printer.pageLayout();
    plat::ui::PrintDialogRecorder printing;
    printing.scriptPageSetup([](QPrinter& p) {
        p.setPageOrientation(QPageLayout::Landscape);
        return true;
    });
    QAction* setup = frame().findCommand(plat::ui::ID_FILE_PRINT_SETUP);
    ASSERT_NE(setup, nullptr);
    EXPECT_EQ(setup->text(), QStringLiteral("P&rint Setup..."));
    EXPECT_TRUE(setup->isEnabled());
    setup->trigger();
    EXPECT_EQ(printing.pageSetupCount(), 1);
    EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Landscape);
    printer.setPageLayout(before);
}

TEST_F(FrameTest, DocumentWindowsCannotBeClosedMinimisedOrRestored)
{
    start();
    const std::pair<int, plat::ui::Document*> workspaces[] = {{1, m_app->GetNetDoc()}, {0, m_app->GetLaunchDoc()}};
    for (const auto& [kind, doc] : workspaces) {
        frame().ShowWorkspace(kind);
        pumpEvents();
        plat::ui::MdiChildFrame* child = doc->firstView()->parentFrame();
        EXPECT_FALSE(child->isCloseable());
        EXPECT_FALSE(child->close());
        // No system menu: no close, minimise or restore button either.
        EXPECT_FALSE(child->windowFlags() & (Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                                             Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
        EXPECT_TRUE(child->isMaximized()) << kind;
    }
    // Nothing of the maximised window is put on the menu bar.
    for (Qt::Corner corner : {Qt::TopLeftCorner, Qt::TopRightCorner}) {
        QWidget* controls = frame().menuBar()->cornerWidget(corner);
        EXPECT_TRUE(!controls || !controls->isVisible() || controls->sizeHint().width() <= 0) << corner;
    }
    EXPECT_FALSE(SaveScreenshot(frame(), QStringLiteral("main-frame-menu-bar")).isEmpty());
}

TEST_F(FrameTest, TheTitleNamesTheActiveDocumentOnceAndFollowsItAtOnce)
{
    start();
    frame().ShowWorkspace(1);
    pumpEvents();
    CNetDoc& net = *m_app->GetNetDoc();
    EXPECT_EQ(frame().windowTitle(), QStringLiteral("/ - ") + net.title());
    // Saved under a new name (Save As, a download): the title follows
    // without another window being activated.
    net.setPathName(QString::fromStdString(m_root + "/boiler-room.nt2"));
    pumpEvents();
    EXPECT_EQ(frame().windowTitle(), QStringLiteral("/ - boiler-room.nt2"));
    frame().ShowWorkspace(0);
    pumpEvents();
    EXPECT_EQ(frame().windowTitle(), QStringLiteral("/ - ") + m_app->GetLaunchDoc()->title());
}

TEST_F(FrameTest, EveryWindowShowsTheProgramsIcon)
{
    start();
    const QImage expected = PaintAppIcon(32, DravexIconColours());
    const auto shown = [](const QWidget& w) {
        return w.windowIcon().pixmap(32, 32).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    };
    EXPECT_EQ(shown(frame()), expected);
    EXPECT_EQ(shown(*m_app->GetNetDoc()->firstView()->parentFrame()), expected);
    QDialog dialog(&frame());
    EXPECT_EQ(shown(dialog), expected);
    // The icon as the launcher shows it.
    const QString folder = QString::fromUtf8(testpaths::kScreenshotDir);
    ASSERT_TRUE(QDir().mkpath(folder));
    EXPECT_TRUE(PaintAppIcon(256, DravexIconColours()).save(folder + QStringLiteral("/app-icon.png")));
    EXPECT_TRUE(PaintAppIcon(32, DravexIconColours()).save(folder + QStringLiteral("/app-icon-32.png")));
}

TEST_F(FrameTest, NoticesAreShownWithTheirTitleAndFreed)
{
    start();
    const std::pair<plat::WPARAM, const char*> titles[] = {
        {kNoticeSaveFile, "Save File"}, {kNoticeOpenFile, "Open File"}, {kNoticeUploading, "Uploading"},
        {kNoticeWarning, "Warning"},    {7, "Warning"},
    };
    for (const auto& [wParam, title] : titles)
        ASSERT_TRUE(PostNotice("Notice text", wParam));
    pumpEvents();
    const auto boxes = m_boxes.boxes();
    ASSERT_EQ(boxes.size(), 5u);
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        EXPECT_EQ(boxes[i].title, titles[i].second);
        EXPECT_EQ(boxes[i].text, "Notice text");
        EXPECT_EQ(boxes[i].icon, plat::ui::Icon::Warning);
    }
}

TEST_F(FrameTest, StatusPanesShowMessagesStatusAndConnection)
{
    start();
    SetStatusMessage("Drop an icon");
    SetStatusText("Uploading");
    EXPECT_EQ(pane(0), "Drop an icon");
    EXPECT_EQ(pane(1), "Uploading");
    EXPECT_EQ(pane(3), "Disconnected");
    m_app->GetSession().SetConnected(true);
    // The connection directory's name, in the logger's code page.
    m_app->GetSession().SetLoggerName(LoggerText::FromLoggersOwnBytes("K\xFChlhaus 7"));
    frame().OnIdleUpdate();
    EXPECT_EQ(pane(3), QStringLiteral("Connected: K\u00FChlhaus 7"));

    COwnerDrawStatusBar* bar = frame().GetStatusBar();
    EXPECT_EQ(bar->GetCount(), 4);
    EXPECT_EQ(bar->CommandToIndex(ID_INDICATOR_STATUS), 1);
    EXPECT_EQ(bar->CommandToIndex(ID_INDICATOR_PROGRESS), 2);
    EXPECT_EQ(bar->CommandToIndex(ID_INDICATOR_CONNECTION), 3);
    EXPECT_EQ(bar->GetConnectionImage(), IDB_NOT_CONNECTED);

    post(WM_LOGGER_RUN_STATE, 1, 0);
    EXPECT_EQ(pane(1), "Logger Enabled");
    EXPECT_EQ(launchView().GetRunState(), CLaunchView::kRunStateEnabled);
    post(WM_LOGGER_RUN_STATE, 0, 0);
    EXPECT_EQ(pane(1), "Logger Stopped");
    EXPECT_EQ(launchView().GetRunState(), CLaunchView::kRunStateStopped);
}

// A status text longer than its pane (a written file's path): the pane
// widens while the bar has room, and only then cuts the text, in its middle,
// the whole text in its tool tip.
TEST_F(FrameTest, ALongStatusTextWidensItsPaneAndLosesItsMiddleOnlyWhenItMust)
{
    start();
    const QString text = QStringLiteral("600 rows written to /home/operator/Boiler room/downloads/2024/session 17.csv");
    SetStatusText(text);
    COwnerDrawStatusBar* bar = frame().GetStatusBar();
    const auto toolTip = [&] { return bar->childAt(bar->GetItemRect(1).center())->toolTip(); };
    frame().showNormal();
    for (const int width : {1400, 640}) {
        SCOPED_TRACE(width);
        frame().resize(width, 480);
        pumpEvents();
        EXPECT_EQ(pane(1), text);
        EXPECT_EQ(toolTip(), text);
        const QString shown = bar->GetShownPaneText(1);
        if (width == 1400) {
            EXPECT_EQ(shown, text);
            EXPECT_GT(bar->GetItemRect(1).width(), 200);
        } else {
            EXPECT_NE(shown, text);
            EXPECT_TRUE(shown.startsWith(QStringLiteral("600 rows"))) << shown.toStdString();
            EXPECT_TRUE(shown.endsWith(QStringLiteral("session 17.csv"))) << shown.toStdString();
            EXPECT_GE(bar->GetItemRect(1).width(), 200);
        }
        EXPECT_FALSE(SaveScreenshot(frame(), QStringLiteral("main-frame-status-path-%1").arg(width)).isEmpty());
    }
    // Short texts keep the pane at its width.
    SetStatusText(QStringLiteral("Logger Enabled"));
    frame().resize(1400, 480);
    pumpEvents();
    EXPECT_EQ(bar->GetItemRect(1).width(), 200);
}

TEST_F(FrameTest, AProgressBarOverAPaneThatCannotBeSeenIsPutBesideTheBar)
{
    COwnerDrawStatusBar bar;
    bar.SetIndicators({0, ID_INDICATOR_STATUS, ID_INDICATOR_PROGRESS, ID_INDICATOR_CONNECTION});
    bar.SetPaneWidth(2, 250);
    bar.resize(900, 24);
    bar.show();
    pumpEvents();
    bar.SetPaneText(2, "old");
    QRect rect;
    EXPECT_EQ(GetStatusPaneRect(&bar, ID_INDICATOR_PROGRESS, rect), 1);
    EXPECT_EQ(rect.width(), 250);
    EXPECT_EQ(bar.GetPaneText(2), "");

    // Narrower than its panes: the last pane ends up outside the bar.
    bar.setMinimumSize(0, 0);
    bar.resize(60, 24);
    pumpEvents();
    ASSERT_TRUE(bar.GetItemRect(3).isEmpty());
    EXPECT_EQ(GetStatusPaneRect(&bar, ID_INDICATOR_CONNECTION, rect), 0);
    EXPECT_EQ(rect, QRect(bar.width() + 1, 0, 1, bar.height()));
    CPaneProgressCtrl progress;
    ASSERT_TRUE(progress.CreateInPane(&bar, ID_INDICATOR_CONNECTION));
    EXPECT_FALSE(bar.rect().intersects(progress.geometry()));
    EXPECT_EQ(plat::ui::controlId(&progress), ID_INDICATOR_CONNECTION);
    EXPECT_EQ(GetStatusPaneRect(&bar, 999, rect), 0);
}

TEST_F(FrameTest, TheProgressAnimationRisesToTenVanishesForOneTickAndStartsAgain)
{
    start();
    frame().AnimateProgress(true);
    EXPECT_EQ(frame().GetProgressCtrl(), nullptr);
    for (int expected = 1; expected <= 10; ++expected) {
        advance(CMainFrame::kProgressMs);
        ASSERT_NE(frame().GetProgressCtrl(), nullptr) << expected;
        EXPECT_EQ(frame().GetProgressCtrl()->value(), expected);
        EXPECT_EQ(frame().GetProgressCtrl()->maximum(), 10);
    }
    advance(CMainFrame::kProgressMs);  // 2750 ms: gone for one tick
    EXPECT_EQ(frame().GetProgressCtrl(), nullptr);
    advance(CMainFrame::kProgressMs);
    ASSERT_NE(frame().GetProgressCtrl(), nullptr);
    EXPECT_EQ(frame().GetProgressCtrl()->value(), 1);

    // Stopping removes the bar through the frame's own message.
    frame().AnimateProgress(false);
    EXPECT_NE(frame().GetProgressCtrl(), nullptr);
    pumpEvents();
    EXPECT_EQ(frame().GetProgressCtrl(), nullptr);
    advance(CMainFrame::kProgressMs * 4);
    EXPECT_EQ(frame().GetProgressCtrl(), nullptr);
}

TEST_F(FrameTest, SetStatusStartsAndEndsAnOperation)
{
    start();
    SetStatus("Reading", 1);
    ASSERT_NE(frame().GetProgressCtrl(), nullptr);
    EXPECT_EQ(frame().GetProgressCtrl()->maximum(), 100);
    EXPECT_EQ(frame().GetProgressCtrl()->value(), 0);
    EXPECT_EQ(pane(1), "Reading");
    advance(CMainFrame::kProgressMs);
    EXPECT_EQ(frame().GetProgressCtrl()->value(), 2);  // the counter started at 1
    SetStatus("Done", 0);
    pumpEvents();
    EXPECT_EQ(frame().GetProgressCtrl(), nullptr);
    EXPECT_EQ(pane(1), "Done");
}

TEST_F(FrameTest, TimeOutsOfOtherRequestsShowTimeout)
{
    start();
    frame().ShowWorkspace(1);
    post(WM_COMMS_TIMEOUT, 3, TSM_STATEGET);
    pumpEvents();
    EXPECT_EQ(boxTexts(), std::vector<QString>{"** TIMEOUT **"});
    EXPECT_EQ(m_boxes.boxes()[0].title, "Communication Timeout");
    EXPECT_EQ(m_boxes.boxes()[0].icon, plat::ui::Icon::Error);
    EXPECT_EQ(pane(1), "Timeout");
    EXPECT_EQ(frame().GetWorkspace(), 0);
}

TEST_F(FrameTest, AKeepAliveTimeOutMarksTheLinkLostOnce)
{
    start();
    CLoggerSession& session = m_app->GetSession();
    session.SetConnected(true);
    session.SetLoggerName(LoggerText::FromLoggersOwnBytes("Plant 7"));
    post(WM_COMMS_TIMEOUT, 1, TSM_PING);
    post(WM_COMMS_TIMEOUT, 2, TSM_OOBS);
    EXPECT_EQ(boxTexts(), std::vector<QString>{kLinkLost});
    EXPECT_FALSE(session.IsConnected());
    EXPECT_TRUE(session.GetLoggerName().empty());
    EXPECT_EQ(pane(3), "Disconnected");

    // Suppressed, or not connected: nothing is shown.
    m_boxes.clear();
    session.SetConnected(true);
    session.SetSuppressLinkLost(true);
    post(WM_COMMS_TIMEOUT, 3, TSM_PING);
    EXPECT_TRUE(session.IsConnected());
    EXPECT_TRUE(m_boxes.boxes().empty());
}

TEST_F(FrameTest, AVanishedUsbPortIsReportedOnceAndDisconnects)
{
    std::ofstream(m_root + "/ports.conf") << "COM5=" << m_root << "/dev/ttyUSB9\n";
    start();
    CLoggerSession& session = m_app->GetSession();
    session.SetConnected(true);
    launchView().SetConnectionType(kConnectionUsb);
    frame().GetUsbPortFinder().SetConnectedPort(5);

    advance(CMainFrame::kUsbCheckMs);
    EXPECT_EQ(boxTexts(), std::vector<QString>{kUsbLost});
    EXPECT_FALSE(session.IsConnected());
    EXPECT_EQ(frame().GetStatusBar()->GetConnectionImage(), IDB_NOT_CONNECTED);
    advance(CMainFrame::kUsbCheckMs);
    EXPECT_EQ(m_boxes.boxes().size(), 1u);
}

TEST_F(FrameTest, APresentUsbPortKeepsTheConnection)
{
    int master = -1, slave = -1;
    char name[256];
    ASSERT_EQ(::openpty(&master, &slave, name, nullptr, nullptr), 0);
    std::ofstream(m_root + "/ports.conf") << "COM5=" << name << "\n";
    start();
    m_app->GetSession().SetConnected(true);
    launchView().SetConnectionType(kConnectionUsb);
    frame().GetUsbPortFinder().SetConnectedPort(5);
    EXPECT_TRUE(frame().IsComPortPresent());
    advance(CMainFrame::kUsbCheckMs);
    EXPECT_TRUE(m_boxes.boxes().empty());
    EXPECT_TRUE(m_app->GetSession().IsConnected());
    EXPECT_EQ(frame().GetStatusBar()->GetConnectionImage(), IDB_CONNECTED);
    ::close(slave);
    ::close(master);
}

TEST_F(FrameTest, ProbeValuesGoToTheStoreAndTheBlockIsFreed)
{
    start();
    CProbeDataStore* store = m_app->GetProbeDataStore();
    store->Start();
    auto* block = new std::uint8_t[kProbeBlockSize]();
    const std::uint16_t probes[] = {12, 40};
    const std::uint32_t values[] = {0x01020304, 77};
    for (int i = 0; i < 2; ++i) {
        std::memcpy(block + 10 + i * 6, &probes[i], 2);
        std::memcpy(block + 12 + i * 6, &values[i], 4);
    }
    g_freedBlocks = 0;
    ASSERT_TRUE(post(WM_PROBE_VALUES, 2, reinterpret_cast<plat::LPARAM>(block), &freeBlock));
    EXPECT_EQ(g_freedBlocks, 1);
    ASSERT_EQ(store->GetBlockCount(), 1);
    ASSERT_EQ(store->GetBlock(0)->GetCount(), 2);
    EXPECT_EQ(store->GetBlock(0)->GetEntry(0).probe, 12);
    EXPECT_EQ(store->GetBlock(0)->GetEntry(0).value, 0x01020304u);
    EXPECT_EQ(store->GetBlock(0)->GetEntry(1).value, 77u);

    post(WM_PROBE_VALUES, 0, 0);  // no block: nothing happens
    EXPECT_EQ(store->GetBlock(0)->GetCount(), 2);

    // The link lost resets the store.
    m_app->GetSession().SetConnected(true);
    EXPECT_EQ(frame().MarkDisconnected(), 0);
    EXPECT_TRUE(store->IsIdle());
    EXPECT_EQ(store->GetBlockCount(), 0);
}

TEST_F(FrameTest, WhileConnectedTheKeepAliveReachesTheLogger)
{
    start();
    // A fresh Comweave linked to the peer, its time-outs on the manual clock
    // of the frame's timer: nothing is resent or timed out while the clock
    // stands still.
    m_comweave.reset();
    m_comweave = std::make_unique<comweavetest::FreshComweave>();
    loggersim::LoggerPeer peer;
    ASSERT_TRUE(peer.ListenTcp());
    ASSERT_NO_FATAL_FAILURE(peertest::ConnectToPeer(peer, m_clock));

    m_clock.advance(CMainFrame::kKeepAliveMs);  // not connected: nothing is sent
    pumpEvents();
    EXPECT_EQ(frame().GetStatusBar()->GetConnectionImage(), IDB_NOT_CONNECTED);

    m_app->GetSession().SetConnected(true);
    m_clock.advance(CMainFrame::kKeepAliveMs);
    pumpEvents();
    auto ping = peer.WaitForRequestWithCode(loggersim::TSM_PING);
    auto oobs = peer.WaitForRequestWithCode(loggersim::TSM_OOBS);
    ASSERT_TRUE(ping);
    ASSERT_TRUE(oobs);
    ASSERT_GE(ping->payload.size(), 2u);
    EXPECT_EQ(ping->payload[0], 'P');
    EXPECT_EQ(ping->payload[1], 'P');
    EXPECT_EQ(oobs->payload, (loggersim::Bytes{0x00, 0x01}));  // 1, big-endian
    EXPECT_EQ(frame().GetStatusBar()->GetConnectionImage(), IDB_CONNECTED);
    EXPECT_EQ(peer.RequestCount(), 2u);
    m_app->ExitInstance();
    m_started = false;
}

TEST_F(FrameTest, WithoutTheKeepAliveSettingNothingIsSent)
{
    writeIni("[Hidden]\r\nSendKeepAlivePing =0\r\n");
    start();
    m_app->GetSession().SetConnected(true);
    advance(CMainFrame::kKeepAliveMs);
    // Timer 1 never ran: the image was never set to "connected".
    EXPECT_EQ(frame().GetStatusBar()->GetConnectionImage(), IDB_NOT_CONNECTED);
}
