#include "plat/MessageQueue.h"

#include <atomic>
#include <unordered_map>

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
        QueueRegistry& r = registry();
        std::lock_guard g(r.mutex);
        r.queues.erase(m_id);
    }
    m_clock.removeListener(this);
    close();
}

bool MessageQueue::post(Message&& m)
{
    {
        std::lock_guard g(m_mutex);
        if (m_closed)
            return false;  // m frees its record when the caller's copy dies
        m_messages.push_back(std::move(m));
    }
    m_cv.notify_all();
    return true;
}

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
    const std::int64_t limit = timeoutMs < 0 ? -1 : start + timeoutMs;
    for (;;) {
        const std::int64_t now = m_clock.nowMs();
        if (takeLocked(out, now))
            return true;
        if (m_closed)
            return false;
        if (limit >= 0 && now >= limit)
            return false;
        std::int64_t deadline = nextDueLocked();
        if (limit >= 0 && (deadline < 0 || limit < deadline))
            deadline = limit;
        m_clock.waitUntil(m_cv, lock, deadline);
    }
}

void MessageQueue::setTimer(std::uintptr_t id, std::uint32_t periodMs)
{
    {
        std::lock_guard g(m_mutex);
        const std::uint32_t period = periodMs ? periodMs : 1;
        m_timers[id] = Timer{period, m_clock.nowMs() + period};
    }
    m_cv.notify_all();
}

bool MessageQueue::killTimer(std::uintptr_t id)
{
    std::lock_guard g(m_mutex);
    return m_timers.erase(id) > 0;
}

void MessageQueue::close()
{
    std::deque<Message> dropped;
    {
        std::lock_guard g(m_mutex);
        m_closed = true;
        dropped.swap(m_messages);
        m_timers.clear();
    }
    m_cv.notify_all();
    // dropped frees the records here, outside the lock
}

std::size_t MessageQueue::size() const
{
    std::lock_guard g(m_mutex);
    return m_messages.size();
}

void MessageQueue::clockAdvanced()
{
    { std::lock_guard g(m_mutex); }
    m_cv.notify_all();
}

bool postThreadMessage(ThreadId thread, std::uint32_t message, WPARAM wParam, LPARAM lParam,
                       PayloadDeleter deleter)
{
    Message m(0, message, wParam, lParam, deleter);
    if (thread == 0)
        return false;
    QueueRegistry& r = registry();
    std::lock_guard g(r.mutex);
    auto it = r.queues.find(thread);
    if (it == r.queues.end())
        return false;
    return it->second->post(std::move(m));
}

}  // namespace plat
