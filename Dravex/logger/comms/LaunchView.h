#pragma once
// The logger communications view (workspace 0): a picture of the connected
// (or last connected) logger and the PC, the commands of the Logger, Data
// Processing and Compact Flash Card menus with their rights checks, the
// connection and run-state display, and the window to which the replies of
// its own requests and of a transfer are addressed; the open transfer
// dialog gets each reply once. The commands are the rows the program gives
// (CommsWindowServices::commands): the view enables, checks and runs them.

#include "CommsCommand.h"
#include "CommsCommandIds.h"
#include "CommsWindowServices.h"
#include "ConnectionView.h"
#include "DravexView.h"
#include "LoggerPictureLayout.h"
#include "TbusEnumerator.h"

#include "plat/Message.h"

#include <array>
#include <cstdint>
#include <string>

class CBalloonTip;
class CConnectionDialog;
class CControlLibrary;
class CDravexCtrl;
class CLaunchDoc;
class CLoggerSession;
class CReplyMessage;
struct ReplyError;

namespace plat::ui {
class ClockTimer;
class QtWindow;
}  // namespace plat::ui

// Posted to the view when the link must be rebuilt: it disconnects.
constexpr std::uint32_t WM_LOGGER_DISCONNECT = plat::WM_USER + 201;

class CLaunchView : public CDravexView, public IConnectionView, public IModulePollView, public ICommsWindow {
public:
    static constexpr int kRunStateUnknown = 0;
    static constexpr int kRunStateEnabled = 1;
    static constexpr int kRunStateStopped = 2;
    // Enable-sequence steps.
    static constexpr int kEnableCheckState = 0;
    static constexpr int kEnablePrepareNet = 1;
    static constexpr int kEnableRun = 2;
    static constexpr int kEnableDone = 3;
    static constexpr int kEnableFailed = 4;
    // Commands appended to the Logger menu at run time.
    static constexpr int ID_PASSWORD_MANAGEMENT = ::ID_PASSWORD_MANAGEMENT;
    static constexpr int ID_PRODUCTION_UTILITIES = ::ID_PRODUCTION_UTILITIES;
    // Picture ids of the drop targets.
    static constexpr int kLoggerImageId = 1;
    static constexpr int kPcImageId = 9;
    static constexpr int kTipTimer = 101;
    static constexpr int kTipDelayMs = 500;
    // Between the disconnect request and the link's new set-up, and between
    // that and Comweave's re-initialisation: a serial port's last frame goes out first.
    static constexpr int kDisconnectSettleMs = 200;
    static constexpr int kReinitialiseMs = 150;
    // The logger asked for a run request again: it is repeated this much later.
    static constexpr int kRunRepeatMs = 1000;
    // Added to the retry time while a transfer dialog runs.
    static constexpr std::uint32_t kDataListingRetryExtraMs = 50000;

    explicit CLaunchView(CommsWindowServices services, QWidget* parent = nullptr);
    ~CLaunchView() override;

    CLaunchDoc* GetDocument() const;
    // What the program gave the window.
    const CommsWindowServices& GetServices() const { return m_Services; }

    // Run state 1 with "Logger Enabled" in pane 1 of the status bar, or
    // run state 2 with "Logger Stopped".
    void SetRunState(bool enabled);
    int GetRunState() const { return m_RunState; }
    int GetEnableStep() const { return m_EnableStep; }
    std::uint8_t GetLoggerType() const { return m_LoggerType; }

    // The connection kind of the picture: 0 RS-232, 1 network, 2 USB, 3
    // telephone modem; from [Dravex2] "LastCommType" until a connect sets it.
    void SetConnectionType(int type) override;
    int GetConnectionType() const override { return m_CommType; }
    bool GetConnected() const { return m_Connected; }

    // Opens the Logger Connection dialog (window-modal); when it ends, the
    // main frame is told.
    void ShowConnectionDialog();
    CConnectionDialog* GetConnectionDialog() const { return m_pConnectionDialog; }

    void OnLoggerConnected(const LoggerState& state) override;
    void OnLoggerDisconnected() override;
    void FinishLinkTeardown() override;
    void OnModulePollDone() override;

    // The picture: rebuilt from the connection, the module poll, the card
    // flags and the session; the run buttons follow the logger's run state.
    void BuildLoggerPicture();
    void UpdateRunButtons();

