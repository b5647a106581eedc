/*
 * Runs the program from start to end: it hands its files to an instance already running, or else
 * builds the main frame, the document templates, the comms thread and the communication library
 * and opens the first documents. The template factories give documents and views callbacks that
 * look up the current documents through this object, so those pointers are its main shared state.
 * InitInstance depends on the order of its steps, and ExitInstance takes down what they made. Menu
 * commands and requests from a second instance meet in OnFileNew and OpenDocumentFile.
 */
#include "DravexApp.h"

#include "AppFolders.h"
#include "AppSettings.h"
#include "DravexAboutBox.h"
#include "DravexIconColours.h"
#include "ChildFrame.h"
#include "CommsCommandList.h"
#include "ControlHandlingFrm.h"
#include "CommsThread.h"
#include "DialogHelpers.h"
#include "LaunchDoc.h"
#include "LaunchView.h"
#include "MainFrame.h"
#include "IconDialogs.h"
#include "IconKinds.h"
#include "IconPropertyDialogs.h"
#include "NetDoc.h"
#include "NetDownloadDialog.h"
#include "NetUploadDialog.h"
#include "ProgramLocale.h"
#include "NetFrame.h"
#include "NetView.h"
#include "ProbeDataStore.h"
#include "ProbePointList.h"
#include "RegistryKey.h"
#include "RemoteControlDialog.h"
#include "ShellMessages.h"
#include "SplashWindow.h"
#include "TbusEnumerator.h"
#include "StartupTrace.h"
#include "TrackDoc.h"
#include "TrackView.h"
#include "UnsavedPageFolders.h"
#include "WebDoc.h"
#include "WebView.h"

#include "Comweave.h"
#include "plat/ErrorText.h"
#include "plat/Window.h"
#include "plat/ui/DocTemplate.h"
#include "plat/ui/InstanceService.h"
#include "plat/ui/MessageBox.h"
#include "plat/ui/PrintDialog.h"
#include "plat/ui/View.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QMdiArea>

#include <cerrno>

#include <unistd.h>

namespace {

// Set at the end of the constructor and cleared by the destructor if it still points at that
// object, so GetDravexApp gives null outside that span.
CDravexApp* g_app = nullptr;

// How long a start waits for an instance that is itself still starting.
constexpr int kInstanceWaitMs = 5000;
// How long a second instance waits for the running one to take each command.
constexpr int kExecuteWaitMs = 5000;

constexpr const char* kFrameworkRecentSection = "Recent File List";

// Offers every event to the splash window first.
class SplashMessageFilter final : public QObject {
public:
    // Returning true ends Qt's handling of the event, so the splash window's answer decides
    // whether the event still reaches its target.
    bool eventFilter(QObject*, QEvent* event) override { return CSplashWindow::PreTranslateAppMessage(event); }
};

void failureBox(const QString& text)
{
    plat::ui::messageBox(text, QString::fromLatin1(kDravexAppTitle));
}

// A running Dravex that does not answer has not taken these files.
void notAnsweringBox(const QStringList& files)
{
    QString text = QStringLiteral("Dravex is already running but does not answer.");
    // One file is named in a sentence, several are listed one to a line, and with none the first
    // sentence stands alone.
    if (files.size() == 1)
        text += QStringLiteral("\n\n%1 was not opened.").arg(files.front());
    else if (files.size() > 1)
        text += QStringLiteral("\n\nThese files were not opened:\n%1").arg(files.join(QLatin1Char('\n')));
    // The start did not do what it was asked: a warning, as the box says.
    plat::ui::messageBox(text, QString::fromLatin1(kDravexAppTitle), plat::ui::Buttons::Ok, plat::ui::Icon::Warning);
}

}  // namespace

CDravexApp* GetDravexApp()
{
    return g_app;
}

// The factory is only stored here and is called in StartCommsThread, when m_Session has long been
// built.
CDravexApp::CDravexApp() : CDravexApp([this] { return CreateCommsThread(&m_Session); }) {}

CDravexApp::CDravexApp(CommsThreadFactory commsThreadFactory, std::string controlLibraryFile,
                       const KindsRegistrar& registerKinds, const DialogsRegistrar& registerDialogs)
    : m_MakeCommsThread(std::move(commsThreadFactory)), m_ControlLibraryFile(std::move(controlLibraryFile))
{
    m_Session.SetEnvironment(&m_SessionEnvironment);
    // A clash is kept as text instead of leaving the constructor as an exception; InitInstance
    // shows it and refuses the start. When registerKinds throws, registerDialogs is not run at
    // all.
    try {
        registerKinds(m_IconKinds);
        registerDialogs(m_IconDialogs);
    } catch (const IconKindClash& clash) {
        m_KindsClash = clash.what();
    } catch (const IconDialogClash& clash) {
        m_KindsClash = clash.what();
    }
    g_app = this;
}

CDravexApp::~CDravexApp()
{
    // After ExitInstance these steps find nothing left to do: the first two return on a null
    // pointer and the template list is already empty.
    DestroyMainFrame();
    StopCommsThread();
    m_Templates.clear();
    if (g_app == this)
        g_app = nullptr;
}

