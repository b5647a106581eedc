/*
 * Fetches files from the logger one at a time into the net cache, and the probe list and probe
 * values for the data store. Requests, posted starts, timer ticks and logger replies all arrive as
 * messages of one window, and the member flags tell which step is under way. A file goes from
 * m_Queue through StartNextQueued and OnStartDownload to OnFileBlock, which asks for block after
 * block until the last. The web transfer flag must be set before a file is queued, or the queue is
 * abandoned. The probe list has to come before the values, whose blocks are built with m_Channels.
 */
#include "CommsWindow.h"

#include "AsciiCase.h"
#include "CommsDialog.h"
#include "FileFunctions.h"
#include "FolderSettings.h"
#include "LinkRetryTime.h"
#include "LoggerSession.h"
#include "LoggerReply.h"
#include "NetDownloadData.h"
#include "PageFileCopier.h"
#include "ProbeValueBlock.h"
#include "ProbeValueReplies.h"
#include "StatusBar.h"

#include "ControlLibrary.h"
#include "ProbeDataStore.h"

#include "Comweave.h"

#include "plat/Window.h"
#include "plat/ui/QtWindow.h"

#include <fstream>
#include <filesystem>
#include <memory>
#include <utility>

namespace {

// While a page's file comes, the link waits this many times the message
// time-out for each of its blocks.
constexpr std::uint32_t kPageDownloadRetryFactor = 4;

// The name a path is shown under: after its last '/', else its last '\'.
std::string ShownName(const std::string& path)
{
    std::size_t at = path.rfind('/');
    if (at == std::string::npos)
        at = path.rfind('\\');
    return at == std::string::npos ? path : path.substr(at + 1);
}

bool IsPageFile(const std::string& path)
{
    // The length test must come first: for a shorter path size() - 4 would wrap round and substr()
    // would throw.
    return path.size() >= 4 && EqualsAsciiNoCase(path.substr(path.size() - 4), ".xml");
}

bool AppendToFile(const std::string& path, std::span<const std::uint8_t> data)
{
    std::ofstream out(path, std::ios::binary | std::ios::app);
    if (!out)
        return false;
    out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
    // Closed before the test, so that a write error which shows only when the buffer is flushed
    // counts too.
    out.close();
    return !out.fail();
}

bool IsLinkUp(int status)
{
    return status == TS_LINK_SERIAL_OPEN || status == TS_LINK_NET_CONNECTED;
}

}  // namespace

CCommsWindow::CCommsWindow(PageServices services, std::function<CControlLibrary*()> library)
    : m_Services(std::move(services)),
      m_GetLibrary(std::move(library)),
      m_Window(std::make_unique<plat::ui::QtWindow>([this](plat::Message& m) { WindowProc(m); }))
{
    m_Window->setObjectName(QStringLiteral("CommsWindow"));
}

CCommsWindow::~CCommsWindow()
{
    // No reply, time-out or tick may reach a handler of an object being destroyed.
    m_Window->destroyWindow();
}

std::uint32_t CCommsWindow::GetRetryTime() const
{
    return m_Services.session ? m_Services.session->GetRetryTime() : kDefaultRetryTimeMs;
}

plat::WindowHandle CCommsWindow::GetSafeHwnd() const
{
    return m_Window->handle();
}

bool CCommsWindow::PostQueueFile(const std::string& path) const
{
    // The message carries its own copy of the path; WindowProc takes it back into a unique_ptr,
    // which frees it.
    auto record = std::make_unique<std::string>(path);
    return plat::postMessage(GetSafeHwnd(), WM_COMMS_QUEUE_FILE, 0, reinterpret_cast<plat::LPARAM>(record.release()),
                             &plat::deleteObject<std::string>);
}

