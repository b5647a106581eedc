#include "MainFrame.h"

#include "AddressCombo.h"
#include "AviAnimWnd.h"
#include "Favorites.h"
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

#include "Comweave.h"

#include "plat/ui/ControlId.h"
#include "plat/ui/DesktopViewer.h"
#include "plat/ui/HelpFile.h"
#include "plat/ui/MessageBox.h"

#include <QApplication>
#include <QCloseEvent>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <cstring>
#include <filesystem>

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

constexpr std::size_t kFrameHostBytes = 59;
// The folder name of the Favorites setting fills a 260-byte buffer at most.
constexpr std::size_t kFavoritesPathBytes = 260;
// The globe: the child "Globe", its clip centred, the clip's grey left clear.
constexpr int kGlobeId = 0xE803;
constexpr std::uint32_t kGlobeTransparent = 0xC0C0C0;

// A Favorites menu level as menus: folders, then entries.
void FillFavoritesMenu(QMenu* menu, const FavoritesFolder& folder, const std::function<void(QAction*, int)>& bind)
{
    for (const FavoritesFolder& sub : folder.folders)
        FillFavoritesMenu(menu->addMenu(QString::fromStdString(sub.name)), sub, bind);
    for (const FavoritesFolder::Entry& entry : folder.entries)
        bind(menu->addAction(QString::fromStdString(entry.text)), CMainFrame::ID_FAVORITE_FIRST + entry.index);
}

}  // namespace

CMainFrame::CMainFrame(AmbrelContext& app, CAmbrelDoc& document) : m_App(app), m_pDoc(&document)
{
    setWindowTitle(QStringLiteral("Ambrel"));
    m_pPlace = new QWidget(this);
    m_pPlaceLayout = new QVBoxLayout(m_pPlace);
    m_pPlaceLayout->setContentsMargins(0, 0, 0, 0);
    setCentralWidget(m_pPlace);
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

void CMainFrame::OnCreate()
{
    BuildBars();
    BuildMenus();
    m_pAddress->SetHistoryLimit(kAddressLimit);
    m_pAddress->LoadHistory("Settings", "AddressCombo", true);
    m_App.mainWindow = GetMainWindow();
    plat::postMessage(GetMainWindow(), WM_REBUILD_FAVORITES, 0, 0);
    StartComms();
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
        QAction* action = m_pToolBar->addAction(QIcon::fromTheme(QString::fromLatin1(button.theme)),
                                                QString::fromLatin1(button.text));
        action->setData(button.id);
        action->setStatusTip(QString::fromLatin1(button.text));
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
        connect(action, &QAction::triggered, this, [this, id = button.id] { OnCommand(id); });
    }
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
        QAction* action = menu->addAction(QString::fromLatin1(kSizes[i]));
        action->setData(id);
        connect(action, &QAction::triggered, this, [this, id] { OnCommand(id); });
    }
}

void CMainFrame::BuildMenus()
{
    auto add = [this](QMenu* menu, const QString& text, int id) {
        QAction* action = menu->addAction(text);
        action->setData(id);
        connect(action, &QAction::triggered, this, [this, id] { OnCommand(id); });
        return action;
    };
    QMenu* file = menuBar()->addMenu(tr("&File"));
    add(file, tr("&Open...\tCtrl+O"), ID_FILE_OPEN)->setShortcut(QKeySequence::Open);
    add(file, tr("&Print...\tCtrl+P"), ID_FILE_PRINT)->setShortcut(QKeySequence::Print);
    add(file, tr("Print pre&view"), ID_FILE_PRINT_PREVIEW);
    file->addSeparator();
    add(file, tr("E&xit"), ID_APP_EXIT);
    QMenu* edit = menuBar()->addMenu(tr("&Edit"));
    add(edit, tr("&Reload"), ID_VIEW_REFRESH);
    QMenu* view = menuBar()->addMenu(tr("&View"));
    add(view, tr("&Status Bar"), ID_VIEW_STATUS_BAR)->setCheckable(true);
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
    connect(menuBar(), &QMenuBar::hovered, this, &CMainFrame::UpdateCommands);
    UpdateCommands();
}

QAction* CMainFrame::GetCommandAction(int id) const
{
    for (QAction* action : m_pToolBar->actions())
        if (action->data().toInt() == id)
            return action;
    for (QAction* menu : menuBar()->actions())
        if (menu->menu())
            for (QAction* action : menu->menu()->actions())
                if (action->data().toInt() == id)
                    return action;
    return nullptr;
}

