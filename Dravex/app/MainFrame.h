#pragma once
// Dravex's main window: the four workspaces (one document window each, one
// shown at a time), the tool bars, the owner-drawn status bar with its
// progress animation, the keep-alive of a connected logger, the USB presence
// check, notices posted by any part, the hand-over of streamed probe
// values, and the program's binding of the display-control library. Its
// window handle is the main window handle (MainWindowHandle.h).

#include "CommandTable.h"
#include "ControlLibrary.h"
#include "StatusBar.h"
#include "UsbPortFinder.h"

#include "plat/Message.h"
#include "plat/ui/MdiFrame.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class CCommandTable;
class CDravexApp;
class CLaunchView;
class COwnerDrawStatusBar;
class CPaneProgressCtrl;
class QMenu;
class QToolBar;

namespace plat::ui {
class Document;
class MdiChildFrame;
class RecentFileList;
class View;
}  // namespace plat::ui

// Commands of the main frame.
constexpr int ID_VIEW_NET = 32802;          // "Net Programming"
constexpr int ID_VIEW_TRENDING = 32803;     // "Real-Time Trending"
constexpr int ID_VIEW_COMMS = 32806;        // "Communications"
constexpr int ID_EXIT_WEB_DESIGN = 32841;   // "Exit" of the web page design
constexpr int ID_BLANK_BUTTON = 40032;      // a tool-bar spacer nobody handles

// Tool-bar resources, in the order they are made.
constexpr int IDR_COMMS_BAR = 3;
constexpr int IDR_NET_BAR = 4;
constexpr int IDR_TRACK_BAR = 6;
constexpr int IDR_SPARE_BAR = 5;  // never shown
constexpr int IDR_WEB_BAR = 277;

class CMainFrame : public plat::ui::MdiFrame, public IStatusFrame, public IMainMenu {
public:
    static constexpr std::uintptr_t kKeepAliveTimer = 1;
    static constexpr std::uintptr_t kProgressTimer = 2;
    static constexpr std::uintptr_t kUsbTimer = 3;
    static constexpr std::uint32_t kKeepAliveMs = 30000;
    static constexpr std::uint32_t kProgressMs = 250;
    static constexpr std::uint32_t kUsbCheckMs = 1000;

    // controlLibraryFile: what the binding loads (tests give another file).
    explicit CMainFrame(CDravexApp& app, std::string controlLibraryFile = CControlLibrary::kLibraryFile);
    ~CMainFrame() override;

    // Tool bars, status bar, menus, timers, the splash window and the
    // display-library binding; registers the frame as the main window and
    // the status frame. False: start-up ends.
    bool Create();
    // Saves the placement, resets the probe data store, lets go of the
    // display library and unregisters the frame; once.
    void OnDestroy();

    // kind: 0 communications, 1 program net, 2 live trending, 4 web page design.
    void ShowWorkspace(int kind);
    int GetWorkspace() const { return m_nWorkspace; }

    QToolBar* GetToolBar(int resourceId) const;
    COwnerDrawStatusBar* GetStatusBar() const { return m_pStatusBar; }
    CPaneProgressCtrl* GetProgressCtrl() const { return m_pProgress; }
    int GetAnimationCounter() const { return m_nAnimation; }
    CUsbPortFinder& GetUsbPortFinder() { return m_UsbPortFinder; }
    // Bound when the frame is made (loaded or not); connected to the page
    // view of the first page workspace shown. Null after OnDestroy.
    CControlLibrary* GetControlLibrary() const { return m_pControlLibrary.get(); }

    // Whether the COM port of the USB connection still exists (a busy port counts).
    bool IsComPortPresent();
    // A logger connected over the network whose connection the socket has
    // reported closed (not while lost links are suppressed).
    bool IsNetworkLinkLost();
    // 0 done, 1 no application, 2 the communications document has no view,
    // 3 that view is not the communications view.
    int MarkDisconnected();

    bool AppendCommand(const QString& menu, int id, const QString& text) override;

    // Shows the framework's recent-file list in the File menu.
    void UpdateRecentFileMenu(const plat::ui::RecentFileList& list);
    // What the idle time refreshes: the connection pane and the commands' states.
    void OnIdleUpdate();

    void SetMessagePaneText(const QString& text) override;
    void SetStatusPaneText(const QString& text) override;
    void AnimateProgress(bool on) override;
    void SetProgressPos(int pos) override;
    void SetProgressRange(int upper) override;
    void SetConnectionPaneText(const QString& text) override;

    bool onCommand(int id) override;
    bool handlesCommand(int id) const override;

protected:
    void windowProc(plat::Message& m) override;
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

private:
    // The menus of the table that are always shown, or those shown with one
    // kind of document only.
    void CreateMenus(const CCommandTable& table, bool documentMenus);
    QMenu* FindMenu(const QString& title) const;
    // The menus shown with one kind of document follow the active window.
    void ShowDocumentMenus(plat::ui::MdiChildFrame* active);
    void UpdateFrameTitle();
    QString FrameTitle() const;
    void CreateToolBars();
    void CreateStatusBar();
    void OnTimer(std::uintptr_t id);
    int OnShowNotice(plat::WPARAM title, const std::string& text);
    int OnLoggerRunState(plat::WPARAM enabled);
    void OnConnectionDialogClosed();
    int OnProbeValues(plat::WPARAM count, plat::LPARAM block);
    void OnLoggerTimeout(plat::LPARAM code);
    void OnExitWebDesign();
    void CreateProgressBar();
    CLaunchView* GetLaunchView() const;
    // Loads the display-control library with the page view of a workspace.
    void ConnectControlLibrary(plat::ui::View* view);
    plat::ui::MdiChildFrame* FrameOf(plat::ui::Document* document) const;

    CDravexApp& m_App;
    COwnerDrawStatusBar* m_pStatusBar = nullptr;
    CPaneProgressCtrl* m_pProgress = nullptr;
    int m_nAnimation = 0;
    CUsbPortFinder m_UsbPortFinder;
    std::string m_ControlLibraryFile;
    std::unique_ptr<CControlLibrary> m_pControlLibrary;
    std::map<int, QToolBar*> m_ToolBars;
    std::vector<QAction*> m_RecentFileActions;
    // Each with the resource id of the document template it is shown with.
    std::vector<std::pair<QMenu*, int>> m_DocumentMenus;
    int m_nWorkspace = 0;
    bool m_bDestroyed = false;
    // The document the title follows, and whether the title is being set.
    plat::ui::Document* m_TitledDocument = nullptr;
    QMetaObject::Connection m_TitleConnection;
    bool m_bTitling = false;
};
