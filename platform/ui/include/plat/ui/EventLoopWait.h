#pragma once
// The waits of a thread's Qt event loop on the platform clock. While the
// thread's event dispatcher blocks in poll, with no event waiting and no
// descriptor it polls ready, the thread waits on the clock for the nearest
// due time of its clock timers (ClockTimer) and of the waits that pump its
// events (EventLoopDeadline): a plat::ClockWait for each kind (and name), for the span
// of the poll (plat::LoopDeadline, whose poll glib's context of the thread
// runs while a manual clock has due times there; a thread whose dispatcher
// is not glib's stops the program). A test's ManualClock then moves only
// once the GUI thread is idle (plat::AdvanceOnWait,
// ManualClock::advanceToNextWait), never while it handles an event; the
// system clock ignores these waits and the loop polls as glib does.

#include "plat/Clock.h"
#include "plat/LoopDeadline.h"

#include <cstdint>
#include <optional>

namespace plat::ui {

// A due time that the calling thread's event loop waits for while the object
// lives: deadlineMs on clock (< 0: none, the loop waits for an event only);
// kind tells whether an event may end the wait first; what names it
// (ClockWait). Set() moves it. On a clock that does not watch its waits (the
// system's) it does nothing.
class EventLoopDeadline {
public:
    EventLoopDeadline(Clock& clock, std::int64_t deadlineMs, ClockWait::Kind kind, const char* what = nullptr);
    ~EventLoopDeadline();
    EventLoopDeadline(const EventLoopDeadline&) = delete;
    EventLoopDeadline& operator=(const EventLoopDeadline&) = delete;

    void Set(std::int64_t deadlineMs);

private:
    std::optional<LoopDeadline> m_loop;  // on a clock that watches its waits
};

}  // namespace plat::ui
