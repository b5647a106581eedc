/*
 * Runs the program's main window: it builds menus, tool bars and status bar, switches between the
 * document workspaces and watches the logger connection. Create() must come first, since the
 * workspace, pane and timer code uses the bars it makes. After that, work arrives as commands, as
 * window messages handed out by windowProc(), as timer ticks, and as an idle refresh before the
 * event loop waits. The connected state lives in the application's session; the timers, the
 * time-out handler and the idle refresh read it, and MarkDisconnected() clears it. OnDestroy()
 * undoes the links to longer-lived objects, once only.
 */
#include "MainFrame.h"

#include "AppSettings.h"
#include "ControlHandlingFrm.h"
#include "DravexApp.h"
#include "FrameMessages.h"
#include "LaunchDoc.h"
#include "LaunchView.h"
#include "LoggerDirectory.h"
#include "LoggerString.h"
#include "MainMenu.h"
#include "MainWindowHandle.h"
#include "NetDoc.h"
#include "NetView.h"
#include "OwnerDrawStatusBar.h"
#include "ProbeDataStore.h"
#include "ProbeValues.h"
#include "ShellMessages.h"
#include "SplashWindow.h"
#include "TrackDoc.h"
#include "WebDoc.h"
#include "WebView.h"

#include "Comweave.h"
#include "plat/Window.h"
#include "plat/serial/ComPortMap.h"
#include "plat/ui/ControlId.h"
#include "plat/ui/DocTemplate.h"
#include "plat/ui/Document.h"
#include "plat/ui/MdiChildFrame.h"
#include "plat/ui/MessageBox.h"
#include "plat/ui/RecentFileList.h"
#include "plat/ui/View.h"

#include <QAbstractEventDispatcher>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QStatusTipEvent>
#include <QStyle>
#include <QToolBar>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

using plat::ui::Buttons;
using plat::ui::Icon;

namespace {

const QString kTimeoutTitle = QStringLiteral("Communication Timeout");

struct Button {
    int id;  // 0: a separator
    const char* label;
    // May be null, which is not the same as an empty text: CreateToolBars() then clears the tool
    // tip and sets the status prompt separately.
    const char* tip;
};

// The buttons of each tool bar, in order.
const std::vector<Button>& toolBarButtons(int resource)
{
    // Built on the first call and kept for the rest of the run, so the returned reference stays
    // valid.
    static const std::map<int, std::vector<Button>> bars = {
        {IDR_COMMS_BAR,
         {{ID_VIEW_NET, "Program", "Program Development Window"},
          {ID_VIEW_TRENDING, "Trending", "Real-Time Trending Window"}}},
        {IDR_NET_BAR,
         {{ID_VIEW_COMMS, "Comms", "Communication Window"},
          {ID_VIEW_TRENDING, "Trending", "Real-Time Trending Window"},
          {ID_BLANK_BUTTON, "", ""},
          {plat::ui::ID_FILE_OPEN, "Open", "Open"},
          {32831, "Save", "Save"},
          {ID_BLANK_BUTTON, "", ""},
          {32840, "Query", "Query Logger Configuration"},
          {ID_BLANK_BUTTON, "", ""},
          {ID_BLANK_BUTTON, "", ""},
          {ID_BLANK_BUTTON, "", ""},
          {ID_BLANK_BUTTON, "", ""},
          {ID_BLANK_BUTTON, "", ""}}},
        {IDR_SPARE_BAR,
         {{ID_VIEW_COMMS, "Comms", "Communication Window"},
          {ID_VIEW_NET, "Program", "Program Development Window"},
          {ID_VIEW_TRENDING, "Trending", "Real-Time Trending Window"},
          {0, nullptr, nullptr},
          {plat::ui::ID_FILE_NEW, "New", "New Trending File"},
          {plat::ui::ID_FILE_OPEN, "Open", "Open"},
          {32831, "Save", "Save"}}},
        {IDR_TRACK_BAR,
         {{32883, "Comms", "Communication Window"},
          {32884, "Program", "Program Development Window"},
          {ID_BLANK_BUTTON, "", ""},
          {plat::ui::ID_FILE_NEW, "New", "New Trending File"},
          {plat::ui::ID_FILE_OPEN, "Open", "Open"},
          {plat::ui::ID_FILE_SAVE, "Save", "Save"},
          {ID_BLANK_BUTTON, "", ""},
          {32885, "Scan Logger", "Scan Logger Program Net for Probe Points"},
          {32886, "Scan Net", "Scan Open Program Net for Probe Points"},
          {32852, "Background", "Insert Background Image"},
          {32882, "Lock", "Lock-Unlock"},
          {ID_BLANK_BUTTON, "", ""},
          {32877, "Run", "Run"},
          {32878, "Pause", "Pause"},
          {32881, "Stop", "Stop and flush data"}}},
        {IDR_WEB_BAR,
         // 32841's string has no line break: all of it is the prompt, and
         // the button has no tool tip.
         {{ID_EXIT_WEB_DESIGN, "Exit", nullptr},
          {0, nullptr, nullptr},
          {plat::ui::ID_FILE_NEW, "New", "New Trending File"},
          {plat::ui::ID_FILE_OPEN, "Open", "Open"},
          {32831, "Save", "Save"},
          {0, nullptr, nullptr},
          {32842, "Screen Size", "Set Screen Size"},
          {32852, "Background", "Insert Background Image"},
          {32853, "Security", "Set Security Level"}}},
    };
    // at() throws std::out_of_range for a resource without an entry, so a new tool bar needs its
    // row here before CreateToolBars() asks for it.
    return bars.at(resource);
}

// The caller must look at has before it uses the result; SP_CustomBase only fills the return value
// when there is no icon.
QStyle::StandardPixmap buttonIcon(int id, bool& has)
{
    has = true;
    switch (id) {
    case plat::ui::ID_FILE_NEW: return QStyle::SP_FileIcon;
    case plat::ui::ID_FILE_OPEN: return QStyle::SP_DialogOpenButton;
    case plat::ui::ID_FILE_SAVE:
    case 32831: return QStyle::SP_DialogSaveButton;
    case 32877: return QStyle::SP_MediaPlay;
    case 32878: return QStyle::SP_MediaPause;
    case 32881: return QStyle::SP_MediaStop;
    default: has = false; return QStyle::SP_CustomBase;
    }
}

}  // namespace