void CCommsWindow::WindowProc(plat::Message& m)
{
    if (DispatchCommsMessage(
            m, [this](const CReplyMessage& reply) { OnLoggerReply(reply); },
            [this](std::uint16_t, std::uint16_t code) { OnLoggerTimeout(code); }))
        return;
    switch (m.message) {
    case WM_COMMS_START_TIMER:
        m_Window->setTimer(kTimerId, kTickMs);
        m_TimerStarted = true;
        break;
    case WM_COMMS_START_DOWNLOAD: OnStartDownload(); break;
    case WM_COMMS_QUEUE_FILE: {
        const std::unique_ptr<std::string> path = m.take<std::string>();
        OnQueueFile(path ? path->c_str() : nullptr);
        break;
    }
    case WM_COMMS_START_STREAM: OnStartStream(static_cast<plat::WindowHandle>(m.lParam)); break;
    case WM_COMMS_STREAM_REQUEST: OnStreamRequest(); break;
    case WM_COMMS_GET_VALUES: {
        const std::unique_ptr<CommsValuesRequest> request = m.take<CommsValuesRequest>();
        OnGetValues(request.get());
        break;
    }
    case plat::WM_TIMER: OnTimer(); break;
    default: break;  // WM_COMMS_NOTIFY among them
    }
}

bool CCommsWindow::IsTransferBusy() const
{
    return m_Services.webTransferBusy && m_Services.webTransferBusy();
}

void CCommsWindow::SetTransferBusy(bool busy) const
{
    if (m_Services.setWebTransferBusy)
        m_Services.setWebTransferBusy(busy);
}

std::string CCommsWindow::LocalPath() const
{
    // Joined without a separator, so the cache path must end in one. On an empty result
    // OnStartDownload and OnFileBlock fail the file.
    const std::string cache = GetNetCachePath();
    const std::string name = MakeSafeBaseName(m_CurrentPath);
    return cache.empty() || name.empty() ? std::string() : cache + name;
}

bool CCommsWindow::StartNextQueued()
{
    // m_StartPending covers the time between the post below and OnStartDownload. Without it a
    // second call would take another path from the queue and overwrite m_CurrentPath before the
    // first was asked for.
    if (m_Downloading || m_StartPending || m_Queue.empty())
        return false;
    m_CurrentPath = m_Queue.front();
    m_Queue.pop_front();
    SetStatus(QStringLiteral("Downloading %1").arg(QString::fromStdString(ShownName(m_CurrentPath))), 1);
    m_StartPending = plat::postMessage(GetSafeHwnd(), WM_COMMS_START_DOWNLOAD, 0, 0);
    return true;
}

void CCommsWindow::OnTimer()
{
    const int status = CxGetCommsStatus();
    if (IsLinkUp(status)) {
        // The countdown is set afresh with each block asked for, so it reaches 0 after
        // kDownloadCountdown ticks without a further request.
        if (!StartNextQueued() && m_Downloading && --m_Countdown == 0) {
            // Only a notice: the library's own retries go on.
            SetStatusText(QStringLiteral("Retrying Download"));
            SetStatusProgressPos(0);
        }
        // A due request is sent and awaits its reply, on which OnLoggerReply sets the stream
        // running. Unanswered for kStreamResendTicks ticks, it falls due again and goes out on the
        // tick after.
        switch (m_StreamState) {
        case kStreamRequestDue:
            CxRtStreamReq(GetSafeHwnd(), 1);
            m_TickCount = 0;
            m_StreamState = kStreamAwaitingAck;
            break;
        case kStreamAwaitingAck:
            if (++m_TickCount >= kStreamResendTicks) {
                m_TickCount = 0;
                m_StreamState = kStreamRequestDue;
            }
            break;
        case kStreamLinkLost:
            if (++m_TickCount >= kStreamLostTicks) {
                m_TickCount = 0;
                m_StreamState = kStreamIdle;
            }
            break;
        case kStreamIdle:
        case kStreamRunning: break;
        default:
            m_StreamState = kStreamIdle;
            m_TickCount = 0;
            break;
        }
    } else if (!(status & TS_LINK_MODEM_MODE)) {
        // The first tick with the link down turns a running stream to lost, a second one to idle.
        // If the link is back in between, the lost state runs out above after kStreamLostTicks
        // ticks. In modem mode the state is left alone.
        m_StreamState = m_StreamState == kStreamRunning ? kStreamLinkLost : kStreamIdle;
        m_TickCount = 0;
    }
}

