/*
 * Holds a thread's messages, timers and watched descriptors, and lets get() wait for whichever
 * comes first. Posted messages go before due timers, and descriptors are polled when neither is
 * there. get() blocks on the condition variable while nothing is watched and in poll() otherwise,
 * so there is a wake-up for each, the second through an eventfd. A registry shared by the process
 * finds live queues by id; its lock is taken before a queue's own, never after.
 */
#include "plat/MessageQueue.h"

#include <algorithm>
#include <atomic>
#include <unordered_map>

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace plat {
namespace {

// Thread ids name live queues; ids are never reused, so a stale id fails
// instead of reaching another thread.
struct QueueRegistry {
    std::mutex mutex;
    std::unordered_map<ThreadId, MessageQueue*> queues;
    ThreadId next = 1;
};

QueueRegistry& registry()
{
    static QueueRegistry r;
    return r;
}

ThreadId registerQueue(MessageQueue* q)
{
    QueueRegistry& r = registry();
    std::lock_guard g(r.mutex);
    ThreadId id = r.next++;
    r.queues.emplace(id, q);
    return id;
}

}  // namespace

MessageQueue::MessageQueue() : m_clock(clock()), m_id(registerQueue(this))
{
    m_clock.addListener(this);
}

MessageQueue::~MessageQueue()
{
    {
        // Goes first: postThreadMessage() posts under the registry's lock, so past this block no
        // such post is under way or can find the queue.
        QueueRegistry& r = registry();
        std::lock_guard g(r.mutex);
        r.queues.erase(m_id);
    }
    m_clock.removeListener(this);
    close();
    if (m_wakeFd >= 0)
        ::close(m_wakeFd);
}

bool MessageQueue::post(Message&& m)
{
    {
        std::lock_guard g(m_mutex);
        if (m_closed)
            return false;  // m frees its record when the caller's copy dies
        m_messages.push_back(std::move(m));
        wakeLocked();
    }
    m_cv.notify_all();
    return true;
}

// Call with m_mutex held. Timers get their turn only once no posted message is left.
bool MessageQueue::takeLocked(Message& out, std::int64_t now)
{
    if (!m_messages.empty()) {
        out = std::move(m_messages.front());
        m_messages.pop_front();
        return true;
    }
    // The earliest due timer, lowest id first among equals.
    Timer* best = nullptr;
    std::uintptr_t bestId = 0;
    for (auto& [id, t] : m_timers) {
        if (t.due <= now && (!best || t.due < best->due)) {
            best = &t;
            bestId = id;
        }
    }
    if (!best)
        return false;
    // Keeps the timer's rhythm, but drops missed ticks. With period 100 and due 1000, a take at
    // 1030 makes the next 1100; a take at 1250 finds 1100 already past and makes it 1350.
    best->due += best->period;
    if (best->due <= now)
        best->due = now + best->period;
    out = Message(0, WM_TIMER, bestId, 0);
    return true;
}

std::int64_t MessageQueue::nextDueLocked() const
{
    std::int64_t next = -1;
    for (const auto& [id, t] : m_timers)
        if (next < 0 || t.due < next)
            next = t.due;
    return next;
}

bool MessageQueue::get(Message& out, std::int64_t timeoutMs)
{
    std::unique_lock lock(m_mutex);
    const std::int64_t start = m_clock.nowMs();
    // Fixed once as a point in time, so that wake-ups along the way do not lengthen the wait.
    const std::int64_t limit = timeoutMs < 0 ? -1 : start + timeoutMs;
    for (;;) {
        if (m_wakeFd >= 0) {
            // Cleared before looking, so that anything arriving after the
            // look makes the next poll return at once.
            std::uint64_t count;
            [[maybe_unused]] const ssize_t n = ::read(m_wakeFd, &count, sizeof count);
        }
        const std::int64_t now = m_clock.nowMs();
        if (takeLocked(out, now))
            return true;
        if (m_closed)
            return false;
        std::int64_t deadline = nextDueLocked();
        // A timer's due time is the thread's own; the limit gives up on a message.
        ClockWait::Kind kind = deadline >= 0 ? ClockWait::kThreadTimer : ClockWait::kTimeOut;
        // The nearer of the two ends the wait. With the limit at 500, a timer due at 300 gives 300
        // as a thread timer; one due at 800 gives 500 as a time-out.
        if (limit >= 0 && (deadline < 0 || limit < deadline)) {
            deadline = limit;
            kind = ClockWait::kTimeOut;
        }
        if (!m_watches.empty()) {
            if (pollWatches(out, lock, deadline, kind))
                return true;
        } else if (limit < 0 || now < limit) {
            // Gives the lock up while blocked. Any return, even one without cause, just leads to
            // another look.
            m_clock.waitUntil(m_cv, lock, deadline, kind, &m_waiters);
            continue;
        }
        if (limit >= 0 && m_clock.nowMs() >= limit)
            return false;
    }
}

// Enters and leaves with the lock held, but frees it during the poll. False means that get() must
// look again, not that time has run out.
bool MessageQueue::pollWatches(Message& out, std::unique_lock<std::mutex>& lock, std::int64_t deadline,
                               ClockWait::Kind kind)
{
    std::vector<pollfd> fds;
    fds.reserve(m_watches.size() + 1);
    fds.push_back(pollfd{m_wakeFd, POLLIN, 0});
    for (const FdWatch& w : m_watches)
        fds.push_back(pollfd{w.fd, w.events, 0});
    const int timeout = m_clock.pollTimeoutMs(deadline);

    int ready;
    {
        // Made and destroyed under the lock, because it enters itself in m_waiters, which
        // wakeLocked() walks under the same lock.
        ClockWait wait(m_clock, deadline, kind, fds.data(), fds.size(), &m_waiters);
        lock.unlock();
        ready = ::poll(fds.data(), fds.size(), timeout);
        lock.lock();
    }

    // A wake-up means a message, a timer or a watch changed: look at those first.
    if (ready <= 0 || fds[0].revents)
        return false;
    const std::size_t n = fds.size() - 1;
    for (std::size_t k = 0; k < n; ++k) {
        // Starts after the descriptor served last, so that a busy one cannot starve the rest: with
        // three watches and m_nextWatch 2 the order is 2, 0, 1.
        const std::size_t i = (m_nextWatch + k) % n;
        const pollfd& p = fds[i + 1];
        // The watch may have changed while the lock was free.
        auto it = std::find_if(m_watches.begin(), m_watches.end(), [&](const FdWatch& w) { return w.fd == p.fd; });
        if (it == m_watches.end())
            continue;
        const short revents = p.revents & (it->events | POLLERR | POLLHUP | POLLNVAL);
        if (!revents)
            continue;
        m_nextWatch = i + 1;
        out = Message(0, it->message, static_cast<WPARAM>(p.fd), revents);
        return true;
    }
    return false;
}

void MessageQueue::wakeLocked()
{
    // Marks the waits as woken at once, so that a manual clock does not take the thread for
    // blocked before it has run again.
    m_waiters.wake();
    if (m_wakeFd >= 0) {
        const std::uint64_t one = 1;
        [[maybe_unused]] const ssize_t n = ::write(m_wakeFd, &one, sizeof one);
    }
}

bool MessageQueue::watchFd(int fd, short events, std::uint32_t message)
{
    {
        std::lock_guard g(m_mutex);
        // Made with the first watch and kept until the queue is destroyed; until then the
        // condition variable alone wakes get().
        if (m_wakeFd < 0) {
            m_wakeFd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
            if (m_wakeFd < 0)
                return false;
        }
        auto it = std::find_if(m_watches.begin(), m_watches.end(), [&](const FdWatch& w) { return w.fd == fd; });
        // A descriptor has one watch at most; watching it again replaces the events and the
        // message.
        if (it != m_watches.end()) {
            it->events = events;
            it->message = message;
        } else {
            m_watches.push_back(FdWatch{fd, events, message});
        }
        wakeLocked();
    }
    m_cv.notify_all();  // a get() waiting on the condition must start polling
    return true;
}

bool MessageQueue::unwatchFd(int fd)
{
    std::lock_guard g(m_mutex);
    auto it = std::find_if(m_watches.begin(), m_watches.end(), [&](const FdWatch& w) { return w.fd == fd; });
    if (it == m_watches.end())
        return false;
    m_watches.erase(it);
    // A poll under way still has the old descriptor in its copy, so it is ended and the list built
    // anew.
    wakeLocked();
    return true;
}

void MessageQueue::setTimer(std::uintptr_t id, std::uint32_t periodMs)
{
    {
        std::lock_guard g(m_mutex);
        // A period of 0 would leave the timer due for ever in takeLocked(). Setting an id already
        // in use restarts its timer.
        const std::uint32_t period = periodMs ? periodMs : 1;
        m_timers[id] = Timer{period, m_clock.nowMs() + period};
        wakeLocked();
    }
    m_cv.notify_all();
}

bool MessageQueue::killTimer(std::uintptr_t id)
{
    {
        std::lock_guard g(m_mutex);
        auto it = m_timers.find(id);
        if (it == m_timers.end())
            return false;
        // With timers due at 300 and 800 a wait ends at 300, so killing the later one need not
        // disturb it.
        const bool awaited = m_waiters.awaits(it->second.due);
        m_timers.erase(it);
        if (!awaited)
            return true;
        // A wait was for this timer: it must look for its next deadline.
        wakeLocked();
    }
    m_cv.notify_all();
    return true;
}

void MessageQueue::close()
{
    std::deque<Message> dropped;
    {
        std::lock_guard g(m_mutex);
        m_closed = true;
        dropped.swap(m_messages);
        m_timers.clear();
        m_watches.clear();
        // A blocked get() wakes, finds nothing to take and returns false.
        wakeLocked();
    }
    m_cv.notify_all();
    // dropped frees the records here, outside the lock
}

bool MessageQueue::isClosed() const
{
    std::lock_guard g(m_mutex);
    return m_closed;
}

std::size_t MessageQueue::size() const
{
    std::lock_guard g(m_mutex);
    return m_messages.size();
}

void MessageQueue::clockAdvanced()
{
    {
        // A get() that read the old time under this lock is blocked, or about to poll the eventfd,
        // by the time the wake-up is sent, so it cannot miss it.
        std::lock_guard g(m_mutex);
        wakeLocked();
    }
    m_cv.notify_all();
}

bool postThreadMessage(ThreadId thread, std::uint32_t message, WPARAM wParam, LPARAM lParam,
                       PayloadDeleter deleter)
{
    // Built before the checks, so that the record has an owner on every path and a failed post
    // frees it.
    Message m(0, message, wParam, lParam, deleter);
    if (thread == 0)
        return false;
    QueueRegistry& r = registry();
    // Held until post() returns, which keeps the queue's destructor from getting past its own
    // unregistering meanwhile.
    std::lock_guard g(r.mutex);
    auto it = r.queues.find(thread);
    if (it == r.queues.end())
        return false;
    return it->second->post(std::move(m));
}

}  // namespace plat