// Only the title and the command target are set here; the bars come with Create(). The title "/"
// is also what FrameTitle() gives with no active document, so event() finds nothing to correct.
CMainFrame::CMainFrame(CDravexApp& app, std::string controlLibraryFile)
    : m_App(app), m_ControlLibraryFile(std::move(controlLibraryFile))
{
    setAppTarget(&app);
    setObjectName(QStringLiteral("MainFrame"));
    setWindowTitle(QStringLiteral("/"));
}

// Covers a frame that goes without an earlier OnDestroy(). It runs while the base window still
// exists, because OnDestroy() needs the handle, the position and the MDI area; after an earlier
// call it does nothing.
CMainFrame::~CMainFrame()
{
    OnDestroy();
}

bool CMainFrame::Create()
{
    // The menus shown with one kind of document come after the tool bars: a
    // command on both keeps the tool bar's label.
    const CCommandTable menus = MakeMainMenu();
    CreateMenus(menus, false);
    CreateToolBars();
    CreateMenus(menus, true);
    CreateStatusBar();

    // The ping is optional by setting, but the link check below always runs, so a lost connection
    // is still noticed without the keep-alive.
    if (ReadKeepAlivePing())
        setWindowTimer(kKeepAliveTimer, kKeepAliveMs);
    setWindowTimer(kUsbTimer, kUsbCheckMs);

    SetMainWindowHandle(handle());
    SetStatusFrame(this);
    // The class library refreshes panes and command states when the thread
    // runs out of work; so does the frame.
    if (auto* dispatcher = QAbstractEventDispatcher::instance())
        connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, [this] { OnIdleUpdate(); });
    // The cast gives null when no document window is active, or when the window is of another
    // class; ShowDocumentMenus() then hides each document menu.
    connect(mdiArea(), &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* w) {
        auto* frame = qobject_cast<plat::ui::MdiChildFrame*>(w);
        UpdateFrameTitle();
        ShowDocumentMenus(frame);
    });

    CSplashWindow::ShowSplashScreen(this);
    // Dravex goes on without the library: every call through the binding
    // then answers 3, and the communications window says so once.
    m_pControlLibrary = std::make_unique<CControlLibrary>(m_ControlLibraryFile);
    m_pControlLibrary->Load();
    OnIdleUpdate();
    return true;
}

