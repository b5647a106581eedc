// The faults the peer injects on command.

#include "loggersim/LoggerPeer.h"

#include "PeerTestSupport.h"

#include "LoopbackPortTakers.h"

#include "loggersim/MessageCodes.h"

#include <gtest/gtest.h>

#include <chrono>

namespace loggersim {
namespace {

using namespace loggersim;  // TSM_ codes
using namespace std::chrono_literals;
using test::Decode;
using test::RawEnd;
using test::Request;

class PeerFaults : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(peer.ListenTcp());
        client = RawEnd::ConnectTcp(peer.TcpPort());
        ASSERT_TRUE(client.IsOpen());
        ASSERT_TRUE(peer.WaitForConnection(1));
    }

    std::uint16_t NextReplySequence()
    {
        const auto frame = client.ReadFrame();
        return frame ? Decode(*frame, true).sequence : 0xFFFF;
    }

    LoggerPeer peer;
    RawEnd client;
};

TEST_F(PeerFaults, DroppedRequestsAreRecordedButNeverAnswered)
{
    peer.DropIncomingFrames(2);
    const Bytes ping = Request(TSM_PING, 9, {});
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(client.Send(ping));
    EXPECT_EQ(NextReplySequence(), 9);
    ASSERT_TRUE(peer.WaitForRequest(2));
    const auto requests = peer.Requests();
    EXPECT_TRUE(requests[0].dropped);
    EXPECT_TRUE(requests[1].dropped);
    EXPECT_FALSE(requests[2].dropped);
    EXPECT_EQ(requests[2].attempt, 1) << "lost transmissions were never heard";
    EXPECT_EQ(peer.SentFrames().size(), 1u);
}

TEST_F(PeerFaults, AnswersOnlyTheKthTransmissionOfARequest)
{
    peer.AnswerOnAttempt(TSM_STATEGET, 3);
    const Bytes first = Request(TSM_STATEGET, 40, {});
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(client.Send(first));
    // A new request starts counting again.
    ASSERT_TRUE(client.Send(Request(TSM_STATEGET, 41, {})));
    ASSERT_TRUE(client.Send(Request(TSM_PING, 42, {})));
    EXPECT_EQ(NextReplySequence(), 40);
    EXPECT_EQ(NextReplySequence(), 42) << "attempt 1 of request 41 is not answered";
    const auto requests = peer.Requests();
    ASSERT_EQ(requests.size(), 5u);
    EXPECT_EQ(requests[2].attempt, 3);
    EXPECT_EQ(requests[3].attempt, 1);
}

TEST_F(PeerFaults, DroppedRepliesAreNeverSent)
{
    peer.DropOutgoingFrames(1);
    ASSERT_TRUE(client.Send(Request(TSM_PING, 1, {})));
    ASSERT_TRUE(client.Send(Request(TSM_PING, 2, {})));
    EXPECT_EQ(NextReplySequence(), 2);
    EXPECT_EQ(peer.SentFrames().size(), 1u);
}

TEST_F(PeerFaults, CorruptsTheCrcOfTheNextFrameOnly)
{
    peer.SetCrc(true);
    peer.CorruptNextCrc();
    ASSERT_TRUE(client.Send(Request(TSM_PING, 1, Bytes{1, 2}, true, true)));
    ASSERT_TRUE(client.Send(Request(TSM_PING, 2, Bytes{1, 2}, true, true)));
    const auto bad = client.ReadFrame();
    const auto good = client.ReadFrame();
    ASSERT_TRUE(bad && good);
    EXPECT_FALSE(Decode(*bad, true).good);
    EXPECT_TRUE(Decode(*good, true).good);
}

TEST_F(PeerFaults, AWrongCrcGoesOutEvenWithoutCrcMode)
{
    peer.CorruptNextCrc();
    ASSERT_TRUE(client.Send(Request(TSM_PING, 1, {})));
    const auto frame = client.ReadFrame();
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->back(), 0x13);
    EXPECT_FALSE(Decode(*frame, true).good);
}