// Returns false when the start ends here: on a clash of icon kinds, when another instance is
// running or silent, when the instance service fails, or when the main frame cannot be created.
bool CDravexApp::InitInstance(const QStringList& arguments)
{
    // Qt took the user's locale for the C library as well; its numbers stay
    // the C locale's, with a point, for everything the program writes.
    decimal::KeepProgramNumbersInTheCLocale();

    // Read first: the splash switch and the files a second instance hands on
    // are needed before the steps that use them.
    m_CmdInfo = CAppCommandLineInfo();
    m_CmdInfo.Parse(arguments);

    // Nets would read some icons as the wrong kind, or open the wrong dialog.
    if (!m_KindsClash.empty()) {
        TraceStep("icon kinds clash");
        failureBox(QStringLiteral("Dravex cannot start:\n\n") + QString::fromStdString(m_KindsClash));
        return false;
    }

    // The single-instance service, in place of the DDE conversation.
    m_pInstance = std::make_unique<plat::ui::InstanceService>(QString::fromLatin1(kServiceName));
    // Both handlers are set before start registers the service, so no request can arrive while
    // there is nothing to take it.
    m_pInstance->setConnectHandler([this](const QString& topic) { return OnDdeConnect(topic); });
    m_pInstance->setExecuteHandler([this](const QByteArray& command) { OnDdeExecute(command); });
    // First is the one role that goes on to the steps below; the others deal with their files or
    // message and end the start.
    switch (m_pInstance->start(QString::fromLatin1(kTopicName), kInstanceWaitMs)) {
    case plat::ui::InstanceService::Role::Second:
        // ExitInstance reads this so that a second instance does not unregister the service, which
        // belongs to the running one.
        m_bSecondInstance = true;
        TraceStep("second instance");
        SendToRunningInstance();
        return false;
    case plat::ui::InstanceService::Role::NotAnswering:
        TraceStep("running instance does not answer");
        notAnsweringBox(m_CmdInfo.m_Files);
        return false;
    case plat::ui::InstanceService::Role::Failed:
        TraceStep("instance service failed");
        failureBox(QStringLiteral("Dravex cannot start: the files that keep it to one instance cannot be made in %1.")
                       .arg(QFileInfo(m_pInstance->socketPath()).absolutePath()));
        return false;
    case plat::ui::InstanceService::Role::First:
        TraceStep("service registered");
        break;
    }

    // Common controls, sockets and OLE need no setting up here; file types
    // are registered when the program is installed.
    // Every window of the program shows its icon, the workspaces' too.
    QApplication::setWindowIcon(AppIcon(DravexIconColours()));
    CSplashWindow::EnableSplashScreen(m_CmdInfo.m_bShowSplash);
    m_pMessageFilter = std::make_unique<SplashMessageFilter>();
    // A filter on the application object sees events before the object they are meant for, which
    // gives the splash window its first look.
    qApp->installEventFilter(m_pMessageFilter.get());

    ImportOldFrameworkProfile();
    LoadFrameworkRecentFiles();
    // Must come before the folder settings, which are loaded from the m_StartFolder that it fills.
    // The log prefix and the recovery of left pages use that folder too.
    ReadStartFolder();
    m_FolderSettings.Load(m_StartFolder);
    m_pProbeDataStore = std::make_unique<CProbeDataStore>();
    // The factories are only registered here. They run when OnFileNew opens documents, and read
    // m_pMainFrame then, not now.
    AddDocTemplates();

    m_pMainFrame = std::make_unique<CMainFrame>(*this, m_ControlLibraryFile);
    if (!m_pMainFrame->Create()) {
        // Dropped at once, so that the null checks on m_pMainFrame elsewhere do not take a frame
        // that failed to be created for a usable one.
        m_pMainFrame.reset();
        return false;
    }
    TraceStep("main frame created");

    RestoreWindowPlacement();
    m_pMainFrame->update();
    // The script step ("script" switch) has nothing to do.
    ApplyCommLoggingFlags();
    // The thread comes before SetUpComweave, which registers its id with the library. The logging
    // flags are already set by then, ahead of CxInitComweave.
    StartCommsThread();
    SetUpComweave();
    LoadRecentFiles();
    // Its message box has the main frame as parent and its target lies under the start folder, so
    // both must exist by now.
    RecoverLeftPages();
    return ProcessShellCommand();
}

// Sends one command for each file and waits until it is taken before sending the next. Without
// files it just disconnects; the connection itself makes the running instance show its window, in
// OnDdeConnect.
void CDravexApp::SendToRunningInstance()
{
    const QStringList& files = m_CmdInfo.m_Files;
    for (qsizetype i = 0; i < files.size(); ++i) {
        // The file /data/a.nt2 goes out as [open("/data/a.nt2")], the form that OnDdeExecute takes
        // apart at the other end; both sides use UTF-8.
        const QByteArray command = "[open(\"" + files[i].toUtf8() + "\")]";
        const bool taken = m_pInstance->execute(command, kExecuteWaitMs);
        TraceStep(std::string("sent ") + command.toStdString() + (taken ? " 1" : " 0"));
        if (!taken) {
            // The rest would wait as long for nothing.
            m_bHandOffFailed = true;
            // Names the file that was not taken and those after it: with three files and a failure
            // at i = 1, the box lists the second and the third.
            notAnsweringBox(files.mid(i));
            break;
        }
    }
    m_pInstance->disconnectFromRunning();
}