// Runs twice over the same table: first for the menus that are always there, then for those tied
// to a document template. For a table A, B, C with only B tied to a template, the first pass makes
// A and C, and the second finds C as the next existing menu and puts B before it. With no later
// menu on the bar, before stays null and the new menu goes to the end.
void CMainFrame::CreateMenus(const CCommandTable& table, bool documentMenus)
{
    const std::vector<MenuOfCommands>& menus = table.Menus();
    for (std::size_t i = 0; i < menus.size(); ++i) {
        const MenuOfCommands& entry = menus[i];
        if ((entry.shownWithTemplate != 0) != documentMenus)
            continue;
        // In the table's order: before the first menu of the bar that follows it there.
        QAction* before = nullptr;
        for (std::size_t next = i + 1; next < menus.size() && !before; ++next)
            if (QMenu* menu = FindMenu(menus[next].title))
                before = menu->menuAction();
        auto* menu = new QMenu(entry.title, menuBar());
        menuBar()->insertMenu(before, menu);
        for (const MenuCommand& item : entry.items) {
            if (item.id == 0) {
                menu->addSeparator();
            } else if (item.id >= plat::ui::ID_FILE_MRU_FIRST && item.id <= plat::ui::ID_FILE_MRU_LAST) {
                // The recent-file entries start hidden and without text. They are kept in table
                // order, because UpdateRecentFileMenu() matches them to the list by position, not
                // by command id.
                QAction* action = commandAction(item.id, QString());
                action->setVisible(false);
                menu->addAction(action);
                m_RecentFileActions.push_back(action);
            } else {
                QAction* action = commandAction(item.id, item.text);
                if (!item.keys.isEmpty())
                    action->setShortcut(item.keys);
                if (!item.tip.isEmpty())
                    action->setStatusTip(item.tip);
                menu->addAction(action);
            }
        }
        if (documentMenus) {
            menu->menuAction()->setVisible(false);
            m_DocumentMenus.emplace_back(menu, entry.shownWithTemplate);
        }
    }
}

// Compares the whole title exactly as it was given to the menu, including any mnemonic sign, and
// takes the first match. Null when the bar has no such menu.
QMenu* CMainFrame::FindMenu(const QString& title) const
{
    for (QAction* action : menuBar()->actions())
        if (action->menu() && action->text() == title)
            return action->menu();
    return nullptr;
}

QString CMainFrame::FrameTitle() const
{
    plat::ui::Document* doc = activeDocument();
    return doc ? QStringLiteral("/ - ") + doc->title() : QStringLiteral("/");
}

void CMainFrame::UpdateFrameTitle()
{
    // The frame's own title "/" and the active document's, followed at
    // once when that document is renamed (Save As, New, a download).
    plat::ui::Document* doc = activeDocument();
    // The title signal is connected again only when another document becomes active. Dropping the
    // old connection first keeps a rename of an inactive document from calling here, and keeps
    // connections from piling up with each idle refresh.
    if (doc != m_TitledDocument) {
        disconnect(m_TitleConnection);
        m_TitledDocument = doc;
        if (doc)
            m_TitleConnection = connect(doc, &plat::ui::Document::titleChanged, this, [this] { UpdateFrameTitle(); });
    }
    const QString title = FrameTitle();
    // This runs before every wait of the event loop, so the title is set only when it differs;
    // otherwise each idle pass would send needless title-change events.
    if (windowTitle() != title)
        setWindowTitle(title);
}

// A menu shows when its template id equals that of the active document: with a template id of 132,
// only menus entered with 132 are visible. With no active document the id is 0, which no stored
// menu has, since CreateMenus() keeps only non-zero ids here.
void CMainFrame::ShowDocumentMenus(plat::ui::MdiChildFrame* active)
{
    plat::ui::View* view = active ? active->view() : nullptr;
    plat::ui::Document* doc = view ? view->document() : nullptr;
    const int shown = doc && doc->docTemplate() ? doc->docTemplate()->resourceId() : 0;
    for (const auto& [menu, templateId] : m_DocumentMenus)
        menu->menuAction()->setVisible(templateId == shown);
}

void CMainFrame::CreateToolBars()
{
    for (int resource : {IDR_COMMS_BAR, IDR_NET_BAR, IDR_TRACK_BAR, IDR_SPARE_BAR, IDR_WEB_BAR}) {
        auto* bar = new QToolBar(this);
        bar->setObjectName(QStringLiteral("ToolBar%1").arg(resource));
        bar->setIconSize(QSize(16, 15));
        for (const Button& b : toolBarButtons(resource)) {
            if (b.id == 0) {
                bar->addSeparator();
            } else if (b.id == ID_BLANK_BUTTON) {
                // Each blank is its own button, always disabled.
                auto* blank = bar->addAction(QStringLiteral("  "));
                blank->setEnabled(false);
            } else {
                // One command has one action, shared by menus and tool bars. An action that
                // already exists keeps its text and icon here, while the tips below are written
                // again by each bar that holds it, so the last bar built decides them.
                QAction* action = findCommand(b.id);
                if (!action) {
                    action = commandAction(b.id, QString::fromLatin1(b.label));
                    bool hasIcon = false;
                    const auto icon = buttonIcon(b.id, hasIcon);
                    if (hasIcon)
                        action->setIcon(style()->standardIcon(icon));
                }
                if (b.tip) {
                    action->setToolTip(QString::fromLatin1(b.tip));
                    action->setStatusTip(QString::fromLatin1(b.tip));
                } else {
                    action->setToolTip(QString());
                    action->setStatusTip(QStringLiteral("Program Development WindownProgram Development Window"));
                }
                bar->addAction(action);
            }
        }
        addToolBar(Qt::TopToolBarArea, bar);
        // Matches workspace 0, the communications window; from then on ShowWorkspace() chooses
        // which bar is visible.
        bar->setVisible(resource == IDR_COMMS_BAR);
        m_ToolBars[resource] = bar;
    }
}

