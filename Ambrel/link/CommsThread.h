#pragma once
// The thread that Comweave hands the logger's unasked messages to
// (registered with CxSetCommsThreadID): stream blocks go on, unchanged, to
// the comms window; everything else is deleted here.

#include "plat/Message.h"
#include "plat/MessageThread.h"

#include <atomic>

class CCommsThread : public plat::MessageThread {
public:
    CCommsThread() = default;
    ~CCommsThread() override;

    // The comms window blocks go to; 0: none (they are deleted). Set before
    // the thread starts, cleared after it has stopped.
    void SetCommsWindow(plat::WindowHandle window) { m_CommsWindow = window; }

protected:
    void onMessage(plat::Message& m) override;

private:
    void OnLoggerEvent(plat::Message& m);

    std::atomic<plat::WindowHandle> m_CommsWindow{0};
};
