/*
 * Runs live trending for a page and handles its file commands. Run asks the logger for its state;
 * the reply starts the store and has the comms window start the stream, OnStreamReady() requests
 * values, and OnValuesReady() passes them on and asks for more, which keeps the cycle going. These
 * steps are joined by messages to window handles, so each returns at once and the next begins in
 * windowProc(). The session, store and comms window may each be absent and are looked up afresh at
 * each step.
 */
#include "TrackView.h"

#include "AsciiCase.h"
#include "CommsWindow.h"
#include "TrackDoc.h"

#include "CommsDialog.h"
#include "FileFunctions.h"
#include "FolderSettings.h"
#include "LoggerReply.h"
#include "LoggerRights.h"
#include "LoggerSession.h"
#include "LoggerState.h"
#include "MainWindowHandle.h"
#include "NetDoc.h"
#include "ProbePointEntry.h"
#include "RecentFiles.h"
#include "ReplyErrors.h"
#include "StatusBar.h"

#include "ControlLibrary.h"
#include "LoggerClock.h"
#include "ProbeDataStore.h"

#include "Comweave.h"

#include "plat/Window.h"
#include "plat/ui/FileDialog.h"
#include "plat/ui/MdiChildFrame.h"
#include "plat/ui/MessageBox.h"

#include <QFileInfo>
#include <QMdiArea>

#include <algorithm>
#include <optional>
#include <vector>

namespace {

constexpr const char* kProbeFilter = "Probe Files (*.xml)";
constexpr const char* kTrendingTitle = "Real-Time Trending";
// A title that begins so is the new page's: it has no file of its own.
constexpr std::size_t kDefaultTitleChars = 9;

// Shared by handlesCommand() and commandMark(), so that the same six commands depend on the
// connection in both.
bool IsStreamCommand(int id)
{
    switch (id) {
    case CTrackView::ID_TRACK_RUN:
    case CTrackView::ID_TRACK_RUN_BUTTON:
    case CTrackView::ID_TRACK_PAUSE:
    case CTrackView::ID_TRACK_PAUSE_BUTTON:
    case CTrackView::ID_TRACK_STOP:
    case CTrackView::ID_TRACK_STOP_BUTTON: return true;
    default: return false;
    }
}

}  // namespace

CTrackView::CTrackView(TrackViewServices services, QWidget* parent)
    : CControlHandlingView(true, true, parent), m_Services(std::move(services))
{
}

CTrackDoc* CTrackView::GetTrackDoc() const
{
    // Null without a document or with one of another class; callers test for it.
    return dynamic_cast<CTrackDoc*>(document());
}

CLoggerSession* CTrackView::Session() const
{
    CControlHandlingDoc* doc = GetDocument();
    return doc ? doc->GetServices().session : nullptr;
}

CProbeDataStore* CTrackView::Store() const
{
    CControlHandlingDoc* doc = GetDocument();
    // Calling an empty std::function throws, so a document made without this service is caught
    // here.
    if (!doc || !doc->GetServices().probeStore)
        return nullptr;
    return doc->GetServices().probeStore();
}

bool CTrackView::IsConnected() const
{
    CLoggerSession* session = Session();
    return session && session->IsConnected();
}

bool CTrackView::HasRights(std::uint32_t maskA) const
{
    CLoggerSession* session = Session();
    return session && session->HasRights(maskA, 0);
}

void CTrackView::ShowNoRights(const char* title)
{
    plat::ui::messageBox(QString::fromLatin1(kNoRightsText), QString::fromLatin1(title), plat::ui::Buttons::Ok,
                         plat::ui::Icon::Warning, this);
}

