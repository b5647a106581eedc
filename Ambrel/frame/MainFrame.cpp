#include "MainFrame.h"

#include "AddressCombo.h"
#include "AddressLogin.h"
#include "AviAnimWnd.h"
#include "Favorites.h"
#include "BrowserRouting.h"
#include "BrowserView.h"
#include "FrameRouting.h"

#include "AmbrelContext.h"
#include "AmbrelDoc.h"
#include "AmbrelSettings.h"
#include "AmbrelView.h"
#include "CommsMessages.h"
#include "CommsThread.h"
#include "CommsWindow.h"
#include "FolderContents.h"

#include "LoggerAddress.h"
#include "LoggerString.h"

#include "Comweave.h"

#include "plat/ErrorText.h"
#include "plat/ui/ControlId.h"
#include "plat/ui/DesktopViewer.h"
#include "plat/ui/HelpFile.h"
#include "plat/ui/MessageBox.h"

#include <QApplication>
#include <QAbstractItemView>
#include <QCloseEvent>
#include <QCompleter>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QToolBar>
#include <QToolButton>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string_view>

namespace {

struct FrameButton {
    int id;
    const char* text;
    const char* theme;
    bool dropDown;
};

// The toolbar, in its order.
constexpr FrameButton kFrameButtons[CMainFrame::kButtonCount] = {
    {CMainFrame::ID_GO_BACK, "Back", "go-previous", false},
    {CMainFrame::ID_GO_FORWARD, "Forward", "go-next", false},
    {CMainFrame::ID_VIEW_STOP, "Stop", "process-stop", false},
    {CMainFrame::ID_VIEW_REFRESH, "Refresh", "view-refresh", false},
    {CMainFrame::ID_GO_START_PAGE, "Home", "go-home", false},
    {CMainFrame::ID_GO_SEARCH_THE_WEB, "Search", "edit-find", false},
    {CMainFrame::ID_FAVORITES_DROPDOWN, "Favorites", "bookmark-new", true},
    {CMainFrame::ID_FONT_DROPDOWN, "Font", "preferences-desktop-font", true},
    {CMainFrame::ID_FILE_PRINT, "Print", "document-print", false},
    {CMainFrame::ID_HELP_FINDER, "Help", "help-contents", false},
};

// The globe: the child "Globe", its clip centred, the clip's grey left clear.
constexpr int kGlobeId = 0xE803;
constexpr std::uint32_t kGlobeTransparent = 0xC0C0C0;

// A name as a menu shows it: an '&' is its own, not a menu key.
QString MenuText(const std::string& name)
{
    return QString::fromStdString(name).replace(u'&', QStringLiteral("&&"));
}

// A Favorites menu level as menus: folders, then entries, each entry's
// action bound to its index.
void FillFavoritesMenu(QMenu* menu, const FavoritesFolder& folder, const std::function<void(QAction*, int)>& bind)
{
    for (const FavoritesFolder& sub : folder.folders)
        FillFavoritesMenu(menu->addMenu(MenuText(sub.name)), sub, bind);
    for (const FavoritesFolder::Entry& entry : folder.entries)
        bind(menu->addAction(MenuText(entry.text)), entry.index);
}

}  // namespace

CMainFrame::CMainFrame(AmbrelContext& app, CAmbrelDoc& document, PageFileOpener openPageFile)
    : m_App(app), m_OpenPageFile(std::move(openPageFile)), m_pDoc(&document)
{
    setWindowTitle(QStringLiteral("Ambrel"));
    document.SetFrame(this);
}

CMainFrame::~CMainFrame()
{
    // The address bar's last focus change while the frame goes opens nothing.
    if (m_pAddress) {
        disconnect(m_pAddress, nullptr, this, nullptr);
        disconnect(m_pAddress->lineEdit(), nullptr, this, nullptr);
    }
    ShutDownComms();
}

void CMainFrame::OnCreate(bool goHome)
{
    BuildBars();
    BuildMenus();
    m_pAddress->SetHistoryLimit(kAddressLimit);
    m_pAddress->LoadHistory("Settings", "AddressCombo", true);
    m_App.mainWindow = GetMainWindow();
    m_App.linkStatus = [this](std::string_view text) {
        m_LinkStatus = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
        ShowIdleText();
    };
    plat::postMessage(GetMainWindow(), WM_REBUILD_FAVORITES, 0, 0);
    StartComms();
    if (goHome)
        plat::postMessage(GetMainWindow(), WM_VIEW_COMMAND, ID_GO_START_PAGE, 0);
}