int CCommsWindow::OnStartDownload()
{
    // Cleared before any return, or StartNextQueued would refuse from then on.
    m_StartPending = false;
    if (m_Downloading)
        return 1;
    // The flag may have been cleared since this start was posted; then the whole queue goes, not
    // just this file.
    if (!IsTransferBusy()) {
        AbandonDownloads();
        return 2;
    }
    // The logger keeps its files under names in its own code page: a name it
    // cannot hold is on no logger. Nothing is written for it, and the page's
    // other files still come.
    std::optional<LoggerText> loggerPath = LoggerText::FromUtf8(m_CurrentPath);
    // A path longer than the request carries would ask for another file.
    if (!loggerPath || loggerPath->Bytes().size() > CX_FULL_PATH_MAX) {
        FailFileAlone();
        return 3;
    }
    // FinishDownloads and AbandonDownloads put the time back. A file failing alone with others
    // still queued does not, hence the explicit reset below when the local file cannot be made.
    CxSetRetryTime(LinkRetryTime(GetRetryTime(), kPageDownloadRetryFactor));
    m_Downloaded = 0;
    std::error_code ignored;
    if (const std::string cache = GetNetCachePath(); !cache.empty())
        std::filesystem::create_directories(cache, ignored);
    const std::string local = LocalPath();
    // Made empty now: the blocks are appended to it as they come.
    if (local.empty() || !std::ofstream(local, std::ios::binary | std::ios::trunc)) {
        CxSetRetryTime(LinkRetryTime(GetRetryTime()));
        FailFileAlone();
        return 3;
    }
    // Kept because OnFileBlock sends the same path again with each further offset; offset 0 below
    // asks for the start of the file.
    m_CurrentLoggerPath = std::move(*loggerPath);
    CxFullPathFileGet(GetSafeHwnd(), 0, m_CurrentLoggerPath.Bytes().c_str());
    m_Countdown = kDownloadCountdown;
    m_Downloading = true;
    SetTransferBusy(true);
    return 0;
}

int CCommsWindow::OnQueueFile(const char* path)
{
    if (!path)
        return 1;
    if (IsTransferBusy()) {
        m_Queue.emplace_back(path);
        // Started at once rather than on the next tick: a page's pictures
        // follow it without a pause.
        if (IsLinkUp(CxGetCommsStatus()))
            StartNextQueued();
        return 0;
    }
    AbandonDownloads();
    // AbandonDownloads sets "Download Timeout", so this text has to come after it to be the one
    // left showing.
    SetStatus(QStringLiteral("Comm Down"), 0);
    return 2;
}

void CCommsWindow::AbandonDownloads()
{
    m_Queue.clear();
    m_FileFailed = false;
    CxSetRetryTime(LinkRetryTime(GetRetryTime()));
    // A block still on its way is then ignored by OnFileBlock.
    m_Downloading = false;
    SetTransferBusy(false);
    SetStatus(QStringLiteral("Download Timeout"), 0);
}

// Gives up the current file and goes on with the queue. With nothing queued the text in status is
// not shown: FinishDownloads ends with "Download Error" because m_FileFailed is set.
void CCommsWindow::FailFileAlone(const QString& status)
{
    m_FileFailed = true;
    if (m_Downloading) {
        // What came of it is no file of the logger's.
        m_Downloading = false;
        std::error_code ignored;
        if (const std::string local = LocalPath(); !local.empty())
            std::filesystem::remove(local, ignored);
    }
    if (m_Queue.empty()) {
        FinishDownloads();
        return;
    }
    SetStatus(status, 0);
    if (IsLinkUp(CxGetCommsStatus()))
        StartNextQueued();
}