void CDravexApp::StopCommsThread()
{
    // ExitInstance and the destructor both call this, so a second call has to be harmless.
    if (!m_pCommsThread)
        return;
    // When the thread does not stop in time its object is released, not deleted, because the
    // thread may still be using it. The reset at the end then acts on a null pointer.
    if (m_pCommsThread->stop(kCommsThreadStopMs)) {
        TraceStep("comms thread ended");
    } else {
        // A thread cannot be killed safely; the process ends it when it exits.
        TraceStep("comms thread abandoned");
        (void)m_pCommsThread.release();
    }
    m_pCommsThread.reset();
}

void CDravexApp::ReadStartFolder()
{
    // The start folder is also the current folder, as the program's
    // relative files (the communication log, "DravexBuild.txt") expect.
    m_StartFolder = ::GetStartFolder();
    // A failure is traced and the start goes on in the old current folder. Paths built from
    // m_StartFolder do not depend on this call.
    if (::chdir(m_StartFolder.c_str()) != 0)
        TraceStep("start folder not entered: " + m_StartFolder);
}

void CDravexApp::RecoverLeftPages()
{
    const LeftPageFolders left = RecoverLeftPageFolders(m_StartFolder + "/Recovered pages");
    // Nothing left behind means no box. Otherwise each list that has entries adds its own
    // paragraph, so the box can show either or both.
    if (left.kept.empty() && left.notMoved.empty())
        return;
    QString text = QStringLiteral("Dravex was ended without closing while nets that were never saved had web pages.");
    // Each folder brings its own line break in front, so a list can follow directly on the colon
    // of its heading.
    const auto list = [](const std::vector<std::string>& folders) {
        QString lines;
        for (const std::string& folder : folders)
            lines += QStringLiteral("\n") + QString::fromStdString(folder);
        return lines;
    };
    if (!left.kept.empty())
        text += QStringLiteral("\n\nTheir pages and pictures are kept in:") + list(left.kept) +
                QStringLiteral("\n\nOpen a page from there in the web page design window to use it again.");
    if (!left.notMoved.empty())
        text += QStringLiteral("\n\nThese could not be moved and are still in the temporary folder:") +
                list(left.notMoved);
    TraceStep("left pages found");
    plat::ui::messageBox(text, QStringLiteral("Unsaved Web Pages Found"), plat::ui::Buttons::Ok,
                         plat::ui::Icon::Information, m_pMainFrame.get());
}

// Builds the callbacks through which page documents reach the rest of the program. They read the
// members when called, so they follow a net or launch document that is made later, and do nothing
// or give an empty answer while it is missing. They capture this, so the documents must not
// outlive the application object.
PageServices CDravexApp::PageDocumentServices()
{
    PageServices services;
    services.session = &m_Session;
    services.folders = &m_FolderSettings;
    services.recentFiles = this;
    services.webIconUnderEdit = [this] { return m_WebIconUnderEdit.Get(); };
    // An icon that is not a CWebIcon casts to null, so it is handled just like a call with no
    // icon.
    services.setWebIconUnderEdit = [this](CDravexIcon* icon) {
        m_WebIconUnderEdit.Set(dynamic_cast<CWebIcon*>(icon));
    };
    services.assignNetProbePoints = [this](CProbePointList& list) {
        if (m_pNetDoc)
            m_pNetDoc->AssignProbePoints(list);
    };
    services.probeStore = [this] { return m_pProbeDataStore.get(); };
    services.webTransferBusy = [this] {
        // Without a launch document, or when its first view is of another type, the transfer
        // counts as not busy, and the setter below does nothing.
        const auto* view = m_pLaunchDoc ? dynamic_cast<CLaunchView*>(m_pLaunchDoc->firstView()) : nullptr;
        return view && view->IsWebTransferBusy();
    };
    services.setWebTransferBusy = [this](bool busy) {
        if (auto* view = m_pLaunchDoc ? dynamic_cast<CLaunchView*>(m_pLaunchDoc->firstView()) : nullptr)
            view->SetWebTransferBusy(busy);
    };
    services.attachDownloadedPage = [this](const std::string& path) {
        return m_pNetDoc ? m_pNetDoc->AttachDownloadedPage(path) : 0;
    };
    services.markNetModified = [this] {
        if (m_pNetDoc)
            m_pNetDoc->setModified(true);
    };
    return services;
}

// Used for the track and web documents, which both take PageServices. The control library is the
// one the main frame has at this moment, or null when there is no frame.
template <class Doc>
std::unique_ptr<Doc> CDravexApp::MakePageDocument()
{
    auto doc = std::make_unique<Doc>(PageDocumentServices());
    // The main frame lets go of its binding before it deletes it (OnDestroy).
    doc->SetControlLibrary(m_pMainFrame ? m_pMainFrame->GetControlLibrary() : nullptr);
    return doc;
}

