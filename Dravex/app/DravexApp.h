#pragma once
// Dravex's application object: start-up and shut-down in their fixed
// order, the single instance with its open command, the four documents that
// live for the whole run (one per workspace), opening files by extension,
// the three recent-file lists, the main window's placement, the
// communication logging switch, the comms thread and Comweave's set-up.
//
// One instance exists at a time; GetDravexApp() reaches it. It works on
// the QApplication that the program (or a test) made before it.

#include "AppCommandLineInfo.h"
#include "ControlLibrary.h"
#include "FolderSettings.h"
#include "IconDialogs.h"
#include "IconKindRegistry.h"
#include "IconKinds.h"
#include "IconPropertyDialogs.h"
#include "LoggerSession.h"
#include "MeshInfoStorage.h"
#include "PageServices.h"
#include "RecentFiles.h"
#include "SessionEnvironment.h"
#include "WebIcon.h"

#include "plat/MessageThread.h"
#include "plat/ui/CommandTarget.h"
#include "plat/ui/RecentFileList.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CLaunchDoc;
class CMainFrame;
class CNetDoc;
class CProbeDataStore;
class CTrackDoc;
class CWebDoc;

namespace plat::ui {
class DocTemplate;
class Document;
class InstanceService;
}  // namespace plat::ui

// Resource ids of the four document templates.
constexpr int IDR_DRAVEXTYPE = 129;  // logger communications
constexpr int IDR_DRAVNETTYPE = 132; // program net
constexpr int IDR_DRAVTRACKTYPE = 131;
constexpr int IDR_DRAVWEBTYPE = 276;

class CDravexApp final : public plat::ui::CommandTarget, public IRecentFiles {
public:
    using CommsThreadFactory = std::function<std::unique_ptr<plat::MessageThread>()>;
    using KindsRegistrar = std::function<void(IconKindRegistry&)>;
    using DialogsRegistrar = std::function<void(IconPropertyDialogs&)>;

    static constexpr char kServiceName[] = "Dravex";
    static constexpr char kTopicName[] = "System";
    static constexpr int kRecentFileCount = 9;
    static constexpr int kCommsThreadStopMs = 3000;

    // The comms thread comes from CreateCommsThread() with the session.
    CDravexApp();
    // Tests give their own comms thread (started here when it is not yet),
    // and may give the file the main frame loads as the display-control
    // library and what registers the icon kinds and their dialogs.
    explicit CDravexApp(CommsThreadFactory commsThreadFactory,
                        std::string controlLibraryFile = CControlLibrary::kLibraryFile,
                        const KindsRegistrar& registerKinds = RegisterIconKinds,
                        const DialogsRegistrar& registerDialogs = RegisterIconDialogs);
    ~CDravexApp();
    CDravexApp(const CDravexApp&) = delete;
    CDravexApp& operator=(const CDravexApp&) = delete;

    // arguments: the command line after the program name. False: this
    // instance ends (another runs, or start-up failed).
    bool InitInstance(const QStringList& arguments);
    // Shut-down; answers the exit code: 1 when a second start's files did
    // not reach the running instance.
    int ExitInstance();

    // Opens path by its extension: ".nt2" the program net, ".xml" live
    // trending, ".dxc" the communications document, each in the existing
    // document (made first when the documents do not exist yet). Null when
    // the file could not be opened or its type is not one of these.
    plat::ui::Document* OpenDocumentFile(const QString& path);

    void OnFileNew();
    void OnFileOpen();
    void OnAppAbout();
    // The printer set-up of the program's one printer, which every print
    // then uses.
    void OnFilePrintSetup();
    // command: ID_FILE_MRU_FIRST + index of the framework's recent-file list.
    bool OnOpenRecentFile(int command);

    // Puts path first in list and shows the list in the recent-file menu;
    // a listed path changes nothing, a path too long is refused.
    CRecentFileArray::AddResult AddRecentFile(CRecentFileArray& list, const std::string& path);
    // Refills the framework's recent-file list from list: the entries that
    // name existing files, entry 0 first.
    void ShowRecentFiles(const CRecentFileArray& list);
    void LoadRecentFiles();
    void SaveRecentFiles() override;

    // --- the recent-file lists as the windows use them
    void AddToRecentFiles(List list, const std::string& path) override;
    void ShowRecentFileList(List list) override;

    void RestoreWindowPlacement();
    void ApplyCommLoggingFlags();

    // The single-instance service: a conversation on a topic (true:
    // accepted), and an execute text such as [open("path")].
    bool OnDdeConnect(const QString& topic);
    void OnDdeExecute(const QByteArray& command);