bool CMainFrame::IsCommandEnabled(int id) const
{
    switch (id) {
    case ID_GO_BACK: return !m_pDoc || !m_pDoc->AtHistoryStart();
    case ID_GO_FORWARD: return !m_pDoc || !m_pDoc->AtHistoryEnd();
    case ID_FONT_DROPDOWN: return m_ViewState == 2;
    default: return true;
    }
}

void CMainFrame::UpdateCommands()
{
    if (!m_pToolBar)
        return;
    for (int id : {ID_GO_BACK, ID_GO_FORWARD, ID_FONT_DROPDOWN})
        for (QAction* action : m_pToolBar->actions())
            if (action->data().toInt() == id)
                action->setEnabled(IsCommandEnabled(id));
    if (QAction* bar = GetCommandAction(ID_VIEW_STATUS_BAR))
        bar->setChecked(statusBar()->isVisible());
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
    ClearFileCache();
    PostCommsSetServer(m_pComms->GetSafeHwnd(), 0, "loopback");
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
    m_pComms.reset();
}

void CMainFrame::closeEvent(QCloseEvent* event)
{
    m_pAddress->SaveHistory(true);
    disconnect(m_pAddress, nullptr, this, nullptr);
    disconnect(m_pAddress->lineEdit(), nullptr, this, nullptr);
    ShutDownComms();
    QMainWindow::closeEvent(event);
}

plat::WindowHandle CMainFrame::GetCommsWindow()
{
    return m_pComms ? m_pComms->GetSafeHwnd() : 0;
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
    m_pAddress->AddUnique(text);
}

void CMainFrame::SetActiveView(plat::ui::View* view)
{
    if (view && m_pPlaceLayout->indexOf(view) < 0)
        m_pPlaceLayout->addWidget(view);
    m_pActive = view;
    if (view)
        view->show();
}

void CMainFrame::ActivateCurrentView()
{
    if (m_pActive)
        m_pActive->setFocus();
}

void CMainFrame::ShowBrowserView()
{
    if (m_ViewState == 2 && m_pActive)
        return;
    ActivateCurrentView();
    bool made = false;
    if (!m_pBrowserView) {
        m_pBrowserView = new CBrowserView(m_pPlace);
        made = true;
    }
    m_pDoc->SwitchView(m_pBrowserView);
    if (made)
        m_pBrowserView->onInitialUpdate();
    m_pBrowserView->onUpdate(nullptr);
    m_pDoc->UpdateAllViews(CAmbrelDoc::kHintInitial);
    m_ViewState = 2;
    UpdateCommands();
}

void CMainFrame::ShowPageView()
{
    ActivateCurrentView();
    if (m_ViewState == 1 && m_pActive)
        return;
    bool made = false;
    if (!m_pPageView) {
        m_pPageView = new CAmbrelView(m_pPlace);
        made = true;
    }
    m_pDoc->SwitchView(m_pPageView);
    if (made)
        m_pPageView->onInitialUpdate();
    m_pPageView->OnActivateView(true);
    m_pDoc->UpdateAllViews(CAmbrelDoc::kHintInitial);
    m_ViewState = 1;
    UpdateCommands();
}

void CMainFrame::Navigate(const std::string& url, bool record, bool queue)
{
    StartGlobe();
    if (m_pDoc && m_pPageView) {
        try {
            m_pDoc->GetControlLibrary().ReleaseWindowControls(m_pPageView->GetWindowKey());
        } catch (...) {
            // Navigation goes on without the old page's controls.
        }
    }
    m_CurrentUrl = url.substr(0, std::min<std::size_t>(url.size(), kBrowserNavigateBytes - 2));
    const PageRoute route = RouteAddress(url);
    if (!route.isPage) {
        ShowBrowserView();
        auto* block = new char[kBrowserNavigateBytes]();
        block[0] = record ? 1 : 0;
        std::memcpy(block + 1, m_CurrentUrl.data(), m_CurrentUrl.size());
        plat::postMessage(m_pActive->handle(), WM_BROWSER_NAVIGATE, 0, reinterpret_cast<plat::LPARAM>(block),
                          &plat::deleteArray<char>);
        return;
    }
    ShowPageView();
    if (route.host.empty())
        return;
    // A new host, or another web port of the same host: files come from the
    // address's server.
    if (route.host != m_CurrentHost || route.webPort != m_CurrentWebPort) {
        ClearFileCache();
        PostCommsSetServer(GetCommsWindow(), route.webPort, route.host.substr(0, kFrameHostBytes));
        m_CurrentHost = route.host;
        m_CurrentWebPort = route.webPort;
    }
    if (route.serverPath.empty() || !queue)
        return;
    PostCommsQueueFile(GetCommsWindow(), route.serverPath);
    m_pDoc->UpdateAllViews(CAmbrelDoc::kHintPageRequested);
}