// Registers one template for each document type. OnFileNew finds them by resource id, so their
// order in m_Templates matters only for the order of the filters in OnFileOpen.
void CDravexApp::AddDocTemplates()
{
    // The factories are passed in the order document, view, frame; a type that gives no frame
    // factory gets a CChildFrame.
    auto add = [this](int id, const char* docString, plat::ui::DocTemplate::DocumentFactory document,
                      plat::ui::DocTemplate::ViewFactory view,
                      plat::ui::DocTemplate::FrameFactory frame = [] { return new CChildFrame; }) {
        m_Templates.push_back(std::make_unique<plat::ui::DocTemplate>(id, QString::fromLatin1(docString),
                                                                      std::move(document), std::move(frame),
                                                                      std::move(view)));
    };
    add(IDR_DRAVEXTYPE,
        "\nDravex\nDravex Document\nDravex Files (*.dxc)\n.dxc\nDravex.Document\nDravex Document\nDXCF\nDravex Files",
        [this] { return std::make_unique<CLaunchDoc>(m_Session); },
        [this] {
            // The plain pointers are fixed when the view is made, so what they point at must
            // outlive it. The callbacks look up their target at each call and so cope with a net,
            // page or frame that has come or gone since.
            CommsWindowServices services;
            services.session = &m_Session;
            services.commands = &DravexCommsCommands();
            services.folders = &m_FolderSettings;
            services.meshStore = &m_MeshInfoStorage;
            services.recentFiles = this;
            services.mainMenu = m_pMainFrame.get();
            services.usbPorts = m_pMainFrame ? &m_pMainFrame->GetUsbPortFinder() : nullptr;
            services.programNetHasIcons = [this] { return m_pNetDoc && m_pNetDoc->GetObjectCount() > 0; };
            services.downloadNet = [this](QWidget* parent) {
                CNetDownloadDialog dialog(m_pNetDoc, parent);
                dialog.exec();
            };
            services.uploadNet = [this](QWidget* parent, CLoggerSession& session) {
                CNetUploadDialog dialog(m_pNetDoc, session, parent);
                dialog.exec();
            };
            services.dropProbeValues = [this] {
                if (m_pProbeDataStore)
                    m_pProbeDataStore->Reset();
            };
            services.trendingOpen = [this] { return m_pTrackDoc != nullptr; };
            services.controlLibrary = [this] { return m_pMainFrame ? m_pMainFrame->GetControlLibrary() : nullptr; };
            services.notifyWebPageComms = [this] {
                if (auto* view = m_pWebDoc ? dynamic_cast<CControlHandlingView*>(m_pWebDoc->firstView()) : nullptr)
                    view->NotifyCommsWindow();
            };
            services.setTraceWindow = [this](plat::WindowHandle window) {
                // Posted, so that the trace window is changed on the comms thread itself. Handle 0
                // means clear, and without a comms thread the request is dropped.
                if (plat::MessageThread* thread = GetCommsThread()) {
                    if (window != 0)
                        thread->postThreadMessage(WM_SET_TRACE_WINDOW, 0, static_cast<plat::LPARAM>(window));
                    else
                        thread->postThreadMessage(WM_CLEAR_TRACE_WINDOW);
                }
            };
            return new CLaunchView(std::move(services));
        });
    add(IDR_DRAVNETTYPE,
        "\nDravNet\nDravNet Document\nDravNet Files (*.nt2)\n.nt2\nDravNet.Document\nDravNet Document\nDNET\n"
        "DravNet Files",
        [this] {
            NetServices services;
            services.kinds = &m_IconKinds;
            services.propertyDialogs = &m_IconDialogs;
            services.session = &m_Session;
            services.folders = &m_FolderSettings;
            services.recentFiles = this;
            services.showWorkspace = [this](int kind) {
                if (m_pMainFrame)
                    m_pMainFrame->ShowWorkspace(kind);
            };
            services.webPageDesign = [this]() -> IWebPageDesign* {
                // The net sees the page designer through this interface only; it gets null while
                // there is no web document or its first view is not a CWebView.
                return m_pWebDoc ? dynamic_cast<CWebView*>(m_pWebDoc->firstView()) : nullptr;
            };
            services.makeModulePoll = MakeTbusEnumerator;
            services.showIconWarning = ShowIconWarning;
            return std::make_unique<CNetDoc>(std::move(services));
        },
        [] { return new CNetView; }, [] { return new CNetFrm; });
    add(IDR_DRAVTRACKTYPE,
        "\nDravTrack\nDravTrack Document\nDravTrack Files (*.xml)\n.xml\nDravTrack.Document\nDravTrack Document\n"
        "DPRB\nDravTrack Files",
        [this] { return MakePageDocument<CTrackDoc>(); },
        [this] {
            TrackViewServices services;
            // The view asks for the net each time instead of keeping a pointer, because m_pNetDoc
            // can be set after the view is made and is cleared at exit.
            services.programNet = [this] { return m_pNetDoc; };
            services.showRemoteControls = [this](QWidget* parent) {
                CRemoteControlDialog dialog(m_Session, parent);
                dialog.exec();
            };
            return new CTrackView(std::move(services));
        },
        [this] { return new CControlHandlingFrm(m_ControlLibraryFile); });
    add(IDR_DRAVWEBTYPE,
        "\nDravWeb\nDravWeb Document\nDravWeb Files (*.xml)\n.xml\nDravWeb.Document\nDravWeb Document\nDWEB\n"
        "DravWeb Files",
        [this] { return MakePageDocument<CWebDoc>(); },
        [this] {
            WebViewServices services;
            services.controlLibrary = [this] { return m_pMainFrame ? m_pMainFrame->GetControlLibrary() : nullptr; };
            services.programNet = [this] { return m_pNetDoc; };
            return new CWebView(std::move(services));
        },
        [this] { return new CControlHandlingFrm(m_ControlLibraryFile); });
}

