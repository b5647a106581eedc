/*
 * Sifts stream blocks out of the logger's messages, gathers them in m_Held and posts them as one
 * batch, straight from the message handler or from the timer; m_LastHandedMs and m_Waiting decide
 * which.
 */
#include "CommsThread.h"

#include "CommsMessages.h"
#include "StreamBlocks.h"

#include "Comweave.h"

#include "plat/Clock.h"
#include "plat/Window.h"

namespace {

constexpr std::uint32_t kMinStreamBytes = 8;
constexpr std::uintptr_t kBatchTimer = 1;

}  // namespace

CCommsThread::CCommsThread() = default;

CCommsThread::~CCommsThread()
{
    // Must come before the members go: the base's destructor runs only after m_Held is destroyed.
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

void CCommsThread::onTimer(std::uintptr_t id)
{
    if (id != kBatchTimer)
        return;
    killTimer(kBatchTimer);
    m_Waiting = false;
    if (!m_Held.empty())
        HandOn();
}

void CCommsThread::OnLoggerEvent(plat::Message& m)
{
    const auto* reply = reinterpret_cast<const CReplyMessage*>(m.lParam);
    if (!reply || m_CommsWindow.load() == 0 || (reply->m_MessageCode & 0xFFF) != TSM_RTSTREAMDATA ||
        reply->m_DataSize < kMinStreamBytes)
        return;
    m_Held.push_back(m.take<CReplyMessage>());
    // The timer already set will take this block along with the others held.
    if (m_Waiting)
        return;
    const std::int64_t now = plat::clock().nowMs();
    if (!m_LastHandedMs || now - *m_LastHandedMs >= kBatchMs) {
        HandOn();
        return;
    }
    // With the last batch at 1000 and now 1020, the wait is 1000 + 50 - 1020 = 30 ms.
    setTimer(kBatchTimer, static_cast<std::uint32_t>(*m_LastHandedMs + kBatchMs - now));
    m_Waiting = true;
}

void CCommsThread::HandOn()
{
    m_LastHandedMs = plat::clock().nowMs();
    auto batch = std::make_unique<CStreamBlocks>();
    batch->blocks = std::move(m_Held);
    // A moved-from vector's contents are unspecified, so it is emptied explicitly for the next
    // batch.
    m_Held.clear();
    const plat::WindowHandle window = m_CommsWindow.load();
    if (window == 0)
        return;
    // A failed post frees the batch with its deleter.
    plat::postMessage(window, WM_COMMS_VALUES, 0, reinterpret_cast<plat::LPARAM>(batch.release()),
                      &plat::deleteObject<CStreamBlocks>);
}
