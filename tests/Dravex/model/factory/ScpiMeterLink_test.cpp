// The bench meter's connection against the meter peer over loopback TCP and
// a pseudo-terminal, every wait on the manual clock. The clock moves only
// once the peer has answered what it will answer and the link waits on the
// clock (plat::AdvanceOnWait); real-time limits only guard against a hang.

#include "ScpiMeterLink.h"

#include "MeterTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

namespace {

using namespace std::chrono_literals;
using metersim::Answer;
using metersim::MeterFunction;
using Problem = ScpiMeterLink::Problem;

constexpr std::chrono::seconds kGuard{60};

// Runs call with the clock moved to each deadline it waits for.
template <class F>
auto Advancing(plat::ManualClock& clock, F call)
{
    plat::AdvanceOnWait moving(clock);
    return call();
}

class MeterLinkTest : public ::testing::Test {
protected:
    MeterLinkTest() : use(clock) {}

    // A link to the peer over TCP with its descriptor open.
    std::unique_ptr<ScpiMeterLink> TcpLink(int& ud)
    {
        EXPECT_TRUE(peer.ListenTcp());
        auto link = std::make_unique<ScpiMeterLink>(
            ParseMeterAddress("127.0.0.1:" + std::to_string(peer.TcpPort())));
        ud = link->ibdev(0, 1, 0, kMeterTimeout3s, 1, 0);
        EXPECT_GE(ud, 0);
        return link;
    }
    // The meter on a pseudo-terminal (named as a COM port in the settings,
    // its address read from them) or listening on TCP at host; address is
    // what reaches it.
    void OpenMeter(metersim::MeterPeer& meter, bool serial, const std::string& host, MeterAddress& address)
    {
        if (serial) {
            ASSERT_TRUE(meter.OpenPty());
            ASSERT_TRUE(folder.UsePeerPty(meter));
            address = ReadMeterAddress();
            ASSERT_EQ(address.kind, MeterAddress::Kind::Serial);
        } else {
            ASSERT_TRUE(meter.ListenTcp());
            address = ParseMeterAddress(host + ":" + std::to_string(meter.TcpPort()));
        }
    }
    std::string Read(ScpiMeterLink& link, int ud, long count = 32)
    {
        char buffer[64] = {};
        link.ibrd(ud, buffer, count);
        return std::string(buffer, static_cast<std::size_t>(link.ibcnt()));
    }