void CMainFrame::BuildBars()
{
    m_pToolBar = addToolBar(QStringLiteral("Standard"));
    m_pToolBar->setObjectName(QStringLiteral("ToolBar"));
    m_pToolBar->setMovable(false);
    m_pToolBar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    m_pToolBar->setIconSize(QSize(26, 26));
    for (const FrameButton& button : kFrameButtons) {
        // One action per command: the menus give it their text, the button keeps its own.
        const QString text = QString::fromLatin1(button.text);
        QAction* action = commandAction(button.id, text);
        action->setIcon(QIcon::fromTheme(QString::fromLatin1(button.theme)));
        action->setIconText(text);
        action->setData(button.id);
        action->setStatusTip(text);
        m_pToolBar->addAction(action);
        if (button.dropDown) {
            auto* menu = new QMenu(QString::fromLatin1(button.text), this);
            menu->setObjectName(QString::fromLatin1(button.text) + QStringLiteral("Menu"));
            action->setMenu(menu);
            if (button.id == ID_FAVORITES_DROPDOWN)
                m_pFavoritesMenu = menu;
            if (button.id == ID_FONT_DROPDOWN)
                FillFontMenu(menu);
            if (auto* tool = qobject_cast<QToolButton*>(m_pToolBar->widgetForAction(action)))
                tool->setPopupMode(QToolButton::MenuButtonPopup);
        }
    }
    // Stop ends the globe too, in either view, after the view has stopped.
    connect(findCommand(ID_VIEW_STOP), &QAction::triggered, this, &CMainFrame::StopGlobe);
    // Refresh opens the page shown, whatever is being typed, in either view.
    connect(findCommand(ID_VIEW_REFRESH), &QAction::triggered, this, [this] { ShowAddressAskedFor(m_BarAddress); });
    m_pGlobe = new CAviAnimWnd(this);
    m_pGlobe->setObjectName(QStringLiteral("Globe"));
    plat::ui::setControlId(m_pGlobe, kGlobeId);
    m_pGlobe->setFixedSize(32, 32);
    m_pGlobe->OpenResource(QStringLiteral(":/ambrel/globe.avi"), CAviAnimWnd::kCentre, kGlobeTransparent);
    auto* spacer = new QWidget(this);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_pToolBar->addWidget(spacer);
    m_pToolBar->addWidget(m_pGlobe);

    addToolBarBreak();
    m_pAddressBar = addToolBar(QStringLiteral("Address"));
    m_pAddressBar->setObjectName(QStringLiteral("AddressBar"));
    m_pAddressBar->setMovable(false);
    m_pAddressBar->addWidget(new QLabel(tr("Address"), this));
    m_pAddress = new CAddressCombo(this);
    m_pAddress->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_pAddressBar->addWidget(m_pAddress);
    connect(m_pAddress->lineEdit(), &QLineEdit::returnPressed, this, &CMainFrame::OnAddressEnter);
    connect(m_pAddress, qOverload<int>(&QComboBox::activated), this, &CMainFrame::OnAddressSelect);

    statusBar()->showMessage(tr("Ready"));
    for (const char* key : {"CAP", "NUM", "SCRL"}) {
        auto* pane = new QLabel(QString::fromLatin1(key), this);
        pane->setObjectName(QString::fromLatin1(key));
        statusBar()->addPermanentWidget(pane);
    }
}

void CMainFrame::FillFontMenu(QMenu* menu)
{
    static const char* const kSizes[] = {"Largest", "Large", "Medium", "Small", "Smallest"};
    for (int i = 0; i < 5; ++i) {
        const int id = ID_FONT_LARGEST + i;
        QAction* action = commandAction(id, QString::fromLatin1(kSizes[i]));
        action->setData(id);
        menu->addAction(action);
    }
}

void CMainFrame::BuildMenus()
{
    auto add = [this](QMenu* menu, const QString& text, int id) {
        QAction* action = commandAction(id, text);
        action->setText(text);
        action->setData(id);
        menu->addAction(action);
        return action;
    };
    QMenu* file = menuBar()->addMenu(tr("&File"));
    add(file, tr("&New\tCtrl+N"), ID_FILE_NEW)->setShortcut(QKeySequence::New);
    add(file, tr("&Open...\tCtrl+O"), ID_FILE_OPEN)->setShortcut(QKeySequence::Open);
    file->addSeparator();
    add(file, tr("&Print...\tCtrl+P"), ID_FILE_PRINT)->setShortcut(QKeySequence::Print);
    add(file, tr("Print pre&view"), ID_FILE_PRINT_PREVIEW);
    add(file, tr("P&rint Setup..."), ID_FILE_PRINT_SETUP);
    file->addSeparator();
    add(file, tr("E&xit"), ID_APP_EXIT);
    QMenu* edit = menuBar()->addMenu(tr("&Edit"));
    add(edit, tr("&Reload"), ID_VIEW_REFRESH);
    QMenu* view = menuBar()->addMenu(tr("&View"));
    add(view, tr("&Status Bar"), ID_VIEW_STATUS_BAR);
    add(view, tr("&Browser View"), ID_VIEW_BROWSER);
    add(view, tr("&Page View"), ID_VIEW_PAGE);
    add(view, tr("S&top"), ID_VIEW_STOP);
    m_pFavoritesMenu->setTitle(tr("F&avorites"));
    menuBar()->addMenu(m_pFavoritesMenu);
    QMenu* go = menuBar()->addMenu(tr("&Go"));
    add(go, tr("&Back"), ID_GO_BACK);
    add(go, tr("&Forward"), ID_GO_FORWARD);
    add(go, tr("&Start Page"), ID_GO_START_PAGE);
    add(go, tr("Search the &Web"), ID_GO_SEARCH_THE_WEB);
    QMenu* help = menuBar()->addMenu(tr("&Help"));
    add(help, tr("&Help Topics"), ID_HELP_FINDER);
    help->addSeparator();
    add(help, tr("&About Ambrel..."), ID_APP_ABOUT);
    // Commands are enabled as their targets say when a menu is about to show.
    connect(menuBar(), &QMenuBar::hovered, this, &CMainFrame::updateCommandStates);
    for (QAction* top : menuBar()->actions())
        if (top->menu())
            connect(top->menu(), &QMenu::aboutToShow, this, &CMainFrame::updateCommandStates);
    updateCommandStates();
}

