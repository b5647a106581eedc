#pragma once
// Links the in-process Comweave to the logger peer over loopback TCP, with
// every time-out on the test's manual clock: the clock is stepped only until
// the link reports itself connected, and stands still afterwards unless the
// test moves it, so nothing is sent twice or timed out behind its back.

#include "Comweave.h"
#include "loggersim/LoggerPeer.h"
#include "plat/Clock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <thread>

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

}  // namespace peertest