void CTrackView::onInitialUpdate()
{
    // The template numbers a new document's title after the document named
    // itself; a new trending page keeps its own, which Save looks for.
    if (CTrackDoc* doc = GetTrackDoc(); doc && doc->pathName().isEmpty())
        doc->setTitle(QString::fromLatin1(CTrackDoc::kDefaultTitle));
    CControlHandlingView::onInitialUpdate();
    // The connection below must be made once, or each activation would run OnActivateView()
    // several times. The flag is set only after an area is found, so a later update can still
    // connect.
    if (m_ActivationWatched)
        return;
    plat::ui::MdiChildFrame* frame = parentFrame();
    QMdiArea* area = frame ? frame->mdiArea() : nullptr;
    if (!area)
        return;
    m_ActivationWatched = true;
    // Qt sends a null window when none is active any more. The frame is compared at each signal,
    // and naming this as context ends the connection with the view.
    connect(area, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* window) {
        if (window && window == parentFrame())
            OnActivateView();
    });
}

bool CTrackView::handlesCommand(int id) const
{
    if (!GetDocument())
        return false;
    // File, lock, net scan and workspace commands work offline; those that talk to the logger are
    // offered only while connected.
    switch (id) {
    case plat::ui::ID_FILE_NEW:
    case plat::ui::ID_FILE_OPEN:
    case plat::ui::ID_FILE_SAVE:
    case plat::ui::ID_FILE_SAVE_AS:
    case ID_TRACK_OPEN:
    case ID_TRACK_SAVE:
    case ID_TRACK_SAVE_AS:
    case ID_TRACK_LOCK:
    case ID_TRACK_LOCK_BUTTON:
    case ID_SCAN_NET:
    case ID_SCAN_NET_BUTTON:
    case ID_WINDOW_COMMS:
    case ID_WINDOW_NET: return true;
    case ID_REMOTE_CONTROLS:
    case ID_SCAN_LOGGER:
    case ID_SCAN_LOGGER_BUTTON: return IsConnected();
    default: return IsStreamCommand(id) ? IsConnected() : CControlHandlingView::handlesCommand(id);
    }
}

plat::ui::CommandMark CTrackView::commandMark(int id) const
{
    using plat::ui::CommandMark;
    // Locking concerns the page alone, so its mark shows without a connection or a store.
    if (id == ID_TRACK_LOCK || id == ID_TRACK_LOCK_BUTTON)
        return IsLocked() ? CommandMark::Check : CommandMark::None;
    const CProbeDataStore* store = Store();
    if (!IsStreamCommand(id) || !IsConnected() || !store)
        return CommandMark::None;
    // The stream is in one of three states, so one of the three commands is marked: Stop when
    // idle, Pause when held, otherwise Run.
    bool checked = false;
    switch (id) {
    case ID_TRACK_RUN:
    case ID_TRACK_RUN_BUTTON: checked = !store->IsIdle() && !store->IsHeld(); break;
    case ID_TRACK_PAUSE:
    case ID_TRACK_PAUSE_BUTTON: checked = !store->IsIdle() && store->IsHeld(); break;
    default: checked = store->IsIdle(); break;
    }
    return checked ? CommandMark::Check : CommandMark::None;
}

bool CTrackView::onCommand(int id)
{
    if (!GetDocument())
        return false;
    switch (id) {
    case plat::ui::ID_FILE_NEW: OnFileNew(); return true;
    case plat::ui::ID_FILE_OPEN:
    case ID_TRACK_OPEN: OnFileOpen(); return true;
    case plat::ui::ID_FILE_SAVE:
    // The command counts as handled even if the save fails or is cancelled; SavePage() has told
    // the user where needed.
    case ID_TRACK_SAVE: SavePage(false); return true;
    case plat::ui::ID_FILE_SAVE_AS:
    case ID_TRACK_SAVE_AS: SavePage(true); return true;
    case ID_TRACK_RUN:
    case ID_TRACK_RUN_BUTTON: OnRun(); return true;
    case ID_TRACK_PAUSE:
    case ID_TRACK_PAUSE_BUTTON: OnPause(); return true;
    case ID_TRACK_STOP:
    case ID_TRACK_STOP_BUTTON: OnStop(); return true;
    case ID_TRACK_LOCK:
    case ID_TRACK_LOCK_BUTTON: OnLock(); return true;
    case ID_SCAN_LOGGER:
    case ID_SCAN_LOGGER_BUTTON: OnScanLogger(); return true;
    case ID_SCAN_NET:
    case ID_SCAN_NET_BUTTON: LoadNetProbePoints(true); return true;
    case ID_REMOTE_CONTROLS: OnRemoteControls(); return true;
    case ID_WINDOW_COMMS: ShowWorkspace(static_cast<int>(kWorkspaceCommunications)); return true;
    case ID_WINDOW_NET: ShowWorkspace(static_cast<int>(kWorkspaceNet)); return true;
    default: return CControlHandlingView::onCommand(id);
    }
}

