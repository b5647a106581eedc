#pragma once
// The one clock behind every timer and wait of the program. Production code
// runs on the system clock; tests install a ManualClock that only moves when
// told to, so that retry and time-out sequences are exact and never sleep.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include <poll.h>

namespace plat {

class Clock;
class ClockThread;
class ClockWaiters;

// Something that blocks on the clock and must wake when a manual clock moves.
class ClockListener {
public:
    virtual void clockAdvanced() = 0;

protected:
    ~ClockListener() = default;
};

// The span in which a thread is blocked on the clock: made just before it
// blocks until deadlineMs (< 0: until woken), ended when it dies. Once
// something other than the clock wakes the thread (wake()), or the clock
// moves (a wait with a deadline; one without is for something else alone),
// it is busy again, not blocked, until it waits anew. A thread that blocks
// in poll() names the descriptors it polls: while one of them is ready
// the thread is on its way out, not blocked. A ManualClock counts these
// waits, so that a test moves the clock once the code under test waits on it
// and has nothing else to do, rather than while it is still busy
// (ManualClock::advanceToNextWait, AdvanceOnWait); the system clock ignores
// them. A wait made in a ClockWaiters is in it while it lives, for whoever
// ends what it waits for to wake it. A wait may name what it waits for
// (`what`, a string that outlives it), so that a test moves the clock past
// the waits of that name alone (advanceToNextWait).
class ClockWait {
public:
    enum Kind {
        kTimeOut,      // gives up on something else at its deadline: an answer, a message, a device, a lock
        kTimer,        // the thread's own due time: a sleep, a timer of an event loop
        kThreadTimer,  // the due time of a message thread's timer (MessageQueue)
    };
    ClockWait(Clock& clock, std::int64_t deadlineMs, Kind kind = kTimeOut, const pollfd* fds = nullptr,
              std::size_t fdCount = 0, ClockWaiters* waiters = nullptr, const char* what = nullptr);
    ~ClockWait();
    ClockWait(const ClockWait&) = delete;
    ClockWait& operator=(const ClockWait&) = delete;

    // Something other than the clock woke the thread: it is busy again.
    void wake();

    std::int64_t deadline() const { return m_deadline; }
    Kind kind() const { return m_kind; }
    std::thread::id thread() const { return m_thread; }
    const char* what() const { return m_what; }
    // Whether the thread is blocked still: not woken, none of its
    // descriptors ready. Under the clock's lock.
    bool blocked() const;

private:
    Clock& m_clock;
    const std::int64_t m_deadline;
    const Kind m_kind;
    const pollfd* const m_fds;
    const std::size_t m_fdCount;
    const std::thread::id m_thread;
    ClockWaiters* const m_waiters;
    const char* const m_what;
    bool m_woken = false;  // under the clock's lock

    friend class ManualClock;
};

// The waits of every thread blocked on one condition (a queue's messages and
// timers, a lock's release), so that what changes the condition wakes each
// of them: a thread notified but not yet running is busy, not blocked.
// Guarded by the lock of that condition, under which its waits begin and end.
class ClockWaiters {
public:
    ClockWaiters() = default;
    ClockWaiters(const ClockWaiters&) = delete;
    ClockWaiters& operator=(const ClockWaiters&) = delete;

    void wake();
    // Whether one of the waits is for deadlineMs.
    bool awaits(std::int64_t deadlineMs) const;

private:
    friend class ClockWait;
    std::vector<ClockWait*> m_waits;
};

class Clock {
public:
    virtual ~Clock() = default;

    // Monotonic milliseconds; only differences mean anything.
    virtual std::int64_t nowMs() const = 0;
    // Wall-clock time, for time stamps.
    virtual std::chrono::system_clock::time_point wallNow() const = 0;
    // The 32-bit millisecond tick count that Windows programs read.
    std::uint32_t tickCount() const { return static_cast<std::uint32_t>(nowMs()); }

    // Blocks on cv (lock held by the caller) until it is notified or the clock
    // reaches deadlineMs; deadlineMs < 0 waits for a notification only.
    // Callers re-check their own condition afterwards. On a clock that
    // watches its waits the block is a ClockWait of `kind`, made here, in
    // `waiters` where whoever notifies cv wakes them, named `what`.
    virtual void waitUntil(std::condition_variable& cv, std::unique_lock<std::mutex>& lock, std::int64_t deadlineMs,
                           ClockWait::Kind kind = ClockWait::kTimeOut, ClockWaiters* waiters = nullptr,
                           const char* what = nullptr) = 0;

    // How long poll() may block, in real milliseconds, for this clock to reach
    // deadlineMs (< 0: no deadline, answers -1). A clock that does not follow
    // real time answers -1 until the deadline has passed and wakes the poll
    // through its listeners when it moves.
    virtual int pollTimeoutMs(std::int64_t deadlineMs) const;

    virtual void addListener(ClockListener*) {}
    virtual void removeListener(ClockListener*) {}

