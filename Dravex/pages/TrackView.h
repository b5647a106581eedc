#pragma once
// The live-trending page view (workspace 2): a page that shows the logger's
// values as they come, edited in place. Run asks the logger whether it is
// enabled; an enabled logger starts the store and the page's comms window
// (probe list, current values, then the stream request); Pause holds the
// store, Stop resets it and switches the logger's stream off. The page's
// probe points come from the logger or from the open program net, and
// pages are opened and saved as ".xml" files.

#include "ControlHandlingView.h"

#include <cstdint>
#include <functional>
#include <string>

class CLoggerSession;
class CNetDoc;
class CProbeDataStore;
class CReplyMessage;
class CTrackDoc;

// What the view needs of the program around it; a member left empty is not there.
struct TrackViewServices {
    // The open program net; null without one.
    std::function<CNetDoc*()> programNet;
    // Shows the net's remote constants and switches, modal over parent.
    std::function<void(QWidget* parent)> showRemoteControls;
};

class CTrackView : public CControlHandlingView {
public:
    // Commands of the trending page; the second ids are the tool bar's.
    static constexpr int ID_TRACK_OPEN = 32832;
    static constexpr int ID_TRACK_SAVE = 32831;
    static constexpr int ID_TRACK_SAVE_AS = 32844;
    static constexpr int ID_TRACK_RUN = 32877;
    static constexpr int ID_TRACK_RUN_BUTTON = 40029;
    static constexpr int ID_TRACK_PAUSE = 32878;
    static constexpr int ID_TRACK_PAUSE_BUTTON = 40030;
    static constexpr int ID_TRACK_STOP = 32881;
    static constexpr int ID_TRACK_STOP_BUTTON = 40031;
    static constexpr int ID_TRACK_LOCK = 32882;
    static constexpr int ID_TRACK_LOCK_BUTTON = 40028;
    static constexpr int ID_SCAN_LOGGER = 32885;
    static constexpr int ID_SCAN_LOGGER_BUTTON = 40026;
    static constexpr int ID_SCAN_NET = 32886;
    static constexpr int ID_SCAN_NET_BUTTON = 40025;
    static constexpr int ID_REMOTE_CONTROLS = 32843;
    static constexpr int ID_WINDOW_COMMS = 32883;
    static constexpr int ID_WINDOW_NET = 32884;

    // The rights of the stream commands and of the remote controls (mask A).
    static constexpr std::uint32_t kRightRunStream = 0x8000;
    static constexpr std::uint32_t kRightRemoteControl = 0x20000;
    // Trending pages are always this large.
    static constexpr int kPageSize = 5000;
    // The status shown when the open net has icons but no probe icon.
    static constexpr const char* kNoNetProbesText = "The Open Net has no Probe Points";

    explicit CTrackView(TrackViewServices services = {}, QWidget* parent = nullptr);

    CTrackDoc* GetTrackDoc() const;

    bool onCommand(int id) override;
    bool handlesCommand(int id) const override;
    plat::ui::CommandMark commandMark(int id) const override;
    void onInitialUpdate() override;

    void OnRun();
    void OnPause();
    void OnStop();
    void OnLock();
    void OnScanLogger();
    // The open net's probe points registered with the library (every other
    // removed first) and the store's block capacity set to them: their
    // number, or -1 without a document or a net. notice: a net whose table
    // filled with no entry says so.
    int LoadNetProbePoints(bool notice);
    void OnRemoteControls();
    void OnFileNew();
    void OnFileOpen();
    // Save As, or Save: a page without a file of its own (a new page, whose
    // title begins "Real-Time") asks where to go. True when saved.
    bool SavePage(bool saveAs);
    // The view made active: a 5000 by 5000 page, every control kept inside it.
    void OnActivateView();

    // The state reply and the stream stop's answer; time-outs of either.
    void OnLoggerReply(const CReplyMessage& reply);
    void OnLoggerTimeout();
    void OnStreamReady();
    void OnValuesReady();

    bool IsRunRequested() const { return m_RunRequested; }
    std::uint32_t GetLoggerTime() const { return m_LoggerTime; }

protected:
    void windowProc(plat::Message& m) override;
    void OnPageRefreshed() override;

private:
    CLoggerSession* Session() const;
    CProbeDataStore* Store() const;
    bool IsConnected() const;
    bool HasRights(std::uint32_t maskA) const;
    void ShowNoRights(const char* title);
    // Regenerates the page text, then shows a workspace of the main window.
    void ShowWorkspace(int kind);

    TrackViewServices m_Services;
    bool m_RunRequested = false;
    std::uint32_t m_LoggerTime = 0;
    bool m_ActivationWatched = false;
};