void CMainFrame::CreateStatusBar()
{
    m_pStatusBar = new COwnerDrawStatusBar(this);
    // The order here fixes the pane numbers used elsewhere: 0 is the message text, 1 the status, 2
    // the progress bar and 3 the connection. Moving an entry means changing the SetPaneWidth() and
    // SetPaneText() calls with it.
    m_pStatusBar->SetIndicators({0, ID_INDICATOR_STATUS, ID_INDICATOR_PROGRESS, ID_INDICATOR_CONNECTION});
    m_pStatusBar->SetPaneWidth(1, 200);
    m_pStatusBar->SetPaneWidth(2, 250);
    m_pStatusBar->SetPaneWidth(3, 200);
    setStatusBar(m_pStatusBar);
}

// Safe to reach more than once, as the flag set at the start ends later calls. The signal
// connections and timers go first, so that no idle refresh, window activation or tick runs while
// the rest is taken down.
void CMainFrame::OnDestroy()
{
    if (m_bDestroyed)
        return;
    m_bDestroyed = true;
    if (auto* dispatcher = QAbstractEventDispatcher::instance())
        disconnect(dispatcher, nullptr, this, nullptr);
    disconnect(mdiArea(), nullptr, this, nullptr);
    disconnect(m_TitleConnection);
    m_TitledDocument = nullptr;
    for (std::uintptr_t id : {kKeepAliveTimer, kProgressTimer, kUsbTimer})
        killWindowTimer(id);

    const QPoint pos = this->pos();
    // The last argument tells that the window is maximised or minimised, in which case the
    // position and size are not those of a normal window.
    WriteWindowPlacement(pos.x(), pos.y(), width(), height(), isMaximized() || isMinimized());

    CProbeDataStore* store = m_App.GetProbeDataStore();
    if (store)
        store->Reset();
    // The order matters: the page documents and the store give up their pointers to the binding,
    // and the windows are detached, before reset() destroys it. A document is cleared only if it
    // holds this frame's binding, so one bound to another library keeps it.
    if (m_pControlLibrary) {
        // The page documents outlive the frame: they must not reach the binding again.
        for (CControlHandlingDoc* doc :
             std::initializer_list<CControlHandlingDoc*>{m_App.GetTrackDoc(), m_App.GetWebDoc()})
            if (doc && doc->GetControlLibrary() == m_pControlLibrary.get())
                doc->SetControlLibrary(nullptr);
        m_pControlLibrary->DetachAllWindows();
        // The store outlives the frame: it must not call the binding again.
        if (store)
            store->ForgetLibrary(m_pControlLibrary.get());
        m_pControlLibrary.reset();
    }
    // Both globals are cleared only while they still name this frame, so a frame created in the
    // meantime is not unregistered by the old one.
    if (GetStatusFrame() == this)
        SetStatusFrame(nullptr);
    if (GetMainWindowHandle() == handle())
        SetMainWindowHandle(0);
}

// Uses find() so that an unknown id answers null; operator[] would add an empty entry, which
// ShowWorkspace() would then use when it hides all bars.
QToolBar* CMainFrame::GetToolBar(int resourceId) const
{
    auto it = m_ToolBars.find(resourceId);
    return it == m_ToolBars.end() ? nullptr : it->second;
}

// Accepts null and answers null when the document has no view or the view has no frame, so callers
// can pass the application's document pointers unchecked.
plat::ui::MdiChildFrame* CMainFrame::FrameOf(plat::ui::Document* document) const
{
    plat::ui::View* view = document ? document->firstView() : nullptr;
    return view ? view->parentFrame() : nullptr;
}