CBrowserView* CMainFrame::GetBrowserView() const
{
    return m_pDoc ? qobject_cast<CBrowserView*>(m_pDoc->GetBrowserView()) : nullptr;
}

void CMainFrame::StartComms()
{
    if (m_pComms)
        return;
    m_pComms = std::make_unique<CCommsWindow>(m_App);
    m_pCommsThread = std::make_unique<CCommsThread>();
    m_pCommsThread->SetCommsWindow(m_pComms->GetSafeHwnd());
    m_pCommsThread->start();
    CxSetLoggingFlags(0);
    CxInitComweave();
    CxSetCommsThreadID(m_pCommsThread->threadId());
    CxSetEndian(1);
    CxSetCrcFlag(1);
    SetLinkServer("loopback", 0);
    CxSetMaxRetries(6);
    CxSetRetryTime(1500);
    plat::postMessage(m_pComms->GetSafeHwnd(), WM_COMMS_START_TIMER, 0, 0);
}

void CMainFrame::ShutDownComms()
{
    if (m_CommsStopped || !m_pComms)
        return;
    m_CommsStopped = true;
    CxOobS(GetMainWindow(), 0);
    CxDisco(GetMainWindow());
    // The thread only forwards messages: it ends when told.
    if (m_pCommsThread) {
        m_pCommsThread->stop();
        m_pCommsThread.reset();
    }
    m_App.binding = nullptr;
    m_App.linkStatus = nullptr;
    m_pComms.reset();
}

void CMainFrame::closeEvent(QCloseEvent* event)
{
    if (!m_pAddress->SaveHistory(true))
        plat::ui::messageBox(tr("The address bar's history could not all be saved in %1.").arg(AmbrelSettingsFile()),
                             QStringLiteral("Ambrel"), plat::ui::Buttons::Ok, plat::ui::Icon::Warning, this);
    disconnect(m_pAddress, nullptr, this, nullptr);
    disconnect(m_pAddress->lineEdit(), nullptr, this, nullptr);
    ShutDownComms();
    QMainWindow::closeEvent(event);
}

plat::WindowHandle CMainFrame::GetCommsWindow()
{
    return m_pComms ? m_pComms->GetSafeHwnd() : 0;
}

bool CMainFrame::IsDownloading()
{
    return m_pComms && m_pComms->HasDownloads();
}

QString CMainFrame::GetIdleText() const
{
    return m_ViewState == 1 && !m_LinkStatus.isEmpty() ? m_LinkStatus : tr("Ready");
}

void CMainFrame::ShowIdleText()
{
    statusBar()->showMessage(GetIdleText());
}

bool CMainFrame::event(QEvent* e)
{
    // A prompt that ends gives the pane back to the idle text, not blank.
    if (e->type() == QEvent::StatusTip && static_cast<QStatusTipEvent*>(e)->tip().isEmpty()) {
        ShowIdleText();
        return true;
    }
    return plat::ui::SdiFrame::event(e);
}

void CMainFrame::ClearFileCache()
{
    const std::filesystem::path cache = std::filesystem::path(m_App.workFolder) / "FileCache";
    DeleteFolderContents(cache.string());
    std::error_code ec;
    std::filesystem::create_directories(cache, ec);
}

void CMainFrame::Debug(const std::string& line) const
{
    if (m_App.debugLog)
        m_App.debugLog(line);
}

