#pragma once
// The library's locks, and the one order in which they are taken
// (outermost first):
//
//   1. CUpdateMutex       a value update pass (waited for 300 ms) and
//                         TSC_RefreshControlData (50 ms)
//   2. WindowRegistryLock the attached windows and their controls, for the
//                         whole of every registry operation, a control's
//                         property dialog included
//   3. ProbeDataLock      the probe points, the scan buffer and the latest
//                         values
//   4. ShutdownLock       the stopping flag; nothing is taken under it
//
// No code takes a lock while it holds one that comes later in the list. The
// registry and data locks are re-entrant for the thread that holds them.
// The update lock is process-wide, not shared between processes: each
// process has its own controls to update.

#include "plat/Clock.h"

#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace tsc {

using WindowRegistryLock = std::recursive_mutex;
using ProbeDataLock = std::recursive_mutex;
using ShutdownLock = std::mutex;

// A lock whose waits are bounded and measured on plat::clock(), so that a
// test with a manual clock times them exactly.
class CUpdateMutex {
public:
    // False when the lock stayed busy for waitMs.
    bool TryLockFor(std::int64_t waitMs);
    void Unlock();

private:
    std::mutex m_mutex;
    std::condition_variable m_released;
    plat::ClockWaiters m_waiters;  // the threads waiting for the lock
    bool m_held = false;
};

}  // namespace tsc
