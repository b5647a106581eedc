#pragma once
// The factory pages' tests: the manual clock moved past the bench meter's
// waits, from within them, only when nothing but the clock can end them.

#include "GpibMeter.h"

#include "metersim/MeterPeer.h"
#include "plat/Clock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstddef>
#include <poll.h>

// While it lives, every wait of the program's meters takes exactly its time
// on the clock, whatever the machine's load: a pause (500 ms after "*RST",
// 100 ms after "READ?") moves the clock to its end at once; a wait for the
// meter's answer, once the meter peer has dealt with every line the program
// sent it, either runs without the clock (the answer, or the connection's
// end, is on its way) or, when nothing more is coming and all that came has
// been read, moves the clock to the wait's deadline: a silent meter's
// reading takes exactly its 30 s. With Answers::Wait the clock never moves
// for an answer: a test that ends such a wait itself (closing the window)
// sees it run on its events alone. While it lives the program's meters talk
// to this peer only, and it is made before they send it anything; a driver
// made after it for another peer stands in for it until that one goes.
class MeterClockDriver final : public IMeterObserver {
public:
    enum class Answers { ClockToDeadline, Wait };

    MeterClockDriver(plat::ManualClock& clock, metersim::MeterPeer& meter,
                     Answers answers = Answers::ClockToDeadline)
        : m_Clock(clock), m_Meter(meter), m_Answers(answers), m_HandledBefore(meter.LinesHandled()),
          m_Before(SetMeterObserver(this))
    {
    }
    ~MeterClockDriver() { SetMeterObserver(m_Before); }
    MeterClockDriver(const MeterClockDriver&) = delete;
    MeterClockDriver& operator=(const MeterClockDriver&) = delete;

    void SetAnswers(Answers answers) { m_Answers = answers; }
    // Until the meter has dealt with every line the program sent it, so
    // that its lines and state are the program's; false only for a peer
    // that hangs (a minute of real time).
    bool AllHandled() const
    {
        return m_Meter.WaitForLinesHandled(m_HandledBefore + m_Sent, std::chrono::minutes(1));
    }

    void CommandSent() override { ++m_Sent; }

    void WaitBegins(const MeterWait& wait) override
    {
        if (wait.fd < 0) {
            MoveTo(wait.deadline);
            return;
        }
        if (!(wait.events & POLLIN) || m_Answers == Answers::Wait)
            return;
        // A generous guard against a peer that hangs; never a limit the
        // program's work has to beat.
        if (!m_Meter.WaitForLinesHandled(m_HandledBefore + m_Sent, std::chrono::seconds(60))) {
            ADD_FAILURE() << "the meter peer did not deal with the " << m_Sent << " lines sent to it";
            MoveTo(wait.deadline);
            return;
        }
        const metersim::SentAnswer sent = m_Meter.LastAnswer();
        if (sent.cut || sent.lineEnd || static_cast<std::size_t>(wait.received) < sent.bytes)
            return;
        MoveTo(wait.deadline);
    }

private:
    void MoveTo(std::int64_t deadline)
    {
        const std::int64_t now = m_Clock.nowMs();
        if (deadline > now)
            m_Clock.advance(deadline - now);
    }

    plat::ManualClock& m_Clock;
    metersim::MeterPeer& m_Meter;
    Answers m_Answers;
    const std::size_t m_HandledBefore;
    // The driver of another peer, back once this one goes.
    IMeterObserver* const m_Before;
    std::size_t m_Sent = 0;
};
