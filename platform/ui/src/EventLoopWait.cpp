#include "plat/ui/EventLoopWait.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QThread>

#include <algorithm>
#include <optional>
#include <vector>

namespace plat::ui {
namespace {

// The deadlines of one thread's event loop and the waits made from them
// while its dispatcher blocks. It lives only while the thread has deadlines:
// a library that holds clock timers (libTSControls) leaves nothing behind
// once its timers are gone, and can be unloaded.
class LoopWaits {
public:
    LoopWaits() { connectDispatcher(); }
    ~LoopWaits()
    {
        endWaits();
        QObject::disconnect(m_toBlock);
        QObject::disconnect(m_awake);
    }
    LoopWaits(const LoopWaits&) = delete;
    LoopWaits& operator=(const LoopWaits&) = delete;

    void add(EventLoopDeadline* d) { m_deadlines.push_back(d); }
    // True once no deadline is left.
    bool remove(EventLoopDeadline* d)
    {
        m_deadlines.erase(std::remove(m_deadlines.begin(), m_deadlines.end(), d), m_deadlines.end());
        return m_deadlines.empty();
    }

private:
    void connectDispatcher()
    {
        if (!QCoreApplication::instance())
            return;
        QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance(QThread::currentThread());
        if (!dispatcher)
            return;
        m_toBlock = QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, [this] { beginWaits(); });
        m_awake = QObject::connect(dispatcher, &QAbstractEventDispatcher::awake, [this] { endWaits(); });
    }

    // One wait for each kind, on the clock of the first deadline of that kind
    // (a thread's loop runs on one clock): the nearest deadline, or none.
    void beginWaits()
    {
        endWaits();
        for (const ClockWait::Kind kind : {ClockWait::kTimeOut, ClockWait::kTimer}) {
            const EventLoopDeadline* nearest = nullptr;
            for (const EventLoopDeadline* d : m_deadlines) {
                if (d->kind() != kind)
                    continue;
                if (!nearest || (d->deadline() >= 0 && (nearest->deadline() < 0 || d->deadline() < nearest->deadline())))
                    nearest = d;
            }
            if (nearest)
                m_waits[kind].emplace(nearest->clock(), nearest->deadline(), kind);
        }
    }
    // In the reverse order of their making.
    void endWaits()
    {
        m_waits[ClockWait::kTimer].reset();
        m_waits[ClockWait::kTimeOut].reset();
    }

    std::vector<EventLoopDeadline*> m_deadlines;
    std::optional<ClockWait> m_waits[2];
    QMetaObject::Connection m_toBlock;
    QMetaObject::Connection m_awake;
};

// A plain pointer: nothing for the thread's end to destroy.
thread_local LoopWaits* t_loopWaits = nullptr;

}  // namespace

EventLoopDeadline::EventLoopDeadline(Clock& clock, std::int64_t deadlineMs, ClockWait::Kind kind)
    : m_clock(clock), m_deadline(deadlineMs), m_kind(kind), m_watched(clock.watchesWaits())
{
    if (!m_watched)
        return;
    if (!t_loopWaits)
        t_loopWaits = new LoopWaits;
    t_loopWaits->add(this);
}

EventLoopDeadline::~EventLoopDeadline()
{
    if (!m_watched || !t_loopWaits)
        return;
    if (t_loopWaits->remove(this)) {
        delete t_loopWaits;
        t_loopWaits = nullptr;
    }
}

void EventLoopDeadline::Set(std::int64_t deadlineMs)
{
    m_deadline = deadlineMs;
}

}  // namespace plat::ui
