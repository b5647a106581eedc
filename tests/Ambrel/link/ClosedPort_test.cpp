// The port the tests name for a host that never answers stays closed while
// a test holds it: no listener of a test running beside it takes it, and a
// connection to it is refused.

#include "ClosedPort.h"

#include "LoopbackPortTakers.h"

#include <gtest/gtest.h>

namespace {

TEST(ClosedLoopbackPort, NoOtherSocketTakesThePortWhileItIsHeld)
{
    const ambreltest::ClosedLoopbackPort held;
    ASSERT_NE(held.Port(), 0);
    for (const porttest::PortTaker& taker : porttest::kPortTakers)
        EXPECT_FALSE(porttest::TakesPort(taker, held.Port())) << taker.name << " took the port";
}

TEST(ClosedLoopbackPort, AConnectionToItIsRefused)
{
    const ambreltest::ClosedLoopbackPort held;
    ASSERT_NE(held.Port(), 0);
    EXPECT_TRUE(porttest::ConnectionRefused(held.Port()));
}

}  // namespace
