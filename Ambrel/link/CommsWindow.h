#pragma once
// Ambrel's one hidden window for everything that talks to a logger: a
// handle of its own on the platform's message layer and no widget. It
// switches Comweave to a logger's host (the logger's TCP port read from its
// web server's "/settings.cgi"; "loopback" is this machine) and fetches the
// page files and pictures queued for it into "FileCache", one per 200 ms
// tick while the link is up, telling the main window of each as done or
// failed. Another web port of the same host may be another logger behind
// the same address: that server's settings say which.
//
// Only settings read, or a web server without them (404), name the link
// that queued files wait for; the link goes to the logger's default port
// (the context's, 4660 in the program) whenever they name none. Settings
// the server refused (401) are told at the next tick for every file
// queued, which is not asked for, in the words the download gave the
// refusal; a file queued for a later address has the settings read
// again with the login given with that address, or kept for that server
// (by a web page of it, or the one kept before a login given was refused).
// Settings that failed otherwise (the environment's
// proxy, the server's answer, the transfer) leave the files waiting for no
// link: each is asked of the server at once, and comes or tells its own
// failure; the failed read is named, with its cause, in the debug log and
// in the status bar before the link's notice until values arrive, whatever
// takes the connection on the port the link went to; they are read again
// for the first file queued for a later address of that web server, once,
// beside its files (which are asked at once as before), and what that read
// ends in is named when it comes: the port named is switched to, or the
// failure named anew. A switch's read that a new address cuts short goes on
// so too, beside the files, which the link switched to the default port
// meanwhile does not hold. While a read is under way no other starts, and
// Stop leaves it to end; a switch to another web server ends it. What a
// settings read says while under way is told too.
//
// On the same tick, after the download step, it runs the logger's value
// stream: a challenge-and-answer login, the logger's state and probe list
// (registered with the document's binding), the current values, then the
// stream, whose blocks the comms thread hands on to it for the probe data
// store. Its waits (after a refused request or a failed login) hold the
// window like a switch.
//
// The stream is held to what the logger sends: a reconnection of the link
// that no status query saw (Comweave's connection count moves on) is taken
// for the drop it is; a stream silent for ten scan intervals (at least
// 10 s) is asked for again; blocks outside the streaming state, and values
// of probe points the logger did not list, are dropped; a logger that lists
// no probe points is not asked for values. The link counts as up only once
// Comweave has connected since the switch: until then its status may still
// be the last host's. What holds is told as a LinkNotice for the status
// bar. Queued files that wait 500 ticks for a link that never comes up
// fail; WM_COMMS_STOP_DOWNLOADS drops them. Each report names the main
// frame's address it was made for, as the last stop numbered it.
//
// Downloads and switches run on Qt Network and the platform clock while the
// GUI goes on. A file's download runs beside the stream: ticks, replies and
// values are handled while it runs, and the ticks start no other download
// meanwhile; a switch waits for it. A switch (its settings download
// included) or a wait of the stream holds the window: it handles no other
// message; those that arrive meanwhile wait and are handled in the order
// they came, and ticks that fall due meanwhile count as one. Stream blocks
// never wait: while the window is held they are dropped, as blocks of a link
// being left (or held off) are; a switch that waits for a file has not left
// the page on show, whose blocks are handled as they come until it begins.
// WM_COMMS_STOP_DOWNLOADS comes before all: it ends the file under way at
// once, and the switch's wait for its settings (a new address's switch goes
// on to the default port, the settings read on beside the files; Stop alone
// gives the switch up and its read with it, and the link stays with the
// logger it had).

#include "AmbrelContext.h"
#include "CommsMessages.h"
#include "LinkNotice.h"

#include "plat/Message.h"

#include "ProbePointInfo.h"

#include <QString>
#include <QUrl>

#include <bitset>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class CHttpDownload;
class CReplyMessage;

namespace plat::ui {
class ClockTimer;
class QtWindow;
}  // namespace plat::ui

class CCommsWindow {
public:
    static constexpr std::uintptr_t kTimerId = 3219;
    static constexpr std::uint32_t kTickMs = 200;
    // The pause between the steps of a switch.
    static constexpr std::uint32_t kSwitchStepMs = 20;

