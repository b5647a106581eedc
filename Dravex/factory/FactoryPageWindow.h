#pragma once
// What every factory page and dialog shares with the logger: the message
// window its requests answer to (a page is no comms dialog, so it owns
// one), the trace text it subscribes to, and the rule for a request that
// timed out.

#include "plat/Message.h"
#include "plat/ui/QtWindow.h"

#include <QString>

#include <cstdint>
#include <deque>
#include <functional>
#include <string>

class CLoggerSession;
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

    // While held, the messages that come are kept in order; once the hold
    // ends they reach the handlers from the event loop, before any that
    // come later. A step that waits for the bench meter holds them, so that
    // the reply to a request sent before its reading is handled after it.
    void Hold(bool hold);
    bool IsHolding() const { return m_bHolding; }

private:
    void WindowProc(plat::Message& m);
    void Handle(plat::Message& m);
    void HandleHeld();

    Handlers m_Handlers;
    plat::ui::QtWindow m_Window;
    bool m_bHolding = false;
    std::deque<plat::Message> m_Held;
};

// The subscription of a window to the logger's trace text: the logger is
// told to send all of it (the debug mask set to all ones), then the comms
// thread is told to pass it to the window. Ends when it is ended or goes.
class TraceSubscription {
public:
    // session: as SendFactoryRequest takes it (null: Comweave alone decides).
    explicit TraceSubscription(std::function<void(plat::WindowHandle)> setTraceWindow,
                               const CLoggerSession* session = nullptr);
    ~TraceSubscription();
    TraceSubscription(const TraceSubscription&) = delete;
    TraceSubscription& operator=(const TraceSubscription&) = delete;

    // The debug-mask request goes out with window as its receiver. False
    // when it could not be sent, or when there is no comms thread to ask;
    // the window is then not subscribed. With parent, a request that could
    // not go out is told there as SendFactoryRequest tells it.
    bool Start(plat::WindowHandle window, QWidget* parent = nullptr);
    void End();
    bool IsActive() const { return m_Active; }

private:
    std::function<void(plat::WindowHandle)> m_SetTraceWindow;
    const CLoggerSession* m_pSession;
    bool m_Active = false;
};

// How a factory window reports a request that timed out: with the box
// alone, or (the calibration and accuracy pages) with the main window's
// workspace shown first and the box only for a request's own code.
enum class TimeoutReport { Box, WorkspaceFirst };
// "** TIMEOUT **" titled "Communication Timeout" (error icon), as report
// says; code is the request's message code.
void ReportCommsTimeout(std::uint16_t code, TimeoutReport report, QWidget* parent);

// Sends a request of a factory window to the logger: send is the Cx call,
// answering its result. With a session that has no logger connected nothing
// is sent: after a serial boot road has closed the link for its own use,
// Comweave still says the port is open, and the request would only time
// out. A request that does not go out is told in the request error box
// ("Please connect to the logger first" with the link down), and the answer
// is false. session may be null (Comweave alone decides).
bool SendFactoryRequest(const CLoggerSession* session, QWidget* parent, const std::function<int()>& send);
// Whether a request would go out now, as SendFactoryRequest decides, with
// none sent: for a step that asks the operator something before its first
// request. When not, told as SendFactoryRequest tells it, and false.
bool FactoryLinkReady(const CLoggerSession* session, QWidget* parent);

// How long a test that reads the logger's trace text waits for its next
// line before it ends, on the platform clock.
constexpr std::uint32_t kTraceLineTimeoutMs = 30000;
// The end of such a test without its line: "<test>: no answer from the
// logger ...", titled with the test's name (error icon).
void ReportNoTraceAnswer(const QString& test, QWidget* parent);
