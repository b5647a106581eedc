#include "plat/Clock.h"

#include <algorithm>
#include <atomic>
#include <climits>

namespace plat {
namespace {

SystemClock& systemClock()
{
    static SystemClock c;
    return c;
}

std::atomic<Clock*> g_clock{nullptr};

const std::chrono::steady_clock::time_point g_epoch = std::chrono::steady_clock::now();

}  // namespace

Clock& clock()
{
    Clock* c = g_clock.load(std::memory_order_acquire);
    return c ? *c : systemClock();
}

int Clock::pollTimeoutMs(std::int64_t deadlineMs) const
{
    if (deadlineMs < 0)
        return -1;
    return static_cast<int>(std::clamp<std::int64_t>(deadlineMs - nowMs(), 0, INT_MAX));
}

std::int64_t SystemClock::nowMs() const
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - g_epoch)
        .count();
}

std::chrono::system_clock::time_point SystemClock::wallNow() const
{
    return std::chrono::system_clock::now();
}

void SystemClock::waitUntil(std::condition_variable& cv, std::unique_lock<std::mutex>& lock,
                            std::int64_t deadlineMs)
{
    if (deadlineMs < 0) {
        cv.wait(lock);
        return;
    }
    cv.wait_until(lock, g_epoch + std::chrono::milliseconds(deadlineMs));
}

ManualClock::ManualClock(std::chrono::system_clock::time_point wallStart) : m_wallStart(wallStart) {}

std::int64_t ManualClock::nowMs() const
{
    return m_now.load(std::memory_order_acquire);
}

std::chrono::system_clock::time_point ManualClock::wallNow() const
{
    return m_wallStart + std::chrono::milliseconds(nowMs());
}

void ManualClock::waitUntil(std::condition_variable& cv, std::unique_lock<std::mutex>& lock,
                            std::int64_t deadlineMs)
{
    // Time moves only in advance(), which wakes every listener; a deadline
    // already passed returns at once.
    if (deadlineMs >= 0 && nowMs() >= deadlineMs)
        return;
    cv.wait(lock);
}

int ManualClock::pollTimeoutMs(std::int64_t deadlineMs) const
{
    if (deadlineMs >= 0 && nowMs() >= deadlineMs)
        return 0;
    return -1;
}

void ManualClock::addListener(ClockListener* l)
{
    {
        std::lock_guard g(m_listenerMutex);
        m_listeners.push_back(l);
    }
    m_listenersChanged.notify_all();
}

bool ManualClock::waitForListeners(std::size_t count, std::chrono::milliseconds limit)
{
    std::unique_lock lock(m_listenerMutex);
    return m_listenersChanged.wait_for(lock, limit, [&] { return m_listeners.size() >= count; });
}

void ManualClock::removeListener(ClockListener* l)
{
    std::lock_guard g(m_listenerMutex);
    m_listeners.erase(std::remove(m_listeners.begin(), m_listeners.end(), l), m_listeners.end());
}

void ManualClock::advance(std::int64_t ms)
{
    m_now.fetch_add(std::max<std::int64_t>(ms, 0), std::memory_order_acq_rel);
    // Listeners take their own lock inside clockAdvanced(); none of them adds
    // or removes itself while holding it, so the order is always this one.
    std::lock_guard g(m_listenerMutex);
    for (ClockListener* l : m_listeners)
        l->clockAdvanced();
}

ScopedClock::ScopedClock(Clock& c) : m_previous(g_clock.exchange(&c, std::memory_order_acq_rel)) {}

ScopedClock::~ScopedClock()
{
    g_clock.store(m_previous, std::memory_order_release);
}

}  // namespace plat
