#pragma once
// Ambrel's main window, a single-document frame: the toolbar, the address
// bar and the status bar round the one place where the page view or the
// browser view shows the document. It decides for every address which view
// shows it, starts and stops the logger communications (the comms window
// and the comms thread), and turns finished downloads into an opened page or
// an error message. Commands go to the active view first.

#include "AmbrelFrame.h"

#include "plat/Message.h"
#include "plat/Window.h"  // the frame is posted to by number
#include "plat/ui/SdiFrame.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CAddressCombo;
class CAviAnimWnd;
class CAmbrelDoc;
class CAmbrelView;
class CBrowserView;
class CCommsThread;
class CCommsWindow;
struct AmbrelContext;
class QAction;
class QMenu;
class QToolBar;

class CMainFrame : public plat::ui::SdiFrame, public IAmbrelFrame {
    Q_OBJECT
public:
    // Commands.
    static constexpr int ID_GO_BACK = 32778;
    static constexpr int ID_GO_FORWARD = 32779;
    static constexpr int ID_GO_START_PAGE = 32780;
    static constexpr int ID_GO_SEARCH_THE_WEB = 32781;
    static constexpr int ID_VIEW_BROWSER = 32783;
    static constexpr int ID_VIEW_PAGE = 32784;
    static constexpr int ID_VIEW_STOP = 32785;
    static constexpr int ID_VIEW_REFRESH = 32786;
    static constexpr int ID_FAVORITES_DROPDOWN = 2;
    static constexpr int ID_FONT_DROPDOWN = 3;
    static constexpr int ID_FONT_LARGEST = 32772;  // to 32776, "Smallest"
    static constexpr int ID_FILE_NEW = 57600;
    static constexpr int ID_FILE_OPEN = 57601;
    static constexpr int ID_FILE_PRINT_SETUP = 57606;
    static constexpr int ID_FILE_PRINT = 57607;
    static constexpr int ID_FILE_PRINT_PREVIEW = 32796;
    static constexpr int ID_ADD_TO_FAVORITES = 32788;
    static constexpr int ID_ORGANIZE_FAVORITES = 32792;
    static constexpr int ID_HELP_FINDER = 57667;
    static constexpr int ID_APP_ABOUT = 57664;
    static constexpr int ID_APP_EXIT = 57665;
    static constexpr int ID_VIEW_STATUS_BAR = 59393;
    static constexpr int kButtonCount = 10;
    static constexpr int kAddressLimit = 30;
    // The About command's help topic (0x10000 + its number).
    static constexpr int kAboutHelpContext = 0x10000 + ID_APP_ABOUT;

    // Reads a page file into the document and shows it, as File Open does;
    // false when it cannot be read (the document has told the user).
    using PageFileOpener = std::function<bool(const std::string& path)>;

    // app: the application's services; its main window is set to this
    // frame's. document: the one document, whose frame this becomes.
    // openPageFile: the application's road for a page file's address.
    CMainFrame(AmbrelContext& app, CAmbrelDoc& document, PageFileOpener openPageFile);
    ~CMainFrame() override;

    // The bars, the history, the views, the comms; posts the Home command
    // unless goHome is false (a page file named at start is shown instead).
    void OnCreate(bool goHome = true);
    // Ends the stream and the link and stops the comms (also on close).
    void ShutDownComms();

    // IAmbrelFrame.
    void SetAddressText(const std::string& text) override;
    void StartGlobe() override;
    void AddToAddressHistory(const std::string& text) override;
    void SetCurrentDocument(CAmbrelDoc* document) override { m_pDoc = document; }
    void SetPageView(CAmbrelView* view) override { m_pPageView = view; }
    std::string GetCurrentUrl() override { return m_CurrentUrl; }
    void Navigate(const std::string& url, bool record, bool queue) override;
    void ActivateCurrentView() override;
    plat::ui::View* GetActiveView() override { return activeView(); }
    void SetActiveView(plat::ui::View* view) override { setActiveView(view); }
    QWidget* GetWindow() override { return this; }
    plat::WindowHandle GetMainWindow() override { return handle(); }
    plat::WindowHandle GetCommsWindow() override;
    bool IsDownloading() override;
    void OnPageStopped() override;

    // A command by its number, through the routing (the active view first).
    bool OnCommand(int id);
    bool IsCommandEnabled(int id) const { return isCommandHandled(id); }
    // The frame's own commands.
    bool onCommand(int id) override;
    bool handlesCommand(int id) const override;
    plat::ui::CommandMark commandMark(int id) const override;

    void OnGoBack();
    void OnGoForward();
    void OnGoHome();
    void OnGoSearch();
    void OnAddressEnter();
    void OnAddressSelect(int index);
    void ShowBrowserView();
    void ShowPageView();
    // A page file read from disk into the document (File Open, the command
    // line, its address): the address is the file, in the history too, and
    // the pictures come from beside it.
    void OnPageFileOpened(const std::string& path);

    // The Favorites menu from the Favorites folder (fixed items on top).
    void OnRebuildFavorites();
    // False when the setting names no folder or something in it could not
    // be read; the menu then says so, naming it and the system's reason.
    bool BuildFavoritesMenu();
    // The favourite at that index of the URLs opened, as its menu entry opens it.
    void OnFavorite(int entry);
    // The Favorites folder, made where missing, in the desktop's viewer; a
    // folder that cannot be made, or that no program opens, is told.
    void OnOrganizeFavorites();
    QMenu* GetFavoritesMenu() const { return m_pFavoritesMenu; }
    const std::vector<std::string>& GetFavoriteUrls() const { return m_FavoriteUrls; }
    CAviAnimWnd* GetGlobe() const { return m_pGlobe; }

