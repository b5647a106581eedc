#pragma once
// The waits of a thread's Qt event loop on the platform clock. While the
// thread's event dispatcher blocks, with no event left to handle, the thread
// waits on the clock for the nearest due time of its clock timers
// (ClockTimer) and of the waits that pump its events (EventLoopDeadline):
// a plat::ClockWait for each kind, made as the dispatcher is about to block
// and ended as it wakes. A test's ManualClock then moves only once the GUI
// thread is idle (plat::AdvanceOnWait, ManualClock::advanceToNextWait); the
// system clock ignores these waits.

#include "plat/Clock.h"

#include <cstdint>

namespace plat::ui {

// A due time that the calling thread's event loop waits for while the object
// lives: deadlineMs on clock (< 0: none, the loop waits for an event only);
// kind tells whether an event may end the wait first. Set() moves it. On a
// clock that does not watch its waits (the system's) it does nothing.
class EventLoopDeadline {
public:
    EventLoopDeadline(Clock& clock, std::int64_t deadlineMs, ClockWait::Kind kind);
    ~EventLoopDeadline();
    EventLoopDeadline(const EventLoopDeadline&) = delete;
    EventLoopDeadline& operator=(const EventLoopDeadline&) = delete;

    void Set(std::int64_t deadlineMs);

    Clock& clock() const { return m_clock; }
    std::int64_t deadline() const { return m_deadline; }
    ClockWait::Kind kind() const { return m_kind; }

private:
    Clock& m_clock;
    std::int64_t m_deadline;
    const ClockWait::Kind m_kind;
    const bool m_watched;
};

}  // namespace plat::ui