void CCommsWindow::OnLoggerReply(const CReplyMessage& reply)
{
    switch (reply.m_MessageCode) {
    case TSM_FULLPATHFILEGET: OnFileBlock(reply); break;
    case TSM_RTTID: OnProbeList(reply); break;
    case TSM_RTGET: OnValues(reply); break;
    case TSM_RTSTREAMREQ:
        // An error reply leaves the state and the tick count alone, so the request is repeated
        // when the wait runs out.
        if (m_StreamState == kStreamAwaitingAck && !reply.IsErrorReply()) {
            m_TickCount = 0;
            m_StreamState = kStreamRunning;
        }
        break;
    default: break;
    }
}

void CCommsWindow::OnFileBlock(const CReplyMessage& reply)
{
    // A block of a download already ended has no file to go to.
    if (!m_Downloading)
        return;
    const std::optional<TransferBlock> block = reply.IsErrorReply() ? std::nullopt : ReadTransferBlock(ReplyPayload(reply));
    // JoinBlock is given the bytes so far and the size limit. An error reply, an unreadable block
    // and one it turns down all leave data empty, and the file fails.
    auto data = block ? JoinBlock(*block, m_Downloaded, kMaxWebFileBytes) : std::nullopt;
    if (!data) {
        FailFileAlone();
        return;
    }
    if (block->nextOffset != 0) {
        CxFullPathFileGet(GetSafeHwnd(), block->nextOffset, m_CurrentLoggerPath.Bytes().c_str());
        m_Countdown = kDownloadCountdown;
    } else if (IsPageFile(m_CurrentPath)) {
        // Done for the last block alone: the bytes of earlier blocks are the middle of the page
        // and are kept whole.
        data = WithoutTextPad(*data);
    }
    m_Downloaded += static_cast<std::uint32_t>(data->size());
    const std::string local = LocalPath();
    if (local.empty() || !AppendToFile(local, *data)) {
        FailFileAlone();
        return;
    }
    if (block->nextOffset != 0)
        return;
    // Cleared before the service is called, since files it queues can start only when no download
    // is under way.
    m_Downloading = false;
    const int queuedMore = m_Services.attachDownloadedPage ? m_Services.attachDownloadedPage(m_CurrentPath) : 0;
    // Files the service reports may still be on their way as posted messages. With m_Queue empty
    // and queuedMore at 2, finishing here would clear the busy flag and OnQueueFile would then
    // drop both.
    if (m_Queue.empty() && queuedMore == 0)
        FinishDownloads();
    else if (IsLinkUp(CxGetCommsStatus()))
        StartNextQueued();
}

void CCommsWindow::FinishDownloads()
{
    SetTransferBusy(false);
    // The raised retry time was for the downloads only.
    CxSetRetryTime(LinkRetryTime(GetRetryTime()));
    if (m_Services.folders) {
        m_Services.folders->ClearWebCache();
        CPageFileCopier().CopyFolder(GetNetCachePath(), m_Services.folders->GetWebCachePath());
    }
    SetStatus(m_FileFailed ? QStringLiteral("Download Error") : QStringLiteral("Download Complete"), 0);
    m_FileFailed = false;
    if (m_Services.markNetModified)
        m_Services.markNetModified();
}

void CCommsWindow::OnStartStream(plat::WindowHandle listTarget)
{
    if (m_ListRequest)
        return;
    m_ListTarget = listTarget;
    // Id 0 starts the list from its beginning. The old points and channels are dropped only after
    // the request is taken, so a refused one leaves the earlier list in place.
    if (CxRttId(GetSafeHwnd(), 0) != TS_COMM_OK)
        return;
    if (CControlLibrary* library = MainLibrary()) {
        m_pLibrary = library;
        library->RemoveAllProbePoints();
    }
    m_Channels.clear();
    m_ListRequest = true;
}

