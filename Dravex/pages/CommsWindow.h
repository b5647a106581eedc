#pragma once
// The hidden comms window of a page view: a handle of its own on the
// message layer, so that the replies and time-outs of its exchanges reach
// it and no other handler of the view. It fetches files from the logger by
// full path into the net cache folder, one block request after another,
// and runs a live page's value stream: the probe list registered with the
// display library, one set of current values into the probe data store,
// then the stream request, asked again while it is not acknowledged. A
// 20 ms timer drives the stream's state and starts queued downloads (a
// path queued while the link is up and nothing is fetched starts at once).
// Each file is asked for on its own: one that cannot be fetched fails
// alone, and the files queued after it still come.

#include "PageServices.h"
#include "LoggerText.h"
#include "ProbePointInfo.h"

#include "plat/Message.h"

#include <QString>

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CControlLibrary;
class CReplyMessage;

namespace plat::ui {
class QtWindow;
}

// Messages of the comms window.
constexpr std::uint32_t WM_COMMS_START_TIMER = 0x812D;
constexpr std::uint32_t WM_COMMS_START_DOWNLOAD = 0x8130;
// lParam: a heap std::string holding a logger path, whole, taken by the window.
constexpr std::uint32_t WM_COMMS_QUEUE_FILE = 0x8133;
// lParam: the window to tell when the probe list is complete (0: none).
constexpr std::uint32_t WM_COMMS_START_STREAM = 0x8136;
constexpr std::uint32_t WM_COMMS_STREAM_REQUEST = 0x8137;
constexpr std::uint32_t WM_COMMS_NOTIFY = 0x8138;
// lParam: a heap CommsValuesRequest freed by the window, or 0.
constexpr std::uint32_t WM_COMMS_GET_VALUES = 0x813A;
// Posted by the window to the list and values targets.
constexpr std::uint32_t WM_TRACK_STREAM_READY = 0x8139;
constexpr std::uint32_t WM_TRACK_VALUES_READY = 0x813B;

struct CommsValuesRequest {
    std::uint32_t blockTime = 0;  // the logger's clock time; the stored values' block time
    plat::WindowHandle target = 0;
};

class CCommsWindow {
public:
    static constexpr int kTimerId = 3219;
    static constexpr std::uint32_t kTickMs = 20;
    static constexpr int kDownloadCountdown = 100;
    static constexpr int kStreamResendTicks = 500;
    static constexpr int kStreamLostTicks = 250;
    // The status shown when the logger's net gives no probe point.
    static constexpr const char* kNoLoggerProbesText = "The Logger's Net has no Probe Points";
    // Stream states.
    static constexpr int kStreamIdle = 0;
    static constexpr int kStreamRequestDue = 1;
    static constexpr int kStreamAwaitingAck = 3;
    static constexpr int kStreamRunning = 4;
    static constexpr int kStreamLinkLost = 5;

    // services: the probe data store, the folders, the transfer flag and
    // the program net's attachment of fetched pages; library: the main
    // window's binding of the display library (null without one).
    CCommsWindow(PageServices services, std::function<CControlLibrary*()> library);
    ~CCommsWindow();
    CCommsWindow(const CCommsWindow&) = delete;
    CCommsWindow& operator=(const CCommsWindow&) = delete;

    // The retry time of the link, milliseconds: the logger session's, asked
    // at each use, so that a time changed in Dravex Settings holds at once
    // (2000 without a session). Downloads run at four times it.
    std::uint32_t GetRetryTime() const;
    plat::WindowHandle GetSafeHwnd() const;

    // Posts a heap copy of path, whole, as WM_COMMS_QUEUE_FILE; false when
    // the post failed.
    bool PostQueueFile(const std::string& path) const;

    int GetStreamState() const { return m_StreamState; }
    int GetTickCount() const { return m_TickCount; }
    bool IsDownloading() const { return m_Downloading; }
    bool IsListRequestOutstanding() const { return m_ListRequest; }
    bool IsValuesRequestOutstanding() const { return m_ValuesRequest; }
    const std::string& GetCurrentPath() const { return m_CurrentPath; }
    std::uint32_t GetDownloadedBytes() const { return m_Downloaded; }
    const std::deque<std::string>& GetQueue() const { return m_Queue; }
    const std::vector<CProbePointInfo>& GetChannels() const { return m_Channels; }

    // The handlers, as the messages reach them. Answers as the messages'.
    int OnStartDownload();
    int OnQueueFile(const char* path);
    void OnStartStream(plat::WindowHandle listTarget);
    int OnGetValues(const CommsValuesRequest* request);
    void OnStreamRequest() { m_StreamState = kStreamRequestDue; }
    void OnTimer();
    void OnLoggerReply(const CReplyMessage& reply);
    void OnLoggerTimeout(std::uint16_t code);

private:
    void WindowProc(plat::Message& m);
    void OnFileBlock(const CReplyMessage& reply);
    void OnProbeList(const CReplyMessage& reply);
    void OnValues(const CReplyMessage& reply);
    // Takes the oldest queued path and posts its start; false when a
    // download runs or starts, or nothing is queued.
    bool StartNextQueued();
    void AbandonDownloads();
    // The current file fails alone (a block in error or refused, a time-out,
    // a copy that cannot be written; what came of it removed): status, and
    // the queue goes on (or the run ends, telling it).
    void FailFileAlone(const QString& status = QStringLiteral("Download Error"));
    // The end of a run: "Download Complete", or "Download Error" when a
    // file of it failed alone.
    void FinishDownloads();
    bool IsTransferBusy() const;
    void SetTransferBusy(bool busy) const;
    // The local copy of the current path in the net cache; empty when its
    // name leaves nothing safe.
    std::string LocalPath() const;
    CControlLibrary* MainLibrary() const { return m_GetLibrary ? m_GetLibrary() : nullptr; }

    PageServices m_Services;
    std::function<CControlLibrary*()> m_GetLibrary;
    bool m_ValuesRequest = false;
    bool m_Downloading = false;
    // A queued path taken by the timer whose start message has not come yet.
    bool m_StartPending = false;
    int m_Countdown = 0;
    std::string m_CurrentPath;
    // The same path as the logger names it, in its code page.
    LoggerText m_CurrentLoggerPath;
    std::uint32_t m_Downloaded = 0;
    // A file of this run failed alone.
    bool m_FileFailed = false;
    bool m_TimerStarted = false;
    int m_StreamState = kStreamIdle;
    int m_TickCount = 0;
    std::vector<CProbePointInfo> m_Channels;
    std::deque<std::string> m_Queue;
    bool m_ListRequest = false;
    CControlLibrary* m_pLibrary = nullptr;
    plat::WindowHandle m_ListTarget = 0;
    plat::WindowHandle m_ValuesTarget = 0;
    std::uint32_t m_ValuesBlockTime = 0;
    std::unique_ptr<plat::ui::QtWindow> m_Window;
};