    plat::ManualClock clock;
    plat::ScopedClock use;
    MeterSettingsFolder folder;
    metersim::MeterPeer peer;
};

TEST_F(MeterLinkTest, CommandsGoOutAsWrittenAndTheReadingComesBackAsSent)
{
    for (const bool serial : {false, true}) {
        SCOPED_TRACE(serial ? "pty" : "tcp");
        metersim::MeterPeer meter;
        MeterAddress address;
        ASSERT_NO_FATAL_FAILURE(OpenMeter(meter, serial, "localhost", address));
        meter.QueueReading(MeterFunction::VoltsDc, 1.23456789);
        ScpiMeterLink link(address);
        const int ud = link.ibdev(0, 1, 0, kMeterTimeout3s, 1, 0);
        ASSERT_GE(ud, 0);
        EXPECT_FALSE(link.IsConnected());
        short listen = 0;
        link.ibln(ud, 1, 0, &listen);
        EXPECT_EQ(listen, 1);
        EXPECT_EQ(link.ibwrt(ud, "READ?\n", 6) & kIbErr, 0);
        EXPECT_EQ(link.ibcnt(), 6);
        EXPECT_EQ(Read(link, ud), "+1.23456789E+00\n");
        EXPECT_EQ(link.ibsta() & (kIbErr | kIbEnd), kIbEnd);
        ASSERT_TRUE(meter.WaitForLines(1, kGuard));
        EXPECT_EQ(meter.Lines(), (std::vector<std::string>{"READ?\n"}));
        EXPECT_EQ(clock.nowMs(), 0);
    }
}

TEST_F(MeterLinkTest, AReadStopsAtTheLineFeedOrTheCountAndKeepsTheRest)
{
    int ud;
    auto link = TcpLink(ud);
    peer.QueueReading(MeterFunction::VoltsDc, 1.0);
    peer.QueueReading(MeterFunction::VoltsDc, 2.0);
    link->ibwrt(ud, "READ?\nREAD?\n", 12);
    ASSERT_TRUE(peer.WaitForLines(2, kGuard));
    EXPECT_EQ(Read(*link, ud), "+1.00000000E+00\n");
    EXPECT_EQ(Read(*link, ud), "+2.00000000E+00\n");

    // Too long for the count: the count, no end, and the rest is left for
    // the next read unless cleared.
    peer.SetAnswer(Answer::Oversized);
    link->ibwrt(ud, "READ?\n", 6);
    EXPECT_EQ(Read(*link, ud), "+0.00000000E+00,+0.00000000E+00,");
    EXPECT_EQ(link->ibsta() & (kIbErr | kIbEnd), 0);
    EXPECT_EQ(Read(*link, ud, 4), "+0.0");
    EXPECT_EQ(link->ibclr(ud) & kIbErr, 0);
    peer.SetAnswer(Answer::Reading);
    peer.QueueReading(MeterFunction::VoltsDc, 3.0);
    link->ibwrt(ud, "READ?\n", 6);
    EXPECT_EQ(Read(*link, ud), "+3.00000000E+00\n");
}

TEST_F(MeterLinkTest, ReadsTimeOutOnTheClock)
{
    struct Case {
        Answer answer;
        int code;
        std::int64_t timeoutMs;
        std::string received;
    };
    const Case cases[] = {
        {Answer::Silent, kMeterTimeout3s, 3000, ""},
        {Answer::Silent, kMeterTimeout30s, 30000, ""},
        {Answer::NoLineEnd, kMeterTimeout3s, 3000, "+0.00000000E+00"},
    };
    int ud;
    auto link = TcpLink(ud);
    std::size_t lines = 0;
    for (const Case& c : cases) {
        peer.SetAnswer(c.answer);
        ASSERT_EQ(link->ibtmo(ud, c.code) & kIbErr, 0);
        link->ibwrt(ud, "READ?\n", 6);
        // The peer answers as the line comes: what it sends is on its way.
        ASSERT_TRUE(peer.WaitForLines(++lines, kGuard));
        const std::int64_t start = clock.nowMs();
        const std::string got = Advancing(clock, [&] { return Read(*link, ud); });
        EXPECT_EQ(got, c.received);
        EXPECT_EQ(link->ibsta() & (kIbErr | kIbTimo), kIbErr | kIbTimo);
        EXPECT_EQ(link->LastProblem(), Problem::TimedOut);
        EXPECT_EQ(clock.nowMs() - start, c.timeoutMs);
    }
    EXPECT_EQ(link->ibtmo(ud, 18) & kIbErr, kIbErr);
    EXPECT_EQ(link->TimeoutMs(ud), 3000);
}

TEST_F(MeterLinkTest, ASlowMeterIsWaitedForWithinTheTimeOut)
{
    int ud;
    auto link = TcpLink(ud);
    link->ibtmo(ud, kMeterTimeout30s);
    peer.QueueReading(MeterFunction::VoltsDc, 5.5);
    peer.HoldAnswers(true);
    link->ibwrt(ud, "READ?\n", 6);
    auto reading = std::async(std::launch::async, [&] { return Read(*link, ud); });
    ASSERT_TRUE(clock.waitForWaits(1, kGuard));  // the read waits
    clock.advance(29000);
    peer.HoldAnswers(false);
    EXPECT_EQ(reading.get(), "+5.50000000E+00\n");
    EXPECT_EQ(link->ibsta() & kIbErr, 0);
}

TEST_F(MeterLinkTest, NobodyListeningIsNoListenerUntilThePeerAcceptsAgain)
{
    int ud;
    auto link = TcpLink(ud);
    peer.RefuseConnections(true);
    short listen = 1;
    link->ibln(ud, 1, 0, &listen);
    EXPECT_EQ(listen, 0);
    EXPECT_EQ(link->ibwrt(ud, "*RST\n", 5) & kIbErr, kIbErr);
    EXPECT_EQ(link->ibcnt(), 0);
    EXPECT_EQ(link->LastProblem(), Problem::NotConnected);
    EXPECT_EQ(link->ibclr(ud) & kIbErr, kIbErr);
    peer.RefuseConnections(false);
    link->ibln(ud, 1, 0, &listen);
    EXPECT_EQ(listen, 1);
}

TEST_F(MeterLinkTest, ACutConnectionFailsTheReadAndTheNextCallConnectsAnew)
{
    int ud;
    auto link = TcpLink(ud);
    peer.SetAnswer(Answer::Cut);
    link->ibwrt(ud, "READ?\n", 6);
    const std::string got = Read(*link, ud);
    EXPECT_EQ(got, "+0.000");
    EXPECT_EQ(link->ibsta() & kIbErr, kIbErr);
    EXPECT_EQ(link->LastProblem(), Problem::ConnectionLost);
    EXPECT_FALSE(link->IsConnected());

    // A meter that closes an idle connection is found gone before use.
    peer.SetAnswer(Answer::Reading);
    short listen = 0;
    link->ibln(ud, 1, 0, &listen);
    ASSERT_EQ(listen, 1);
    link->ibwrt(ud, "*RST\n", 5);
    ASSERT_TRUE(peer.WaitForLines(2, kGuard));  // the peer has the connection
    peer.CutConnection();
    // The cut reaches this end a moment later: until then the link still
    // holds the old connection. The clock stands still throughout.
    for (;;) {
        short again = 0;
        link->ibln(ud, 1, 0, &again);
        if (peer.ConnectionsAccepted() == 3) {
            ASSERT_EQ(again, 1);
            break;
        }
    }
    EXPECT_EQ(clock.nowMs(), 0);
    link->ibwrt(ud, "READ?\n", 6);
    EXPECT_EQ(Read(*link, ud), "+0.00000000E+00\n");
}

TEST_F(MeterLinkTest, AConnectionCutAfterTheQuestionFailsTheReadAtOnceWithoutConnectingAgain)
{
    // The meter hangs up as "READ?" comes: the read has nothing to wait
    // for, and a new connection would never be asked the question.
    for (const bool serial : {false, true}) {
        SCOPED_TRACE(serial ? "pty" : "tcp");
        metersim::MeterPeer meter;
        MeterAddress address;
        ASSERT_NO_FATAL_FAILURE(OpenMeter(meter, serial, "127.0.0.1", address));
        meter.SetAnswer(Answer::CutAfterRead);
        ScpiMeterLink link(address);
        const int ud = link.ibdev(0, 1, 0, kMeterTimeout30s, 1, 0);
        ASSERT_GE(ud, 0);
        ASSERT_EQ(link.ibwrt(ud, "READ?\n", 6) & kIbErr, 0);
        ASSERT_TRUE(meter.WaitForLines(1, kGuard));
        // The cut has come with the line. A read that waited for an answer
        // would see the clock moved to its time-out.
        const std::int64_t start = clock.nowMs();
        const std::string got = Advancing(clock, [&] { return Read(link, ud); });
        EXPECT_EQ(got, "");
        EXPECT_EQ(link.LastProblem(), Problem::ConnectionLost);
        EXPECT_FALSE(link.IsConnected());
        EXPECT_EQ(clock.nowMs() - start, 0);
        EXPECT_EQ(Advancing(clock, [&] { return Read(link, ud); }), "");
        EXPECT_EQ(link.LastProblem(), Problem::NotConnected);
        if (!serial) {
            EXPECT_EQ(meter.ConnectionsAccepted(), 1);
            // The next command connects anew.
            meter.SetAnswer(Answer::Reading);
            EXPECT_EQ(link.ibwrt(ud, "READ?\n", 6) & kIbErr, 0);
            EXPECT_EQ(Read(link, ud), "+0.00000000E+00\n");
            EXPECT_EQ(meter.ConnectionsAccepted(), 2);
        }
    }
}

TEST_F(MeterLinkTest, OpeningTheSameAddressKeepsTheConnectionAndTheEarlierDescriptors)
{
    int ud;
    auto link = TcpLink(ud);
    short listen = 0;
    link->ibln(ud, 1, 0, &listen);
    const int next = link->ibdev(0, 1, 0, kMeterTimeout3s, 1, 0);
    EXPECT_NE(next, ud);
    EXPECT_TRUE(link->IsConnected());
    link->ibwrt(next, "*RST\n", 5);
    ASSERT_TRUE(peer.WaitForLines(1, kGuard));
    EXPECT_EQ(peer.ConnectionsAccepted(), 1);
    // Each descriptor keeps its own time-out.
    link->ibtmo(next, kMeterTimeout30s);
    EXPECT_EQ(link->TimeoutMs(ud), 3000);
    EXPECT_EQ(link->TimeoutMs(next), 30000);
    EXPECT_EQ(link->ibwrt(ud, "*RST\n", 5) & kIbErr, 0);
    // A descriptor never handed out is refused.
    EXPECT_EQ(link->ibwrt(next + 1, "*RST\n", 5) & kIbErr, kIbErr);
    EXPECT_EQ(link->LastProblem(), Problem::BadDescriptor);
    EXPECT_EQ(link->ibwrt(-1, "*RST\n", 5) & kIbErr, kIbErr);
}

TEST_F(MeterLinkTest, AnAddressThatLeadsNowhereOpensNoDescriptor)
{
    struct Case {
        MeterAddress address;
        Problem problem;
    };
    MeterAddress noRate = ParseMeterAddress("COM9");
    noRate.baud = 0;
    ASSERT_TRUE(peer.OpenPty());
    ASSERT_TRUE(folder.UsePeerPty(peer));
    const Case cases[] = {
        {MeterAddress{}, Problem::NoAddress},
        {ParseMeterAddress("COM200"), Problem::NoSuchPort},
        {ParseMeterAddress("no-such-meter.invalid"), Problem::NotResolved},
        {noRate, Problem::BadArgument},
    };
    for (const Case& c : cases) {
        ScpiMeterLink link(c.address);
        EXPECT_LT(link.ibdev(0, 1, 0, kMeterTimeout3s, 1, 0), 0) << c.address.host << c.address.comNumber;
        EXPECT_EQ(link.LastProblem(), c.problem) << c.address.host << c.address.comNumber;
        EXPECT_EQ(link.ibsta() & kIbErr, kIbErr);
    }
}

}  // namespace