void CMainFrame::SetAddressText(const std::string& text)
{
    // The browser view shows its pages' addresses, after their place in the history.
    if (m_ViewState == 2)
        m_BrowserShown = {.address = text, .historyIndex = m_pDoc ? m_pDoc->GetHistoryIndex() : 0};
    m_BarAddress = text;
    // A page that arrives leaves what the user is typing alone: Enter opens that.
    if (!IsAddressBeingEdited())
        m_pAddress->setEditText(QString::fromStdString(text));
    if (m_pGlobe && m_pGlobe->IsPlaying())
        m_pGlobe->Stop(true);
}

void CMainFrame::StartGlobe()
{
    if (m_pGlobe && !m_pGlobe->IsPlaying())
        m_pGlobe->Play(false);
}

void CMainFrame::AddToAddressHistory(const std::string& text)
{
    const int count = m_pAddress->count();
    if (count > 0 && m_pAddress->itemText(count - 1).compare(QString::fromStdString(text), Qt::CaseInsensitive) == 0)
        return;
    if (!IsAddressBeingEdited()) {
        m_pAddress->AddUnique(text);
        return;
    }
    // The entry on top of the list selects it: the text typed comes back as it was.
    QLineEdit* edit = m_pAddress->lineEdit();
    const QString typed = edit->text();
    const int cursor = edit->cursorPosition();
    m_pAddress->AddUnique(text);
    edit->setText(typed);
    edit->setCursorPosition(cursor);
    edit->setModified(true);
}

void CMainFrame::ShowAddressAskedFor(const std::string& address)
{
    m_BarAddress = address;
    // Setting the text clears the mark of a text being typed.
    m_pAddress->setEditText(QString::fromStdString(address));
}

bool CMainFrame::IsAddressBeingEdited() const
{
    const QLineEdit* edit = m_pAddress ? m_pAddress->lineEdit() : nullptr;
    if (!edit || !edit->isModified())
        return false;
    // The list of matches below the bar has the focus while it shows. The
    // frame keeps the widget it gives the focus back to while another window
    // is active: the user who went there is still typing here.
    const QCompleter* matches = m_pAddress->completer();
    const QWidget* focus = window()->focusWidget();
    return focus == m_pAddress || focus == edit || (matches && matches->popup() && matches->popup()->isVisible());
}

void CMainFrame::ActivateCurrentView()
{
    // What the user is typing keeps the focus: only a navigation they ask
    // for, which gives the bar its address first, moves it to the view.
    if (IsAddressBeingEdited())
        return;
    if (plat::ui::View* view = activeView())
        view->setFocus();
}

// Both views show the one document in the frame's one place; the one
// switched to hears that the document changed (hint 0).
void CMainFrame::ShowBrowserView()
{
    if (m_ViewState == 2 && activeView())
        return;
    ActivateCurrentView();
    CBrowserView* view = GetBrowserView();
    const bool made = !view;
    if (made)
        view = new CBrowserView(viewPlace());
    m_pDoc->SwitchView(view);
    if (made)
        view->onInitialUpdate();
    m_pDoc->updateAllViews();
    m_ViewState = 2;
    ShowIdleText();
    updateCommandStates();
}

void CMainFrame::ShowPageView()
{
    ActivateCurrentView();
    if (m_ViewState == 1 && activeView())
        return;
    const bool made = !m_pPageView;
    if (made)
        m_pPageView = new CAmbrelView(viewPlace());
    m_pDoc->SwitchView(m_pPageView);
    if (made)
        m_pPageView->onInitialUpdate();
    m_pPageView->OnActivateView(true);
    m_pDoc->updateAllViews();
    m_ViewState = 1;
    ShowIdleText();
    updateCommandStates();
}

void CMainFrame::Navigate(const std::string& url, bool record, bool queue)
{
    OpenAddress(url, record, queue, true);
}