    // A thread begins and ends a wait on the clock (ClockWait). Only a
    // ManualClock keeps count: watchesWaits() tells, so that a wait that
    // costs something to describe is described only then.
    virtual bool watchesWaits() const { return false; }
    virtual void waitBegan(ClockWait&) {}
    virtual void waitWoken(ClockWait&) {}
    virtual void waitEnded(ClockWait&) {}
    // One of the program's threads (ClockThread) comes, starts running or ends.
    virtual void threadAdded(ClockThread&) {}
    virtual void threadRunning(ClockThread&) {}
    virtual void threadRemoved(ClockThread&) {}
};

// One of the program's threads on the clock (a MessageThread, or a thread
// that hands on what it reads, as a serial port's reader), from before it
// starts until it ends: a ManualClock counts the program idle only while
// every such thread waits on it with nothing ready (ManualClock::waitUntilIdle),
// and moves only then (advanceToNextWait). Its every blocking wait is a
// ClockWait, so that it is busy exactly while it holds work.
// Made by the thread that starts it; running() is called on the thread itself.
class ClockThread {
public:
    explicit ClockThread(Clock& clock);
    ~ClockThread();
    ClockThread(const ClockThread&) = delete;
    ClockThread& operator=(const ClockThread&) = delete;

    void running();
    // The thread, once running; a default id before.
    std::thread::id id() const { return m_id; }

private:
    friend class ManualClock;
    Clock& m_clock;
    std::thread::id m_id;  // set under the clock's lock
};

// While it lives, wakes every thread blocked on cv (under mutex) when the
// clock moves, so that a wait on the clock for something that may not come
// (a lock's release, a sleep) sees a manual clock's move. Each waiter makes
// its own after it has read its deadline, and holds mutex only within the
// waker's life (the clock takes a listener's lock after its own): one
// giving up takes no other's wake-up away.
class ConditionWaker final : private ClockListener {
public:
    ConditionWaker(Clock& clock, std::mutex& mutex, std::condition_variable& cv);
    ~ConditionWaker();
    ConditionWaker(const ConditionWaker&) = delete;
    ConditionWaker& operator=(const ConditionWaker&) = delete;

private:
    void clockAdvanced() override;

