#include "Waiting.h"

#include "plat/Clock.h"
#include "plat/ui/EventLoopWait.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <limits>
#include <mutex>

namespace {

// Wakes a thread blocked in its event dispatcher when the clock moves, so a
// manual clock advanced by another thread ends the wait too.
class DispatcherWaker final : public plat::ClockListener {
public:
    explicit DispatcherWaker(QAbstractEventDispatcher* d) : m_dispatcher(d) {}
    void clockAdvanced() override { m_dispatcher->wakeUp(); }

private:
    QAbstractEventDispatcher* m_dispatcher;
};

void blockUntil(plat::Clock& clock, std::int64_t deadline, const char* what)
{
    std::mutex mutex;
    std::condition_variable cv;
    const plat::ConditionWaker waker(clock, mutex, cv);
    std::unique_lock lock(mutex);
    // Nothing but the clock ends this wait.
    while (clock.nowMs() < deadline)
        clock.waitUntil(cv, lock, deadline, plat::ClockWait::kTimer, nullptr, what);
}

// Until done() or the deadline (< 0: none): the answer of done(). While the
// dispatcher blocks, with no event left to handle, the thread waits on the
// clock for the deadline (plat::ui::EventLoopDeadline), so a test moves the
// clock only then; kind tells whether an event may end the wait first.
bool pumpUntil(plat::Clock& clock, std::int64_t deadline, QAbstractEventDispatcher* dispatcher,
               const std::function<bool()>& done, plat::ClockWait::Kind kind, const char* what)
{
    DispatcherWaker waker(dispatcher);
    clock.addListener(&waker);
    const plat::ui::EventLoopDeadline waiting(clock, deadline, kind, what);
    // Wakes the dispatcher at the deadline when the clock is the system's.
    QTimer wake;
    wake.setSingleShot(true);
    wake.setTimerType(Qt::PreciseTimer);
    bool finished = done();
    for (std::int64_t now = clock.nowMs(); !finished && (deadline < 0 || now < deadline); now = clock.nowMs()) {
        if (deadline >= 0 && !wake.isActive())
            wake.start(static_cast<int>(std::min<std::int64_t>(deadline - now, std::numeric_limits<int>::max())));
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        finished = done();
    }
    clock.removeListener(&waker);
    return finished;
}

QAbstractEventDispatcher* currentDispatcher()
{
    return QCoreApplication::instance() ? QAbstractEventDispatcher::instance(QThread::currentThread()) : nullptr;
}

void waitFor(std::int64_t ms, bool noPump)
{
    if (ms <= 0)
        return;
    plat::Clock& clock = plat::clock();
    const std::int64_t deadline = clock.nowMs() + ms;
    QAbstractEventDispatcher* dispatcher = currentDispatcher();
    if (noPump || !dispatcher)
        blockUntil(clock, deadline, nullptr);
    else
        pumpUntil(clock, deadline, dispatcher, [] { return false; }, plat::ClockWait::kTimer, nullptr);
}

}  // namespace

void WaitSeconds(int seconds, bool noPump)
{
    waitFor(std::int64_t{seconds} * 1000, noPump);
}

void WaitMilliseconds(int milliseconds, bool noPump)
{
    waitFor(milliseconds, noPump);
}

void WaitUntil(const std::function<bool()>& done)
{
    while (!done())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

bool WaitUntil(const std::function<bool()>& done, std::int64_t deadlineMs)
{
    return WaitUntil(done, deadlineMs, plat::ClockWait::kTimeOut, nullptr);
}

bool WaitUntil(const std::function<bool()>& done, std::int64_t deadlineMs, plat::ClockWait::Kind kind,
               const char* what)
{
    QAbstractEventDispatcher* dispatcher = currentDispatcher();
    if (!dispatcher) {
        if (deadlineMs >= 0)
            blockUntil(plat::clock(), deadlineMs, what);
        return done();
    }
    return pumpUntil(plat::clock(), deadlineMs, dispatcher, done, kind, what);
}
