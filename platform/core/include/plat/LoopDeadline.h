#pragma once
// The due times a thread's event loop waits for on the clock (its clock
// timers, the deadline of a wait that pumps its events), and the loop's poll
// as a wait on the clock: while a poll may block, it is a ClockWait for the
// nearest due time of each kind and name, with the descriptors it polls, so the
// thread counts as waiting only while it is blocked with nothing ready,
// never while an event waits or a handler runs. plat::ui::EventLoopDeadline
// puts Qt's loop on it. It lives here, once in the process, because every
// library that makes due times (the program, libComweave, libTSControls)
// must add to one list per thread and poll through one function, which
// none of them may take away when it is unloaded.

#include "plat/Clock.h"

#include <cstddef>
#include <cstdint>

#include <poll.h>

namespace plat {

class LoopDeadline {
public:
    // Joins the calling thread's due times (deadlineMs < 0: none, the loop
    // waits for an event only); kind tells whether an event may end the
    // wait first; what names it (ClockWait).
    LoopDeadline(Clock& clock, std::int64_t deadlineMs, ClockWait::Kind kind, const char* what = nullptr);
    ~LoopDeadline();
    LoopDeadline(const LoopDeadline&) = delete;
    LoopDeadline& operator=(const LoopDeadline&) = delete;

    void set(std::int64_t deadlineMs) { m_deadline = deadlineMs; }

    Clock& clock() const { return m_clock; }
    std::int64_t deadline() const { return m_deadline; }
    ClockWait::Kind kind() const { return m_kind; }
    const char* what() const { return m_what; }

private:
    Clock& m_clock;
    std::int64_t m_deadline;
    const ClockWait::Kind m_kind;
    const char* const m_what;
};

// How many due times the calling thread has.
std::size_t loopDeadlineCount();

// poll(2) for the calling thread's event loop, inside the waits on the clock
// made from its due times while it may block (timeoutMs != 0). Its types are
// those of glib's poll function on Linux, whose GPollFD is a struct pollfd.
int pollEventLoop(pollfd* fds, unsigned int count, int timeoutMs);

}  // namespace plat