void CCommsWindow::OnProbeList(const CReplyMessage& reply)
{
    if (!m_ListRequest)
        return;
    const std::optional<ProbeListPart> part = reply.IsErrorReply() ? std::nullopt : ReadProbeListPart(ReplyPayload(reply));
    if (!part) {
        m_ListRequest = false;
        return;
    }
    for (const ProbeValueEntry& entry : part->entries) {
        CProbePointInfo channel;
        channel.m_Number = entry.id;
        channel.m_Name = entry.name;
        channel.m_Units = entry.units;
        channel.m_DataType = entry.type;
        m_Channels.push_back(std::move(channel));
        if (CControlLibrary* library = MainLibrary()) {
            m_pLibrary = library;
            if (library->AddProbePoint(entry.id, entry.name, entry.units, entry.type, entry.ioType) != 0)
                m_ListRequest = false;
        }
    }
    // A part with nextId 12, say, asks for the list from 12 on and returns; the store is set up
    // only after a part with nextId 0.
    if (part->nextId != 0) {
        m_TickCount = 0;
        CxRttId(GetSafeHwnd(), part->nextId);
        return;
    }
    // Run and the scan would otherwise end in silence: nothing could move.
    if (m_Channels.empty())
        SetStatus(QString::fromLatin1(kNoLoggerProbesText), 0);
    CControlLibrary* library = MainLibrary();
    if (!library)
        library = m_pLibrary;
    CProbeDataStore* store = m_Services.probeStore ? m_Services.probeStore() : nullptr;
    if (library && store) {
        // The capacity is set before the target hears that the list is ready. Without a library or
        // a store no message is posted.
        store->SetBlockCapacity(library->GetProbePointCount());
        if (m_ListTarget)
            plat::postMessage(m_ListTarget, WM_TRACK_STREAM_READY, 0, 0);
    }
    m_ListRequest = false;
}

int CCommsWindow::OnGetValues(const CommsValuesRequest* request)
{
    if (m_ValuesRequest)
        return 1;
    if (CxRtGet(GetSafeHwnd(), 0) != TS_COMM_OK)
        return 2;
    if (!MainLibrary())
        return 3;
    if (!m_pLibrary)
        return 4;
    // Without a request record the block time is 0 and no window is told when the values are in.
    m_ValuesBlockTime = request ? request->blockTime : 0;
    m_ValuesTarget = request ? request->target : 0;
    m_ValuesRequest = true;
    return 0;
}

void CCommsWindow::OnValues(const CReplyMessage& reply)
{
    const std::span<const std::uint8_t> payload = ReplyPayload(reply);
    const std::optional<ProbeValuePart> part =
        reply.IsErrorReply() || payload.size() <= kProbeListHead ? std::nullopt : ReadProbeValuePart(payload);
    if (!part) {
        m_ValuesRequest = false;
        return;
    }
    bool refused = false;
    // The next part is asked for before this one is stored. A refusal is just noted, so the
    // records in hand still reach the store before the request is ended.
    if (part->nextIndex != 0)
        refused = CxRtGet(GetSafeHwnd(), part->nextIndex) != TS_COMM_OK;
    if (CProbeDataStore* store = m_Services.probeStore ? m_Services.probeStore() : nullptr) {
        const std::vector<std::uint8_t> block =
            BuildProbeValueBlock(part->streamId, m_ValuesBlockTime, m_Channels, part->records);
        store->AddValues(block.data(), block.size(), static_cast<int>(part->records.size()));
    }
    if (refused)
        m_ValuesRequest = false;
    // The target is told once, after the last part, not for each.
    if (part->nextIndex != 0)
        return;
    if (m_ValuesTarget)
        plat::postMessage(m_ValuesTarget, WM_TRACK_VALUES_READY, 0, 0);
    m_ValuesRequest = false;
}

void CCommsWindow::OnLoggerTimeout(std::uint16_t code)
{
    // A file the logger did not send fails alone: the next is asked for.
    if (code == TSM_FULLPATHFILEGET && m_Downloading) {
        FailFileAlone(QStringLiteral("Download Timeout"));
        return;
    }
    if (code == TSM_RTGET) {
        m_ValuesRequest = false;
    } else {
        SetStatus(QStringLiteral("Timeout"), 0);
        if (code == TSM_RTTID)
            m_ListRequest = false;
    }
    // A time-out of any other request ends the file downloads too, emptying the queue and putting
    // the retry time back.
    AbandonDownloads();
}
