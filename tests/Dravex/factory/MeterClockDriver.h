#pragma once
// The factory pages' tests: the manual clock moved past the bench meter's
// waits only when nothing but the clock can end them.

#include "GpibMeter.h"

#include "metersim/MeterPeer.h"
#include "plat/Clock.h"

#include <atomic>
#include <chrono>
#include <cstring>
#include <optional>
#include <thread>

// While it lives, every wait of the program's meters (the waits on the clock
// named kMeterWaitName) takes exactly its time on the clock, whatever the
// machine's load: once the meter peer has taken every byte the program sent
// and answered every line (MeterPeer::Idle), a meter wait that is blocked
// with nothing to read has its deadline come at once (plat::AdvanceOnWait
// limited to those waits; the program's other waits and timers are passed
// by, as a stall of the meter passes them). A pause (500 ms after "*RST",
// 100 ms after "READ?") ends at once; a silent meter's reading takes exactly
// its 30 s; an answer on its way, or the connection's end, shows as
// something to read and runs without the clock. With Answers::Wait only
// the pauses end so: a test that ends a wait for an answer itself (closing
// the window) sees it run on its events alone. While it lives the program's
// meters talk to this peer only; a driver made after it for another peer
// stands in for it until that one goes.
class MeterClockDriver {
public:
    enum class Answers { ClockToDeadline, Wait };

    MeterClockDriver(plat::ManualClock& clock, metersim::MeterPeer& meter,
                     Answers answers = Answers::ClockToDeadline)
        : m_Clock(clock), m_Meter(meter), m_Before(s_Current.exchange(this))
    {
        SetAnswers(answers);
    }
    ~MeterClockDriver()
    {
        m_Moving.reset();
        s_Current = m_Before;
    }
    MeterClockDriver(const MeterClockDriver&) = delete;
    MeterClockDriver& operator=(const MeterClockDriver&) = delete;

    void SetAnswers(Answers answers)
    {
        m_Moving.reset();
        m_Moving.emplace(m_Clock,
                         answers == Answers::Wait ? plat::ManualClock::kTimersOnly : plat::ManualClock::kEveryWait, 1,
                         [this] { return s_Current.load() == this && m_Meter.Idle(); }, kMeterWaitName);
    }
    // Until the meter has dealt with everything the program sent it, so
    // that its lines and state are the program's; false only for a peer
    // that hangs (a minute of real time).
    bool AllHandled() const
    {
        const auto guard = std::chrono::steady_clock::now() + std::chrono::minutes(1);
        while (!m_Meter.Idle()) {
            if (std::chrono::steady_clock::now() > guard)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    // Until the program waits for the meter's answer, its pauses over (a
    // read of the meter blocked with nothing to read), as a silent meter
    // leaves it: a test acts in that wait, as an operator would, from the
    // point the program has reached rather than after a time; false only
    // for a hang (a minute of real time).
    bool AnswerAwaited() const
    {
        return m_Clock.waitForWaits(1, std::chrono::minutes(1), [](const plat::ClockWait& w) {
            return w.kind() == plat::ClockWait::kTimeOut && w.what() && std::strcmp(w.what(), kMeterWaitName) == 0;
        });
    }

private:
    // The driver in force: the last made of those alive.
    inline static std::atomic<MeterClockDriver*> s_Current{nullptr};

    plat::ManualClock& m_Clock;
    metersim::MeterPeer& m_Meter;
    // The driver of another peer, back once this one goes.
    MeterClockDriver* const m_Before;
    std::optional<plat::AdvanceOnWait> m_Moving;
};
