#include "Locks.h"

#include "plat/Clock.h"

namespace tsc {

bool CUpdateMutex::TryLockFor(std::int64_t waitMs)
{
    plat::Clock& clock = plat::clock();
    const std::int64_t deadline = clock.nowMs() + waitMs;
    // Each waiter has a waker of its own, made after the deadline is read
    // and outside m_mutex: it is gone only once the lock below is let go
    // (plat::ConditionWaker).
    const plat::ConditionWaker waker(clock, m_mutex, m_released);
    std::unique_lock lock(m_mutex);
    while (m_held && clock.nowMs() < deadline)
        clock.waitUntil(m_released, lock, deadline, plat::ClockWait::kTimeOut, &m_waiters);
    if (m_held)
        return false;
    m_held = true;
    return true;
}

void CUpdateMutex::Unlock()
{
    {
        std::lock_guard lock(m_mutex);
        m_held = false;
        m_waiters.wake();
    }
    m_released.notify_all();
}

}  // namespace tsc