    // The view's own operations, run from its rows.
    void OnSetLoggerTime();
    void SetLoggerTimeToPc();
    void OnDownloadNet();
    void OnUploadNet();
    void OnEnableLogging();
    void OnStopLogging();
    void OnClearMemory();
    void OnScanCard();
    void OpenLastDownloadedFile();
    // Runs command id through the view's command table a moment later.
    void PostCommand(int id);

    // The enable-logger sequence: performs the current step.
    void RunEnableSequence();

    void SetWebTransferBusy(bool busy) { m_WebTransferBusy = busy ? 1 : 0; }
    bool IsWebTransferBusy() const { return m_WebTransferBusy != 0; }

    // firstId: the command of the element; secondId: 0 for a double click,
    // else the command of the element it was dropped on.
    void RunPictureCommand(int firstId, int secondId);

    // The window as its commands see it.
    QWidget* CommsParent() override { return this; }
    plat::WindowHandle CommsHandle() const override { return handle(); }
    CLoggerSession& CommsSession() override { return *Session(); }
    CFolderSettings* CommsFolders() override { return m_Services.folders; }
    IRecentFiles* CommsRecentFiles() override { return m_Services.recentFiles; }
    CControlLibrary* CommsControlLibrary() override;
    CCardManager& CommsCard() override;
    bool AttachTransfer(QDialog* dialog, Transfer transfer) override;
    bool IsTransferBusy() const override { return m_pTransferDialog || m_WebTransferBusy; }
    void RequestDisconnect() override;
    bool OfferPasswordEnable() override;
    bool CheckRight(bool allowed, const char* title) override;
    void SetTraceWindow(plat::WindowHandle window) override;
    void RefreshLoggerPicture() override;

    bool onCommand(int id) override;
    bool handlesCommand(int id) const override;
    void onInitialUpdate() override;
    // Once the trending document exists, the first update checks the
    // display-control library and learns its version.
    void onUpdate(plat::ui::View* sender) override;

protected:
    void windowProc(plat::Message& m) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void AddMenuItems();
    // library: the main frame's binding, null when it has none.
    void CheckControlLibrary(CControlLibrary* library, CLoggerSession& session);
    // The frame became the active child: the picture's tool and the data-file
    // recent list take over.
    void OnActivateView() override;
    void ReinitialiseLink();
    void EndLinkTeardown();
    bool Ask(const char* text, const char* title);
    void OnTipTimer();

    // Replies and time-outs of the view's requests and the transfer's.
    void OnLoggerReply(const CReplyMessage& reply);
    void OnLoggerTimeout(std::uint16_t code);
    void OnStateReply(const CReplyMessage& reply);
    void OnRunReply(const CReplyMessage& reply);
    // A reply of a transfer after its dialog has closed.
    void OnClosedTransferReply(const CReplyMessage& reply, const ReplyError& failure);
    void SendRunRequest();

    void DetachTransfer();
    const CommsCommand* FindCommand(int id) const;
    // The command's need checked, then its run.
    void RunCommand(const CommsCommand& command);

    // The picture's pieces.
    void AddElement(const PictureElement& element);
    void AddModuleNodes(std::uint16_t mask);

    CLoggerSession* Session() const { return m_Services.session; }

    CommsWindowServices m_Services;
    int m_WebTransferBusy = 0;
    int m_EnableStep = kEnableDone;
    int m_RunState = kRunStateUnknown;
    int m_RunRequest = 0;
    // The transfer dialog that takes the replies for as long as it runs; the
    // retry time is raised meanwhile.
    QDialog* m_pTransferDialog = nullptr;
    Transfer m_Transfer;
    bool m_PasswordEnablePending = false;
    QPoint m_LastCursorPos;
    CBalloonTip* m_BalloonTip;
    std::uint8_t m_LoggerType = 0;
    bool m_MenusAdded = false;
    bool m_LibraryChecked = false;
    std::array<ModuleSlotLayout, kModuleSlotLayoutCount> m_ModuleSlots;
    bool m_Connected = false;
    int m_CommType = 0;
    CConnectionDialog* m_pConnectionDialog = nullptr;
    bool m_CardInstalled = false;
    bool m_CardHasLoggerFolders = false;

    plat::ui::ClockTimer* m_TeardownTimer;
    int m_TeardownStep = 0;  // 0 none, 1 set-up to reset, 2 Comweave to re-initialise
    plat::ui::ClockTimer* m_TipTimer;
    plat::ui::ClockTimer* m_RunRepeatTimer;
};