void CMainFrame::OpenAddress(const std::string& url, bool record, bool queue, bool loginGiven)
{
    // A name and password that read no one way: told, and kept nowhere; the
    // bar shows what it showed.
    if (const AddressLogin read = ReadAddressLogin(url); read.kind == AddressLogin::Kind::Refused) {
        StopGlobe();
        ShowAddressAskedFor(m_BarAddress);
        plat::ui::messageBox(QString::fromStdString("Ambrel cannot open this address: " + read.why),
                             QStringLiteral("Address Not Opened"), plat::ui::Buttons::Ok, plat::ui::Icon::Warning, this);
        return;
    }
    StartGlobe();
    // A new address replaces a page still loading, or waiting for its link;
    // reports of downloads for earlier ones are not for it.
    plat::postMessage(GetCommsWindow(), WM_COMMS_STOP_DOWNLOADS, ++m_Request, 0);
    // What is on show until a page asked for comes: Stop before then brings it back.
    if (!m_PageLoading) {
        m_ViewBefore = m_ViewState;
        m_PageBefore = m_ViewState == 1 && m_pDoc && m_pDoc->WasPageRead();
        m_HostBefore = m_CurrentHost;
        m_WebPortBefore = m_CurrentWebPort;
    }
    m_PageLoading = false;
    // A page file of this computer is read afresh, as File Open reads it;
    // one that cannot be read leaves the page shown.
    if (const std::string file = PageFilePath(url); !file.empty()) {
        if (!m_OpenPageFile(file))
            StopGlobe();
        return;
    }
    // A logger's page that cannot be fetched as written is told; the page
    // shown stays.
    const PageRoute route = RouteAddress(url);
    if (!route.refusal.empty()) {
        StopGlobe();
        plat::ui::messageBox(QString::fromStdString(route.refusal), QStringLiteral("File Download Failed"),
                             plat::ui::Buttons::Ok, plat::ui::Icon::Warning, this);
        return;
    }
    if (m_pDoc && m_pPageView) {
        try {
            m_pDoc->GetControlLibrary().ReleaseWindowControls(m_pPageView->GetWindowKey());
        } catch (...) {
            // Navigation goes on without the old page's controls.
        }
    }
    // A name and password in the address go with its requests alone: the
    // address kept (Favorites, a page's properties) is without them.
    m_CurrentUrl = AddressWithoutLogin(url);
    if (!route.isPage) {
        ShowBrowserView();
        PostBrowserNavigation(activeView()->handle(), url, record);
        return;
    }
    ShowPageView();
    if (route.host.empty())
        return;
    SetLinkServer(route.host, route.webPort, route.login, loginGiven);
    if (route.serverPath.empty() || !queue)
        return;
    // An escape of a control or a separator would ask for another name,
    // cut short or in another folder: the name is told as it is written.
    if (const std::optional<char32_t> escaped = EscapedControlOrSeparator(route.serverPath)) {
        RefusePageName(route.serverPath,
                       QStringLiteral("a page's name cannot hold the character %1.").arg(NameCharacter(*escaped)));
        return;
    }
    // The page is asked for by its name's characters, whichever way the
    // address wrote them; the comms window asks the logger by its bytes.
    const std::string path = DecodeAddressPath(route.serverPath);
    char32_t refused = 0;
    if (!LoggerRequestPath(path, &refused)) {
        RefusePageName(path, LoggerCannotKeepMessage(refused));
        return;
    }
    PostCommsQueueFile(GetCommsWindow(), path);
    m_PageLoading = true;
    m_PageAskedFor = path;
    m_pDoc->UpdateAllViews(CAmbrelDoc::kHintPageRequested);
}

void CMainFrame::SetLinkServer(const std::string& host, int webPort, const std::string& login, bool loginGiven)
{
    // A new host, or another web port of the same host: files come from the
    // address's server. A login for the server of the link goes to the
    // comms window alone.
    if (host == m_CurrentHost && webPort == m_CurrentWebPort) {
        if (!login.empty())
            PostCommsSetServer(GetCommsWindow(), webPort, host, login, loginGiven);
        return;
    }
    ClearFileCache();
    PostCommsSetServer(GetCommsWindow(), webPort, host, login, loginGiven);
    m_CurrentHost = host;
    m_CurrentWebPort = webPort;
}

void CMainFrame::RefusePageName(const std::string& path, const QString& reason)
{
    // No logger keeps such a name: asking for another would show another page.
    ShowPageEntry(m_CurrentUrl);
    m_pDoc->UpdateAllViews(CAmbrelDoc::kHintPageFailed);
    StopGlobe();
    std::string name;
    std::string extension;
    SplitServerPath(path, name, extension);
    plat::ui::messageBox(QStringLiteral("The page '%1%2' cannot be on a logger: %3")
                             .arg(QString::fromStdString(name), QString::fromStdString(extension), reason),
                         QStringLiteral("File Download Failed"), plat::ui::Buttons::Ok, plat::ui::Icon::Warning, this);
}

bool CMainFrame::IsReportAskedFor(plat::WPARAM request, const std::string& path) const
{
    // Finished for an earlier address, before the comms window heard of this one.
    if (request != m_Request)
        return false;
    return !EndsWithNoCase(path, ".xml") || (m_PageLoading && path == m_PageAskedFor);
}

void CMainFrame::OnDownloadDone(plat::WPARAM request, const std::string& path)
{
    // Only the page asked for and the files of the address asked for last
    // are taken: anything else would be shown under the address of the
    // host asked for since.
    if (!IsReportAskedFor(request, path))
        return;
    m_pDoc->UpdateAllViews(CAmbrelDoc::kHintDownloadDone);
    std::string name;
    std::string extension;
    SplitServerPath(path, name, extension);
    if (!EndsWithNoCase(extension, ".xml")) {
        m_pDoc->UpdateAllViews(CAmbrelDoc::kHintFileArrived);
        return;
    }
    m_PageLoading = false;
    const std::string local = m_pComms ? m_pComms->CachePath(path) : std::string();
    const std::string address = FetchedPageAddress(name, extension);
    Debug("Setting NewAddress:  " + address);
    OpenCachedPage(local, address);
    if (m_pDoc->WasPageRead()) {
        std::ifstream in(local, std::ios::binary);
        m_PageViewShown = {.address = address,
                           .historyIndex = m_pDoc->GetHistoryIndex(),
                           .serverPath = path,
                           .host = m_CurrentHost,
                           .webPort = m_CurrentWebPort,
                           .bytes = std::string(std::istreambuf_iterator<char>(in), {})};
    }
}