// Position and size are set before the window is shown, so it first appears at its stored place.
// Without a placement to restore it opens maximised.
void CDravexApp::RestoreWindowPlacement()
{
    const WindowPlacement placement = ReadWindowPlacement();
    if (placement.restore) {
        m_pMainFrame->move(placement.x, placement.y);
        m_pMainFrame->resize(placement.width, placement.height);
        m_pMainFrame->showNormal();
    } else {
        m_pMainFrame->showMaximized();
    }
}

void CDravexApp::ApplyCommLoggingFlags()
{
    const std::uint16_t flags = ReadCommLoggingFlags();
    int result = CxSetLoggingFlags(flags);
    TraceStep("CxSetLoggingFlags " + std::to_string(flags) + " " + std::to_string(result));
    // The library's default prefix is relative: its files would land in
    // whatever folder is current. The flags go first, so that a log that is
    // off opens no file here.
    std::string folder = GetCommLogFolder();
    // An empty log folder setting falls back on the start folder. With /data as the folder, the
    // prefix below becomes /data/Serial.
    if (folder.empty())
        folder = m_StartFolder;
    // Cleared first so that a value left by some earlier call is not given as the reason, and
    // copied right after the call, before TraceStep can change it.
    errno = 0;
    result = CxSetLogPrefixString((folder + "/Serial").c_str());
    const int error = errno;
    TraceStep("CxSetLogPrefixString " + std::to_string(result));
    // With logging on the library opens the log at once; a log asked for
    // that cannot be written would otherwise be lost without a word.
    if (result != TS_COMM_OK)
        failureBox(QString::fromStdString("The communication log cannot be written in " + folder +
                                          (error != 0 ? ": " + plat::errorText(error) : std::string()) + "."));
}

// The program goes on without a comms thread when the factory is empty, gives null, or gives a
// thread that does not start; SetUpComweave then tells the user. A thread that the factory has
// already started is not started again.
void CDravexApp::StartCommsThread()
{
    m_pCommsThread = m_MakeCommsThread ? m_MakeCommsThread() : nullptr;
    if (m_pCommsThread && !m_pCommsThread->isRunning() && !m_pCommsThread->start())
        m_pCommsThread.reset();
    TraceStep(m_pCommsThread ? "comms thread started" : "comms thread not started");
}

// Each call is made and traced even when an earlier one has failed. A failure shows a box but does
// not stop the start.
void CDravexApp::SetUpComweave()
{
    // Without a comms thread there is no id to register: the logger's unasked
    // messages are then dropped, and the user is told.
    int result = m_pCommsThread ? CxSetCommsThreadID(m_pCommsThread->threadId()) : TS_COMM_ERROR;
    TraceStep("CxSetCommsThreadID " + std::to_string(result));
    if (result != 0)
        failureBox("CxSetCommsThreadID Failed");
    result = CxInitComweave();
    TraceStep("CxInitComweave " + std::to_string(result));
    if (result != 0)
        failureBox("CxInitComweave Failed");
    result = CxSetEndian(1);
    TraceStep("CxSetEndian 1 " + std::to_string(result));
    if (result != 0)
        failureBox("CxSetEndian Failed");
    result = CxSetCrcFlag(0);
    TraceStep("CxSetCrcFlag 0 " + std::to_string(result));
    if (result != 0)
        failureBox("CxSetCrcFlag Failed");
}

bool CDravexApp::ProcessShellCommand()
{
    // FileOpen means that at least one file was named. OpenDocumentFile then makes the documents
    // itself before it opens the first file, so OnFileNew is not called here.
    if (m_CmdInfo.m_nShellCommand == CAppCommandLineInfo::FileNew) {
        OnFileNew();
    } else {
        // A file that cannot be opened has told the user why; the program
        // goes on with the others.
        for (const QString& file : m_CmdInfo.m_Files)
            OpenDocumentFile(file);
    }
    TraceStep("started");
    return true;
}

