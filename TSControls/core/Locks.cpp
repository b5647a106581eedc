#include "Locks.h"

#include "plat/Clock.h"

namespace tsc {

bool CUpdateMutex::TryLockFor(std::int64_t waitMs)
{
    plat::Clock& clock = plat::clock();
    // A manual clock wakes its listeners when it moves; the listener is
    // added outside m_mutex, which the clock takes after its own lock.
    clock.addListener(this);
    bool obtained = false;
    {
        std::unique_lock lock(m_mutex);
        const std::int64_t deadline = clock.nowMs() + waitMs;
        while (m_held && clock.nowMs() < deadline)
            clock.waitUntil(m_released, lock, deadline);
        if (!m_held) {
            m_held = true;
            obtained = true;
        }
    }
    clock.removeListener(this);
    return obtained;
}

void CUpdateMutex::Unlock()
{
    {
        std::lock_guard lock(m_mutex);
        m_held = false;
    }
    m_released.notify_all();
}

void CUpdateMutex::clockAdvanced()
{
    std::lock_guard lock(m_mutex);
    m_released.notify_all();
}

}  // namespace tsc
