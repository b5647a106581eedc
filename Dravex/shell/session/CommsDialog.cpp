/*
 * Routes messages from the dialog's own window to its virtual handlers, and tracks whether the
 * dialog has been initialised and ended. WindowProc offers each message to DispatchCommsMessage
 * first and passes on what that declines.
 */
#include "CommsDialog.h"

#include <memory>

CCommsDialog::CCommsDialog(QWidget* parent)
    : QDialog(parent), m_CommsWindow([this](plat::Message& m) { WindowProc(m); })
{
}

CCommsDialog::~CCommsDialog()
{
    // No reply may reach a handler of a derived class that is already gone.
    m_CommsWindow.destroyWindow();
}

void CCommsDialog::OnWindowMessage(plat::Message&) {}

void CCommsDialog::showEvent(QShowEvent* event)
{
    // Cleared at every show, whereas m_Initialised stays set, so a dialog shown again accepts
    // replies but does not repeat OnInitDialog.
    m_Ended = false;
    QDialog::showEvent(event);
    if (m_Initialised)
        return;
    m_Initialised = true;
    if (!m_InitWhenRunning) {
        OnInitDialog();
        return;
    }
    // Queued until the event loop runs. The dialog may be ended before then, hence the check of
    // m_Ended inside.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (!m_Ended)
                OnInitDialog();
        },
        Qt::QueuedConnection);
}

void CCommsDialog::done(int result)
{
    // Set before the base call, which emits the finished signals, so code run from those already
    // sees IsEnded() as true.
    m_Ended = true;
    QDialog::done(result);
}

bool DispatchCommsMessage(plat::Message& m, const std::function<void(const CReplyMessage&)>& onReply,
                          const std::function<void(std::uint16_t, std::uint16_t)>& onTimeout)
{
    switch (m.message) {
    case WM_COMMS_REPLY: {
        // Taken before the handler runs, so that it is deleted even when the
        // handler throws.
        const std::unique_ptr<CReplyMessage> reply = m.take<CReplyMessage>();
        // An empty reply is dropped but still counts as handled.
        if (reply)
            onReply(*reply);
        return true;
    }
    case WM_COMMS_TIMEOUT:
        onTimeout(static_cast<std::uint16_t>(m.wParam), static_cast<std::uint16_t>(m.lParam));
        return true;
    default:
        return false;
    }
}

void CCommsDialog::WindowProc(plat::Message& m)
{
    const bool handled = DispatchCommsMessage(
        m, [this](const CReplyMessage& reply) { OnCommsReply(reply); },
        [this](std::uint16_t sequence, std::uint16_t code) { OnCommsTimeout(sequence, code); });
    if (!handled)
        OnWindowMessage(m);
}