// Hides all tool bars, shows the one for the chosen kind, then activates that document's window.
// The kinds are 0 communications, 1 program net, 2 trending and 4 web page design. m_nWorkspace
// changes only at the end, so it keeps its old value when the document has no view.
void CMainFrame::ShowWorkspace(int kind)
{
    for (auto& [id, bar] : m_ToolBars)
        bar->hide();

    plat::ui::Document* document = nullptr;
    switch (kind) {
    case 0:
        document = m_App.GetLaunchDoc();
        m_ToolBars[IDR_COMMS_BAR]->show();
        break;
    case 1:
        document = m_App.GetNetDoc();
        m_ToolBars[IDR_NET_BAR]->show();
        break;
    case 2:
        // The frame test also proves that the document and its first view exist, which the calls
        // below rely on; the web page case works the same way.
        if (FrameOf(m_App.GetTrackDoc())) {
            document = m_App.GetTrackDoc();
            m_ToolBars[IDR_TRACK_BAR]->show();
            ConnectControlLibrary(document->firstView());
            // Posted rather than called, so the refresh runs from the event loop after the window
            // has been activated below.
            plat::postMessage(document->firstView()->handle(), WM_PAGE_REFRESH, 0, 0);
        }
        break;
    case 4:
        if (FrameOf(m_App.GetWebDoc())) {
            document = m_App.GetWebDoc();
            m_ToolBars[IDR_WEB_BAR]->show();
            ConnectControlLibrary(document->firstView());
        }
        break;
    default:
        break;
    }
    // Each page window's palette shows with its own workspace only.
    for (auto [doc, shown] : {std::pair<plat::ui::Document*, bool>{m_App.GetTrackDoc(), kind == 2},
                              std::pair<plat::ui::Document*, bool>{m_App.GetWebDoc(), kind == 4}})
        if (auto* frame = dynamic_cast<CControlHandlingFrm*>(FrameOf(doc)))
            frame->ShowPaletteBar(shown && document == doc);
    plat::ui::View* view = document ? document->firstView() : nullptr;
    if (!view)
        return;
    if (kind == 4)
        plat::postMessage(view->handle(), WM_WEB_PAGE_SHOWN, 0, 0);
    activateChild(view->parentFrame());
    m_nWorkspace = kind;
}

// Does nothing before Create() has made the binding or after OnDestroy() has dropped it. The view
// is cast to QWidget before its address is taken, because the address of the widget part can
// differ from that of the view object.
void CMainFrame::ConnectControlLibrary(plat::ui::View* view)
{
    // The library knows a window by its widget's address. Once connected,
    // later loads answer at once; the result is not examined.
    if (m_pControlLibrary)
        m_pControlLibrary->Load(reinterpret_cast<std::intptr_t>(static_cast<QWidget*>(view)));
}

void CMainFrame::windowProc(plat::Message& m)
{
    switch (m.message) {
    case plat::WM_TIMER: OnTimer(m.wParam); break;
    case WM_SHOW_NOTICE: OnShowNotice(m.wParam, TakeNoticeText(m)); break;
    case WM_LOGGER_RUN_STATE: OnLoggerRunState(m.wParam); break;
    case WM_SHOW_WORKSPACE: ShowWorkspace(static_cast<int>(m.lParam)); break;
    case WM_CONNECTION_DIALOG_CLOSED: OnConnectionDialogClosed(); break;
    case WM_PROBE_VALUES: OnProbeValues(m.wParam, m.lParam); break;
    // The keep-alive replies need nothing; the message frees the reply.
    case WM_COMMS_REPLY: break;
    case WM_COMMS_TIMEOUT: OnLoggerTimeout(m.lParam); break;
    default: break;
    }
}

// Null when the document is missing, has no view yet, or has a first view of another class; the
// timer code treats each of these as having no connection type.
CLaunchView* CMainFrame::GetLaunchView() const
{
    CLaunchDoc* doc = m_App.GetLaunchDoc();
    return doc ? dynamic_cast<CLaunchView*>(doc->firstView()) : nullptr;
}

void CMainFrame::OnTimer(std::uintptr_t id)
{
    CLoggerSession& session = m_App.GetSession();
    switch (id) {
    case kKeepAliveTimer:
        if (session.IsConnected()) {
            // Both requests name this window for their answers: replies end in WM_COMMS_REPLY, and
            // a time-out reaches OnLoggerTimeout(), which takes these two kinds as a sign of a
            // lost link.
            CxPing(handle(), "PP");
            CxOobS(handle(), 1);
            m_pStatusBar->SetConnectionImage(IDB_CONNECTED);
        } else {
            m_pStatusBar->SetConnectionImage(IDB_NOT_CONNECTED);
        }
        break;
    case kProgressTimer:
        // Without a given position the bar runs in a loop. The first tick makes it at 1 of 10,
        // nine more bring it to 10, the next counts to 11 and deletes it, and the tick after that
        // starts again.
        if (!m_pProgress) {
            CreateProgressBar();
            m_pProgress->setRange(0, 10);
            m_pProgress->setValue(1);
            m_nAnimation = 1;
        } else if (++m_nAnimation > m_pProgress->maximum()) {
            delete m_pProgress;
            m_pProgress = nullptr;
        } else {
            m_pProgress->setValue(m_nAnimation);
        }
        break;
    case kUsbTimer:
        // The tests form one chain, so a tick shows at most one message box. The connected test
        // comes first: once a loss has cleared that state, later ticks only set the picture and do
        // not report it again.
        if (!session.IsConnected()) {
            m_pStatusBar->SetConnectionImage(IDB_NOT_CONNECTED);
        } else if (IsNetworkLinkLost()) {
            // The socket has said so: the keep-alive's time-out would come
            // far later, and every command meanwhile would wait for its own.
            MarkDisconnected();
            m_pStatusBar->SetConnectionImage(IDB_NOT_CONNECTED);
            plat::ui::messageBox(QStringLiteral("** Communication with the Tallisor has been lost. Please check that "
                                                "the logger is still connected and retry communication**"),
                                 kTimeoutTitle, Buttons::Ok, Icon::Error, this);
        } else if (CLaunchView* view = GetLaunchView(); view && view->GetConnectionType() == kConnectionUsb) {
            if (IsComPortPresent()) {
                m_pStatusBar->SetConnectionImage(IDB_CONNECTED);
            } else {
                // Cleared before the box opens, so that a tick arriving while the box waits for
                // its answer takes the first branch and does not open a second box.
                session.SetConnected(false);
                plat::ui::messageBox(
                    QStringLiteral("** USB Communication with the Tallisor has been lost. Please check that the "
                                   "logger is still connected and retry communication**"),
                    kTimeoutTitle, Buttons::Ok, Icon::Error, this);
                MarkDisconnected();
                m_pStatusBar->SetConnectionImage(IDB_NOT_CONNECTED);
            }
        }
        break;
    default:
        break;
    }
}

