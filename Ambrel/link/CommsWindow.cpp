#include "CommsWindow.h"

#include "HttpDownload.h"
#include "LoginUrl.h"
#include "ServerLogins.h"
#include "SettingsPort.h"
#include "StreamBlocks.h"

#include "AsciiCase.h"
#include "DialledHost.h"
#include "LoggerAddress.h"
#include "SafeBaseName.h"

#include "Comweave.h"

#include "plat/Clock.h"
#include "plat/Window.h"
#include "plat/ui/ClockTimer.h"
#include "plat/ui/QtWindow.h"

#include <algorithm>

namespace {

bool IsLinkUp(int status)
{
    return status == TS_LINK_SERIAL_OPEN || status == TS_LINK_NET_CONNECTED;
}

}  // namespace

CCommsWindow::CCommsWindow(const AmbrelContext& context)
    : m_Context(context),
      m_StepTimer(std::make_unique<plat::ui::ClockTimer>()),
      m_HoldTimer(std::make_unique<plat::ui::ClockTimer>()),
      m_Window(std::make_unique<plat::ui::QtWindow>([this](plat::Message& m) { WindowProc(m); }))
{
    m_Window->setObjectName(QStringLiteral("CommsWindow"));
    m_StepTimer->setSingleShot(true);
    QObject::connect(m_StepTimer.get(), &plat::ui::ClockTimer::timeout, m_StepTimer.get(),
                     [this] { NextSwitchStep(); });
    m_HoldTimer->setSingleShot(true);
    QObject::connect(m_HoldTimer.get(), &plat::ui::ClockTimer::timeout, m_HoldTimer.get(), [this] { EndBusy(); });
}

CCommsWindow::~CCommsWindow()
{
    // Nothing may reach a handler of an object being destroyed.
    m_Window->destroyWindow();
    m_StepTimer->stop();
    m_HoldTimer->stop();
    m_Download.reset();
    m_SettingsRead.reset();
}

plat::WindowHandle CCommsWindow::GetSafeHwnd() const
{
    return m_Window->handle();
}

std::int64_t CCommsWindow::GetDownloadedBytes() const
{
    if (m_Download)
        return m_Download->GetWritten();
    return m_SettingsRead ? m_SettingsRead->GetWritten() : 0;
}

std::string CCommsWindow::MakeUrl(const std::string& path) const
{
    const std::optional<std::string> request = LoggerRequestPath(path);
    return request ? UrlOf(m_Host, *request) : std::string();
}

std::string CCommsWindow::UrlOf(const std::string& host, const std::string& path) const
{
    std::string url = "http://" + host;
    if (m_WebPort != 80)
        url += ":" + std::to_string(m_WebPort);
    // A path without its leading '/' would run into the host's name.
    if (path.empty() || path.front() != '/')
        url += '/';
    url += path;
    return url;
}

QString CCommsWindow::GivenLoginFor(const std::string& url) const
{
    if (m_GivenLogin.isEmpty() ||
        CServerLogins::ServerOf(QUrl(QString::fromStdString(url), QUrl::TolerantMode)) !=
            CServerLogins::ServerOf(m_GivenLogin))
        return {};
    return m_GivenLogin.userInfo(QUrl::FullyEncoded);
}

QString CCommsWindow::LoginFor(const std::string& url) const
{
    if (QString given = GivenLoginFor(url); !given.isEmpty())
        return given;
    if (!m_Context.logins)
        return {};
    return m_Context.logins->Asking(QUrl(QString::fromStdString(url), QUrl::TolerantMode)).userInfo(QUrl::FullyEncoded);
}

std::string CCommsWindow::CacheFolder() const
{
    std::string folder = m_Context.workFolder;
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    return folder + "FileCache/";
}

std::string CCommsWindow::CachePath(const std::string& path) const
{
    const std::string name = MakeSafeBaseName(path);
    return name.empty() ? std::string() : CacheFolder() + name;
}

void CCommsWindow::WindowProc(plat::Message& m)
{
    // A stop comes before whatever waits: a download under way is its aim.
    if (m.message == WM_COMMS_STOP_DOWNLOADS) {
        OnStopDownloads(m.wParam);
        NoteLinkStatus();
        return;
    }
    // Stream blocks never wait: were they kept, a logger streaming while the
    // next host's settings trickle would fill the memory. While a switch
    // holds the window they are of the link it leaves (or, while a wait of
    // the stream does, of one held off, which takes none), and dropped; a
    // switch still waiting for a file has not left the page on show, whose
    // values they are.
    if (m.message == WM_COMMS_VALUES && m_Busy) {
        Debug("Stream blocks dropped: the window waits");
        return;  // freed with the message
    }
    if (m.message != WM_COMMS_VALUES && MustWait(m)) {
        Defer(std::move(m));
        return;
    }
    Handle(m);
}

