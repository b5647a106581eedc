#pragma once
// Links the in-process Comweave to the logger peer over loopback TCP, with
// every time-out on the test's manual clock: the clock is stepped only until
// the link reports itself connected, each step once the link's threads wait
// on it with nothing else to do, and stands still afterwards unless the test
// moves it, so nothing is sent twice or timed out behind its back. A round
// trip of the test's own shows that nothing more is on its way. Real-time
// limits only guard against a hang.

#include "Comweave.h"
#include "EventWait.h"
#include "loggersim/DefaultReplies.h"
#include "loggersim/LoggerPeer.h"
#include "loggersim/MessageCodes.h"
#include "plat/Clock.h"
#include "plat/Message.h"
#include "plat/ui/QtWindow.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <utility>
#include <vector>

namespace peertest {

// Only a guard against a hang: what is awaited comes unless the code is broken.
constexpr std::chrono::seconds kGuard{60};

// The text of the round trip's ping, which the peer echoes.
constexpr char kRoundTripText[] = "round trip";

// Whether a request the peer received is a round trip's.
inline bool IsRoundTrip(const loggersim::ReceivedRequest& request)
{
    constexpr std::size_t length = sizeof kRoundTripText - 1;
    return request.code == loggersim::TSM_PING && request.payload.size() >= length &&
           std::equal(kRoundTripText, kRoundTripText + length, request.payload.begin());
}

// The test's round trips are answered at once whatever the logger's own
// pings do (a logger that stays silent for a while after a reset).
inline void AnswerRoundTrips(loggersim::LoggerPeer& peer)
{
    const loggersim::ReplyHandler standard = loggersim::DefaultReplyTable().at(loggersim::TSM_PING);
    peer.SetHandler(loggersim::TSM_PING,
                    [standard](const loggersim::ReceivedRequest& r, loggersim::ReplyContext& c) {
                        return IsRoundTrip(r) ? loggersim::Reply::Data(r.payload) : standard(r, c);
                    });
}

// A short retry tick and one retry make a silent peer time out after few
// steps of the clock; without them Comweave keeps its defaults.
struct LinkTiming {
    std::uint16_t retryMs = 0;
    int maxRetries = 0;
};

inline void ConnectToPeer(loggersim::LoggerPeer& peer, plat::ManualClock& clock, LinkTiming timing = {})
{
    ASSERT_EQ(CxInitComweave(), TS_COMM_OK);
    ASSERT_EQ(CxSetEndian(1), TS_COMM_OK);
    ASSERT_EQ(CxSetCommunicationType(1), TS_COMM_OK);
    ASSERT_EQ(CxSetNetworkServer("127.0.0.1", peer.TcpPort()), TS_COMM_OK);
    // The connect time-out runs on the manual clock too: the steps below
    // must not run it out, however busy the machine is.
    ASSERT_EQ(CxSetSocketConnectTimeout(65535), TS_COMM_OK);
    if (timing.retryMs != 0) {
        ASSERT_EQ(CxSetRetryTime(timing.retryMs), TS_COMM_OK);
    }
    if (timing.maxRetries != 0) {
        ASSERT_EQ(CxSetMaxRetries(static_cast<std::uint16_t>(timing.maxRetries)), TS_COMM_OK);
    }
    AnswerRoundTrips(peer);
    ASSERT_EQ(CxStartupComms(), TS_COMM_OK);
    ASSERT_TRUE(peer.WaitForConnection(1));
    // The status follows the talker's state on the retry tick: the clock goes
    // from deadline to deadline of the link's threads, each time once they
    // all wait with nothing ready (the talker has taken the connection that
    // the peer accepted). The status is looked at only once what the last
    // move set off is done: the talker may tell its state before the retry
    // tick of the same moment has run, and a request sent before that tick
    // would lose a retry to it.
    for (int i = 0; i < 1000; ++i) {
        ASSERT_TRUE(clock.waitUntilIdle(kGuard));
        if (CxGetCommsStatus() == TS_LINK_NET_CONNECTED)
            break;
        ASSERT_TRUE(clock.advanceWhenIdle(kGuard));
    }
    ASSERT_EQ(CxGetCommsStatus(), TS_LINK_NET_CONNECTED);
}

// The requests the peer received from the program: all but the test's own
// round trips.
inline std::size_t ProgramRequests(const loggersim::LoggerPeer& peer)
{
    std::size_t n = 0;
    for (const loggersim::ReceivedRequest& r : peer.Requests())
        n += IsRoundTrip(r) ? 0 : 1;
    return n;
}

// Whether Comweave's link is up: connected over TCP, or open on a serial line.
inline bool LinkUp()
{
    const int status = CxGetCommsStatus();
    return status == TS_LINK_NET_CONNECTED || status == TS_LINK_SERIAL_OPEN;
}

// The count of connections the talker has made: it moves on when a lost
// connection is replaced, however briefly the status showed the loss.
inline std::uint32_t ConnectCount()
{
    std::uint32_t count = 0;
    CxGetConnectCount(&count);
    return count;
}

// A request of the test's own, answered to a window of the GUI thread: the
// peer answers in the order requests come (with no delay of its own on an
// earlier answer) and Comweave posts what comes in that order, so once the
// answer has been handled every request sent before it has reached the peer
// and every earlier answer or message has been handled. A request sent while
// those were handled goes after it: a second round trip shows it. False when
// it timed out (a failure: a retry tick came while it was on its way), when
// the link went down or its connection was replaced meanwhile (a request
// sent into a connection the peer has cut is lost with it, and the talker
// may connect again before the status is looked at: the status alone can
// miss the loss, the count of connections does not), or when the answer did
// not come (a minute of real time: a guard against a hang). A stop() that
// comes to hold as events are handled ends the wait too.
inline bool RoundTrip(const std::function<bool()>& stop = {})
{
    bool answered = false;
    bool timedOut = false;
    plat::ui::QtWindow window([&](plat::Message& m) {
        answered = answered || m.message == WM_COMMS_REPLY;
        timedOut = timedOut || m.message == WM_COMMS_TIMEOUT;
    });
    const std::uint32_t connects = ConnectCount();
    if (CxPing(window.handle(), kRoundTripText) != TS_COMM_OK)
        return false;
    processEventsUntil(
        [&] { return answered || timedOut || !LinkUp() || ConnectCount() != connects || (stop && stop()); },
        kGuard);
    EXPECT_FALSE(timedOut) << "the round trip timed out: the clock moved while it was on its way";
    return answered;
}

// Round trips until one passes with no other request sent beside it: all
// that the answers and messages handled so far set off has been answered and
// handled, and nothing more is on its way (the clock standing still). Stands
// in for giving the program a moment to show what it would do next. A
// program that keeps sending without the clock moving is still at work: the
// round trips go on while it does.
inline bool Quiet(const loggersim::LoggerPeer& peer, const std::function<bool()>& stop = {})
{
    std::optional<std::size_t> last;  // where the previous round trip's request came
    for (int i = 0; i < 100000; ++i) {
        if (!RoundTrip(stop))
            return stop && stop();
        const std::vector<loggersim::ReceivedRequest> requests = peer.Requests();
        std::size_t at = requests.size();
        while (at-- > 0 && !IsRoundTrip(requests[at])) {
        }
        if (last && at == *last + 1)
            return true;
        last = at;
    }
    return false;
}

// What the logger sends unasked (trace text) reaches a window of the program
// through one of its message threads (Dravex's comms thread), behind the
// answers of the round trips that follow it: no round trip waits for it.
// A program that relays so is settled only once those threads wait with
// nothing ready too.
enum class Relays { None, MessageThreads };

// The frames the peer sent the program: all but the answers to the test's
// own round trips.
inline std::size_t ProgramFrames(const loggersim::LoggerPeer& peer)
{
    constexpr std::size_t length = sizeof kRoundTripText - 1;
    std::size_t n = 0;
    for (const loggersim::SentFrame& f : peer.SentFrames()) {
        const bool roundTrip = f.payload.size() >= length &&
                               std::equal(kRoundTripText, kRoundTripText + length, f.payload.begin());
        n += roundTrip ? 0 : 1;
    }
    return n;
}

// Until the program waits for nothing but the clock: with the link up, every
// request it has sent has been answered and the answers handled (Quiet); with
// the link down (coming up, cut, or never there), once its message threads,
// Comweave's among them, wait on the clock with nothing ready. A connection
// replaced while the round trips went on is settled again from the start.
// With relays, passes of round trips, each followed by the program's message
// threads waiting with nothing ready, go on until two in a row have brought
// the peer no request from the program and the program no frame from the
// peer: what the threads relayed in one pass is handled in the next one's
// round trips, where a request it sets off shows. Ends early, true, once
// stop() holds as events are handled. False only when neither came within
// the guard.
inline bool Settle(const loggersim::LoggerPeer& peer, plat::ManualClock& clock, const std::function<bool()>& stop = {},
                   Relays relays = Relays::None)
{
    std::optional<std::pair<std::size_t, std::size_t>> seen;  // requests and frames after the last pass
    int unchanged = 0;
    for (;;) {
        QCoreApplication::processEvents();
        if (stop && stop())
            return true;
        if (!LinkUp()) {
            const bool idle = clock.waitUntilIdle(kGuard);
            QCoreApplication::processEvents();
            return idle;
        }
        const std::uint32_t connects = ConnectCount();
        if (!Quiet(peer, stop)) {
            if (LinkUp() && ConnectCount() == connects)
                return false;  // the same connection up and still no quiet: a hang
            seen.reset();
            unchanged = 0;
            continue;
        }
        if (relays == Relays::None || (stop && stop()))
            return true;
        if (!clock.waitUntilIdle(kGuard))
            return false;
        const std::pair now{ProgramRequests(peer), ProgramFrames(peer)};
        unchanged = seen == now ? unchanged + 1 : 0;
        if (unchanged == 2)
            return true;
        seen = now;
    }
}

// Until nothing is left to do on either side with the clock standing still:
// passes of the GUI thread's events handled, the program's message threads
// waiting with nothing ready, and the peer idle (everything it was sent taken,
// every reply due sent), until two passes in a row bring the peer nothing
// new from the program (what the second handles was set off before the
// first ended). For the checks that something does not happen until the
// clock moves; unlike Quiet it sends nothing of its own. False when that did
// not come within the guard.
inline bool Quiescent(loggersim::LoggerPeer& peer, plat::ManualClock& clock)
{
    std::optional<std::size_t> seen;
    int unchanged = 0;
    for (int i = 0; i < 1000; ++i) {
        QCoreApplication::processEvents();
        if (!clock.waitUntilIdle(kGuard) || !peer.WaitForIdle(kGuard))
            return false;
        const std::size_t received = peer.ReceivedBytes().size();
        unchanged = seen == received ? unchanged + 1 : 0;
        if (unchanged == 2)
            return true;
        seen = received;
    }
    return false;
}

// The request the peer leaves unanswered, timed out (the link set to give
// a request up on its first retry tick without an answer, CxSetMaxRetries
// 0): once the ticks that earlier moves of the clock made due have passed
// (a round trip would lose to one), the peer has everything sent so far
// and nothing more is on its way, the clock moves one retry tick on; then
// events until done() holds (the time-out handled). Nothing else on the
// clock may come due meanwhile.
inline bool TimeOutUnanswered(const loggersim::LoggerPeer& peer, plat::ManualClock& clock,
                              const std::function<bool()>& done)
{
    std::uint16_t tick = 0;
    if (!clock.waitUntilIdle(kGuard) || !Quiet(peer) || CxGetRetryTime(&tick) != TS_COMM_OK)
        return false;
    clock.advance(tick);
    return processEventsUntil(done, kGuard);
}

// A logger that does not take the hardware test commands given: it refuses
// them, or leaves them unanswered and the link gives a request up on its
// first retry tick (a refusal leaves the link its retries). The retries are
// set once the ticks that earlier moves of the clock made due have passed,
// so that none of them times out a request sent from now on.
inline bool RefuseTests(loggersim::LoggerPeer& peer, plat::ManualClock& clock, bool refuse,
                        const std::set<std::uint16_t>& commands, std::uint16_t retries)
{
    if (!clock.waitUntilIdle(kGuard) || CxSetMaxRetries(refuse ? retries : 0) != TS_COMM_OK)
        return false;
    peer.WithModel([&](loggersim::LoggerModel& m) {
        m.refusedTests = refuse ? commands : std::set<std::uint16_t>{};
        m.silentTests = refuse ? std::set<std::uint16_t>{} : commands;
    });
    return true;
}

// Steps of the clock by tickMs until done() holds, each once the program has
// settled (Settle, which asks done() as it handles events): the clock never
// runs ahead of an answer that is on its way, so a time-out comes only for
// a request the peer leaves unanswered, however slowly the machine runs.
// False when done() did not hold within steps steps.
inline bool StepUntil(const loggersim::LoggerPeer& peer, plat::ManualClock& clock, const std::function<bool()>& done,
                      std::int64_t tickMs, int steps, Relays relays = Relays::None)
{
    for (int i = 0; i < steps; ++i) {
        if (!Settle(peer, clock, done, relays))
            return false;
        if (done())
            return true;
        clock.advance(tickMs);
    }
    return Settle(peer, clock, done, relays) && done();
}

// The clock moved on by totalMs in steps of stepMs, each once the program
// has settled: every wait of the program within that time has run out,
// never ahead of an answer on its way. False on a hang.
inline bool PassTime(const loggersim::LoggerPeer& peer, plat::ManualClock& clock, std::int64_t totalMs,
                     std::int64_t stepMs = 1000, Relays relays = Relays::None)
{
    for (std::int64_t passed = 0; passed < totalMs; passed += stepMs) {
        if (!Settle(peer, clock, {}, relays))
            return false;
        clock.advance(stepMs);
    }
    return Settle(peer, clock, {}, relays);
}

}  // namespace peertest