// Tells whether the logger's USB port still exists, not whether it can be used. No port number or
// no device path for it means gone; otherwise a trial open decides, and the port is closed again
// at once.
bool CMainFrame::IsComPortPresent()
{
    const int port = m_UsbPortFinder.GetConnectedPort();
    if (port <= 0)
        return false;
    const std::string path = plat::ComPortMap::load().devicePath(static_cast<unsigned>(port));
    if (path.empty())
        return false;
    // O_NOCTTY keeps the port from becoming the controlling terminal, and O_NONBLOCK keeps the
    // open from waiting for a carrier, which would stall the window. errno is read below with no
    // other call in between, since one could overwrite it. A missing device file (ENOENT) counts
    // as absent.
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0) {
        ::close(fd);
        return true;
    }
    // The port is there but busy or refused to us.
    return errno == EACCES || errno == EPERM || errno == EBUSY || errno == EIO || errno == ETIMEDOUT;
}

// True only for a network connection whose loss is not being suppressed; the communication status
// is asked last, after the cheaper tests have passed.
bool CMainFrame::IsNetworkLinkLost()
{
    const CLaunchView* view = GetLaunchView();
    return view && view->GetConnectionType() == kConnectionNetwork && !m_App.GetSession().IsLinkLostSuppressed() &&
           CxGetCommsStatus() == TS_LINK_NET_NOT_CONNECTED;
}

// Answers 0 when the communications view was told, 1 without an application, 2 without a document
// or view, 3 when the view is of another class. With 2 and 3 the session is already marked as
// disconnected.
int CMainFrame::MarkDisconnected()
{
    CDravexApp* app = GetDravexApp();
    if (!app)
        return 1;
    app->GetSession().SetConnected(false);
    CLaunchDoc* doc = app->GetLaunchDoc();
    if (!doc || !doc->firstView())
        return 2;
    CLaunchView* view = dynamic_cast<CLaunchView*>(doc->firstView());
    if (!view)
        return 3;
    view->OnLoggerDisconnected();
    OnIdleUpdate();
    return 0;
}

void CMainFrame::OnLoggerTimeout(plat::LPARAM code)
{
    // Posted, so the switch to the communications window is carried out by the event loop, not in
    // the middle of this handler.
    plat::postMessage(handle(), WM_SHOW_WORKSPACE, 0, kWorkspaceCommunications);
    // Only the low 16 bits hold the message that timed out. A time-out of an ordinary command is
    // reported without touching the connection; one of the two keep-alive messages means the link
    // itself is gone.
    const auto message = static_cast<std::uint16_t>(code);
    if (message != TSM_OOBS && message != TSM_PING) {
        SetStatus(QStringLiteral("Timeout"), 0);
        plat::ui::messageBox(QStringLiteral("** TIMEOUT **"), kTimeoutTitle, Buttons::Ok, Icon::Error, this);
        return;
    }
    CLoggerSession& session = m_App.GetSession();
    // The connected test keeps the ping and its companion request, which can both time out, from
    // reporting the same loss twice.
    if (!session.IsLinkLostSuppressed() && session.IsConnected()) {
        MarkDisconnected();
        plat::ui::messageBox(QStringLiteral("** Communication with the Tallisor has been lost. Please check that "
                                            "the logger is still connected and retry communication**"),
                             kTimeoutTitle, Buttons::Ok, Icon::Error, this);
    }
}

