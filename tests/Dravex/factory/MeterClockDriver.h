#pragma once
// The factory pages' tests: threads of the test that move the manual clock
// past the bench meter's waits while the GUI thread blocks in them.

#include "metersim/MeterPeer.h"
#include "plat/Clock.h"

#include <atomic>
#include <condition_variable>
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

// Moves the manual clock past the bench meter's waits while the page's
// thread blocks in them. The page waits on the clock after each "*RST"
// (500 ms) and each "READ?" (100 ms) that the meter receives; the clock is
// moved on by that much until the page has gone on: the meter's next line,
// or the test's thread back in its event loop (Beat).
class MeterClockDriver {
public:
    MeterClockDriver(plat::ManualClock& clock, metersim::MeterPeer& meter)
        : m_Clock(clock), m_Meter(meter), m_Thread([this] { Run(); })
    {
    }
    ~MeterClockDriver()
    {
        m_Stop = true;
        m_Thread.join();
    }
    MeterClockDriver(const MeterClockDriver&) = delete;
    MeterClockDriver& operator=(const MeterClockDriver&) = delete;

    // The test's thread is handling its events.
    void Beat() { ++m_Beat; }

private:
    // How long, in real time, the page is given to go on by itself.
    static constexpr std::chrono::milliseconds kMeterClockIdle{20};

    void Run()
    {
        std::size_t seen = 0;
        while (!m_Stop) {
            if (!m_Meter.WaitForLines(seen + 1, kMeterClockIdle))
                continue;
            const std::string line = m_Meter.Lines()[seen++];
            const std::int64_t wait = line == "*RST\n" ? 500 : line == "READ?\n" ? 100 : 0;
            if (wait == 0)
                continue;
            // Until the wait is over the page's thread handles nothing.
            const int beat = m_Beat;
            while (!m_Stop) {
                m_Clock.advance(wait);
                if (m_Meter.WaitForLines(seen + 1, kMeterClockIdle) || m_Beat != beat)
                    break;
            }
        }
    }

    plat::ManualClock& m_Clock;
    metersim::MeterPeer& m_Meter;
    std::atomic<bool> m_Stop{false};
    std::atomic<int> m_Beat{0};
    std::thread m_Thread;
};

// Moves the manual clock on by step every millisecond of real time until
// until() holds or the mover goes: for waits that no meter line marks.
class MeterClockMover {
public:
    explicit MeterClockMover(plat::ManualClock& clock, std::int64_t step = 2,
                             std::function<bool()> until = [] { return false; })
        : m_Thread([this, &clock, step, until = std::move(until)] {
              std::unique_lock lock(m_Mutex);
              while (!m_Stop && !until()) {
                  lock.unlock();
                  clock.advance(step);
                  lock.lock();
                  m_Changed.wait_for(lock, std::chrono::milliseconds(1), [this] { return m_Stop; });
              }
          })
    {
    }
    ~MeterClockMover()
    {
        {
            const std::lock_guard lock(m_Mutex);
            m_Stop = true;
        }
        m_Changed.notify_all();
        m_Thread.join();
    }
    MeterClockMover(const MeterClockMover&) = delete;
    MeterClockMover& operator=(const MeterClockMover&) = delete;

private:
    std::mutex m_Mutex;
    std::condition_variable m_Changed;
    bool m_Stop = false;
    std::thread m_Thread;
};