// Brings the program to one fresh document of each type. A document that exists is reset in place
// and keeps its window; a missing one is opened through its template and its pointer stored.
void CDravexApp::OnFileNew()
{
    struct Slot {
        int resource;
        plat::ui::Document* current;
    };
    // The pointers are copied before the loop changes the members. That is sound because each type
    // has a single slot and is visited once. The launch window comes last, so it is the last to be
    // opened.
    const Slot order[] = {{IDR_DRAVNETTYPE, m_pNetDoc},
                          {IDR_DRAVTRACKTYPE, m_pTrackDoc},
                          {IDR_DRAVWEBTYPE, m_pWebDoc},
                          {IDR_DRAVEXTYPE, m_pLaunchDoc}};
    for (const Slot& slot : order) {
        plat::ui::DocTemplate* tmpl = nullptr;
        for (auto& t : m_Templates)
            if (t->resourceId() == slot.resource)
                tmpl = t.get();
        if (!tmpl)
            continue;
        plat::ui::Document* doc = slot.current;
        if (doc) {
            tmpl->setDefaultTitle(doc);
            doc->onNewDocument();
            doc->updateAllViews();
            continue;
        }
        doc = tmpl->openDocumentFile(QString(), m_pMainFrame ? m_pMainFrame->mdiArea() : nullptr);
        // The member stays null when a document cannot be made, and the next call tries again.
        if (!doc)
            continue;
        if (plat::ui::View* view = doc->firstView(); view && view->parentFrame())
            view->parentFrame()->showMaximized();
        // A static_cast is enough here: the resource id picked the template, and that template's
        // factory makes exactly this class.
        switch (slot.resource) {
        case IDR_DRAVNETTYPE:
            m_pNetDoc = static_cast<CNetDoc*>(doc);
            break;
        case IDR_DRAVTRACKTYPE: m_pTrackDoc = static_cast<CTrackDoc*>(doc); break;
        case IDR_DRAVWEBTYPE: m_pWebDoc = static_cast<CWebDoc*>(doc); break;
        default: m_pLaunchDoc = static_cast<CLaunchDoc*>(doc); break;
        }
    }
}

// Loads the file into the existing document of its type; no second document is made. Returns null
// when the extension is unknown or the document does not accept the file, and its path name is
// then left alone.
plat::ui::Document* CDravexApp::OpenDocumentFile(const QString& path)
{
    if (!m_pNetDoc || !m_pTrackDoc || !m_pWebDoc || !m_pLaunchDoc)
        OnFileNew();
    // Compares the last four characters without regard to case: PUMP.NT2 gives .NT2 and goes to
    // the net. An .xml file is taken as a trending page here, not as a web page. A path shorter
    // than four characters matches nothing and is refused.
    const QString extension = path.right(4);
    plat::ui::Document* doc = nullptr;
    if (extension.compare(QLatin1String(".nt2"), Qt::CaseInsensitive) == 0)
        doc = m_pNetDoc;
    else if (extension.compare(QLatin1String(".xml"), Qt::CaseInsensitive) == 0)
        doc = m_pTrackDoc;
    else if (extension.compare(QLatin1String(".dxc"), Qt::CaseInsensitive) == 0)
        doc = m_pLaunchDoc;
    if (!doc) {
        plat::ui::messageBox(QStringLiteral("%1\nDravex opens program nets (.nt2), trending pages (.xml) and "
                                            "communication files (.dxc).")
                                 .arg(path),
                             QStringLiteral("Open File"), plat::ui::Buttons::Ok, plat::ui::Icon::Warning);
        TraceStep("open " + path.toStdString() + " refused");
        return nullptr;
    }
    const bool opened = doc->onOpenDocument(path);
    TraceStep("open " + path.toStdString() + (opened ? " 1" : " 0"));
    if (!opened)
        return nullptr;
    doc->setPathName(path);
    doc->updateAllViews();
    return doc;
}

void CDravexApp::OnFileOpen()
{
    QStringList filters;
    // Templates without a filter are left out, and a filter that two templates share is listed
    // once.
    for (const auto& t : m_Templates)
        if (!t->fileDialogFilter().isEmpty() && !filters.contains(t->fileDialogFilter()))
            filters << t->fileDialogFilter();
    filters << QStringLiteral("All Files (*)");
    // Qt takes the filters as one string parted by ";;" and gives an empty path when the user
    // cancels.
    const QString path = QFileDialog::getOpenFileName(m_pMainFrame.get(), QStringLiteral("Open"),
                                                      QString::fromStdString(m_StartFolder), filters.join(";;"));
    if (!path.isEmpty())
        OpenDocumentFile(path);
}

void CDravexApp::OnAppAbout()
{
    CAboutDialog dialog(DravexAboutBox(), m_pMainFrame.get());
    dialog.exec();
}

void CDravexApp::OnFilePrintSetup()
{
    plat::ui::pageSetupDialog(plat::ui::applicationPrinter(), m_pMainFrame.get());
}

