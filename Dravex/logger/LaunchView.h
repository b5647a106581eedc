#pragma once
// The logger communications view (workspace 0). The logger picture and the
// logger commands are not built yet; the view keeps what the main frame
// gives it: the logger's run state and the connection type.

#include "PlaceholderView.h"

class CLaunchView : public CPlaceholderView {
public:
    static constexpr int kRunStateEnabled = 1;
    static constexpr int kRunStateStopped = 2;
    static constexpr int kConnectionUsb = 2;

    explicit CLaunchView(QWidget* parent = nullptr);

    // Run state 1 with "Logger Enabled" in pane 1 of the status bar, or
    // run state 2 with "Logger Stopped".
    void SetRunState(bool enabled);
    int GetRunState() const { return m_RunState; }

    // Stored by the connect sequence; 2 is a USB connection.
    void SetConnectionType(int type) { m_ConnectionType = type; }
    int GetConnectionType() const { return m_ConnectionType; }

    // The link was lost: the probe data store is reset and the logger's
    // name cleared.
    void OnLoggerDisconnected();

private:
    int m_RunState = 0;
    int m_ConnectionType = 0;
};
