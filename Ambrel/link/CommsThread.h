#pragma once
// The thread that Comweave hands the logger's unasked messages to
// (registered with CxSetCommsThreadID): stream blocks go on, unchanged, to
// the comms window; everything else is deleted here.
//
// Blocks go on in batches: one that comes after a quiet spell goes at once;
// those that follow within kBatchMs of it wait for the end of that time and
// go together, so that a stream of a hundred blocks a second wakes the
// user-interface thread some twenty times a second, not a hundred. The wait
// runs on the platform clock.

#include "plat/Message.h"
#include "plat/MessageThread.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class CReplyMessage;

class CCommsThread : public plat::MessageThread {
public:
    static constexpr std::uint32_t kBatchMs = 50;

    CCommsThread();
    ~CCommsThread() override;

    // The comms window blocks go to; 0: none (they are deleted). Set before
    // the thread starts, cleared after it has stopped.
    void SetCommsWindow(plat::WindowHandle window) { m_CommsWindow = window; }

protected:
    void onMessage(plat::Message& m) override;
    void onTimer(std::uintptr_t id) override;

private:
    void OnLoggerEvent(plat::Message& m);
    // Posts the blocks held as one WM_COMMS_VALUES.
    void HandOn();

    std::atomic<plat::WindowHandle> m_CommsWindow{0};
    std::vector<std::unique_ptr<CReplyMessage>> m_Held;
    // When the last batch went, on the platform clock; empty before the first.
    std::optional<std::int64_t> m_LastHandedMs;
    bool m_Waiting = false;
};