TEST_F(PeerFaults, FlipsOneByteOfTheNextFrame)
{
    peer.CorruptNextFrame(6, 0x20);  // the first payload byte
    ASSERT_TRUE(client.Send(Request(TSM_PING, 1, Bytes{'a', 'b'})));
    EXPECT_EQ(client.ReadFrame(), (Bytes{0x10, 0x02, 0x0F, 0xE0, 0x00, 0x01, 'A', 'b', 0x10, 0x03}));
    EXPECT_EQ(peer.SentFrames().at(0).payload, (Bytes{'a', 'b'})) << "the payload meant";
}

// The next frame goes cut after so many payload bytes, stuffed as ever and
// without its trailer; the one after it goes whole.
TEST_F(PeerFaults, CutsTheNextFrameShort)
{
    peer.CutNextFrame(1);
    ASSERT_TRUE(client.Send(Request(TSM_PING, 1, Bytes{0x10, 'b'})));
    ASSERT_TRUE(client.Send(Request(TSM_PING, 2, Bytes{'a', 'b'})));
    const Bytes cut{0x10, 0x02, 0x0F, 0xE0, 0x00, 0x01, 0x10, 0x14};
    const Bytes whole{0x10, 0x02, 0x0F, 0xE0, 0x00, 0x02, 'a', 'b', 0x10, 0x03};
    Bytes both = cut;
    both.insert(both.end(), whole.begin(), whole.end());
    EXPECT_EQ(client.Read(both.size()), both);
    EXPECT_EQ(peer.SentFrames().at(0).payload, (Bytes{0x10, 'b'})) << "the payload meant";
}

// A run lost across two frames: the first cut after so many payload bytes,
// the second from a later payload byte on, stuffing kept with its 0x10; what
// the far end reads is one frame of both. The frame after them goes whole.
TEST_F(PeerFaults, SplicesTheNextTwoFramesWhereARunOfBytesIsLost)
{
    peer.SpliceNextFrames(1, 2);
    ASSERT_TRUE(client.Send(Request(TSM_PING, 1, Bytes{'a', 0x10})));
    ASSERT_TRUE(client.Send(Request(TSM_PING, 2, Bytes{'b', 'c', 0x10, 'd'})));
    ASSERT_TRUE(client.Send(Request(TSM_PING, 3, Bytes{'e', 'f'})));
    const Bytes joined{0x10, 0x02, 0x0F, 0xE0, 0x00, 0x01, 'a', 0x10, 0x14, 'd', 0x10, 0x03};
    const Bytes whole{0x10, 0x02, 0x0F, 0xE0, 0x00, 0x03, 'e', 'f', 0x10, 0x03};
    Bytes both = joined;
    both.insert(both.end(), whole.begin(), whole.end());
    EXPECT_EQ(client.Read(both.size()), both);
    const auto sent = peer.SentFrames();
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[0].wire, (Bytes{0x10, 0x02, 0x0F, 0xE0, 0x00, 0x01, 'a'}));
    EXPECT_EQ(sent[1].wire, (Bytes{0x10, 0x14, 'd', 0x10, 0x03}));
    EXPECT_EQ(sent[1].payload, (Bytes{'b', 'c', 0x10, 'd'})) << "the payload meant";
}

TEST_F(PeerFaults, ALateReplyFollowsOnesSentMeanwhile)
{
    // Both requests in one write: the peer takes them together, so the
    // second's reply is due long before the first's however slowly the
    // machine runs.
    peer.QueueReply(TSM_PING, Reply::Empty().After(400ms));
    Bytes both = Request(TSM_PING, 1, {});
    const Bytes second = Request(TSM_PING, 2, {});
    both.insert(both.end(), second.begin(), second.end());
    ASSERT_TRUE(client.Send(both));
    EXPECT_EQ(NextReplySequence(), 2);
    EXPECT_EQ(NextReplySequence(), 1);
}

TEST_F(PeerFaults, HeldRepliesGoOutInOrderWhenReleasedAndThePeerIsIdleOnlyThen)
{
    ASSERT_TRUE(peer.WaitForIdle());
    peer.HoldReplies(true);
    ASSERT_TRUE(client.Send(Request(TSM_PING, 1, {})));
    ASSERT_TRUE(client.Send(Request(TSM_PING, 2, {})));
    ASSERT_TRUE(peer.WaitForRequest(1));
    EXPECT_FALSE(peer.WaitForIdle(0ms)) << "two replies are still to come";
    EXPECT_TRUE(peer.SentFrames().empty());
    peer.HoldReplies(false);
    EXPECT_EQ(NextReplySequence(), 1);
    EXPECT_EQ(NextReplySequence(), 2);
    EXPECT_TRUE(peer.WaitForIdle());
    // Released, the next reply goes at once.
    ASSERT_TRUE(client.Send(Request(TSM_PING, 3, {})));
    EXPECT_EQ(NextReplySequence(), 3);
}