    enum StreamState {
        STREAM_REQUEST_IDLE = 0,
        STREAM_REQUEST_LOGGING_IN = 1,
        STREAM_REQUEST_STATE_INFO = 2,
        STREAM_REQUEST_WAITING_STATE = 3,
        STREAM_REQUEST_WAITING_RTTID = 4,
        STREAM_REQUEST_GETTING_PROBES = 5,
        STREAM_REQUEST_WAITING_STREAM_ACK = 6,
        STREAM_REQUEST_STREAMING = 7,
        STREAM_REQUEST_VERIFY = 8,
        // The logger lists no probe points: nothing to ask for until the
        // stream is asked for afresh or a page is queued.
        STREAM_REQUEST_NO_PROBES = 9,
    };
    // Ticks a waiting state (1, 3, 4, 6) and the verify state wait.
    static constexpr int kWaitTicks = 500;
    static constexpr int kVerifyTicks = 250;
    // The hold-offs.
    static constexpr std::uint32_t kIdleRefusedMs = 300;
    static constexpr std::uint32_t kStateRefusedMs = 500;
    static constexpr std::uint32_t kLoginErrorMs = 400;
    static constexpr std::uint32_t kLoginRejectedMs = 200;
    static constexpr std::uint32_t kLoginUnexpectedMs = 1200;
    // The most entries of a block built from a value reply: 10 + 6 x 169 = 1024.
    static constexpr int kMaxValueEntries = 169;
    // A stream silent for this many scan intervals, and at least this long,
    // is asked for again.
    static constexpr int kSilentScans = 10;
    static constexpr std::uint32_t kSilenceMinMs = 10000;
    // Block times further apart than this are a clock set, not a scan.
    static constexpr std::uint32_t kLongestScanS = 3600;
    // A link not up this long after the switch cannot be made for now (a
    // connection takes at most Comweave's connect time-out, 2 s by default).
    static constexpr std::uint32_t kUnreachableMs = 5000;

    // context: the application's main window and working folder; it must
    // outlive the window.
    explicit CCommsWindow(const AmbrelContext& context);
    ~CCommsWindow();
    CCommsWindow(const CCommsWindow&) = delete;
    CCommsWindow& operator=(const CCommsWindow&) = delete;

    plat::WindowHandle GetSafeHwnd() const;

    std::uintptr_t GetTimerId() const { return m_TimerId; }
    const std::string& GetCurrentPath() const { return m_CurrentPath; }
    const std::deque<std::string>& GetQueue() const { return m_Queue; }
    const std::string& GetHost() const { return m_Host; }
    int GetWebPort() const { return m_WebPort; }
    // The logger's TCP port the link was last switched to; 0 before.
    std::uint16_t GetTcpPort() const { return m_TcpPort; }
    // A switch or a wait of the stream is under way: the window handles no
    // other message.
    bool IsBusy() const { return m_Busy; }
    // The messages of that number waiting to be handled.
    std::size_t GetDeferredCount(std::uint32_t message) const;
    // A file is queued (or waits to be, behind a switch), about to start or
    // being fetched.
    bool HasDownloads() const;
    // Body bytes written so far by the file under way, or else by the
    // settings read under way; 0 without either.
    std::int64_t GetDownloadedBytes() const;
    // A transfer (a switch's settings, settings read beside the files or a
    // file) is under way, or has ended and its end is yet to be handled.
    bool HasTransfer() const { return m_Download != nullptr || m_SettingsRead != nullptr; }
    // Settings are read beside the files: read again after a failure, or a
    // switch's read that a new address cut short.
    bool IsReadingSettingsAgain() const { return m_SettingsRead != nullptr && !m_ReadingSettings; }

    // "http://host/path", or "http://host:port/path" when the web port is
    // not 80; the path, UTF-8 as queued, in the logger's bytes escaped
    // (LoggerRequestPath). Empty when no logger keeps a character of it.
    // Its request carries the login the session keeps for that web server
    // as it starts (ServerLogins.h).
    std::string MakeUrl(const std::string& path) const;
    // "FileCache/" and the safe base name of the path's last component, in
    // the working folder; empty when no safe name is left.
    std::string CachePath(const std::string& path) const;

    // The handlers, as the messages reach them; answers as the messages'.
    int OnStartTimer();
    // path: the server path, or null (answer 1).
    int OnQueueFile(const std::string* path);
    // server: null stores the web port alone. A login given goes with the
    // next requests to that web server (host and port), the settings read
    // or the files of the address it came with, until the server answers one
    // of them; answered with anything but a refusal it is kept for the
    // session (unless a redirect named it, not the user), in memory alone, among the session's logins (the context's):
    // every request to the server carries it until a 401 to one that
    // carried it. Refused, the login kept before stays. One given for the
    // web server the link has already changes nothing else (settings
    // refused are read again with it for the next file queued). A new
    // address's stop, or Stop, ends it unanswered.
    int OnSetServer(plat::WPARAM webPort, const CommsServer* server);
    int OnStartDownload(plat::WPARAM left);
    void OnTimer();
    // Both delete the message.
    int OnLoggerReply(std::unique_ptr<CReplyMessage> reply);
    int OnStreamData(std::unique_ptr<CReplyMessage> block);
    // 0 and idle when streaming or resting without probe points, else 1.
    int OnStopStream();
    // Drops the queue and the download under way, unreported, and ends a
    // switch's settings download: cut short for a new address (request not
    // 0), whose number the later downloads' reports carry; for Stop alone
    // (0) the switch is given up. Answers 0.
    int OnStopDownloads(plat::WPARAM request);