std::size_t CCommsWindow::GetDeferredCount(std::uint32_t message) const
{
    return static_cast<std::size_t>(std::count_if(m_Deferred.begin(), m_Deferred.end(),
                                                  [message](const plat::Message& m) { return m.message == message; }));
}

bool CCommsWindow::MustWait(const plat::Message& m) const
{
    // Whatever comes behind a message that waits waits too, in order.
    if (m_Busy || !m_Deferred.empty())
        return true;
    // A switch waits for the file under way, which it would replace.
    return m.message == WM_COMMS_SET_SERVER && m_Fetching;
}

void CCommsWindow::Defer(plat::Message&& m)
{
    if (m.message == plat::WM_TIMER) {
        for (const plat::Message& waiting : m_Deferred)
            if (waiting.message == plat::WM_TIMER)
                return;
    }
    m_Deferred.push_back(std::move(m));
}

void CCommsWindow::RunDeferred()
{
    while (!m_Busy && !m_Deferred.empty()) {
        if (m_Deferred.front().message == WM_COMMS_SET_SERVER && m_Fetching)
            return;
        plat::Message m = std::move(m_Deferred.front());
        m_Deferred.pop_front();
        Handle(m);
    }
}

void CCommsWindow::EndBusy()
{
    m_Busy = false;
    RunDeferred();
}

void CCommsWindow::Handle(plat::Message& m)
{
    switch (m.message) {
    case WM_COMMS_START_TIMER: OnStartTimer(); break;
    case WM_COMMS_START_DOWNLOAD: OnStartDownload(m.wParam); break;
    case WM_COMMS_SET_SERVER: OnSetServer(m.wParam, m.take<CommsServer>().get()); break;
    case WM_COMMS_QUEUE_FILE: OnQueueFile(m.take<std::string>().get()); break;
    case plat::WM_TIMER: OnTimer(); break;
    case WM_COMMS_REPLY: OnLoggerReply(m.take<CReplyMessage>()); break;
    case WM_COMMS_VALUES:
        if (const std::unique_ptr<CStreamBlocks> batch = m.take<CStreamBlocks>()) {
            for (std::unique_ptr<CReplyMessage>& block : batch->blocks)
                OnStreamData(std::move(block));
        }
        break;
    case WM_COMMS_STOP_STREAM: OnStopStream(); break;
    case WM_COMMS_STOP_DOWNLOADS: OnStopDownloads(m.wParam); break;
    // Its waits end by counting ticks.
    case WM_COMMS_TIMEOUT: break;
    default: break;
    }
    NoteLinkStatus();
}

int CCommsWindow::OnStartTimer()
{
    m_Window->setTimer(kTimerId, kTickMs);
    m_TimerId = kTimerId;
    return 0;
}

int CCommsWindow::OnQueueFile(const std::string* queued)
{
    if (!queued)
        return 1;
    const std::string_view path = *queued;
    m_Queue.emplace_back(path);
    // A page asked for: a logger that listed no probe points may list some by now.
    if (m_StreamState == STREAM_REQUEST_NO_PROBES && path.size() >= 4 &&
        EqualsAsciiNoCase(path.substr(path.size() - 4), ".xml"))
        GoIdle();
    return 0;
}

bool CCommsWindow::IsHostLinkUp()
{
    if (!IsLinkUp(CxGetCommsStatus()))
        return false;
    // Comweave tells a dropped connection only when next asked: right after
    // a switch its status may still be the last host's.
    if (m_AwaitConnection) {
        std::uint32_t connects = 0;
        if (CxGetConnectCount(&connects) == TS_COMM_OK && connects == m_SwitchConnects)
            return false;
        m_AwaitConnection = false;
    }
    return true;
}

