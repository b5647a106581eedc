#pragma once
// The one clock behind every timer and wait of the program. Production code
// runs on the system clock; tests install a ManualClock that only moves when
// told to, so that retry and time-out sequences are exact and never sleep.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <vector>

namespace plat {

// Something that blocks on the clock and must wake when a manual clock moves.
class ClockListener {
public:
    virtual void clockAdvanced() = 0;

protected:
    ~ClockListener() = default;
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
    // Callers re-check their own condition afterwards.
    virtual void waitUntil(std::condition_variable& cv, std::unique_lock<std::mutex>& lock,
                           std::int64_t deadlineMs) = 0;

    // How long poll() may block, in real milliseconds, for this clock to reach
    // deadlineMs (< 0: no deadline, answers -1). A clock that does not follow
    // real time answers -1 until the deadline has passed and wakes the poll
    // through its listeners when it moves.
    virtual int pollTimeoutMs(std::int64_t deadlineMs) const;

    virtual void addListener(ClockListener*) {}
    virtual void removeListener(ClockListener*) {}
};

// The clock in force. Objects that wait capture it when they are made, so a
// test installs its clock before making them.
Clock& clock();

class SystemClock final : public Clock {
public:
    std::int64_t nowMs() const override;
    std::chrono::system_clock::time_point wallNow() const override;
    void waitUntil(std::condition_variable& cv, std::unique_lock<std::mutex>& lock,
                   std::int64_t deadlineMs) override;
};

class ManualClock final : public Clock {
public:
    explicit ManualClock(std::chrono::system_clock::time_point wallStart =
                             std::chrono::system_clock::time_point{std::chrono::seconds{1'800'000'000}});

    std::int64_t nowMs() const override;
    std::chrono::system_clock::time_point wallNow() const override;
    void waitUntil(std::condition_variable& cv, std::unique_lock<std::mutex>& lock,
                   std::int64_t deadlineMs) override;
    int pollTimeoutMs(std::int64_t deadlineMs) const override;
    void addListener(ClockListener* l) override;
    void removeListener(ClockListener* l) override;

    // Moves the clock forward and wakes everything waiting on it.
    void advance(std::int64_t ms);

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
