#pragma once
// Links the in-process Comweave to the logger peer over loopback TCP, with
// every time-out on the test's manual clock: the clock is stepped only until
// the link reports itself connected, and stands still afterwards unless the
// test moves it, so nothing is sent twice or timed out behind its back. A
// round trip of the test's own shows that nothing more is on its way.

#include "Comweave.h"
#include "EventWait.h"
#include "loggersim/LoggerPeer.h"
#include "loggersim/MessageCodes.h"
#include "plat/Clock.h"
#include "plat/Message.h"
#include "plat/ui/QtWindow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <optional>
#include <thread>
#include <vector>

namespace peertest {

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
    ASSERT_EQ(CxStartupComms(), TS_COMM_OK);
    ASSERT_TRUE(peer.WaitForConnection(1));
    // The status follows the talker's state on the retry tick.
    for (int i = 0; i < 5000 && CxGetCommsStatus() != TS_LINK_NET_CONNECTED; ++i) {
        clock.advance(100);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_EQ(CxGetCommsStatus(), TS_LINK_NET_CONNECTED);
}

// The text of the round trip's ping, which the peer echoes.
constexpr char kRoundTripText[] = "round trip";

// Whether a request the peer received is a round trip's.
inline bool IsRoundTrip(const loggersim::ReceivedRequest& request)
{
    constexpr std::size_t length = sizeof kRoundTripText - 1;
    return request.code == loggersim::TSM_PING && request.payload.size() >= length &&
           std::equal(kRoundTripText, kRoundTripText + length, request.payload.begin());
}

// A request of the test's own, answered to a window of the GUI thread: the
// peer answers in the order requests come (with no delay of its own on an
// earlier answer) and Comweave posts what comes in that order, so once the
// answer has been handled every request sent before it has reached the peer
// and every earlier answer or message has been handled. A request sent while
// those were handled goes after it: a second round trip shows it. False when
// the answer did not come within ten seconds of real time.
inline bool RoundTrip()
{
    bool answered = false;
    plat::ui::QtWindow window([&](plat::Message& m) { answered = answered || m.message == WM_COMMS_REPLY; });
    if (CxPing(window.handle(), kRoundTripText) != TS_COMM_OK)
        return false;
    return processEventsUntil([&] { return answered; }, std::chrono::seconds(10));
}

// Round trips until one passes with no other request sent beside it: all
// that the answers and messages handled so far set off has been answered and
// handled, and nothing more is on its way (the clock standing still). Stands
// in for giving the program a moment to show what it would do next.
inline bool Quiet(const loggersim::LoggerPeer& peer)
{
    std::optional<std::size_t> last;  // where the previous round trip's request came
    for (int i = 0; i < 100; ++i) {
        if (!RoundTrip())
            return false;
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

}  // namespace peertest