void CMainFrame::OpenCachedPage(const std::string& local, const std::string& address)
{
    ShowPageView();
    std::error_code ec;
    if (!local.empty() && std::filesystem::exists(local, ec)) {
        const bool opened = m_pDoc->onOpenDocument(QString::fromStdString(local));
        m_pDoc->UpdateAllViews(opened ? CAmbrelDoc::kHintPageOpened : CAmbrelDoc::kHintPageFailed);
    }
    ShowPageEntry(address);
}

std::string CMainFrame::FetchedPageAddress(const std::string& name, const std::string& extension) const
{
    const int webPort = m_pComms ? m_pComms->GetWebPort() : 80;
    return PageAddress(m_CurrentHost, webPort == 0 ? 80 : webPort, name, extension);
}

void CMainFrame::ShowPageEntry(const std::string& address)
{
    // A page that failed is a step as a page that opened is, as a
    // browser's error page is: Back goes to the page the user left, and
    // Forward asks for it again. Reached by Back or Forward, it is the
    // entry on show already.
    ShowPageView();
    SetAddressText(address);
    m_pDoc->AddToHistory(address);
    updateCommandStates();
}

// Stop before the page asked for came: the page on show before it is shown
// again, with its address and its place in the history. A logger's page
// comes back from its cached copy, over its own logger's link again when the
// page asked for had the link switched; with any other page the link goes
// back to where it was before the stopped address. The browser view's page
// stays in it: the view has its own address and place in the history back,
// which the bar, Refresh and Favorites then name.
void CMainFrame::OnPageStopped()
{
    if (!m_PageLoading) {
        const CBrowserView* view = m_ViewState == 2 ? GetBrowserView() : nullptr;
        if (!view)
            return;
        const std::string shown = ShownAddress(view->GetLocationUrl());
        ShowAddressAskedFor(shown);
        m_CurrentUrl = shown;
        SetAddressText(shown);
        updateCommandStates();
        return;
    }
    m_PageLoading = false;
    StopGlobe();
    // The user asked for the page before back: the bar shows its address.
    ShowAddressAskedFor(m_BarAddress);
    if (m_ViewBefore == 2 || !m_PageBefore) {
        SetLinkServer(m_HostBefore, m_WebPortBefore);
        const ShownPage shown = m_ViewBefore == 2 ? m_BrowserShown : ShownPage{};
        m_pDoc->SetHistoryIndex(shown.historyIndex);
        m_CurrentUrl = shown.address;
        if (m_ViewBefore == 2)
            ShowBrowserView();
        SetAddressText(shown.address);
        updateCommandStates();
        return;
    }
    const ShownPage shown = m_PageViewShown;
    m_pDoc->SetHistoryIndex(shown.historyIndex);
    if (!shown.file.empty()) {
        SetLinkServer(m_HostBefore, m_WebPortBefore);
        m_OpenPageFile(shown.file);
        return;
    }
    SetLinkServer(shown.host, shown.webPort);
    const std::string local = m_pComms ? m_pComms->CachePath(shown.serverPath) : std::string();
    std::error_code ec;
    if (!local.empty() && !std::filesystem::exists(local, ec))
        std::ofstream(local, std::ios::binary) << shown.bytes;
    m_CurrentUrl = shown.address;
    OpenCachedPage(local, shown.address);
}

void CMainFrame::OnPageFileOpened(const std::string& path)
{
    m_CurrentUrl = path;
    m_PageLoading = false;
    // Read at once, for the user's own request (File Open, the address, Back).
    ShowAddressAskedFor(path);
    SetAddressText(path);
    m_pDoc->AddToHistory(path);
    m_PageViewShown = {.address = path, .historyIndex = m_pDoc->GetHistoryIndex(), .file = path};
    // As a fetched page arrives: the loading or failure picture goes, then
    // the page's pictures come.
    m_pDoc->UpdateAllViews(CAmbrelDoc::kHintDownloadDone);
    m_pDoc->UpdateAllViews(CAmbrelDoc::kHintPageOpened);
    updateCommandStates();
}

