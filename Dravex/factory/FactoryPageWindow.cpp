/*
 * Carries logger messages to a factory window's handlers and guards the requests that cause them.
 * A message enters through WindowProc, which either queues it during a hold or passes it to
 * Handle, where it is sorted into reply, time-out or trace line. Trace lines come only after
 * TraceSubscription has set the logger's mask and named the window as receiver. Requests and the
 * trace mask share one connection check, and the remaining functions tell the operator what
 * failed.
 */
#include "FactoryPageWindow.h"

#include "CommsDialog.h"
#include "CommsThread.h"
#include "LoggerSession.h"
#include "MainWindowHandle.h"
#include "ReplyErrors.h"
#include "TraceLine.h"

#include "Comweave.h"
#include "plat/Window.h"
#include "plat/ui/MessageBox.h"

#include <memory>
#include <span>

namespace {

// Posted to itself when a hold ends: the kept messages are handled then.
constexpr std::uint32_t WM_FACTORY_HANDLE_HELD = plat::WM_USER + 0x1F0;

// A factory request goes out only while the session is connected (a null
// session: Comweave alone decides); its send code, or why it did not go.
int SendFactoryRequestCode(const CLoggerSession* session, const std::function<int()>& send)
{
    return !session || session->IsConnected() ? send() : TS_COMM_UNINITIALIZED;
}

}  // namespace

CFactoryPageWindow::CFactoryPageWindow(Handlers handlers)
    : m_Handlers(std::move(handlers)), m_Window([this](plat::Message& m) { WindowProc(m); })
{
}

void CFactoryPageWindow::Hold(bool hold)
{
    m_bHolding = hold;
    // The queue is drained from a posted message, so no handler runs inside the caller's
    // Hold(false).
    if (!hold && !m_Held.empty())
        plat::postMessage(m_Window.handle(), WM_FACTORY_HANDLE_HELD, 0, 0);
}

void CFactoryPageWindow::WindowProc(plat::Message& m)
{
    // Tested before the hold check: queued behind the kept messages, this one could never release
    // them.
    if (m.message == WM_FACTORY_HANDLE_HELD) {
        HandleHeld();
        return;
    }
    // Those that come while kept ones wait go after them.
    if (m_bHolding || !m_Held.empty()) {
        m_Held.push_back(std::move(m));
        return;
    }
    Handle(m);
}

void CFactoryPageWindow::HandleHeld()
{
    // The hold is checked again on each pass because a handler may start a new one; the rest then
    // wait for the next Hold(false). Each message leaves the queue before it is handled, so a
    // handler that re-enters here does not meet it twice.
    while (!m_bHolding && !m_Held.empty()) {
        plat::Message next = std::move(m_Held.front());
        m_Held.pop_front();
        Handle(next);
    }
}

void CFactoryPageWindow::Handle(plat::Message& m)
{
    if (DispatchCommsMessage(
            m,
            [this](const CReplyMessage& reply) {
                if (m_Handlers.reply)
                    m_Handlers.reply(reply);
            },
            [this](std::uint16_t sequence, std::uint16_t code) {
                if (m_Handlers.timeout)
                    m_Handlers.timeout(sequence, code);
            }))
        return;
    if (m.message != WM_TRACE_TEXT)
        return;
    // Ownership is taken before the handler is looked for, so the payload is freed even when
    // nobody reads it.
    const std::unique_ptr<CReplyMessage> trace = m.take<CReplyMessage>();
    if (!trace || !m_Handlers.traceLine)
        return;
    m_Handlers.traceLine(ReadTraceLine(std::span<const std::uint8_t>(trace->m_pData, trace->m_DataSize)));
}

TraceSubscription::TraceSubscription(std::function<void(plat::WindowHandle)> setTraceWindow,
                                     const CLoggerSession* session)
    : m_SetTraceWindow(std::move(setTraceWindow)), m_pSession(session)
{
}

// An owner should declare its subscription after its window, as CEngineMiscTestPage does: members
// are destroyed in reverse order, so the trace is detached while the window still exists.
TraceSubscription::~TraceSubscription()
{
    End();
}

bool TraceSubscription::Start(plat::WindowHandle window, QWidget* parent)
{
    if (!m_SetTraceWindow || window == 0)
        return false;
    // All bits of the mask: the logger traces everything.
    const int result = SendFactoryRequestCode(m_pSession, [window] { return CxDbmSet(window, 0xFFFFFFFFu); });
    if (result != TS_COMM_OK) {
        if (parent)
            ShowRequestNotSent(parent, result);
        return false;
    }
    m_SetTraceWindow(window);
    m_Active = true;
    return true;
}

void TraceSubscription::End()
{
    if (!m_Active)
        return;
    m_Active = false;
    m_SetTraceWindow(0);
}

void ReportCommsTimeout(std::uint16_t code, TimeoutReport report, QWidget* parent)
{
    if (report == TimeoutReport::WorkspaceFirst) {
        plat::postMessage(GetMainWindowHandle(), WM_SHOW_WORKSPACE, 0, 0);
        // Code 0 ends here without a box; with TimeoutReport::Box the box appears whatever the
        // code.
        if (code == 0)
            return;
    }
    plat::ui::messageBox(QStringLiteral("** TIMEOUT **"), QStringLiteral("Communication Timeout"),
                         plat::ui::Buttons::Ok, plat::ui::Icon::Error, parent);
}

bool SendFactoryRequest(const CLoggerSession* session, QWidget* parent, const std::function<int()>& send)
{
    const int result = SendFactoryRequestCode(session, send);
    if (result == TS_COMM_OK)
        return true;
    ShowRequestNotSent(parent, result);
    return false;
}

bool FactoryLinkReady(const CLoggerSession* session, QWidget* parent)
{
    // With no send result to go by, Comweave's link status is asked as well as the session.
    const int status = CxGetCommsStatus();
    if ((!session || session->IsConnected()) && status != TS_LINK_NOT_STARTED && status != TS_LINK_STATUS_FAILED)
        return true;
    ShowRequestNotSent(parent, TS_COMM_UNINITIALIZED);
    return false;
}

void ReportNoTraceAnswer(const QString& test, QWidget* parent)
{
    plat::ui::messageBox(QStringLiteral("%1: no answer from the logger.\n\n"
                                        "Its trace text did not come within %2 s; the test has ended.")
                             .arg(test)
                             .arg(kTraceLineTimeoutMs / 1000),
                         test, plat::ui::Buttons::Ok, plat::ui::Icon::Error, parent);
}
