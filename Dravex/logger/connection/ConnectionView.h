#pragma once
// What the connect sequence tells the logger communications window: the kind
// of link being made, a connection made (with the logger's state record) and
// a connection ended. CLaunchView is the one implementation in the program.

struct LoggerState;

class IConnectionView {
public:
    // 0 RS-232, 1 network, 2 USB, 3 telephone modem.
    virtual void SetConnectionType(int type) = 0;
    virtual int GetConnectionType() const = 0;
    // Records the connection in the session and starts the module-bus poll.
    virtual void OnLoggerConnected(const LoggerState& state) = 0;
    // Forgets the connection and takes the link down; the last steps of that
    // run a moment later, on the clock.
    virtual void OnLoggerDisconnected() = 0;
    // Runs what is still due of taking the link down, at once: a new link
    // must not be set up under it.
    virtual void FinishLinkTeardown() = 0;

protected:
    ~IConnectionView() = default;
};