void CCommsWindow::OnTimer()
{
    // Settings the server refused are read again for a later address with
    // the login given with it, or kept for the server (the refused one was
    // let go; a given one refused was never kept), by whatever road it came;
    // for the address refused, or without a login, the refusal is the files'
    // answer, told at once, as asked again they would be refused again.
    // The window waits for them. Settings that failed otherwise are read
    // again for a later address, as a server that failed once may answer
    // now, beside its files, which go on without them, as they do beside a
    // read cut short: a server whose settings hang holds no page of it, and
    // no second read starts while one is under way.
    if (m_PortNamed && !m_Fetching) {
        // Settings read beside the files name another port of the host: the
        // link goes there.
        const std::uint16_t port = *m_PortNamed;
        m_PortNamed.reset();
        if (port != m_TcpPort) {
            m_NewHost = m_Host;
            m_NewTcpPort = port;
            m_Busy = true;
            BeginSwitch();
            SwitchLink();
            return;
        }
    }
    if (!m_Queue.empty() && !m_Fetching) {
        const bool laterAddress = m_Request != m_SettingsRequest;
        const bool loginAgain = m_Settings == Settings::Refused && laterAddress &&
                                !LoginFor(UrlOf(m_Host, "/")).isEmpty();
        if (loginAgain) {
            m_NewHost = m_Host;
            m_NewTcpPort = m_Context.defaultTcpPort;
            m_Busy = true;
            ReadSettings(true, m_WebPort);
            return;
        }
        if (((m_Settings == Settings::Failed && laterAddress) || m_Settings == Settings::CutShort) &&
            !m_SettingsRead)
            ReadSettingsAgain();
        if (m_Settings == Settings::Refused) {
            Debug("Settings refused: queued files failed");
            FailQueue(kDownloadRefused, m_SettingsRefusal);
        }
    }
    // Queued files wait while the link is down, although they come over HTTP;
    // as long as a waiting state of the stream, then they fail. One file
    // comes at a time: none starts while one is posted or under way. Those
    // of a web server whose settings failed (the environment's proxy, the
    // server or the transfer), or are read beside them, wait for no link:
    // each goes to the server at once, and tells its failure (or comes),
    // where the link, on a port the settings never gave, might never come up.
    if (IsHostLinkUp() || m_Settings == Settings::Failed || m_Settings == Settings::CutShort) {
        m_LinkWaitTicks = 0;
        if (!m_Queue.empty() && !m_StartPending && !m_Fetching) {
            m_CurrentPath = m_Queue.front();
            m_Queue.pop_front();
            m_StartPending = plat::postMessage(GetSafeHwnd(), WM_COMMS_START_DOWNLOAD, m_Queue.size(), 0);
        }
    } else if (m_Queue.empty()) {
        m_LinkWaitTicks = 0;
    } else if (++m_LinkWaitTicks >= kWaitTicks) {
        Debug("Link never came up: queued files failed");
        FailQueue(kDownloadBroken, "The link to the logger did not come up.");
    }
    StreamStep();
}

void CCommsWindow::FailQueue(int result, const std::string& why)
{
    m_LinkWaitTicks = 0;
    const std::deque<std::string> failed = std::move(m_Queue);
    m_Queue.clear();
    const plat::WindowHandle main = m_Context.mainWindow;
    if (main == 0)
        return;
    for (const std::string& path : failed)
        PostDownloadFailed(main, m_Request, {path, result, why});
    // A file under way is the last, told when it ends.
    if (!m_Fetching)
        plat::postMessage(main, WM_DOWNLOAD_ALLDONE, 0, 0);
}

bool CCommsWindow::HasDownloads() const
{
    return !m_Queue.empty() || m_StartPending || m_Fetching ||
           std::any_of(m_Deferred.begin(), m_Deferred.end(),
                       [](const plat::Message& m) { return m.message == WM_COMMS_QUEUE_FILE; });
}

int CCommsWindow::OnStopDownloads(plat::WPARAM request)
{
    if (request != 0)
        m_Request = request;
    // A login given goes with its own address alone.
    m_GivenLogin.clear();
    m_Queue.clear();
    m_LinkWaitTicks = 0;
    // Queued before the stop: dropped with the queue.
    std::erase_if(m_Deferred, [](const plat::Message& m) { return m.message == WM_COMMS_QUEUE_FILE; });
    if (m_StartPending) {
        m_StartPending = false;
        ++m_StartsDropped;
    }
    if (m_ReadingSettings) {
        // A server that trickles its settings holds no switch. A new
        // address's switch goes on without them, their read going on beside
        // the files of their server, its outcome judged when it comes; Stop
        // alone gives up the address, and the switch and its read with it.
        m_ReadingSettings = false;
        if (request != 0) {
            m_Settings = Settings::CutShort;
            GoOnWithSwitch();
        } else {
            m_SettingsRead.reset();
            AbandonSwitch();
        }
    }
    if (m_Fetching) {
        // Abandoned: its result never comes. A switch that waited for it
        // comes next.
        m_Download.reset();
        m_Fetching = false;
        RunDeferred();
    }
    return 0;
}