    // 2: the browser view; 1: the page view.
    int GetViewState() const { return m_ViewState; }
    const std::string& GetCurrentHost() const { return m_CurrentHost; }
    CAddressCombo& GetAddressBar() { return *m_pAddress; }
    CCommsWindow* GetCommsWindowObject() const { return m_pComms.get(); }
    // The document's browser view (null before it has one).
    CBrowserView* GetBrowserView() const;
    QAction* GetCommandAction(int id) const { return findCommand(id); }
    QToolBar* GetToolBar() const { return m_pToolBar; }

    // The status bar's first pane when no menu or button prompt is on show:
    // in the page view what the page's link does, else "Ready".
    QString GetIdleText() const;

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void windowProc(plat::Message& m) override;

private:
    void BuildBars();
    void BuildMenus();
    // The font sizes, for the browser view.
    void FillFontMenu(QMenu* menu);
    void StartComms();
    // The link and the downloads go to the web server at host and webPort
    // (0 for 80), unless they are there; the file cache is emptied for
    // another one.
    // login: the name and password the address gave for that web server,
    // handed to the comms window alone, given by the user or else named by
    // a redirect.
    void SetLinkServer(const std::string& host, int webPort, const std::string& login = {}, bool loginGiven = true);
    void ClearFileCache();
    void StopGlobe();
    // request: the number of the address the download was made for.
    void OnDownloadDone(plat::WPARAM request, const std::string& path);
    // The page file at local (the cache) opened as the page at address.
    void OpenCachedPage(const std::string& local, const std::string& address);
    // The address of the page of that name fetched from the link's web server.
    std::string FetchedPageAddress(const std::string& name, const std::string& extension) const;
    // The page view shows the page at address, or its failure: the address
    // bar names it, and it is the history's entry on show.
    void ShowPageEntry(const std::string& address);
    // why: the download's, a sentence for the user (HttpDownload.h).
    void OnDownloadFailed(plat::WPARAM request, const std::string& path, const std::string& why);
    // A custom page (path, UTF-8) whose name no logger keeps, for the
    // reason given: told, and nothing asked for.
    void RefusePageName(const std::string& path, const QString& reason);
    // The report of a download made for the address asked for last, of a
    // page file only while it is the page asked for and has not come.
    bool IsReportAskedFor(plat::WPARAM request, const std::string& path) const;
    void OnNavigateUrl(plat::WPARAM flag, const std::string& address);
    // Navigate, the login in url given by the user, or else named by a
    // redirect (kNavigateRedirected): it goes with the address's requests
    // and is never kept.
    void OpenAddress(const std::string& url, bool record, bool queue, bool loginGiven);
    // The user is typing in the address bar: they changed its text since it
    // was last set or entered, and the frame's focus is there still (or in
    // its list of matches), whether or not the frame is the active window.
    bool IsAddressBeingEdited() const;
    // A navigation the user asked for (not a page that comes for an earlier
    // one): what was typed in the address bar gives way to address, which
    // the page that comes replaces.
    void ShowAddressAskedFor(const std::string& address);
    // The same for the history's entry step places away, if there is one.
    void ShowHistoryAddress(int step);
    void ShowIdleText();
    void Debug(const std::string& line) const;

    AmbrelContext& m_App;
    PageFileOpener m_OpenPageFile;
    CAmbrelDoc* m_pDoc = nullptr;
    CAmbrelView* m_pPageView = nullptr;
    int m_ViewState = 2;
    std::string m_CurrentHost;
    int m_CurrentWebPort = 0;
    std::string m_CurrentUrl;
    // What the address bar shows when nobody types in it: the address last
    // set (the page shown, or the page that came) or entered.
    std::string m_BarAddress;

    // A page as it was shown: its address, its place in the history and, in
    // the page view, what it was read from: a file of this computer, or a
    // logger's page file (its server path, web server and bytes, which the
    // cache may no longer hold).
    struct ShownPage {
        std::string address;
        int historyIndex = 0;
        std::string file;
        std::string serverPath;
        std::string host;
        int webPort = 0;
        std::string bytes;
    };
    ShownPage m_PageViewShown;
    ShownPage m_BrowserShown;
    // The number of the address asked for last (1 for the first), which the
    // comms window's reports of its downloads carry.
    plat::WPARAM m_Request = 0;
    // A page asked for has not come yet: its server path; what was on show
    // before it: the view, whether the page view held a page, and the web
    // server of the link, which Stop gives the link back to when no
    // logger's page was on show.
    bool m_PageLoading = false;
    std::string m_PageAskedFor;
    int m_ViewBefore = 2;
    bool m_PageBefore = false;
    std::string m_HostBefore;
    int m_WebPortBefore = 0;

    QToolBar* m_pToolBar = nullptr;
    QToolBar* m_pAddressBar = nullptr;
    CAddressCombo* m_pAddress = nullptr;
    CAviAnimWnd* m_pGlobe = nullptr;
    QMenu* m_pFavoritesMenu = nullptr;
    std::vector<std::string> m_FavoriteUrls;
    std::unique_ptr<CCommsWindow> m_pComms;
    std::unique_ptr<CCommsThread> m_pCommsThread;
    bool m_CommsStopped = false;
    QString m_LinkStatus;
};