int CMainFrame::OnShowNotice(plat::WPARAM title, const std::string& text)
{
    QString caption;
    switch (title) {
    case kNoticeSaveFile: caption = QStringLiteral("Save File"); break;
    case kNoticeOpenFile: caption = QStringLiteral("Open File"); break;
    case kNoticeUploading: caption = QStringLiteral("Uploading"); break;
    default: caption = QStringLiteral("Warning"); break;
    }
    QApplication::beep();
    return static_cast<int>(
        plat::ui::messageBox(QString::fromStdString(text), caption, Buttons::Ok, Icon::Warning, this));
}

// The answers follow MarkDisconnected(): 0 done, 1 no application, 2 no document or view, 3 a view
// of another class.
int CMainFrame::OnLoggerRunState(plat::WPARAM enabled)
{
    CDravexApp* app = GetDravexApp();
    if (!app)
        return 1;
    CLaunchDoc* doc = app->GetLaunchDoc();
    if (!doc || !doc->firstView())
        return 2;
    CLaunchView* view = dynamic_cast<CLaunchView*>(doc->firstView());
    if (!view)
        return 3;
    view->SetRunState(enabled != 0);
    return 0;
}

// A missing block answers 1; otherwise the answer is 0, even when there is no store to take the
// values. AddValues() has to copy what it keeps, as the block is gone after this message.
int CMainFrame::OnProbeValues(plat::WPARAM count, plat::LPARAM block)
{
    if (!block)
        return 1;
    // The block stays with the message, which frees it after this handler.
    if (CProbeDataStore* store = m_App.GetProbeDataStore())
        store->AddValues(reinterpret_cast<const void*>(block), static_cast<int>(count));
    return 0;
}

// Clearing the pointer matters as much as the delete: the timer and SetProgressPos() take null as
// the sign to make a new bar.
void CMainFrame::OnConnectionDialogClosed()
{
    delete m_pProgress;
    m_pProgress = nullptr;
}

void CMainFrame::CreateProgressBar()
{
    m_pProgress = new CPaneProgressCtrl;
    m_pProgress->CreateInPane(m_pStatusBar, ID_INDICATOR_PROGRESS);
}

void CMainFrame::SetMessagePaneText(const QString& text)
{
    m_pStatusBar->SetPaneText(0, text);
}

void CMainFrame::SetStatusPaneText(const QString& text)
{
    m_pStatusBar->SetPaneText(1, text);
}

// Starting shows nothing until the first tick makes the bar. When stopping, the timer goes first,
// as a later tick would make the bar again after the posted message had removed it.
void CMainFrame::AnimateProgress(bool on)
{
    if (on) {
        setWindowTimer(kProgressTimer, kProgressMs);
    } else {
        killWindowTimer(kProgressTimer);
        plat::postMessage(handle(), WM_CONNECTION_DIALOG_CLOSED, 0, 0);
    }
}

// When no bar exists this only makes one, at 0 of 10, and pos is not used. A caller with its own
// range therefore calls this once, then SetProgressRange(), and then gives its positions.
void CMainFrame::SetProgressPos(int pos)
{
    if (m_pProgress) {
        m_nAnimation = pos;
        m_pProgress->setValue(pos);
        return;
    }
    CreateProgressBar();
    m_pProgress->setRange(0, 10);
    m_pProgress->setValue(0);
    m_nAnimation = 1;
}

// Has no effect until a bar exists. The limit is cut to 16 bits, so upper must stay within 65535;
// 70000 would give 4464.
void CMainFrame::SetProgressRange(int upper)
{
    if (m_pProgress)
        m_pProgress->setRange(0, static_cast<std::uint16_t>(upper));
}

// The text lasts until OnIdleUpdate() next writes this pane. It is repainted at once so that it
// can be seen during work that does not return to the event loop.
void CMainFrame::SetConnectionPaneText(const QString& text)
{
    m_pStatusBar->SetPaneText(3, text);
    m_pStatusBar->repaint();
}

// Adds a separator and the command at the end of the menu. False, with the menu unchanged, when no
// menu has that title or the command is already in it, so a repeated call adds no second entry.
bool CMainFrame::AppendCommand(const QString& menu, int id, const QString& text)
{
    QMenu* popup = FindMenu(menu);
    if (!popup)
        return false;
    const QList<QAction*> actions = popup->actions();
    if (std::any_of(actions.begin(), actions.end(),
                    [id](QAction* a) { return !a->isSeparator() && plat::ui::controlId(a) == id; }))
        return false;
    popup->addSeparator();
    popup->addAction(commandAction(id, text));
    return true;
}

