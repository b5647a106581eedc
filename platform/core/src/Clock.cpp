#include "plat/Clock.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstring>

#include <poll.h>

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

ClockWait::ClockWait(Clock& clock, std::int64_t deadlineMs, Kind kind, const pollfd* fds, std::size_t fdCount,
                     ClockWaiters* waiters, const char* what)
    : m_clock(clock),
      m_deadline(deadlineMs),
      m_kind(kind),
      m_fds(fds),
      m_fdCount(fdCount),
      m_thread(std::this_thread::get_id()),
      m_waiters(waiters),
      m_what(what)
{
    if (m_waiters)
        m_waiters->m_waits.push_back(this);
    m_clock.waitBegan(*this);
}

ClockWait::~ClockWait()
{
    m_clock.waitEnded(*this);
    if (m_waiters)
        m_waiters->m_waits.erase(std::find(m_waiters->m_waits.begin(), m_waiters->m_waits.end(), this));
}

void ClockWait::wake()
{
    m_clock.waitWoken(*this);
}

bool ClockWait::blocked() const
{
    if (m_woken)
        return false;
    if (m_fdCount == 0)
        return true;
    // The waiter's own poll fills its array's revents meanwhile: only the
    // descriptors and events are read.
    std::vector<pollfd> fds;
    fds.reserve(m_fdCount);
    for (std::size_t i = 0; i < m_fdCount; ++i)
        fds.push_back(pollfd{m_fds[i].fd, m_fds[i].events, 0});
    return ::poll(fds.data(), fds.size(), 0) == 0;
}

void ClockWaiters::wake()
{
    for (ClockWait* w : m_waits)
        w->wake();
}

bool ClockWaiters::awaits(std::int64_t deadlineMs) const
{
    return std::any_of(m_waits.begin(), m_waits.end(), [&](const ClockWait* w) { return w->deadline() == deadlineMs; });
}

ClockThread::ClockThread(Clock& clock) : m_clock(clock)
{
    m_clock.threadAdded(*this);
}

ClockThread::~ClockThread()
{
    m_clock.threadRemoved(*this);
}

void ClockThread::running()
{
    m_clock.threadRunning(*this);
}

ConditionWaker::ConditionWaker(Clock& clock, std::mutex& mutex, std::condition_variable& cv)
    : m_clock(clock), m_mutex(mutex), m_cv(cv)
{
    m_clock.addListener(this);
}

ConditionWaker::~ConditionWaker()
{
    m_clock.removeListener(this);
}

void ConditionWaker::clockAdvanced()
{
    // Under the lock, so that the waiter is either yet to look at the clock
    // or already blocked on cv.
    { std::lock_guard g(m_mutex); }
    m_cv.notify_all();
}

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
                            std::int64_t deadlineMs, ClockWait::Kind, ClockWaiters*, const char*)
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
                            std::int64_t deadlineMs, ClockWait::Kind kind, ClockWaiters* waiters,
                            const char* what)
{
    // Time moves only in advance(), which wakes every listener; a deadline
    // already passed returns at once.
    if (deadlineMs >= 0 && nowMs() >= deadlineMs)
        return;
    // The caller looked at its own condition under its lock: nothing else
    // is left to do until a notification or the clock.
    ClockWait wait(*this, deadlineMs, kind, nullptr, 0, waiters, what);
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
    {
        // Every waiter with a deadline looks at the clock again (its
        // listener wakes it) before the clock counts it as waiting anew; a
        // wait without one (for a device alone) is none of the clock's.
        std::lock_guard g(m_waitMutex);
        for (ClockWait* w : m_waits)
            if (w->deadline() >= 0)
                w->m_woken = true;
        m_now.fetch_add(std::max<std::int64_t>(ms, 0), std::memory_order_acq_rel);
    }
    // Listeners take their own lock inside clockAdvanced(); none of them adds
    // or removes itself while holding it, so the order is always this one.
    std::lock_guard g(m_listenerMutex);
    for (ClockListener* l : m_listeners)
        l->clockAdvanced();
}