int CCommsWindow::OnStartDownload(plat::WPARAM left)
{
    if (m_StartsDropped > 0) {
        --m_StartsDropped;
        return 0;
    }
    m_StartPending = false;
    const std::string local = CachePath(m_CurrentPath);
    const std::string url = MakeUrl(m_CurrentPath);
    if (local.empty() || url.empty()) {
        // Nothing safe to store it under, or a name no logger keeps: failed
        // without a request.
        ReportDownload(kDownloadRefused, left);
        return 0;
    }
    // The window goes on meanwhile: the stream's ticks, replies and values
    // never wait for a file.
    m_Fetching = true;
    DownloadFile(url, local, [this, left](int result) {
        m_Fetching = false;
        ReportDownload(result, left);
        RunDeferred();
    });
    return 0;
}

void CCommsWindow::ReportDownload(int result, plat::WPARAM left)
{
    const plat::WindowHandle main = m_Context.mainWindow;
    if (main == 0)
        return;
    if (result == kDownloadWritten)
        PostDownloadDone(main, m_Request, m_CurrentPath);
    else
        PostDownloadFailed(main, m_Request, {m_CurrentPath, result, m_DownloadWhy});
    m_DownloadWhy.clear();
    // The last, or the queue behind it failed meanwhile.
    if (left == 0 || m_Queue.empty())
        plat::postMessage(main, WM_DOWNLOAD_ALLDONE, 0, 0);
}

void CCommsWindow::DownloadFile(const std::string& url, const std::string& localPath, std::function<void(int)> done)
{
    Fetch(m_Download, url, localPath, std::move(done));
}

void CCommsWindow::Fetch(std::unique_ptr<CHttpDownload>& slot, const std::string& url, const std::string& localPath,
                         std::function<void(int)> done)
{
    m_DownloadWhy.clear();
    m_DownloadStatus = 0;
    // The request carries the login given with the address, or else the one
    // the session keeps for its server as it starts. A given one answered is
    // kept, or refused: either way it is given no more.
    const QUrl given = m_GivenLogin;
    const QString login = GivenLoginFor(url);
    std::string asked = url;
    if (!login.isEmpty()) {
        // Set by the address's own setter, already escaped as an address
        // writes it (LoginUrl.h), never pasted into its text.
        QUrl withLogin(QString::fromStdString(url), QUrl::TolerantMode);
        withLogin.setUserInfo(login, QUrl::TolerantMode);
        asked = withLogin.toString(QUrl::FullyEncoded).toStdString();
    }
    slot = std::make_unique<CHttpDownload>(
        asked, localPath,
        [this, &slot, done, given, sent = !login.isEmpty()](int result) {
            m_DownloadWhy = slot->GetError();
            m_DownloadStatus = slot->GetStatus();
            slot.reset();
            if (sent && m_DownloadStatus != 0 && m_GivenLogin == given)
                m_GivenLogin.clear();
            done(result);
        },
        m_Context.logins, !login.isEmpty() && m_LoginByUser);
}

int CCommsWindow::OnSetServer(plat::WPARAM webPort, const CommsServer* server)
{
    const int lastWebPort = m_WebPort;
    m_WebPort = webPort == 0 ? 80 : static_cast<int>(webPort);
    if (!server)
        return 0;
    const std::string host = server->host;
    m_GivenLogin.clear();
    if (!server->login.empty()) {
        QUrl webServer(QString::fromStdString(UrlOf(host, "/")), QUrl::TolerantMode);
        SetUrlLogin(webServer, server->login);
        m_GivenLogin = webServer;
        m_LoginByUser = server->loginGiven;
    }
    const bool sameHost = EqualsAsciiNoCase(host, m_Host);
    const bool loopback = EqualsAsciiNoCase(host, "loopback");
    // The same web server again; or this machine, whose link no web server names.
    if (sameHost && (m_WebPort == lastWebPort || loopback))
        return 0;
    // The settings read beside the files were the web server's left.
    m_SettingsRead.reset();
    m_PortNamed.reset();
    m_NewHost = host;
    m_NewTcpPort = m_Context.defaultTcpPort;
    m_Busy = true;
    if (!sameHost) {
        m_Queue.clear();
        BeginSwitch();
    }
    if (loopback) {
        m_Settings = Settings::Named;
        m_SettingsFailure.clear();
        SwitchLink();
        return 0;
    }
    ReadSettings(sameHost, lastWebPort);
    return 0;
}

void CCommsWindow::ReadSettings(bool sameHost, int webPortBefore)
{
    m_SwitchSameHost = sameHost;
    m_WebPortBefore = webPortBefore;
    m_ReadingSettings = true;
    m_SettingsHost = m_NewHost;
    m_SettingsReadFor = m_Request;
    // A new address may cut the switch's wait short: the read then ends
    // beside the files.
    Fetch(m_SettingsRead, UrlOf(m_NewHost, "/settings.cgi"), CacheFolder() + "settings.cgi", [this](int result) {
        if (m_ReadingSettings)
            OnSettingsRead(result);
        else
            OnSettingsReadAgain(result);
    });
}