void CMainFrame::OnDownloadFailed(plat::WPARAM request, const std::string& path, const std::string& why)
{
    // Nobody waits for it any more; its name may be another file's by now.
    if (!IsReportAskedFor(request, path))
        return;
    std::string name;
    std::string extension;
    SplitServerPath(path, name, extension);
    if (EndsWithNoCase(path, ".XML")) {
        m_PageLoading = false;
        ShowPageEntry(FetchedPageAddress(name, extension));
        m_pDoc->UpdateAllViews(CAmbrelDoc::kHintPageFailed);
        QString text = QStringLiteral("Error downloading file '%1%2'")
                           .arg(QString::fromStdString(name), QString::fromStdString(extension));
        if (!why.empty())
            text += QStringLiteral(": %1").arg(QString::fromStdString(why));
        plat::ui::messageBox(text, QStringLiteral("File Download Failed"), plat::ui::Buttons::Ok,
                             plat::ui::Icon::Warning, this);
    }
    const std::string local = m_pComms ? m_pComms->CachePath(path) : std::string();
    std::error_code ec;
    if (!local.empty())
        std::filesystem::remove(local, ec);
    StopGlobe();
}

void CMainFrame::StopGlobe()
{
    if (m_pGlobe && m_pGlobe->IsPlaying())
        m_pGlobe->Stop(true);
}

void CMainFrame::OnNavigateUrl(plat::WPARAM flag, const std::string& address)
{
    if (EndsWithNoCase(address, ".xml"))
        ActivateCurrentView();
    OpenAddress(address, flag != 0, true, flag != kNavigateRedirected);
    update();
}

void CMainFrame::windowProc(plat::Message& m)
{
    switch (m.message) {
    case WM_VIEW_COMMAND: OnCommand(static_cast<int>(m.wParam)); break;
    case WM_NAVIGATE_CUSTOM_PAGE:
        if (const std::unique_ptr<std::string> address = m.take<std::string>())
            OnNavigateUrl(m.wParam, *address);
        break;
    case WM_DOWNLOAD_DONE:
        if (const std::unique_ptr<std::string> path = m.take<std::string>())
            OnDownloadDone(m.wParam, *path);
        break;
    case WM_DOWNLOAD_FAILED:
        if (const std::unique_ptr<DownloadFailure> failure = m.take<DownloadFailure>())
            OnDownloadFailed(m.wParam, failure->path, failure->why);
        break;
    case WM_COMMS_STOP_STREAM:
        if (m_pComms)
            plat::postMessage(m_pComms->GetSafeHwnd(), WM_COMMS_STOP_STREAM, 0, 0);
        break;
    case WM_RELOAD_ADDRESS: OnAddressEnter(); break;
    case WM_REBUILD_FAVORITES: OnRebuildFavorites(); break;
    default: break;
    }
}

bool CMainFrame::OnCommand(int id)
{
    const bool handled = routeCommand(id);
    if (id == ID_VIEW_STOP)
        StopGlobe();
    if (id == ID_VIEW_REFRESH)
        ShowAddressAskedFor(m_BarAddress);
    return handled;
}

bool CMainFrame::onCommand(int id)
{
    if (!handlesCommand(id))
        return false;
    switch (id) {
    case ID_ORGANIZE_FAVORITES: OnOrganizeFavorites(); break;
    case ID_GO_BACK: OnGoBack(); break;
    case ID_GO_FORWARD: OnGoForward(); break;
    case ID_GO_START_PAGE: OnGoHome(); break;
    case ID_GO_SEARCH_THE_WEB: OnGoSearch(); break;
    case ID_VIEW_BROWSER: ShowBrowserView(); break;
    case ID_VIEW_PAGE: ShowPageView(); break;
    case ID_VIEW_STATUS_BAR:
        statusBar()->setVisible(statusBar()->isHidden());
        updateCommandStates();
        break;
    case ID_HELP_FINDER: plat::ui::OpenHelpFile(this, 0, windowTitle()); break;
    case ID_APP_EXIT: close(); break;
    default: break;  // the drop-downs' own presses do nothing
    }
    return true;
}

bool CMainFrame::handlesCommand(int id) const
{
    switch (id) {
    case ID_GO_BACK: return !m_pDoc || !m_pDoc->AtHistoryStart();
    case ID_GO_FORWARD: return !m_pDoc || !m_pDoc->AtHistoryEnd();
    case ID_FONT_DROPDOWN: return m_ViewState == 2;
    case ID_ORGANIZE_FAVORITES:
    case ID_GO_START_PAGE:
    case ID_GO_SEARCH_THE_WEB:
    case ID_VIEW_BROWSER:
    case ID_VIEW_PAGE:
    case ID_FAVORITES_DROPDOWN:
    case ID_VIEW_STATUS_BAR:
    case ID_HELP_FINDER:
    case ID_APP_EXIT: return true;
    default: return false;
    }
}