// Opens the entry into the active document without looking at the extension. The first menu id
// gives index 0, the next one 1. The result is true even when nothing was opened, because the
// command has been dealt with.
bool CDravexApp::OnOpenRecentFile(int command)
{
    const QString path = m_RecentFileList.entry(command - plat::ui::ID_FILE_MRU_FIRST);
    plat::ui::Document* doc = m_pMainFrame ? m_pMainFrame->activeDocument() : nullptr;
    if (path.isEmpty() || !doc)
        return true;
    // From the launch window the file goes to a desktop viewer, and no document changes.
    if (doc == m_pLaunchDoc) {
        OpenInDesktopViewer(path, QString::fromLatin1(kDravexAppTitle), m_pMainFrame.get());
    } else if (doc->onOpenDocument(path)) {
        // The web page design names its file itself: a page opened for a
        // web icon is saved under the icon's own file, not the one opened.
        if (doc != m_pWebDoc)
            doc->setPathName(path);
        doc->updateAllViews();
    }
    return true;
}

// Only a path that was really added rebuilds the menu; with another result the menu stays as it is
// and the caller learns why.
CRecentFileArray::AddResult CDravexApp::AddRecentFile(CRecentFileArray& list, const std::string& path)
{
    const CRecentFileArray::AddResult result = list.Add(path);
    if (result == CRecentFileArray::AddResult::Added)
        ShowRecentFiles(list);
    return result;
}

void CDravexApp::ShowRecentFiles(const CRecentFileArray& list)
{
    // Each remove(0) takes off the front entry and the rest move up, so repeating it for every
    // slot empties the list.
    for (int i = 0; i < kRecentFileCount; ++i)
        m_RecentFileList.remove(0);
    // Runs from the oldest entry to the newest because add puts a path in front: for entries A, B,
    // C the adds are C, B, A and the menu reads A, B, C. A file that no longer exists is left out
    // of the menu but stays in the stored list.
    for (int i = CRecentFileArray::kEntries - 1; i >= 0; --i) {
        const QString path = QString::fromStdString(list.Entry(i));
        if (!path.isEmpty() && QFileInfo(path).isFile())
            m_RecentFileList.add(path);
    }
    if (m_pMainFrame)
        m_pMainFrame->UpdateRecentFileMenu(m_RecentFileList);
}

CRecentFileArray& CDravexApp::RecentList(List list)
{
    switch (list) {
    case List::Nets: return m_RecentNets;
    case List::Webs: return m_RecentWebs;
    case List::Data: break;
    }
    // Data is also the fallback, so a value outside the enumeration still gives a valid reference.
    return m_RecentData;
}

void CDravexApp::AddToRecentFiles(List list, const std::string& path)
{
    AddRecentFile(RecentList(list), path);
}

void CDravexApp::ShowRecentFileList(List list)
{
    ShowRecentFiles(RecentList(list));
}

// Fills the lists without touching the menu, which changes when a list is shown or added to. The
// value names must match those in SaveRecentFiles, or the lists would be lost between runs.
void CDravexApp::LoadRecentFiles()
{
    m_RecentNets.Load("MRUnet");
    m_RecentWebs.Load("MRUweb");
    m_RecentData.Load("MRUdata");
}

void CDravexApp::SaveRecentFiles()
{
    m_RecentNets.Save("MRUnet");
    m_RecentWebs.Save("MRUweb");
    m_RecentData.Save("MRUdata");
}

void CDravexApp::LoadFrameworkRecentFiles()
{
    // The framework's own list: "File1" to "File9", the most recent first.
    m_RecentFileList.clear();
    CRegistryKey key;
    // Counts down from the oldest value so that File1 is added last and ends in front. A missing
    // key leaves the list empty.
    if (key.Open(FrameworkProfileKey(kFrameworkRecentSection), HKEY_CURRENT_USER, KEY_QUERY_VALUE))
        for (int i = kRecentFileCount; i >= 1; --i) {
            CRegistryValue& value = key["File" + std::to_string(i)];
            // Missing and empty values are skipped, so the entries after a gap move up.
            if (value.Exists() && *value.GetString())
                m_RecentFileList.add(QString::fromUtf8(value.GetString()));
        }
    // Set even when there was no key to read. ExitInstance writes no list until this is set, so a
    // start that ended earlier, as in a second instance, cannot replace the stored lists with
    // empty ones.
    m_bProfileLoaded = true;
}

// Writes every slot, the unused ones too. With three entries, File4 and those after it become
// empty strings, so older paths do not come back at the next start.
void CDravexApp::SaveFrameworkRecentFiles()
{
    CRegistryKey key(CRegistryKey::kCreate);
    if (!key.Open(FrameworkProfileKey(kFrameworkRecentSection), HKEY_CURRENT_USER, KEY_QUERY_VALUE | KEY_SET_VALUE))
        return;
    // Paths within the settings' bound; kept on the way out, with no one
    // left to tell when the file cannot be written.
    for (int i = 0; i < kRecentFileCount; ++i)
        (void)key["File" + std::to_string(i + 1)].SetString(m_RecentFileList.entry(i).toStdString());
}

