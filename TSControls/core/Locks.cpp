#include "Locks.h"

#include "plat/Clock.h"

namespace tsc {
namespace {

// Wakes one waiter for the update lock when a manual clock moves. Each waiter
// listens with its own, so that one giving up takes no other's wake-up away.
class UpdateWaitWaker final : public plat::ClockListener {
public:
    UpdateWaitWaker(std::mutex& mutex, std::condition_variable& released) : m_mutex(mutex), m_released(released) {}
    void clockAdvanced() override
    {
        std::lock_guard lock(m_mutex);
        m_released.notify_all();
    }

private:
    std::mutex& m_mutex;
    std::condition_variable& m_released;
};

}  // namespace

bool CUpdateMutex::TryLockFor(std::int64_t waitMs)
{
    plat::Clock& clock = plat::clock();
    const std::int64_t deadline = clock.nowMs() + waitMs;
    // A manual clock wakes its listeners when it moves; the listener is
    // added outside m_mutex, which the clock takes after its own lock, and
    // after the deadline is read, so that a waiter on the clock has its
    // deadline.
    UpdateWaitWaker waker(m_mutex, m_released);
    clock.addListener(&waker);
    bool obtained = false;
    {
        std::unique_lock lock(m_mutex);
        while (m_held && clock.nowMs() < deadline)
            clock.waitUntil(m_released, lock, deadline, plat::ClockWait::kTimeOut, &m_waiters);
        if (!m_held) {
            m_held = true;
            obtained = true;
        }
    }
    clock.removeListener(&waker);
    return obtained;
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
