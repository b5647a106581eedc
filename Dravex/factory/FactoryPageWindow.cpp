#include "FactoryPageWindow.h"

#include "CommsDialog.h"
#include "CommsThread.h"
#include "MainWindowHandle.h"
#include "TraceLine.h"

#include "Comweave.h"
#include "plat/Window.h"
#include "plat/ui/MessageBox.h"

#include <memory>
#include <span>

CFactoryPageWindow::CFactoryPageWindow(Handlers handlers)
    : m_Handlers(std::move(handlers)), m_Window([this](plat::Message& m) { WindowProc(m); })
{
}

void CFactoryPageWindow::WindowProc(plat::Message& m)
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
    const std::unique_ptr<CReplyMessage> trace = m.take<CReplyMessage>();
    if (!trace || !m_Handlers.traceLine)
        return;
    m_Handlers.traceLine(ReadTraceLine(std::span<const std::uint8_t>(trace->m_pData, trace->m_DataSize)));
}

TraceSubscription::TraceSubscription(std::function<void(plat::WindowHandle)> setTraceWindow)
    : m_SetTraceWindow(std::move(setTraceWindow))
{
}

TraceSubscription::~TraceSubscription()
{
    End();
}

bool TraceSubscription::Start(plat::WindowHandle window)
{
    if (!m_SetTraceWindow || window == 0)
        return false;
    // All bits of the mask: the logger traces everything.
    if (CxDbmSet(window, 0xFFFFFFFFu) != TS_COMM_OK)
        return false;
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
        if (code == 0)
            return;
    }
    plat::ui::messageBox(QStringLiteral("** TIMEOUT **"), QStringLiteral("Communication Timeout"),
                         plat::ui::Buttons::Ok, plat::ui::Icon::Error, parent);
}