// Runs when a second instance connects, and brings this window forward even if no open command
// follows. Returning false turns down any topic but the program's own.
bool CDravexApp::OnDdeConnect(const QString& topic)
{
    if (topic != QLatin1String(kTopicName))
        return false;
    TraceStep("connect " + topic.toStdString());
    if (m_pMainFrame) {
        // Back from the task bar; a maximised window stays maximised.
        if (m_pMainFrame->isMinimized())
            m_pMainFrame->setWindowState(m_pMainFrame->windowState() & ~Qt::WindowMinimized);
        m_pMainFrame->show();
        m_pMainFrame->raise();
        m_pMainFrame->activateWindow();
    }
    return true;
}

void CDravexApp::OnDdeExecute(const QByteArray& command)
{
    TraceStep("execute " + command.toStdString());
    // Windows changed to the installation folder here and read the start
    // folder again; the start folder here is the per-user data folder
    // whatever the current folder, so there is nothing to re-read.
    if (!m_pNetDoc)
        OnFileNew();
    const QString text = QString::fromUtf8(command);
    // The prefix [open(" is seven characters long, which is why 7 is used both here and to cut off
    // the path. Any other command is traced and then ignored.
    if (text.left(7).compare(QLatin1String("[open(\""), Qt::CaseInsensitive) != 0)
        return;
    QString path = text.mid(7);
    // Takes off the closing quote, parenthesis and bracket: /data/a.nt2")] becomes /data/a.nt2.
    // The loop stops at the first other character, or when nothing is left.
    while (!path.isEmpty() && (path.endsWith(QLatin1Char('"')) || path.endsWith(QLatin1Char(')')) ||
                               path.endsWith(QLatin1Char(']'))))
        path.chop(1);
    OpenDocumentFile(path);
    // Posted, so the net workspace is brought up after this handler has returned, whichever type
    // of file was opened.
    if (m_pMainFrame)
        plat::postMessage(m_pMainFrame->handle(), WM_SHOW_WORKSPACE, 0, kWorkspaceNet);
}

void CDravexApp::DestroyMainFrame()
{
    if (!m_pMainFrame)
        return;
    // OnDestroy has to run while the frame is still whole, since it lets go of the documents'
    // control library before the frame deletes it.
    m_pMainFrame->OnDestroy();
    m_pMainFrame.reset();
}

// Also has to cope with a start that InitInstance ended early, so its steps test for what was
// never made. The frame and its windows go first, while the probe store, the comms thread and the
// templates still exist.
int CDravexApp::ExitInstance()
{
    DestroyMainFrame();
    if (m_pInstance) {
        if (!m_bSecondInstance)
            m_pInstance->unregisterService();
        m_pInstance.reset();
    }
    if (m_bProfileLoaded)
        SaveRecentFiles();
    m_pProbeDataStore.reset();
    StopCommsThread();
    if (m_bProfileLoaded)
        SaveFrameworkRecentFiles();
    if (m_pMessageFilter) {
        qApp->removeEventFilter(m_pMessageFilter.get());
        m_pMessageFilter.reset();
    }
    // These pointers own nothing. They are cleared so that a callback that still tests them finds
    // no document.
    m_pLaunchDoc = nullptr;
    m_pNetDoc = nullptr;
    m_pTrackDoc = nullptr;
    m_pWebDoc = nullptr;
    m_Templates.clear();
    TraceStep("ended");
    // The exit status is 1 when the running instance did not take a file sent to it, otherwise 0.
    return m_bHandOffFailed ? 1 : 0;
}

// True means the command was dealt with here, false that it is not one of the application's. An id
// added to this switch must be added to handlesCommand too.
bool CDravexApp::onCommand(int id)
{
    if (id >= plat::ui::ID_FILE_MRU_FIRST && id <= plat::ui::ID_FILE_MRU_LAST)
        return OnOpenRecentFile(id);
    switch (id) {
    case plat::ui::ID_FILE_NEW: OnFileNew(); return true;
    case plat::ui::ID_FILE_OPEN: OnFileOpen(); return true;
    case plat::ui::ID_APP_ABOUT: OnAppAbout(); return true;
    case plat::ui::ID_FILE_PRINT_SETUP: OnFilePrintSetup(); return true;
    case plat::ui::ID_APP_EXIT:
        // Closing the window sends it a close event, which it can still refuse, so the program
        // does not end unconditionally here.
        if (m_pMainFrame)
            m_pMainFrame->close();
        return true;
    default: return false;
    }
}

// Tells whether a command can be used now: a recent file id only while its entry holds a path, the
// fixed commands at any time.
bool CDravexApp::handlesCommand(int id) const
{
    if (id >= plat::ui::ID_FILE_MRU_FIRST && id <= plat::ui::ID_FILE_MRU_LAST)
        return !m_RecentFileList.entry(id - plat::ui::ID_FILE_MRU_FIRST).isEmpty();
    return id == plat::ui::ID_FILE_NEW || id == plat::ui::ID_FILE_OPEN || id == plat::ui::ID_APP_ABOUT ||
           id == plat::ui::ID_FILE_PRINT_SETUP || id == plat::ui::ID_APP_EXIT;
}
