#pragma once
// Waits that keep the program alive: while they wait, the GUI thread's events
// (posted messages, timers, user input) are processed unless noPump is set.
// Time is measured on plat::clock(), so a test's ManualClock ends them.

#include <functional>

// Returns at once for seconds <= 0.
void WaitSeconds(int seconds, bool noPump = false);
// Returns at once for milliseconds <= 0.
void WaitMilliseconds(int milliseconds, bool noPump = false);
// Processes the GUI thread's events until done() answers true: for waits
// that end with a message (a reply, a time-out), which a fixed sleep would
// only lengthen.
void WaitUntil(const std::function<bool()>& done);
