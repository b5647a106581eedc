#pragma once
// The manual clock moved only once the program has nothing left to do but
// wait for it: its message threads (Comweave's, the comms thread) wait on
// the clock with nothing ready, the logger peer has taken and answered all
// it was sent, its web server has answered every connection, and the GUI
// thread has handled what they posted. A retry or a
// tick then never overtakes an answer on its way, however slowly the machine
// runs. Real-time limits only guard against a hang.

#include "EventWait.h"
#include "loggersim/LoggerPeer.h"
#include "loggersim/WebServer.h"
#include "plat/Clock.h"

#include <QCoreApplication>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace ambreltest {

constexpr std::chrono::seconds kGuard{60};

// Work of the program off the clock whose answer no step may overtake, as
// the fixture of a program that has such work names it (another process: the
// browser view's layout, CBrowserLayout::UnderWay): true when none is under
// way. Settle waits for it as for a peer's answer; a test that moves the
// clock itself is not held by it.
inline std::function<bool()>& OffClockWorkDone()
{
    static std::function<bool()> done;
    return done;
}

// A logger peer and one of its web servers: the program may be waiting on
// either.
struct Side {
    loggersim::LoggerPeer* peer;
    const loggersim::WebServer* web;
};

// Passes of the GUI thread's events, the program's message threads idle,
// every side's peer idle and its web server idle, until two passes in a row
// bring the peers nothing new from the program (what the second handles was
// set off before the first ended); true at once when stop() holds after a
// pass's events. False when that did not come within the guard.
inline bool Settle(const std::vector<Side>& sides, plat::ManualClock& clock, const std::function<bool()>& stop = {})
{
    std::optional<std::vector<std::size_t>> seen;
    int unchanged = 0;
    for (int i = 0; i < 1000; ++i) {
        for (int k = 0; k < 4; ++k)
            QCoreApplication::processEvents();
        if (stop && stop())
            return true;
        if (OffClockWorkDone() && !processEventsUntil(OffClockWorkDone(), kGuard))
            return false;
        if (!clock.waitUntilIdle(kGuard))
            return false;
        std::vector<std::size_t> now;
        for (const Side& side : sides) {
            if (!side.peer->WaitForIdle(kGuard) || !side.web->WaitForIdle(kGuard))
                return false;
            now.push_back(side.peer->ReceivedBytes().size());
            now.push_back(side.web->RequestCount());
        }
        unchanged = seen == now ? unchanged + 1 : 0;
        if (unchanged == 2)
            return true;
        seen = std::move(now);
    }
    return false;
}

inline bool Settle(loggersim::LoggerPeer& peer, const loggersim::WebServer& web, plat::ManualClock& clock,
                   const std::function<bool()>& stop = {})
{
    return Settle({{&peer, &web}}, clock, stop);
}

// Steps of tickMs until done() holds, each once the program has settled;
// false when done() did not hold within steps steps.
inline bool StepUntil(const std::vector<Side>& sides, plat::ManualClock& clock, const std::function<bool()>& done,
                      std::int64_t tickMs, int steps)
{
    for (int i = 0; i < steps; ++i) {
        if (!Settle(sides, clock, done))
            return false;
        if (done())
            return true;
        clock.advance(tickMs);
    }
    return Settle(sides, clock, done) && done();
}

inline bool StepUntil(loggersim::LoggerPeer& peer, const loggersim::WebServer& web, plat::ManualClock& clock,
                      const std::function<bool()>& done, std::int64_t tickMs, int steps)
{
    return StepUntil({{&peer, &web}}, clock, done, tickMs, steps);
}

// StepUntil for a logger whose value stream runs on the real clock: the
// steps never go ahead of real time, so that the stream's silence limit on
// the program's clock is only reached where the stream stops.
inline bool StepWithStreamUntil(loggersim::LoggerPeer& peer, const loggersim::WebServer& web,
                                plat::ManualClock& clock, const std::function<bool()>& done, std::int64_t tickMs,
                                int steps)
{
    const auto realStart = std::chrono::steady_clock::now();
    const std::int64_t clockStart = clock.nowMs();
    for (int i = 0; i < steps; ++i) {
        if (!Settle(peer, web, clock, done))
            return false;
        if (done())
            return true;
        const auto ahead = std::chrono::milliseconds(clock.nowMs() + tickMs - clockStart) -
                           std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                                 realStart);
        if (ahead.count() > 0 && processEventsUntil(done, ahead))
            return true;
        clock.advance(tickMs);
    }
    return Settle(peer, web, clock, done) && done();
}

}  // namespace ambreltest
