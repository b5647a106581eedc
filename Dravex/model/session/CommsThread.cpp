#include "CommsThread.h"

#include "LoggerException.h"
#include "LoggerReply.h"
#include "LoggerSession.h"
#include "MainWindowHandle.h"
#include "ProbeStream.h"

#include "plat/Window.h"

#include <cstdio>
#include <optional>
#include <string>

namespace {

constexpr std::uint16_t kFatalShownCodes[] = {256, 258};
constexpr std::uint16_t kLoggerEnabledCode = 777;
constexpr std::uint16_t kLoggerHaltedCode = 778;

// The communication log is a text for people in UTF-8, as notices are.
void AddEventToLog(const std::string& text)
{
    CxAddEventToLog(text.c_str());  // with logging off nothing is written, which is fine
}

}  // namespace

CCommsThread::CCommsThread(CLoggerSession* session) : m_Session(session) {}

CCommsThread::~CCommsThread()
{
    stop();
}

void CCommsThread::onMessage(plat::Message& m)
{
    switch (m.message) {
    case WM_COMMS_NOP:
        break;
    case WM_SET_TRACE_WINDOW:
        m_TraceWindow = static_cast<plat::WindowHandle>(m.lParam);
        break;
    case WM_CLEAR_TRACE_WINDOW:
        m_TraceWindow = 0;
        break;
    case WM_COMMS_UNSOLICITED:
        if (m.lParam)
            OnUnsolicited(m.take<CReplyMessage>());
        break;
    default:
        break;  // a record it may carry is freed with the message
    }
}

void CCommsThread::OnUnsolicited(std::unique_ptr<CReplyMessage> m)
{
    switch (m->m_MessageCode) {
    case TSM_RTSTREAMDATA: OnStreamData(*m); break;
    case TSM_FATALEXCEPTION: OnFatalException(*m); break;
    case TSM_ERROREXCEPTION: OnErrorException(*m); break;
    case TSM_WARNINGEXCEPTION: OnWarningException(*m); break;
    case TSM_TRACETEXT: OnTraceText(std::move(m)); break;
    default: break;  // TSM_NOTIFYVALUE and anything else: deleted unused
    }
}

void CCommsThread::OnStreamData(const CReplyMessage& m)
{
    ProbeStreamBlock block = ReadProbeStream(ReplyPayload(m));
    // Comweave hands on no message shorter than the header as a stream block.
    if (block.fault == ProbeStreamFault::Short)
        return;
    if (block.fault != ProbeStreamFault::None) {
        AddEventToLog(ProbeStreamRefusal(block));
        return;
    }
    if (block.offered > block.entries) {
        // No well-formed packet carries more; the block keeps what fits.
        char text[96];
        std::snprintf(text, sizeof text, "Stream block of %zu entries cut to %zu", block.offered, block.entries);
        AddEventToLog(text);
    }
    // A failed post (no main window) frees the block.
    plat::postMessage(GetMainWindowHandle(), WM_PROBE_VALUES, block.entries,
                      reinterpret_cast<plat::LPARAM>(block.bytes.release()), &FreeProbeBlock);
}

void CCommsThread::OnFatalException(const CReplyMessage& m)
{
    const auto record = ReadExceptionRecord(ReplyPayload(m));
    if (!record)
        return;
    const std::string text = "Fatal runtime exception: " + record->text.ToUtf8();
    for (std::uint16_t shown : kFatalShownCodes)
        if (record->code == shown)
            PostNotice(text, kNoticeWarning);
    AddEventToLog(text);
}

void CCommsThread::OnErrorException(const CReplyMessage& m)
{
    if (const auto record = ReadExceptionRecord(ReplyPayload(m)))
        AddEventToLog("Runtime error exception: " + record->text.ToUtf8());
}

void CCommsThread::OnWarningException(const CReplyMessage& m)
{
    if (!m_Session)
        return;
    const auto record = ReadExceptionRecord(ReplyPayload(m));
    if (!record)
        return;
    const bool enabled = m_Session->IsLoggerEnabled();
    switch (record->code) {
    case kLoggerEnabledCode:
        AddEventToLog("Status: Logger enabled");
        if (!enabled)
            m_Session->SetLoggerEnabled(true);
        break;
    case kLoggerHaltedCode:
        AddEventToLog("Status: Logger halted");
        if (enabled)
            m_Session->SetLoggerEnabled(false);
        break;
    default:
        AddEventToLog("Runtime warning exception: " + record->text.ToUtf8());
        break;
    }
}

void CCommsThread::OnTraceText(std::unique_ptr<CReplyMessage> m)
{
    if (!m_TraceWindow)
        return;
    if (!plat::isWindow(m_TraceWindow)) {
        m_TraceWindow = 0;
        return;
    }
    // The window owns the record from here; a post that fails now (the
    // window went in between) frees it.
    plat::postMessage(m_TraceWindow, WM_TRACE_TEXT, 0, reinterpret_cast<plat::LPARAM>(m.release()),
                      &plat::deleteObject<CReplyMessage>);
}

std::unique_ptr<plat::MessageThread> CreateCommsThread(CLoggerSession* session)
{
    auto thread = std::make_unique<CCommsThread>(session);
    thread->start();
    return thread;
}