    CMainFrame* GetMainFrame() const { return m_pMainFrame.get(); }
    CLoggerSession& GetSession() { return m_Session; }
    CFolderSettings& GetFolderSettings() { return m_FolderSettings; }
    // The wireless mesh node records, kept for the whole run.
    CMeshInfoStorage& GetMeshInfoStorage() { return m_MeshInfoStorage; }
    CProbeDataStore* GetProbeDataStore() const { return m_pProbeDataStore.get(); }
    CLaunchDoc* GetLaunchDoc() const { return m_pLaunchDoc; }
    CNetDoc* GetNetDoc() const { return m_pNetDoc; }
    CTrackDoc* GetTrackDoc() const { return m_pTrackDoc; }
    CWebDoc* GetWebDoc() const { return m_pWebDoc; }
    // The net's web icon whose page the web page design shows (not owned;
    // cleared when the icon leaves the net or goes).
    CWebIcon* GetWebIconUnderEdit() const { return m_WebIconUnderEdit.Get(); }
    void SetWebIconUnderEdit(CWebIcon* icon) { m_WebIconUnderEdit.Set(icon); }
    plat::MessageThread* GetCommsThread() const { return m_pCommsThread.get(); }
    const std::string& GetStartFolder() const { return m_StartFolder; }
    bool IsSecondInstance() const { return m_bSecondInstance; }
    const CAppCommandLineInfo& GetCommandLine() const { return m_CmdInfo; }

    CRecentFileArray& GetRecentNets() { return m_RecentNets; }
    CRecentFileArray& GetRecentWebs() { return m_RecentWebs; }
    CRecentFileArray& GetRecentData() { return m_RecentData; }
    const plat::ui::RecentFileList& GetRecentFileList() const { return m_RecentFileList; }

    bool onCommand(int id) override;
    bool handlesCommand(int id) const override;

private:
    void ReadStartFolder();
    // The page folders of unsaved nets that a session ended without closing
    // left: moved where the user finds them, and told once.
    void RecoverLeftPages();
    void StopCommsThread();
    void AddDocTemplates();
    PageServices PageDocumentServices();
    // A page document with the main frame's display-library binding.
    template <class Doc>
    std::unique_ptr<Doc> MakePageDocument();
    bool ProcessShellCommand();
    void StartCommsThread();
    void SetUpComweave();
    void LoadFrameworkRecentFiles();
    void SaveFrameworkRecentFiles();
    void DestroyMainFrame();
    void SendToRunningInstance();
    CRecentFileArray& RecentList(List list);

    CommsThreadFactory m_MakeCommsThread;
    std::string m_ControlLibraryFile = CControlLibrary::kLibraryFile;
    CFolderSettings m_FolderSettings;
    // The icon kinds every net of the program reads and places.
    IconKindRegistry m_IconKinds;
    // Why the kinds or their dialogs could not all be registered: start-up
    // then fails.
    std::string m_KindsClash;
    // The property dialog of each of those kinds, for the net editor.
    IconPropertyDialogs m_IconDialogs;
    std::unique_ptr<CProbeDataStore> m_pProbeDataStore;
    std::vector<std::unique_ptr<plat::ui::DocTemplate>> m_Templates;
    std::string m_StartFolder;
    CLaunchDoc* m_pLaunchDoc = nullptr;
    CNetDoc* m_pNetDoc = nullptr;
    CTrackDoc* m_pTrackDoc = nullptr;
    CWebDoc* m_pWebDoc = nullptr;
    CWebIconUnderEdit m_WebIconUnderEdit;
    std::unique_ptr<plat::MessageThread> m_pCommsThread;
    CSessionEnvironment m_SessionEnvironment;
    CLoggerSession m_Session;
    CMeshInfoStorage m_MeshInfoStorage;
    CRecentFileArray m_RecentNets;
    CRecentFileArray m_RecentWebs;
    CRecentFileArray m_RecentData;
    plat::ui::RecentFileList m_RecentFileList{kRecentFileCount};
    bool m_bSecondInstance = false;
    bool m_bHandOffFailed = false;  // a second start's file did not reach the running instance
    bool m_bProfileLoaded = false;  // the profile was read, so it is written at the end
    CAppCommandLineInfo m_CmdInfo;
    std::unique_ptr<plat::ui::InstanceService> m_pInstance;
    std::unique_ptr<CMainFrame> m_pMainFrame;
    std::unique_ptr<QObject> m_pMessageFilter;
};

// The application object in force; null when there is none.
CDravexApp* GetDravexApp();
