#pragma once
// The base of Dravex's dialogs that send requests to a logger. The dialog
// owns a message window; its handle goes first in every Cx request, and the
// outcome comes back on the GUI thread: WM_COMMS_REPLY to OnCommsReply,
// WM_COMMS_TIMEOUT to OnCommsTimeout. Each derived dialog answers both. The
// base deletes every reply once its handler returns, whatever the handler
// did, also after the dialog has ended its request sequence.
//
// Other messages posted to the handle (the steps a dialog posts to itself)
// and its window timers go to OnWindowMessage. The handle lives as long as
// the dialog object: a reply that arrives after that is freed by the
// message layer.
//
// OnInitDialog runs once, at the first show; from done() on the dialog is
// ended (IsEnded) until it is shown again, and its handlers drop what still
// comes.

#include "Comweave.h"
#include "plat/Message.h"
#include "plat/ui/QtWindow.h"

#include <QDialog>

#include <cstdint>
#include <functional>

// Hands a message of a window that sends logger requests to its handlers:
// WM_COMMS_REPLY to onReply (the reply is deleted afterwards, whatever the
// handler did), WM_COMMS_TIMEOUT to onTimeout (sequence, code). False for
// any other message, which is left as it is.
bool DispatchCommsMessage(plat::Message& m, const std::function<void(const CReplyMessage&)>& onReply,
                          const std::function<void(std::uint16_t, std::uint16_t)>& onTimeout);

class CCommsDialog : public QDialog {
public:
    explicit CCommsDialog(QWidget* parent = nullptr);
    ~CCommsDialog() override;

    // The window handle to give Comweave's requests.
    plat::WindowHandle GetCommsWindow() const { return m_CommsWindow.handle(); }
    // Window timers of that handle (WM_TIMER to OnWindowMessage).
    plat::ui::QtWindow& CommsWindow() { return m_CommsWindow; }

    void done(int result) override;

protected:
    // The dialog's first request or question. Runs within the first show,
    // or, after InitWhenRunning, once the dialog's own loop runs: a question
    // then stands in front of the dialog, and ending the dialog from here
    // ends a dialog that is running (from within show() exec() would wait
    // for nothing).
    virtual void OnInitDialog() {}
    void InitWhenRunning() { m_InitWhenRunning = true; }
    bool IsEnded() const { return m_Ended; }
    void showEvent(QShowEvent* event) override;

    // The reply to one of this dialog's requests; deleted after the call.
    virtual void OnCommsReply(const CReplyMessage& reply) = 0;
    // A request of this dialog had no reply in time.
    virtual void OnCommsTimeout(std::uint16_t sequence, std::uint16_t code) = 0;
    // Anything else posted to the handle; a record it carries and the
    // handler does not take is freed afterwards.
    virtual void OnWindowMessage(plat::Message& m);

private:
    void WindowProc(plat::Message& m);

    plat::ui::QtWindow m_CommsWindow;
    bool m_InitWhenRunning = false;
    bool m_Initialised = false;
    bool m_Ended = false;
};