void CTrackView::windowProc(plat::Message& m)
{
    // Logger replies and timeouts are taken out first; what this call handles does not reach the
    // switch below.
    if (DispatchCommsMessage(
            m, [this](const CReplyMessage& reply) { OnLoggerReply(reply); },
            [this](std::uint16_t, std::uint16_t) { OnLoggerTimeout(); }))
        return;
    switch (m.message) {
    case WM_TRACK_STREAM_READY: OnStreamReady(); break;
    case WM_TRACK_VALUES_READY: OnValuesReady(); break;
    default: CControlHandlingView::windowProc(m); break;
    }
}

void CTrackView::OnRun()
{
    if (!HasRights(kRightRunStream)) {
        ShowNoRights("Run Data Stream");
        return;
    }
    CProbeDataStore* store = Store();
    if (!store)
        return;
    // Idle starts a new run, held resumes the present one, and a stream already running is left
    // alone. The answer to the state request arrives later in OnLoggerReply().
    if (store->IsIdle()) {
        m_RunRequested = true;
        // A refused request is not reported: Run can be chosen again.
        CxStateGet(handle());
    } else if (store->IsHeld()) {
        store->Release();
    }
}

void CTrackView::OnLoggerReply(const CReplyMessage& reply)
{
    // Comes before the message code is looked at, so a failure of another request is shown here
    // too and the progress bar does not stay part-filled.
    if (reply.IsErrorReply()) {
        SetStatusProgressPos(0);
        ShowReplyError(this, reply);
        return;
    }
    if (reply.m_MessageCode != TSM_STATEGET)
        return;
    const std::optional<LoggerState> state = LoggerState::FromPayload(ReplyPayload(reply));
    CProbeDataStore* store = Store();
    // A payload that does not parse as a logger state ends the run quietly, before the store is
    // touched.
    if (!state || !store)
        return;
    if (!state->IsEnabled()) {
        plat::ui::messageBox(QStringLiteral("The logger is not currently enabled.\n\nUnable to start Real Time "
                                            "Trending.\n\nEnable the Logger before selecting Run."),
                             QStringLiteral("Logger is not Enabled"), plat::ui::Buttons::Ok, plat::ui::Icon::Warning,
                             this);
        return;
    }
    store->Start();
    // Lifts a hold left from an earlier pause; otherwise the new run would begin paused.
    store->Release();
    // Kept before the stream is started, because OnStreamReady() sends this time with its request
    // for values.
    m_LoggerTime = state->Clock();
    // The view's handle goes along in the last argument; OnScanLogger() posts the same message
    // with 0 there.
    if (CCommsWindow* comms = GetCommsWindow())
        plat::postMessage(comms->GetSafeHwnd(), WM_COMMS_START_STREAM, 0, static_cast<plat::LPARAM>(handle()));
}

void CTrackView::OnLoggerTimeout()
{
    // Posted before the message box, which holds this function until the user closes it.
    plat::postMessage(GetMainWindowHandle(), WM_SHOW_WORKSPACE, 0, kWorkspaceCommunications);
    SetStatus(QStringLiteral("Timeout"), 0);
    plat::ui::messageBox(QStringLiteral("** TIMEOUT **"), QStringLiteral("Real Time Trending"), plat::ui::Buttons::Ok,
                         plat::ui::Icon::Warning, this);
}