    int GetStreamState() const { return m_StreamState; }
    int GetTickCounter() const { return m_TickCounter; }
    std::uint32_t GetLoggerTime() const { return m_LoggerTime; }
    const std::vector<CProbePointInfo>& GetProbeRecords() const { return m_ProbeRecords; }
    // What holds of the link now, and the host it names.
    LinkNotice GetLinkNotice() const;
    const std::string& GetNoticeHost() const { return m_NoticeHost; }
    // How long the stream may be silent before it is asked for again.
    std::uint32_t GetSilenceLimitMs() const;

    // One HTTP GET of url into localPath, with the login given with the
    // address for its server, or else the session's; done gets 0 (written), 4 (not an
    // HTTP URL, 401, any status but 200 and 404), 6 (404) or -1 (transport
    // failure), later, from the event loop.
    void DownloadFile(const std::string& url, const std::string& localPath, std::function<void(int)> done);

private:
    std::string UrlOf(const std::string& host, const std::string& path) const;
    // The login given with the address (escaped as an address writes it) when
    // url is of its web server; empty else.
    QString GivenLoginFor(const std::string& url) const;
    // The login a request of url would carry: the one given, or the one kept.
    QString LoginFor(const std::string& url) const;
    std::string CacheFolder() const;
    void WindowProc(plat::Message& m);
    // m waits behind a switch, a wait of the stream, what waits before it,
    // or (a switch) the file under way.
    bool MustWait(const plat::Message& m) const;
    void Handle(plat::Message& m);
    void Defer(plat::Message&& m);
    // Handles what waited, in order, until something makes the window busy again.
    void RunDeferred();
    void EndBusy();
    void ReportDownload(int result, plat::WPARAM left);
    // Every queued file failed, told with the result and why.
    void FailQueue(int result, const std::string& why);
    // The switch to m_NewHost begins: the stream of the last logger ends,
    // and its values with it.
    void BeginSwitch();
    // The switch to m_NewHost (on the link's host, or on another; from the
    // web port before it) reads the server's settings.
    void ReadSettings(bool sameHost, int webPortBefore);
    // The settings of the switch under way are read, or failed (result).
    void OnSettingsRead(int result);
    // Settings that failed, read again for a later address of their web
    // server beside its files; their outcome, named as it comes (another
    // port named is switched to at the next tick without a file under way).
    // A switch's read that a new address cut short ends there too.
    void ReadSettingsAgain();
    void OnSettingsReadAgain(int result);
    // What a read of host's settings ended in (result) holds for its files
    // from now on: the port they name, or none (refused or failed, named).
    std::optional<std::uint16_t> JudgeSettings(int result, const std::string& host);
    // DownloadFile into the download slot given.
    void Fetch(std::unique_ptr<CHttpDownload>& slot, const std::string& url, const std::string& localPath,
               std::function<void(int)> done);
    // Their read ended as they give, or cut short: the switch goes on.
    void GoOnWithSwitch();
    // Stop alone while the switch reads the settings: the switch is given
    // up, and the link stays with the logger it had.
    void AbandonSwitch();
    // The switch's steps after the settings: server, type, start-up.
    void SwitchLink();
    void NextSwitchStep();
    // The link is up, and Comweave has connected since the last switch.
    bool IsHostLinkUp();

    // The stream's step of a tick.
    void StreamStep();
    // A connection the talker made that no status query saw; updates what
    // was seen.
    bool SawUnseenReconnection(bool linkUp);
    // Values of the link's logger came, its current ones as its login asked
    // for them or a block of the stream: what it sends is live, and a failed
    // settings read named no more.
    void ValuesArrived();
    // A block of the stream has values of the list: the stream lives.
    void NoteValuesCame(std::uint32_t blockTime);
    // Tells the status bar when what holds has changed: the link's notice,
    // after the settings' failure until values arrive.
    void NoteLinkStatus();
    void StartLogin();
    // A reply (or a stream block) of that code answers what the link's
    // stream awaits now: anything else, the answers to the link a switch
    // left among them, is dropped unread.
    bool IsReplyOfLink(std::uint16_t code) const;
    void OnLoginReply(const CReplyMessage& reply);
    void OnProbeListReply(const CReplyMessage& reply);
    void OnValuesReply(const CReplyMessage& reply);
    // The window handles nothing else for ms on the platform clock.
    void HoldOff(std::uint32_t ms);
    void GoIdle();
    void Debug(std::string_view line) const;
    void DebugF(const char* format, long long value) const;

