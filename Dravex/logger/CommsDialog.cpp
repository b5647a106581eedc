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

void CCommsDialog::WindowProc(plat::Message& m)
{
    switch (m.message) {
    case WM_COMMS_REPLY: {
        // Taken before the handler runs, so that it is deleted even when the
        // handler throws.
        const std::unique_ptr<CReplyMessage> reply = m.take<CReplyMessage>();
        if (reply)
            OnCommsReply(*reply);
        break;
    }
    case WM_COMMS_TIMEOUT:
        OnCommsTimeout(static_cast<std::uint16_t>(m.wParam), static_cast<std::uint16_t>(m.lParam));
        break;
    default:
        OnWindowMessage(m);
        break;
    }
}
