#include "CommsThread.h"

#include "LoggerSession.h"
#include "MainWindowHandle.h"
#include "ProbeValues.h"

#include "plat/Window.h"

#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

namespace {

// A run-time exception record: u16 at 0, u16 at 2 (the exception code),
// u16 at 4, u32 at 6, then 22 bytes of text that end at their first zero or
// with the record.
constexpr std::size_t kExceptionRecordSize = 32;
constexpr std::size_t kExceptionCodeOffset = 2;
constexpr std::size_t kExceptionTextOffset = 10;
constexpr std::size_t kExceptionTextSize = kExceptionRecordSize - kExceptionTextOffset;

constexpr std::uint16_t kFatalShownCodes[] = {256, 258};
constexpr std::uint16_t kLoggerEnabledCode = 777;
constexpr std::uint16_t kLoggerHaltedCode = 778;

struct ExceptionRecord {
    std::uint16_t code;
    std::string text;
};

// The first record of an exception message; none when the payload does not
// hold a whole record (the library passes on no shorter one). The text is
// read within its 22 bytes only: a record whose text fills them has no zero
// of its own.
std::optional<ExceptionRecord> FirstRecord(const CReplyMessage& m)
{
    if (!m.m_pData || m.m_DataSize < kExceptionRecordSize)
        return std::nullopt;
    ExceptionRecord r;
    std::memcpy(&r.code, m.m_pData + kExceptionCodeOffset, sizeof r.code);
    const auto* text = reinterpret_cast<const char*>(m.m_pData + kExceptionTextOffset);
    r.text.assign(text, strnlen(text, kExceptionTextSize));
    return r;
}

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
    if (!m.m_pData || m.m_DataSize < kProbeHeaderSize)
        return;
    std::size_t count = (m.m_DataSize - kProbeHeaderSize) / kProbeEntrySize;
    if (count > kMaxProbeEntries) {
        // No well-formed packet carries more; the block keeps what fits.
        char text[96];
        std::snprintf(text, sizeof text, "Stream block of %zu entries cut to %zu", count, kMaxProbeEntries);
        AddEventToLog(text);
        count = kMaxProbeEntries;
    }
    // Zeroed, so that the unused tail carries nothing stale to the receiver.
    auto* block = new std::uint8_t[kProbeBlockSize]();
    std::memcpy(block, m.m_pData, kProbeHeaderSize);
    std::memcpy(block + kProbeHeaderSize, m.m_pData + kProbeHeaderSize, count * kProbeEntrySize);
    // A failed post (no main window) frees the block.
    plat::postMessage(GetMainWindowHandle(), WM_PROBE_VALUES, count, reinterpret_cast<plat::LPARAM>(block),
                      &FreeProbeBlock);
}

void CCommsThread::OnFatalException(const CReplyMessage& m)
{
    const auto record = FirstRecord(m);
    if (!record)
        return;
    const std::string text = "Fatal runtime exception: " + record->text;
    for (std::uint16_t shown : kFatalShownCodes)
        if (record->code == shown)
            PostNotice(text, kNoticeWarning);
    AddEventToLog(text);
}

void CCommsThread::OnErrorException(const CReplyMessage& m)
{
    if (const auto record = FirstRecord(m))
        AddEventToLog("Runtime error exception: " + record->text);
}

void CCommsThread::OnWarningException(const CReplyMessage& m)
{
    if (!m_Session)
        return;
    const auto record = FirstRecord(m);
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
        AddEventToLog("Runtime warning exception: " + record->text);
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
