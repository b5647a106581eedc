#include "CommsThread.h"

#include "CommsMessages.h"

#include "Comweave.h"

#include "plat/Window.h"

#include <memory>

namespace {

constexpr std::uint32_t kMinStreamBytes = 8;

}  // namespace

CCommsThread::~CCommsThread()
{
    stop();
}

void CCommsThread::onMessage(plat::Message& m)
{
    switch (m.message) {
    case WM_COMMS_NOP: break;
    case WM_COMMS_UNSOLICITED: OnLoggerEvent(m); break;
    default: break;  // a record it may carry is freed with the message
    }
}

void CCommsThread::OnLoggerEvent(plat::Message& m)
{
    const auto* reply = reinterpret_cast<const CReplyMessage*>(m.lParam);
    const plat::WindowHandle window = m_CommsWindow.load();
    if (!reply || window == 0 || (reply->m_MessageCode & 0xFFF) != TSM_RTSTREAMDATA ||
        reply->m_DataSize < kMinStreamBytes)
        return;
    // A failed post frees the block with its deleter.
    plat::postMessage(window, WM_COMMS_VALUES, 0, m.release(), &plat::deleteObject<CReplyMessage>);
}