void CMainFrame::OnDownloadDone(const std::string& path)
{
    m_pDoc->UpdateAllViews(CAmbrelDoc::kHintDownloadDone);
    std::string name;
    std::string extension;
    SplitServerPath(path, name, extension);
    if (!EndsWithNoCase(extension, ".xml")) {
        m_pDoc->UpdateAllViews(CAmbrelDoc::kHintFileArrived);
        return;
    }
    ShowPageView();
    const std::string local = m_pComms ? m_pComms->CachePath(path) : std::string();
    std::error_code ec;
    if (!local.empty() && std::filesystem::exists(local, ec)) {
        const bool opened = m_pDoc->onOpenDocument(QString::fromStdString(local));
        m_pDoc->UpdateAllViews(opened ? CAmbrelDoc::kHintPageOpened : CAmbrelDoc::kHintPageFailed);
    }
    const int webPort = m_pComms ? m_pComms->GetWebPort() : 80;
    const std::string address = PageAddress(m_CurrentHost, webPort == 0 ? 80 : webPort, name, extension);
    Debug("Setting NewAddress:  " + address);
    SetAddressText(address);
    m_pDoc->AddToHistory(address);
    UpdateCommands();
}

void CMainFrame::OnDownloadFailed(const std::string& path)
{
    std::string name;
    std::string extension;
    SplitServerPath(path, name, extension);
    if (EndsWithNoCase(path, ".XML")) {
        m_pDoc->UpdateAllViews(CAmbrelDoc::kHintPageFailed);
        plat::ui::messageBox(QStringLiteral("Error downloading file '%1%2'")
                                 .arg(QString::fromStdString(name), QString::fromStdString(extension)),
                             QStringLiteral("File Download Failed"), plat::ui::Buttons::Ok, plat::ui::Icon::Warning,
                             this);
    }
    const std::string local = m_pComms ? m_pComms->CachePath(path) : std::string();
    std::error_code ec;
    if (!local.empty())
        std::filesystem::remove(local, ec);
    if (m_pGlobe && m_pGlobe->IsPlaying())
        m_pGlobe->Stop(true);
}

void CMainFrame::OnNavigateUrl(plat::WPARAM flag, const char* url)
{
    const std::string address(url, strnlen(url, kCommsPathBytes));
    if (EndsWithNoCase(address, ".xml"))
        ActivateCurrentView();
    Navigate(address, flag != 0, true);
    update();
}