void CCommsWindow::OnSettingsRead(int result)
{
    m_ReadingSettings = false;
    if (const std::optional<std::uint16_t> port = JudgeSettings(result, m_NewHost))
        m_NewTcpPort = *port;
    GoOnWithSwitch();
}

void CCommsWindow::ReadSettingsAgain()
{
    // Once for this address, and for those that come while it runs.
    m_SettingsRequest = m_Request;
    Debug("Settings read again beside the files");
    m_SettingsHost = m_Host;
    m_SettingsReadFor = m_Request;
    Fetch(m_SettingsRead, UrlOf(m_Host, "/settings.cgi"), CacheFolder() + "settings.cgi",
          [this](int result) { OnSettingsReadAgain(result); });
}

void CCommsWindow::OnSettingsReadAgain(int result)
{
    // The port is weighed at the next tick, once a switch to the default
    // port that a read cut short went on with has ended.
    m_PortNamed = JudgeSettings(result, m_SettingsHost);
    // The files queued meanwhile had them read: their address reads none
    // again, unless it gave a login the refused read did not carry.
    if (m_Settings != Settings::Refused)
        m_SettingsRequest = m_Request;
    NoteLinkStatus();
}

std::optional<std::uint16_t> CCommsWindow::JudgeSettings(int result, const std::string& host)
{
    m_SettingsRefusal.clear();
    m_SettingsFailure.clear();
    if (result == kDownloadWritten || result == kDownloadNotFound) {
        m_Settings = Settings::Named;
        if (result == kDownloadNotFound)
            return m_Context.defaultTcpPort;
        return ReadSettingsTcpPort(CacheFolder() + "settings.cgi").value_or(m_Context.defaultTcpPort);
    }
    if (m_DownloadStatus == 401) {
        // In the download's words: the login the request carried was
        // refused (let go where it was the one kept), or it carried none.
        m_Settings = Settings::Refused;
        m_SettingsRefusal = m_DownloadWhy;
        m_SettingsRequest = m_SettingsReadFor;
    } else {
        // The link goes to the default port, which may be no logger's: the
        // user is told why, as the files come or fail on their own.
        m_Settings = Settings::Failed;
        m_SettingsRequest = m_SettingsReadFor;
        m_SettingsFailure = "Settings not read from " + UrlOf(host, "/settings.cgi") + ": " + m_DownloadWhy;
        Debug(m_SettingsFailure);
    }
    return std::nullopt;
}

void CCommsWindow::GoOnWithSwitch()
{
    if (m_SwitchSameHost) {
        // Another web port of the same host, or its own read again: the
        // same logger when its settings name the link's port; else another
        // one behind the same address (forwarded ports), switched to as a
        // new host. The files queued for the web server read again are its.
        if (m_NewTcpPort == m_TcpPort) {
            EndBusy();
            return;
        }
        if (m_WebPort != m_WebPortBefore)
            m_Queue.clear();
        BeginSwitch();
    }
    SwitchLink();
}

void CCommsWindow::AbandonSwitch()
{
    m_ReadingSettings = false;
    // Comweave was not switched yet: the link is still the last logger's,
    // as the status bar says again. Its stream, ended if the switch began,
    // logs in again on a tick.
    m_WebPort = m_WebPortBefore;
    m_NoticeHost = DialledHost(m_Host);
    m_LinkUp = m_LinkWasUp = IsHostLinkUp();
    EndBusy();
}

void CCommsWindow::SwitchLink()
{
    m_SwitchedMs = plat::clock().nowMs();
    CxSetNetworkServer(DialledHost(m_NewHost).c_str(), m_NewTcpPort);
    m_SwitchStep = 1;
    m_StepTimer->start(kSwitchStepMs);
}

void CCommsWindow::NextSwitchStep()
{
    if (m_SwitchStep == 1) {
        CxSetCommunicationType(1);
        m_SwitchStep = 2;
        m_StepTimer->start(kSwitchStepMs);
        return;
    }
    // Counted as the link is switched: a connection the last host's link
    // made during the pauses (its talker had it back) is not this host's.
    m_AwaitConnection = CxGetConnectCount(&m_SwitchConnects) == TS_COMM_OK;
    CxStartupComms();
    m_SwitchStep = 0;
    m_Host = m_NewHost;
    m_TcpPort = m_NewTcpPort;
    EndBusy();
    NoteLinkStatus();
}