void CTrackView::OnStreamReady()
{
    CCommsWindow* comms = GetCommsWindow();
    // Stream-ready messages are ignored until Run has been chosen in this view.
    if (!m_RunRequested || !comms)
        return;
    // The request must outlive this function, so it is made on the heap and posted together with
    // its deleter. It is not touched here after posting.
    auto* request = new CommsValuesRequest{m_LoggerTime, handle()};
    plat::postMessage(comms->GetSafeHwnd(), WM_COMMS_GET_VALUES, 0, reinterpret_cast<plat::LPARAM>(request),
                      &plat::deleteObject<CommsValuesRequest>);
}

void CTrackView::OnValuesReady()
{
    CControlHandlingDoc* doc = GetDocument();
    // The initializer yields null when there is no document, so one test covers a missing document
    // and a missing library.
    if (CControlLibrary* library = doc ? doc->GetControlLibrary() : nullptr)
        // The time as the store gives its blocks' times to the library.
        library->UpdateControlValues(LoggerClockToLocalTime(m_LoggerTime));
    if (CProbeDataStore* store = Store())
        store->PushFirstBlock();
    // Asking for more comes last, after the present block has been pushed. Without a comms window
    // no request goes out and the cycle ends here.
    if (CCommsWindow* comms = GetCommsWindow())
        plat::postMessage(comms->GetSafeHwnd(), WM_COMMS_STREAM_REQUEST, 0, 0);
}

void CTrackView::OnPause()
{
    CProbeDataStore* store = Store();
    // Only the store is held; OnValuesReady() goes on requesting data meanwhile. Choosing Run
    // releases the hold.
    if (store && !store->IsHeld())
        store->Hold();
}

void CTrackView::OnStop()
{
    CProbeDataStore* store = Store();
    if (!HasRights(kRightRunStream) || !store)
        return;
    // The logger is told first, then the store is reset, which makes it idle again: the mark moves
    // to Stop and the next Run starts from the state request.
    CxRtStreamReq(handle(), 0);
    store->Reset();
}

void CTrackView::OnLock()
{
    SetLocked(!IsLocked());
}

void CTrackView::OnPageRefreshed()
{
    CControlHandlingDoc* doc = GetDocument();
    CProbeDataStore* store = Store();
    // Hands the store the library the document uses now. A document without one leaves the store's
    // earlier setting alone.
    if (store && doc && doc->GetControlLibrary())
        store->SetLibrary(doc->GetControlLibrary());
}

void CTrackView::OnScanLogger()
{
    CLoggerSession* session = Session();
    // Asks whether this one operation is allowed, by its message code, where Run and Stop test a
    // right's mask.
    if (!session || !session->IsOperationAllowed(TSM_RTTID)) {
        ShowNoRights("Refresh Logger Probes");
        return;
    }
    if (CCommsWindow* comms = GetCommsWindow())
        plat::postMessage(comms->GetSafeHwnd(), WM_COMMS_START_STREAM, 0, 0);
}