plat::ui::CommandMark CMainFrame::commandMark(int id) const
{
    if (id == ID_VIEW_STATUS_BAR && !statusBar()->isHidden())
        return plat::ui::CommandMark::Check;
    return plat::ui::CommandMark::None;
}

void CMainFrame::OnGoBack()
{
    Debug("OnGoBack ");
    if (m_pDoc) {
        ShowHistoryAddress(-1);
        m_pDoc->HistoryGoBack();
    }
    updateCommandStates();
}

void CMainFrame::OnGoForward()
{
    Debug("OnGoForward ");
    if (m_pDoc) {
        ShowHistoryAddress(1);
        m_pDoc->HistoryGoForward();
    }
    updateCommandStates();
}

void CMainFrame::ShowHistoryAddress(int step)
{
    const std::vector<std::string> history = m_pDoc->GetHistory();
    const int index = m_pDoc->GetHistoryIndex() + step;
    if (index >= 0 && index < static_cast<int>(history.size()))
        ShowAddressAskedFor(history[static_cast<std::size_t>(index)]);
}

void CMainFrame::OnGoHome()
{
    Debug("OnGoHome ");
    ShowAddressAskedFor(m_BarAddress);
    ShowBrowserView();
    if (CBrowserView* view = GetBrowserView())
        view->Navigate(m_App.workFolder + "/index.htm");
}

void CMainFrame::OnGoSearch()
{
    ShowAddressAskedFor(m_BarAddress);
    ShowBrowserView();
    plat::postMessage(activeView()->handle(), WM_VIEW_COMMAND, ID_GO_SEARCH_THE_WEB, 0);
}

void CMainFrame::OnAddressEnter()
{
    // Entered: the next page's address may take its place.
    m_pAddress->lineEdit()->setModified(false);
    ActivateCurrentView();
    const std::string text = m_pAddress->currentText().toStdString();
    if (m_pAddress->AddUnique(text) >= 0)
        m_BarAddress = m_pAddress->currentText().toStdString();
    Navigate(text, true, true);
}

void CMainFrame::OnAddressSelect(int index)
{
    m_pAddress->lineEdit()->setModified(false);
    ActivateCurrentView();
    m_BarAddress = m_pAddress->itemText(index).toStdString();
    Navigate(m_BarAddress, true, true);
}

// Favorites.

void CMainFrame::OnRebuildFavorites()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    statusBar()->showMessage(tr("Processing Favorites..."));
    BuildFavoritesMenu();
    ShowIdleText();
    QApplication::restoreOverrideCursor();
}

bool CMainFrame::BuildFavoritesMenu()
{
    m_pFavoritesMenu->clear();
    m_FavoriteUrls.clear();
    m_pFavoritesMenu->addAction(commandAction(ID_ADD_TO_FAVORITES, tr("&Add To Favorites")));
    m_pFavoritesMenu->addAction(commandAction(ID_ORGANIZE_FAVORITES, tr("&Organize Favorites")));
    m_pFavoritesMenu->addSeparator();
    // What cannot be read is told where the favourites would be, the reason
    // first so that a long path does not hide it.
    const auto tell = [this](const std::string& text) {
        QAction* told = m_pFavoritesMenu->addAction(MenuText(text));
        told->setEnabled(false);
    };
    std::string why;
    const std::string folder = ReadFavoritesFolder(m_App.workFolder, why);
    if (folder.empty()) {
        tell(why);
        return false;
    }
    FavoritesFolder top;
    AddFavoritesFolder(folder, 0, top, m_FavoriteUrls);
    for (const FavoritesFolder::Unread& unread : top.unread)
        tell("Not read (" + plat::errorText(unread.error) + "): " + unread.path);
    // Each entry opens its own address, however many the folder holds.
    auto bind = [this](QAction* action, int entry) {
        connect(action, &QAction::triggered, this, [this, entry] { OnFavorite(entry); });
    };
    FillFavoritesMenu(m_pFavoritesMenu, top, bind);
    return top.unread.empty();
}

void CMainFrame::OnFavorite(int entry)
{
    if (entry < 0 || entry >= static_cast<int>(m_FavoriteUrls.size()))
        return;
    const std::string url = m_FavoriteUrls[static_cast<std::size_t>(entry)];
    if (m_pAddress->AddUnique(url) >= 0)
        ShowAddressAskedFor(AddressWithoutLogin(url));
    ActivateCurrentView();
    Navigate(url, true, true);
}

void CMainFrame::OnOrganizeFavorites()
{
    std::string why;
    const std::string folder = MakeFavoritesFolder(m_App.workFolder, why);
    if (folder.empty()) {
        plat::ui::messageBox(QString::fromStdString(why), tr("Organize Favorites"), plat::ui::Buttons::Ok,
                             plat::ui::Icon::Warning, this);
        return;
    }
    plat::ui::OpenInDesktopViewer(QString::fromStdString(folder), tr("Organize Favorites"), this);
}
