#pragma once
// Waiting for a file descriptor against a deadline on the platform clock.
// Under a ManualClock the wait ends when the device is ready or when the
// clock is advanced past the deadline, so tests of time-outs never sleep.

#include <cstdint>

namespace plat {

enum class FdWaitResult { Ready, TimedOut, Failed };

// Waits until fd shows one of events (or an error or hang-up, which count as
// ready: the next read or write reports them), or until the clock reaches
// deadlineMs (< 0: no deadline). Failed when poll itself fails (errno set).
// what names the wait on the clock (ClockWait).
FdWaitResult waitForFd(int fd, short events, std::int64_t deadlineMs, const char* what = nullptr);

// Sleep on the platform clock.
void sleepOnClock(std::int64_t ms);
// Sleep on the platform clock until deadlineMs. A wait that has its deadline
// sleeps until it, not for a span worked out from a later look at the clock,
// which the clock may have passed meanwhile.
void sleepUntilOnClock(std::int64_t deadlineMs, const char* what = nullptr);

}  // namespace plat