    Clock& m_clock;
    std::mutex& m_mutex;
    std::condition_variable& m_cv;
};

// The clock in force. Objects that wait capture it when they are made, so a
// test installs its clock before making them.
Clock& clock();

class SystemClock final : public Clock {
public:
    std::int64_t nowMs() const override;
    std::chrono::system_clock::time_point wallNow() const override;
    void waitUntil(std::condition_variable& cv, std::unique_lock<std::mutex>& lock, std::int64_t deadlineMs,
                   ClockWait::Kind kind = ClockWait::kTimeOut, ClockWaiters* waiters = nullptr,
                   const char* what = nullptr) override;
};

class ManualClock final : public Clock {
public:
    explicit ManualClock(std::chrono::system_clock::time_point wallStart =
                             std::chrono::system_clock::time_point{std::chrono::seconds{1'800'000'000}});

    std::int64_t nowMs() const override;
    std::chrono::system_clock::time_point wallNow() const override;
    void waitUntil(std::condition_variable& cv, std::unique_lock<std::mutex>& lock, std::int64_t deadlineMs,
                   ClockWait::Kind kind = ClockWait::kTimeOut, ClockWaiters* waiters = nullptr,
                   const char* what = nullptr) override;
    int pollTimeoutMs(std::int64_t deadlineMs) const override;
    void addListener(ClockListener* l) override;
    void removeListener(ClockListener* l) override;
    bool watchesWaits() const override { return true; }
    void waitBegan(ClockWait& w) override;
    void waitWoken(ClockWait& w) override;
    void waitEnded(ClockWait& w) override;
    void threadAdded(ClockThread& t) override;
    void threadRunning(ClockThread& t) override;
    void threadRemoved(ClockThread& t) override;

    // Moves the clock forward and wakes everything waiting on it.
    void advance(std::int64_t ms);

    // Which waits a move of the clock may end.
    enum Moves {
        kEveryWait,      // time-outs as well: nothing else is on its way to the waits
        kTimersOnly,     // timers and sleeps, never past a time-out: its answer comes first
        kNoThreadTimers, // sleeps and event-loop timers only, never past a time-out; the
                         // message threads' timers are passed by, firing once late
    };

    // Moves the clock to the nearest deadline still ahead among the waits
    // blocked on it (ClockWait), once at least `count` waits are blocked (a
    // wait whose deadline has come or whose descriptor is ready is on its way
    // out and does not count; an event loop's poll is one wait for each kind
    // and name of its due times), one of them has such a deadline that
    // `moves` allows, and the program is idle (waitUntilIdle: a thread of it
    // at work, as one relaying an answer to another, may end a wait next);
    // never past the deadline of a wait whose thread is busy with what woke
    // it (it has yet to see that deadline). Waits for that at
    // most `limit` of real time, a guard against a hang: false, the clock
    // unmoved, when it did not come. The
    // code under test sees each of its deadlines exactly, however slowly the
    // machine runs, provided that nothing else is on its way to the waits the
    // move ends (an answer awaited has come before the clock moves). Where a
    // peer answers, quiet() tells that it has taken all it was sent and sent
    // all it will: the clock then moves only while the waits stay blocked
    // from before quiet() is asked until after (it is asked again and again
    // until it holds; no wait begins or ends meanwhile). With `what`, only
    // the waits of that name count, are ended or hold the move back; the
    // others are passed by (a timer among them fires once, late).
    bool advanceToNextWait(std::chrono::milliseconds limit, std::size_t count = 1, Moves moves = kEveryWait,
                           const std::function<bool()>& quiet = {}, const char* what = nullptr);

    // Blocks until at least `count` waits are blocked on the clock, for at
    // most `limit` of real time; false when they did not come. With `which`,
    // only the waits it picks count (asked under the clock's lock), so that
    // a test acts once the code under test is in the wait it means: a wait
    // for an answer, say, rather than a pause before it.
    bool waitForWaits(std::size_t count, std::chrono::milliseconds limit,
                      const std::function<bool(const ClockWait&)>& which = {});

    // Blocks until every thread of the program (ClockThread: the message
    // threads that run) waits on the clock with nothing ready, for at most
    // `limit` of real time; false when that did not come. Threads of other
    // kinds, the test's own and the peers' are not counted.
    bool waitUntilIdle(std::chrono::milliseconds limit);
    // Once the program is idle (waitUntilIdle) and one of its waits has a
    // deadline still ahead, moves the clock to the nearest; false, the clock
    // unmoved, when that did not come within `limit` of real time.
    bool advanceWhenIdle(std::chrono::milliseconds limit);

    // Blocks until at least `count` listeners wait on the clock, for at most
    // `limit` of real time: a test moves the clock once a waiter waits.
    // False when they did not come in time.
    bool waitForListeners(std::size_t count, std::chrono::milliseconds limit);

private:
    std::atomic<std::int64_t> m_now{0};
    const std::chrono::system_clock::time_point m_wallStart;
    std::mutex m_listenerMutex;
    std::condition_variable m_listenersChanged;
    std::vector<ClockListener*> m_listeners;

    friend class AdvanceOnWait;
    // The deadline advanceToNextWait moves to now, -1 when it would wait.
    std::int64_t nextWaitDeadlineLocked(std::size_t count, Moves moves, const char* what) const;
    std::int64_t quietDeadlineLocked(std::size_t count, Moves moves, const std::function<bool()>& quiet,
                                     const char* what) const;
    // Waits on m_waitsChanged (lock held) until deadline() answers one; asks
    // again every millisecond while a quiet() may change unseen.
    template <class Deadline>
    bool waitForDeadlineLocked(std::unique_lock<std::mutex>& lock, std::chrono::milliseconds limit, bool polled,
                               Deadline deadline, std::int64_t& out);
    bool blockedLocked(const ClockWait& w) const;
    bool idleLocked() const;
    void advanceTo(std::int64_t deadlineMs);

    // Taken after a queue's or a listener's lock, never before one; quiet()
    // and the waits' polls run under it.
    mutable std::mutex m_waitMutex;
    std::condition_variable m_waitsChanged;
    std::vector<ClockWait*> m_waits;
    std::vector<ClockThread*> m_threads;
};

// While it lives, a thread of its own moves a manual clock to the nearest
// deadline each time the code under test blocks on it with the program idle
// (advanceToNextWait): a call on the test's thread that waits only on the
// clock, or for answers that have all come already, ends as if time had
// flown by, at once and on the exact clock times it asks for. With
// kTimersOnly only sleeps and timers are ended; a read or any other wait for
// an answer (a time-out, a ClockTimer made as one among them) stands until
// it comes.
// With quiet(), only once a peer has answered all it will; with `what`, only
// the waits of that name (advanceToNextWait).
class AdvanceOnWait {
public:
    explicit AdvanceOnWait(ManualClock& clock, ManualClock::Moves moves = ManualClock::kEveryWait,
                           std::size_t count = 1, std::function<bool()> quiet = {}, const char* what = nullptr);
    ~AdvanceOnWait();
    AdvanceOnWait(const AdvanceOnWait&) = delete;
    AdvanceOnWait& operator=(const AdvanceOnWait&) = delete;

private:
    void run();

    ManualClock& m_clock;
    const ManualClock::Moves m_moves;
    const std::size_t m_count;
    const std::function<bool()> m_quiet;
    const char* const m_what;
    bool m_stop = false;  // under the clock's m_waitMutex
    std::thread m_thread;
};

// Installs a clock for the lifetime of the object (tests).
class ScopedClock {
public:
    explicit ScopedClock(Clock& c);
    ~ScopedClock();
    ScopedClock(const ScopedClock&) = delete;
    ScopedClock& operator=(const ScopedClock&) = delete;

private:
    Clock* m_previous;
};

}  // namespace plat