TEST_F(PeerFaults, AReplyDueOnACutConnectionIsDropped)
{
    peer.SetReplyDelay(60s);
    ASSERT_TRUE(client.Send(Request(TSM_PING, 1, {})));
    ASSERT_TRUE(peer.WaitForRequest(0));
    peer.CutConnection();
    EXPECT_TRUE(client.WaitForEnd());
    EXPECT_EQ(peer.ClosedConnectionCount(), 1);

    peer.SetReplyDelay(0ms);
    RawEnd next = RawEnd::ConnectTcp(peer.TcpPort());
    ASSERT_TRUE(next.Send(Request(TSM_PING, 2, {})));
    const auto frame = next.ReadFrame();
    ASSERT_TRUE(frame);
    EXPECT_EQ(Decode(*frame, true).sequence, 2);
}

TEST_F(PeerFaults, AReplyCanCutTheLinkInstead)
{
    peer.SetReply(TSM_NETGET, Reply::Cut());
    ASSERT_TRUE(client.Send(Request(TSM_NETGET, 1, Bytes{0, 0, 0, 0})));
    EXPECT_TRUE(client.WaitForEnd());
    EXPECT_TRUE(peer.WaitForClosedConnection(1));
}

// While it refuses, the peer holds its port: no listener or connection of
// another test takes it, and a connection to it is refused. It then listens
// again on it, whatever became of the connection it had: one still open,
// one the client closed, one the peer cut (whose end waits out its time on
// the port).
TEST_F(PeerFaults, RefusesConnectionsUntilToldOtherwiseHoldingItsPort)
{
    const std::uint16_t port = peer.TcpPort();
    enum class Before { StaysOpen, ClientCloses, PeerCuts };
    const struct {
        const char* name;
        Before before;
    } rows[] = {
        {"the connection stays open", Before::StaysOpen},
        {"the client closed the connection", Before::ClientCloses},
        {"the peer cut the connection", Before::PeerCuts},
        {"the connection stays open, a second time", Before::StaysOpen},
    };
    int connections = 1;
    std::uint16_t sequence = 1;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        if (row.before == Before::ClientCloses) {
            client.Close();
            ASSERT_TRUE(peer.WaitForClosedConnection(connections));
        } else if (row.before == Before::PeerCuts) {
            peer.CutConnection();
            ASSERT_TRUE(client.WaitForEnd());
        }
        peer.RefuseConnections(60s);
        porttest::ExpectHeldAndRefusing(port);
        if (row.before == Before::StaysOpen) {
            EXPECT_TRUE(client.Send(Request(TSM_PING, sequence, {}))) << "the open connection stays";
            EXPECT_EQ(NextReplySequence(), sequence);
            ++sequence;
        }
        peer.AcceptConnections();
        EXPECT_EQ(peer.TcpPort(), port);
        client.Close();
        RawEnd again = RawEnd::ConnectTcp(port);
        ASSERT_TRUE(again.IsOpen());
        ASSERT_TRUE(peer.WaitForConnection(++connections));
        ASSERT_TRUE(again.Send(Request(TSM_PING, sequence, {})));
        client = std::move(again);
        EXPECT_EQ(NextReplySequence(), sequence);
        ++sequence;
    }
}

TEST_F(PeerFaults, ARefusalEndsByItself)
{
    const std::uint16_t port = peer.TcpPort();
    peer.RefuseConnections(5ms);
    // The peer listens again before it sends anything due later than the
    // refusal's end, so this reply marks the moment.
    peer.QueueReply(TSM_PING, Reply::Empty().After(50ms));
    ASSERT_TRUE(client.Send(Request(TSM_PING, 1, {})));
    EXPECT_EQ(NextReplySequence(), 1);
    client.Close();
    EXPECT_EQ(peer.TcpPort(), port);
    EXPECT_TRUE(RawEnd::ConnectTcp(port).IsOpen());
}

}  // namespace
}  // namespace loggersim
