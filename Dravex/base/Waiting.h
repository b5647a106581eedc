#pragma once
// Waits that keep the program alive: while they wait, the GUI thread's events
// (posted messages, timers, user input) are processed unless noPump is set.
// Time is measured on plat::clock(), so a test's ManualClock ends them.

#include "plat/Clock.h"

#include <cstdint>
#include <functional>

// Returns at once for seconds <= 0.
void WaitSeconds(int seconds, bool noPump = false);
// Returns at once for milliseconds <= 0.
void WaitMilliseconds(int milliseconds, bool noPump = false);
// Processes the GUI thread's events until done() answers true: for waits
// that end with a message (a reply, a time-out), which a fixed sleep would
// only lengthen.
void WaitUntil(const std::function<bool()>& done);
// The same with a deadline on plat::clock() (< 0: none): done() is asked
// again after every event handled and every move of the clock. Answers
// done() as it last answered: false when the deadline came first. A thread
// without events blocks until the deadline (none: not at all) and answers
// done() then.
bool WaitUntil(const std::function<bool()>& done, std::int64_t deadlineMs);
// The same as a wait of `kind` on the clock (a timer where only the clock is
// awaited), named `what` (plat::ClockWait): a test may move its clock past
// the waits of that name alone.
bool WaitUntil(const std::function<bool()>& done, std::int64_t deadlineMs, plat::ClockWait::Kind kind,
               const char* what);
