#pragma once
// Dravex's receiver of the messages a logger sends unasked. Comweave posts
// each of them as the thread message WM_COMMS_UNSOLICITED to the one thread
// registered with CxSetCommsThreadID; the application registers this one.
// Exceptions go to the communication log, two fatal ones also to the user,
// the logger's enabled and halted warnings to the session, trace text to a
// registered trace window and stream blocks to the main window.
//
// Everything leaves the thread by posted messages whose records belong to
// the receiver; of the session only the logger-enabled flag is touched.

#include "Comweave.h"
#include "plat/MessageThread.h"

#include <cstdint>
#include <memory>

class CLoggerSession;

// Thread messages of the comms thread.
constexpr std::uint32_t WM_COMMS_NOP = 0x590;
constexpr std::uint32_t WM_SET_TRACE_WINDOW = 0x591;    // lParam: the window that receives trace text from now on
constexpr std::uint32_t WM_CLEAR_TRACE_WINDOW = 0x592;  // forget the trace window

// Window message to the trace window: lParam the CReplyMessage of
// TSM_TRACETEXT (its payload is the text), which the window deletes.
constexpr std::uint32_t WM_TRACE_TEXT = WM_COMMS_UNSOLICITED;

class CCommsThread : public plat::MessageThread {
public:
    // session: the application's; without one, warnings are dropped unread.
    explicit CCommsThread(CLoggerSession* session = nullptr);
    ~CCommsThread() override;

    // The registered trace window (0: none). Read on the comms thread, or by
    // a test that pumps the thread itself.
    plat::WindowHandle GetTraceWindow() const { return m_TraceWindow; }

protected:
    void onMessage(plat::Message& m) override;

private:
    void OnUnsolicited(std::unique_ptr<CReplyMessage> m);
    void OnStreamData(const CReplyMessage& m);
    void OnFatalException(const CReplyMessage& m);
    void OnErrorException(const CReplyMessage& m);
    void OnWarningException(const CReplyMessage& m);
    void OnTraceText(std::unique_ptr<CReplyMessage> m);

    CLoggerSession* const m_Session;
    plat::WindowHandle m_TraceWindow = 0;
};

// The application's comms thread, started; its threadId() goes to
// CxSetCommsThreadID. Stop it with stop() (WM_QUIT) at shut-down, before the
// session goes; destroying it also stops it.
std::unique_ptr<plat::MessageThread> CreateCommsThread(CLoggerSession* session = nullptr);