// Entry i of the list goes to the i-th menu action. With three files, actions 0 to 2 are visible
// and the rest are hidden.
void CMainFrame::UpdateRecentFileMenu(const plat::ui::RecentFileList& list)
{
    for (int i = 0; i < static_cast<int>(m_RecentFileActions.size()); ++i) {
        QAction* action = m_RecentFileActions[static_cast<std::size_t>(i)];
        action->setVisible(i < list.count());
        action->setText(list.menuText(i));
    }
}

void CMainFrame::OnIdleUpdate()
{
    // The event loop can call this at any wait, including after OnDestroy(), when the panes must
    // no longer be touched.
    if (m_bDestroyed || !m_pStatusBar)
        return;
    CLoggerSession& session = m_App.GetSession();
    m_pStatusBar->SetPaneText(3, session.IsConnected()
                                     ? QStringLiteral("Connected: %1").arg(FromLoggerText(session.GetLoggerName()))
                                     : QStringLiteral("Disconnected"));
    UpdateFrameTitle();
    updateCommandStates();
}

void CMainFrame::OnExitWebDesign()
{
    // A changed page is offered for saving; one left as it came is not.
    // Cancel stays in the design window; any other answer goes back to the net.
    auto* design = m_App.GetWebDoc() ? dynamic_cast<CWebView*>(m_App.GetWebDoc()->firstView()) : nullptr;
    if (design && !design->LeaveDesign())
        return;
    // The net window is brought forward before its icon is reopened, so that whatever the icon
    // opens appears over the net workspace.
    ShowWorkspace(1);
    if (auto* view = m_App.GetNetDoc() ? dynamic_cast<CNetView*>(m_App.GetNetDoc()->firstView()) : nullptr)
        view->ReopenReturnIcon();
}

bool CMainFrame::onCommand(int id)
{
    switch (id) {
    case ID_VIEW_COMMS: ShowWorkspace(0); return true;
    case ID_VIEW_NET: ShowWorkspace(1); return true;
    case ID_VIEW_TRENDING: ShowWorkspace(2); return true;
    case ID_EXIT_WEB_DESIGN: OnExitWebDesign(); return true;
    default: return false;
    }
}

// Must name the same ids as onCommand(); a new command goes into both.
bool CMainFrame::handlesCommand(int id) const
{
    return id == ID_VIEW_COMMS || id == ID_VIEW_NET || id == ID_VIEW_TRENDING || id == ID_EXIT_WEB_DESIGN;
}

bool CMainFrame::event(QEvent* event)
{
    // A maximised document window adds its title to the frame's ("/ - net -
    // [net]"); the frame names the document once.
    if (event->type() == QEvent::WindowTitleChange && !m_bTitling && windowTitle() != FrameTitle()) {
        // Setting the title sends another title-change event before the call returns; the flag
        // lets that inner event pass straight to the base class.
        m_bTitling = true;
        setWindowTitle(FrameTitle());
        m_bTitling = false;
    }
    // A command's prompt goes to the message pane, as the class library's
    // fly-by help does, rather than over the whole bar.
    if (event->type() == QEvent::StatusTip) {
        // Prompts can arrive before CreateStatusBar() has run. They are still taken as handled, so
        // the base class does not show them its own way.
        if (m_pStatusBar)
            SetMessagePaneText(static_cast<QStatusTipEvent*>(event)->tip());
        return true;
    }
    return plat::ui::MdiFrame::event(event);
}

// Each document may ask to be saved, in this order, and the first refusal keeps the program open.
// Documents asked before it keep whatever was done for them, so a save made for the net stands
// even if the trending document then cancels.
void CMainFrame::closeEvent(QCloseEvent* event)
{
    for (plat::ui::Document* doc : std::initializer_list<plat::ui::Document*>{
             m_App.GetNetDoc(), m_App.GetTrackDoc(), m_App.GetWebDoc(), m_App.GetLaunchDoc()})
        if (doc && !doc->saveModified()) {
            event->ignore();
            return;
        }
    event->accept();
    QCoreApplication::quit();
}

void CMainFrame::moveEvent(QMoveEvent* event)
{
    plat::ui::MdiFrame::moveEvent(event);
    const QPoint p = pos();
    // Packs the position as x in the low and y in the high 16 bits: (100, 50) gives 50 * 65536 +
    // 100 = 3276900. The mask keeps a negative x out of the y half: -8 becomes 0xFFF8, which the
    // receiver must read as a signed 16-bit value.
    const auto lParam = static_cast<plat::LPARAM>((p.x() & 0xFFFF) | ((p.y() & 0xFFFF) << 16));
    for (plat::ui::Document* doc :
         std::initializer_list<plat::ui::Document*>{m_App.GetNetDoc(), m_App.GetWebDoc(), m_App.GetTrackDoc()})
        if (plat::ui::MdiChildFrame* frame = FrameOf(doc))
            plat::postMessage(frame->handle(), WM_REFLOAT_PALETTE, 0, lParam);
}