void ManualClock::waitBegan(ClockWait& w)
{
    {
        std::lock_guard g(m_waitMutex);
        m_waits.push_back(&w);
    }
    m_waitsChanged.notify_all();
}

void ManualClock::waitWoken(ClockWait& w)
{
    std::lock_guard g(m_waitMutex);
    w.m_woken = true;
}

void ManualClock::waitEnded(ClockWait& w)
{
    {
        std::lock_guard g(m_waitMutex);
        m_waits.erase(std::remove(m_waits.begin(), m_waits.end(), &w), m_waits.end());
    }
    // A wait that held the clock back has gone.
    m_waitsChanged.notify_all();
}

bool ManualClock::blockedLocked(const ClockWait& w) const
{
    const std::int64_t d = w.deadline();
    // A wait whose deadline has come, or whose descriptor is ready, is on
    // its way out.
    return (d < 0 || d > nowMs()) && w.blocked();
}

std::int64_t ManualClock::nextWaitDeadlineLocked(std::size_t count, Moves moves, const char* what) const
{
    // A thread of the program at work (relaying an answer, holding bytes it
    // has read) may be about to end a wait: none is passed meanwhile.
    if (!idleLocked())
        return -1;
    const std::int64_t now = nowMs();
    std::size_t blocked = 0;
    std::int64_t next = -1;   // the nearest deadline the move may end
    std::int64_t bound = -1;  // the nearest it must not pass
    for (const ClockWait* w : m_waits) {
        if (what && (!w->what() || std::strcmp(w->what(), what) != 0))
            continue;
        const std::int64_t d = w->deadline();
        const bool isBlocked = blockedLocked(*w);
        blocked += isBlocked ? 1 : 0;
        if (d <= now)
            continue;
        const ClockWait::Kind kind = w->kind();
        if (moves == kNoThreadTimers && kind == ClockWait::kThreadTimer)
            continue;
        // A wait whose thread is busy with what woke it (an answer, a move
        // of the clock) is not passed: the thread has yet to see its
        // deadline. Nor, moving timers only, is a time-out.
        if (isBlocked && (moves == kEveryWait || kind != ClockWait::kTimeOut)) {
            if (next < 0 || d < next)
                next = d;
        } else if (bound < 0 || d < bound) {
            bound = d;
        }
    }
    if (blocked < count || next < 0 || (bound >= 0 && next >= bound))
        return -1;
    return next;
}

bool ManualClock::idleLocked() const
{
    for (const ClockThread* t : m_threads) {
        if (t->id() == std::thread::id())
            return false;  // not running yet
        const bool waiting = std::any_of(m_waits.begin(), m_waits.end(),
                                         [&](const ClockWait* w) { return w->thread() == t->id() && blockedLocked(*w); });
        if (!waiting)
            return false;
    }
    return true;
}

void ManualClock::threadAdded(ClockThread& t)
{
    std::lock_guard g(m_waitMutex);
    m_threads.push_back(&t);
}

void ManualClock::threadRunning(ClockThread& t)
{
    std::lock_guard g(m_waitMutex);
    t.m_id = std::this_thread::get_id();
}

void ManualClock::threadRemoved(ClockThread& t)
{
    {
        std::lock_guard g(m_waitMutex);
        m_threads.erase(std::remove(m_threads.begin(), m_threads.end(), &t), m_threads.end());
    }
    m_waitsChanged.notify_all();
}

void ManualClock::advanceTo(std::int64_t deadlineMs)
{
    const std::int64_t now = nowMs();
    if (deadlineMs > now)
        advance(deadlineMs - now);
}

std::int64_t ManualClock::quietDeadlineLocked(std::size_t count, Moves moves, const std::function<bool()>& quiet,
                                              const char* what) const
{
    const std::int64_t before = nextWaitDeadlineLocked(count, moves, what);
    if (before < 0 || !quiet)
        return before;
    if (!quiet())
        return -1;
    // An answer sent before quiet() held shows now as a ready descriptor.
    return nextWaitDeadlineLocked(count, moves, what) == before ? before : -1;
}