    const AmbrelContext& m_Context;
    std::uintptr_t m_TimerId = 0;
    std::string m_CurrentPath;
    std::deque<std::string> m_Queue;
    std::string m_Host;
    int m_WebPort = 0;
    std::uint16_t m_TcpPort = 0;
    // The main frame's number of the address the downloads are made for.
    plat::WPARAM m_Request = 0;

    bool m_Busy = false;
    // A tick has posted its download's start, which has not come yet.
    bool m_StartPending = false;
    std::deque<plat::Message> m_Deferred;
    // The switch under way: its host, TCP port and next step.
    std::string m_NewHost;
    std::uint16_t m_NewTcpPort = 0;
    int m_SwitchStep = 0;
    // Its settings download is under way (m_SettingsRead); to another web
    // port of the link's host; the web port before it.
    bool m_ReadingSettings = false;
    // What the settings of the link's web server gave its queued files.
    enum class Settings {
        Named,     // read, or none (404): the link they wait for
        Refused,   // 401: m_SettingsRefusal, for each, until a login is kept again
        Failed,    // the proxy, the server or the transfer failed: no link to wait for; read
                   // again for a later address
        CutShort,  // a new address's stop cut the switch's wait for their read short: it goes
                   // on beside the files, which wait for no link, as after a failure, until
                   // it ends (ended unjudged, it is read again for the next file, beside it)
    };
    Settings m_Settings = Settings::Named;
    std::string m_SettingsRefusal;
    // The address (its stop's number) whose read was refused or failed:
    // its files are told or asked without reading them again.
    plat::WPARAM m_SettingsRequest = 0;
    // Failed: which read failed, and why, in words for the user; named until
    // values arrive.
    std::string m_SettingsFailure;
    // The web server's address with the login given with the last address,
    // until the server answers a request that carried it; and whether the
    // user gave it (else a redirect named it: answered, it is never kept).
    QUrl m_GivenLogin;
    bool m_LoginByUser = true;
    bool m_SwitchSameHost = false;
    int m_WebPortBefore = 0;

    std::unique_ptr<CHttpDownload> m_Download;
    // The settings read under way: the switch's (m_ReadingSettings), or
    // beside the files; the host it asks. The port a read beside the files
    // named, for the next tick to switch the link to when it is not the
    // link's.
    std::unique_ptr<CHttpDownload> m_SettingsRead;
    std::string m_SettingsHost;
    // The address (its stop's number) it was started for: refused, a later
    // one's login has them read again.
    plat::WPARAM m_SettingsReadFor = 0;
    std::optional<std::uint16_t> m_PortNamed;
    // Why the last download failed, until it is reported, and its reply's
    // status (HttpDownload.h).
    std::string m_DownloadWhy;
    int m_DownloadStatus = 0;
    std::unique_ptr<plat::ui::ClockTimer> m_StepTimer;
    std::unique_ptr<plat::ui::ClockTimer> m_HoldTimer;

    int m_StreamState = STREAM_REQUEST_IDLE;
    int m_TickCounter = 0;
    std::vector<CProbePointInfo> m_ProbeRecords;
    std::uint32_t m_LoggerTime = 0;
    // The login record; its phase's low 16 bits are the mode sent.
    std::uint32_t m_LoginPhase = 0;
    std::uint32_t m_TickSent = 0;
    std::uint32_t m_Challenge = 0;
    std::uint32_t m_ExpectedAnswer = 0;

    // The probe ids of the list registered, for the blocks' entries.
    std::bitset<65536> m_Listed;
    // The connections Comweave's talker had made at the last tick, and
    // whether that tick found the link down (the loss then heals with one).
    std::uint32_t m_Connects = 0;
    bool m_ConnectsKnown = false;
    bool m_DownSeen = false;
    // The connections made when the link was last switched, while none has
    // been made since; and when the switch was (platform clock).
    std::uint32_t m_SwitchConnects = 0;
    bool m_AwaitConnection = false;
    std::int64_t m_SwitchedMs = 0;
    // When stream values last came (platform clock), and the logger's scan
    // interval as its block times show it (0: not known yet).
    std::int64_t m_LastValuesMs = 0;
    std::uint32_t m_LastBlockTime = 0;
    std::uint32_t m_ScanIntervalMs = 0;
    // What the status bar is told: the host dialled, the link as the last
    // tick found it, whether it has been up since the host was set, and
    // what went wrong.
    std::string m_NoticeHost;
    bool m_LinkUp = false;
    bool m_LinkWasUp = false;
    bool m_LinkLost = false;
    bool m_LoginRefused = false;
    bool m_Silent = false;
    std::string m_NoticeTold;
    // Ticks the queue has waited for the link.
    int m_LinkWaitTicks = 0;
    // A file download is under way; starts posted and then stopped.
    bool m_Fetching = false;
    int m_StartsDropped = 0;
    std::unique_ptr<plat::ui::QtWindow> m_Window;
};