void CMainFrame::WindowProc(plat::Message& m)
{
    const char* block = reinterpret_cast<const char*>(m.lParam);
    switch (m.message) {
    case WM_VIEW_COMMAND: OnCommand(static_cast<int>(m.wParam)); break;
    case WM_NAVIGATE_CUSTOM_PAGE:
        if (block)
            OnNavigateUrl(m.wParam, block);
        break;
    case WM_DOWNLOAD_DONE:
        if (block)
            OnDownloadDone(std::string(CommsBlockText(block, kCommsPathBytes)));
        break;
    case WM_DOWNLOAD_FAILED:
        if (block)
            OnDownloadFailed(std::string(CommsBlockText(block, kCommsPathBytes)));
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
    if (id >= ID_FAVORITE_FIRST && id <= ID_FAVORITE_LAST) {
        OnFavorite(id);
        return true;
    }
    switch (id) {
    case ID_ORGANIZE_FAVORITES: OnOrganizeFavorites(); return true;
    case ID_GO_BACK: OnGoBack(); return true;
    case ID_GO_FORWARD: OnGoForward(); return true;
    case ID_GO_START_PAGE: OnGoHome(); return true;
    case ID_GO_SEARCH_THE_WEB: OnGoSearch(); return true;
    case ID_VIEW_BROWSER: ShowBrowserView(); return true;
    case ID_VIEW_PAGE: ShowPageView(); return true;
    case ID_FAVORITES_DROPDOWN:
    case ID_FONT_DROPDOWN: return true;
    case ID_VIEW_STATUS_BAR:
        statusBar()->setVisible(!statusBar()->isVisible());
        UpdateCommands();
        return true;
    case ID_HELP_FINDER: plat::ui::OpenHelpFile(this, 0, windowTitle()); return true;
    case ID_APP_EXIT: close(); return true;
    case ID_APP_ABOUT:
        if (m_OnAbout)
            m_OnAbout();
        return true;
    default: break;
    }
    // Stop ends the globe too, in either view.
    if (id == ID_VIEW_STOP && m_pGlobe && m_pGlobe->IsPlaying())
        m_pGlobe->Stop(true);
    if (m_pActive == m_pPageView && m_pPageView)
        return m_pPageView->OnCommand(id);
    if (m_pActive == m_pBrowserView && m_pBrowserView)
        return m_pBrowserView->OnCommand(id);
    return false;
}

void CMainFrame::OnGoBack()
{
    Debug("OnGoBack ");
    if (m_pDoc)
        m_pDoc->HistoryGoBack();
    UpdateCommands();
}

void CMainFrame::OnGoForward()
{
    Debug("OnGoForward ");
    if (m_pDoc)
        m_pDoc->HistoryGoForward();
    UpdateCommands();
}

void CMainFrame::OnGoHome()
{
    Debug("OnGoHome ");
    ShowBrowserView();
    m_pBrowserView->Navigate(m_App.workFolder + "/index.htm");
}

void CMainFrame::OnGoSearch()
{
    ShowBrowserView();
    plat::postMessage(m_pActive->handle(), WM_VIEW_COMMAND, ID_GO_SEARCH_THE_WEB, 0);
}

void CMainFrame::OnAddressEnter()
{
    ActivateCurrentView();
    const std::string text = m_pAddress->currentText().toStdString();
    m_pAddress->AddUnique(text);
    Navigate(text, true, true);
}

void CMainFrame::OnAddressSelect(int index)
{
    ActivateCurrentView();
    Navigate(m_pAddress->itemText(index).toStdString(), true, true);
}

// Favorites.

std::string CMainFrame::FavoritesFolderPath() const
{
    const std::string setting = ReadFavoritesFolder(m_App.workFolder);
    if (setting.size() >= kFavoritesPathBytes - 1)
        return {};
    const std::string folder = ExpandEnvironmentText(setting);
    return folder.size() >= kFavoritesPathBytes ? std::string() : folder;
}

void CMainFrame::OnRebuildFavorites()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    statusBar()->showMessage(tr("Processing Favorites..."));
    BuildFavoritesMenu();
    statusBar()->showMessage(tr("Ready"));
    QApplication::restoreOverrideCursor();
}

bool CMainFrame::BuildFavoritesMenu()
{
    m_pFavoritesMenu->clear();
    m_FavoriteUrls.clear();
    const std::string folder = FavoritesFolderPath();
    if (folder.empty())
        return false;
    FavoritesFolder top;
    AddFavoritesFolder(folder, 0, top, m_FavoriteUrls);
    auto bind = [this](QAction* action, int id) {
        action->setData(id);
        connect(action, &QAction::triggered, this, [this, id] { OnCommand(id); });
    };
    bind(m_pFavoritesMenu->addAction(tr("&Add To Favorites")), ID_ADD_TO_FAVORITES);
    bind(m_pFavoritesMenu->addAction(tr("&Organize Favorites")), ID_ORGANIZE_FAVORITES);
    m_pFavoritesMenu->addSeparator();
    FillFavoritesMenu(m_pFavoritesMenu, top, bind);
    return true;
}

void CMainFrame::OnFavorite(int id)
{
    const int entry = id - ID_FAVORITE_FIRST;
    if (entry < 0 || entry >= static_cast<int>(m_FavoriteUrls.size()))
        return;
    const std::string url = m_FavoriteUrls[static_cast<std::size_t>(entry)];
    ActivateCurrentView();
    m_pAddress->AddUnique(url);
    Navigate(url, true, true);
}

void CMainFrame::OnOrganizeFavorites()
{
    const std::string folder = FavoritesFolderPath();
    if (folder.empty())
        return;
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    plat::ui::OpenInDesktopViewer(QString::fromStdString(folder));
}