// Replaces the library's probe points by those of the program net and answers how many the table
// received, or -1 without a document or a net. With notice false, an empty result is not reported
// to the user.
int CTrackView::LoadNetProbePoints(bool notice)
{
    CControlHandlingDoc* doc = GetDocument();
    CNetDoc* net = m_Services.programNet ? m_Services.programNet() : nullptr;
    if (!doc || !net)
        return -1;
    CControlLibrary* library = doc->GetControlLibrary();
    // The old points go before the net is read, so a net without probes leaves the library with
    // none instead of those of an earlier net.
    if (library)
        library->RemoveAllProbePoints();
    const int count = net->CountProbePoints();
    // The count is passed on in 16 bits, so the table is bounded to match: 70000 gives 65535
    // entries and a negative count gives none.
    std::vector<ProbePointEntry> table(static_cast<std::size_t>(std::clamp(count, 0, 0xFFFF)));
    auto filled = static_cast<std::uint16_t>(table.size());
    const bool ok = net->FillProbePointTable(&filled, table.data()) != 0;
    // A failed fill may have left any number here; zero keeps the loop, the store and the result
    // from relying on it.
    if (!ok)
        filled = 0;
    if (ok && filled > 0 && library) {
        for (std::uint16_t i = 0; i < filled; ++i) {
            const ProbePointEntry& entry = table[i];
            // The name and units are fields of the table entry and are turned into text before the
            // library gets them.
            library->AddProbePoint(entry.id, LoggerText::FromField(entry.name), LoggerText::FromField(entry.units),
                                   entry.dataType, entry.flags);
        }
    } else if (filled == 0 && notice) {
        // Filling refuses an empty table, so the box would never show: a net
        // without icons gets it, a net without probe icons a status line.
        if (net->GetObjectCount() == 0)
            plat::ui::messageBox(QStringLiteral("There is no active net in Dravex"),
                                 QStringLiteral("Loading Net Probe Points"), plat::ui::Buttons::Ok,
                                 plat::ui::Icon::Warning, this);
        else
            SetStatus(QString::fromLatin1(kNoNetProbesText), 0);
    }
    // Done for an empty result as well, so the store's capacity follows the net last loaded.
    if (CProbeDataStore* store = Store())
        store->SetBlockCapacity(filled);
    return filled;
}

void CTrackView::OnRemoteControls()
{
    CLoggerSession* session = Session();
    if (!session || !HasRights(kRightRemoteControl)) {
        ShowNoRights("Show Remote Controls");
        return;
    }
    // The program supplies this window through a callback; without one the command does nothing.
    if (m_Services.showRemoteControls)
        m_Services.showRemoteControls(this);
}

void CTrackView::ShowWorkspace(int kind)
{
    // The page's XML is brought up to date before the user leaves for another workspace.
    if (CControlHandlingDoc* doc = GetDocument())
        doc->RegeneratePageXml();
    plat::postMessage(GetMainWindowHandle(), WM_SHOW_WORKSPACE, 0, static_cast<plat::LPARAM>(kind));
}

void CTrackView::OnActivateView()
{
    CControlHandlingDoc* doc = GetDocument();
    if (!doc)
        return;
    // The order matters: the size is set before the scroll range is worked out, the controls are
    // clamped into the page before the trackers take their positions, and the XML is written last
    // so that it holds the clamped places.
    doc->SetPageSize(kPageSize, kPageSize);
    SetScrollSizes();
    // Controls live in page coordinates: the scroll position does not move them.
    doc->ClampControlsToPage(0, 0, kPageSize, kPageSize);
    doc->UpdateTrackersFromControls();
    RefreshBackground();
    doc->RegeneratePageXml();
    GetPageWidget()->update();
}

void CTrackView::OnFileNew()
{
    CTrackDoc* doc = GetTrackDoc();
    // Cancel, or a save that did not succeed, leaves the present page untouched.
    if (!doc || !doc->saveModified())
        return;
    // The old controls and background go before onNewDocument() sets up the fresh page, and the
    // XML is regenerated after both.
    doc->RemoveAllControls();
    doc->SetBackgroundImage(std::string());
    doc->onNewDocument();
    RefreshBackground();
    doc->RegeneratePageXml();
    // The title stands in for a path. It contains no '/', which is how SavePage() tells a page
    // that has no file yet.
    doc->setPathName(QString::fromLatin1(kTrendingTitle));
    GetPageWidget()->update();
}

