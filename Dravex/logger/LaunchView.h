#pragma once
// The logger communications view (workspace 0). It opens the Logger
// Connection dialog, keeps the connection and run-state display, records a
// connection in the session and starts the module-bus poll, and takes the
// link down again. The logger picture is not built yet: until it is, the
// view describes the connection and the modules found in words.

#include "ConnectionView.h"
#include "PlaceholderView.h"
#include "TbusEnumerator.h"

#include "plat/Message.h"

#include <cstdint>

class CConnectionDialog;

namespace plat::ui {
class ClockTimer;
}

// Posted to the view when the link must be rebuilt: it disconnects.
constexpr std::uint32_t WM_LOGGER_DISCONNECT = plat::WM_USER + 201;

// Commands of the view.
constexpr int ID_LOGGER_CONNECTION = 40016;  // "Logger Connection..."

class CLaunchView : public CPlaceholderView, public IConnectionView, public IModulePollView {
public:
    static constexpr int kRunStateEnabled = 1;
    static constexpr int kRunStateStopped = 2;
    // Between the disconnect request and the link's new set-up, and between
    // that and Comweave's re-initialisation: a serial port's last frame goes out first.
    static constexpr int kDisconnectSettleMs = 200;
    static constexpr int kReinitialiseMs = 150;

    explicit CLaunchView(QWidget* parent = nullptr);
    ~CLaunchView() override;

    // Run state 1 with "Logger Enabled" in pane 1 of the status bar, or
    // run state 2 with "Logger Stopped".
    void SetRunState(bool enabled);
    int GetRunState() const { return m_RunState; }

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

    bool onCommand(int id) override;
    bool handlesCommand(int id) const override;

protected:
    void windowProc(plat::Message& m) override;

private:
    void ShowConnectionSummary();
    void ReinitialiseLink();
    void EndLinkTeardown();

    int m_RunState = 0;
    int m_CommType = 0;
    bool m_Connected = false;
    CConnectionDialog* m_pConnectionDialog = nullptr;
    plat::ui::ClockTimer* m_TeardownTimer;
    int m_TeardownStep = 0;  // 0 none, 1 set-up to reset, 2 Comweave to re-initialise
};
