#pragma once
// What every factory page and dialog shares with the logger: the message
// window its requests answer to (a page is no comms dialog, so it owns
// one), the trace text it subscribes to, and the rule for a request that
// timed out.

#include "plat/Message.h"
#include "plat/ui/QtWindow.h"

#include <cstdint>
#include <functional>
#include <string>

class CReplyMessage;
class QWidget;

// The window of a factory page: replies and time-outs of its requests and
// the trace lines sent to it go to the handlers given; each reply is
// deleted after its handler, also when there is none.
class CFactoryPageWindow {
public:
    struct Handlers {
        std::function<void(const CReplyMessage&)> reply;
        std::function<void(std::uint16_t sequence, std::uint16_t code)> timeout;
        // A trace message's payload read as one line (ReadTraceLine).
        std::function<void(const std::string& line)> traceLine;
    };

    explicit CFactoryPageWindow(Handlers handlers);
    CFactoryPageWindow(const CFactoryPageWindow&) = delete;
    CFactoryPageWindow& operator=(const CFactoryPageWindow&) = delete;

    plat::WindowHandle Handle() const { return m_Window.handle(); }

private:
    void WindowProc(plat::Message& m);

    Handlers m_Handlers;
    plat::ui::QtWindow m_Window;
};

// The subscription of a window to the logger's trace text: the logger is
// told to send all of it (the debug mask set to all ones), then the comms
// thread is told to pass it to the window. Ends when it is ended or goes.
class TraceSubscription {
public:
    explicit TraceSubscription(std::function<void(plat::WindowHandle)> setTraceWindow);
    ~TraceSubscription();
    TraceSubscription(const TraceSubscription&) = delete;
    TraceSubscription& operator=(const TraceSubscription&) = delete;

    // The debug-mask request goes out with window as its receiver. False
    // when it could not be sent, or when there is no comms thread to ask;
    // the window is then not subscribed.
    bool Start(plat::WindowHandle window);
    void End();
    bool IsActive() const { return m_Active; }

private:
    std::function<void(plat::WindowHandle)> m_SetTraceWindow;
    bool m_Active = false;
};

// How a factory window reports a request that timed out: with the box
// alone, or (the calibration and accuracy pages) with the main window's
// workspace shown first and the box only for a request's own code.
enum class TimeoutReport { Box, WorkspaceFirst };
// "** TIMEOUT **" titled "Communication Timeout" (error icon), as report
// says; code is the request's message code.
void ReportCommsTimeout(std::uint16_t code, TimeoutReport report, QWidget* parent);