void CTrackView::OnFileOpen()
{
    CTrackDoc* doc = GetTrackDoc();
    if (!doc)
        return;
    CFolderSettings* folders = doc->GetServices().folders;
    plat::ui::FileDialogRequest request;
    request.title = QStringLiteral("Open");
    // GetWebViewPath() is given a file pattern, and path() cuts that last part off again to leave
    // the folder.
    request.folder = folders ? QFileInfo(QString::fromStdString(folders->GetWebViewPath("*.xml"))).path() : QString();
    request.filter = QString::fromLatin1(kProbeFilter);
    request.defaultSuffix = QStringLiteral("xml");
    const QStringList chosen = plat::ui::fileDialog(request, this);
    if (!chosen.isEmpty()) {
        const std::string path = chosen.front().toStdString();
        // Remembered before the page is read, so the next dialog starts in this folder even if the
        // file is refused.
        if (folders)
            folders->SetWebViewFolder(path);
        // A page that could not be opened does not enter the recent list.
        if (doc->onOpenDocument(chosen.front())) {
            if (IRecentFiles* recent = doc->GetServices().recentFiles)
                recent->AddToRecentFiles(IRecentFiles::List::Webs, path);
        }
    }
    // Repaints after a cancelled dialog as well.
    GetPageWidget()->update();
}

// Saves the page and answers whether it reached a file; CTrackDoc::saveModified() relies on false
// to stop what would discard the page. A page with a file goes straight back to it unless saveAs
// is set, and one without a file has to be given a place first.
bool CTrackView::SavePage(bool saveAs)
{
    CTrackDoc* doc = GetTrackDoc();
    // A page that cannot be saved is told once, by its document, before a
    // file is asked for.
    if (!doc || doc->RefusesSaveAsTooLarge(this))
        return false;
    CFolderSettings* folders = doc->GetServices().folders;
    const std::string title = doc->title().toStdString();
    const std::string path = doc->pathName().toStdString();
    bool ask = saveAs;
    std::string target;
    if (path.find('/') != std::string::npos) {
        // A page read from or saved to a file goes back to it: titles here
        // carry no folder, and an opened page's none of its extension.
        target = path;
    } else {
        std::string name = title;
        // Compares the first nine characters, "Real-Time", without regard to case, so a numbered
        // title such as "Real-Time Trending2" also counts as a new page.
        if (StartsWithAsciiNoCase(title, std::string_view(kTrendingTitle, kDefaultTitleChars)))
            name.clear();
        const std::string folder = folders ? GetFolderOfPath(folders->GetWebViewPath("*.xml")) : std::string();
        // A new page is proposed as, for example, "Real-Time Trending.xml" in the web view folder,
        // and the user is asked even for a plain Save. An empty title takes this way too.
        if (name.empty()) {
            target = folder + title + ".xml";
            ask = true;
        } else {
            // Any other title is used as the file name just as it stands, with no extension added.
            target = folder + name;
        }
    }
    if (ask) {
        plat::ui::FileDialogRequest request;
        request.mode = plat::ui::FileDialogRequest::Mode::Save;
        request.title = QStringLiteral("Save As");
        // The target is split again into folder and name, so Save As opens where the page would
        // have gone.
        request.folder = QFileInfo(QString::fromStdString(target)).path();
        request.selected = QFileInfo(QString::fromStdString(target)).fileName();
        request.filter = QString::fromLatin1(kProbeFilter);
        request.defaultSuffix = QStringLiteral("xml");
        const QStringList chosen = plat::ui::fileDialog(request, this);
        // Cancelling is not an error: nothing is shown, and false tells the caller that the page
        // is still unsaved.
        if (chosen.isEmpty())
            return false;
        target = chosen.front().toStdString();
        if (folders)
            folders->SetWebViewFolder(target);
    }
    // The document writes the file and, on success, also updates its path, the recent list and the
    // folder setting.
    if (doc->onSaveDocument(QString::fromStdString(target)))
        return true;
    QString text = QStringLiteral("WebPage File %1 Could Not be Saved").arg(QString::fromStdString(target));
    // The document's reason is added as a paragraph of its own when it gave one.
    if (!doc->GetSaveFailure().empty())
        text += QStringLiteral("\n\n") + QString::fromStdString(doc->GetSaveFailure());
    plat::ui::messageBox(text, QString::fromLatin1(kTrendingTitle), plat::ui::Buttons::Ok, plat::ui::Icon::Warning,
                         this);
    return false;
}