template <class Deadline>
bool ManualClock::waitForDeadlineLocked(std::unique_lock<std::mutex>& lock, std::chrono::milliseconds limit,
                                        bool polled, Deadline deadline, std::int64_t& out)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    for (;;) {
        out = deadline();
        if (out >= 0)
            return true;
        const auto now = std::chrono::steady_clock::now();
        if (now >= end)
            return false;
        std::chrono::steady_clock::duration wait = end - now;
        if (polled)
            wait = std::min<std::chrono::steady_clock::duration>(wait, std::chrono::milliseconds(1));
        m_waitsChanged.wait_for(lock, wait);
    }
}

bool ManualClock::advanceToNextWait(std::chrono::milliseconds limit, std::size_t count, Moves moves,
                                    const std::function<bool()>& quiet, const char* what)
{
    std::int64_t deadline = -1;
    {
        std::unique_lock lock(m_waitMutex);
        if (!waitForDeadlineLocked(lock, limit, static_cast<bool>(quiet),
                                   [&] { return quietDeadlineLocked(count, moves, quiet, what); }, deadline))
            return false;
    }
    advanceTo(deadline);
    return true;
}

bool ManualClock::waitForWaits(std::size_t count, std::chrono::milliseconds limit,
                               const std::function<bool(const ClockWait&)>& which)
{
    std::unique_lock lock(m_waitMutex);
    return m_waitsChanged.wait_for(lock, limit, [&] {
        return std::count_if(m_waits.begin(), m_waits.end(),
                             [&](const ClockWait* w) { return blockedLocked(*w) && (!which || which(*w)); }) >=
               static_cast<std::ptrdiff_t>(count);
    });
}

bool ManualClock::waitUntilIdle(std::chrono::milliseconds limit)
{
    std::unique_lock lock(m_waitMutex);
    return m_waitsChanged.wait_for(lock, limit, [&] { return idleLocked(); });
}

bool ManualClock::advanceWhenIdle(std::chrono::milliseconds limit)
{
    std::int64_t deadline = -1;
    {
        std::unique_lock lock(m_waitMutex);
        if (!waitForDeadlineLocked(
                lock, limit, false, [&] { return nextWaitDeadlineLocked(0, kEveryWait, nullptr); }, deadline))
            return false;
    }
    advanceTo(deadline);
    return true;
}

AdvanceOnWait::AdvanceOnWait(ManualClock& clock, ManualClock::Moves moves, std::size_t count,
                             std::function<bool()> quiet, const char* what)
    : m_clock(clock),
      m_moves(moves),
      m_count(count),
      m_quiet(std::move(quiet)),
      m_what(what),
      m_thread([this] { run(); })
{
}

AdvanceOnWait::~AdvanceOnWait()
{
    {
        std::lock_guard g(m_clock.m_waitMutex);
        m_stop = true;
    }
    m_clock.m_waitsChanged.notify_all();
    m_thread.join();
}

void AdvanceOnWait::run()
{
    std::unique_lock lock(m_clock.m_waitMutex);
    for (;;) {
        std::int64_t deadline = -1;
        m_clock.waitForDeadlineLocked(
            lock, std::chrono::hours(24 * 365), static_cast<bool>(m_quiet),
            [&] { return m_stop ? 0 : m_clock.quietDeadlineLocked(m_count, m_moves, m_quiet, m_what); }, deadline);
        if (m_stop)
            return;
        lock.unlock();
        m_clock.advanceTo(deadline);
        lock.lock();
    }
}

ScopedClock::ScopedClock(Clock& c) : m_previous(g_clock.exchange(&c, std::memory_order_acq_rel)) {}

ScopedClock::~ScopedClock()
{
    g_clock.store(m_previous, std::memory_order_release);
}

}  // namespace plat
