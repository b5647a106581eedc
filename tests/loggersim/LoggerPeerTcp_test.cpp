// The peer over loopback TCP: what it hears, what it answers, and its
// connections one after another.

#include "loggersim/LoggerPeer.h"

#include "PeerTestSupport.h"

#include "loggersim/MessageCodes.h"

#include <gtest/gtest.h>

#include <string>

namespace loggersim {
namespace {

using namespace loggersim;  // TSM_ codes
using test::Decode;
using test::Decoded;
using test::RawEnd;
using test::Request;

class PeerTcp : public ::testing::Test {
protected:
    // Waiting for connection 1 matters: a TCP connect can succeed before the peer has accepted it,
    // and tests that make the peer send first need a link that is already in place.
    void SetUp() override
    {
        ASSERT_TRUE(peer.ListenTcp());
        ASSERT_NE(peer.TcpPort(), 0);
        client = RawEnd::ConnectTcp(peer.TcpPort());
        ASSERT_TRUE(client.IsOpen());
        ASSERT_TRUE(peer.WaitForConnection(1));
    }

    // The peer is declared before the client, so the client is destroyed first and the peer
    // outlives the connection made to it.
    LoggerPeer peer;
    RawEnd client;
};

TEST_F(PeerTcp, EchoesAHandBuiltPingByteForByte)
{
    // Ping (4064), sequence 1, "abc" padded, big-endian, no CRC.
    const Bytes ping = {0x10, 0x02, 0x0F, 0xE0, 0x00, 0x01, 0x61, 0x62, 0x63, 0x00, 0x10, 0x03};
    ASSERT_TRUE(client.Send(ping));
    EXPECT_EQ(client.Read(ping.size()), ping);

    // Requests are indexed from 0 in order of arrival, while links and connections are numbered
    // from 1.
    const auto request = peer.WaitForRequest(0);
    ASSERT_TRUE(request);
    EXPECT_EQ(request->word, TSM_PING);
    EXPECT_EQ(request->code, TSM_PING);
    EXPECT_EQ(request->sequence, 1);
    EXPECT_EQ(request->payload, (Bytes{0x61, 0x62, 0x63, 0x00}));
    EXPECT_EQ(request->frame, ping);
    EXPECT_FALSE(request->crcTrailer);
    EXPECT_EQ(request->channel, Channel::Tcp);
    EXPECT_EQ(request->link, 1);
    EXPECT_EQ(request->attempt, 1);
}

TEST_F(PeerTcp, KeepsTheStuffedBytesOfAFrameAsTheyCame)
{
    // Sequence 0x0010 and a payload byte 0x10: both stuffed on the wire.
    const Bytes frame = Request(TSM_PING, 0x0010, Bytes{0x10, 0x20});
    // Pins the helper's output to bytes written by hand, so the checks below do not merely compare
    // the encoder with itself.
    ASSERT_EQ(frame, (Bytes{0x10, 0x02, 0x0F, 0xE0, 0x00, 0x10, 0x14, 0x10, 0x14, 0x20, 0x10, 0x03}));
    ASSERT_TRUE(client.Send(frame));
    const auto request = peer.WaitForRequest(0);
    ASSERT_TRUE(request);
    EXPECT_EQ(request->frame, frame);
    EXPECT_EQ(request->payload, (Bytes{0x10, 0x20}));
    EXPECT_EQ(client.ReadFrame(), frame) << "the echo is stuffed the same way";
}

TEST_F(PeerTcp, AnswersInTheByteOrderAndCrcModeItIsGiven)
{
    struct Mode {
        bool bigEndian;
        bool withCrc;
    };
    // The count goes up by one per mode, so the little-endian modes use 0x0103 and 0x0104. Their
    // two bytes differ, and a reply in the wrong byte order would show as a wrong sequence.
    std::uint16_t sequence = 0x0101;
    for (const Mode mode : {Mode{true, false}, Mode{true, true}, Mode{false, false}, Mode{false, true}}) {
        // Both settings are made before the request goes out, because the reply is built with what
        // the peer holds when it answers. The frame's trailer tells whether there is a CRC, but
        // nothing in the frame tells its byte order, so the two ends have to agree on it.
        peer.SetBigEndian(mode.bigEndian);
        peer.SetCrc(mode.withCrc);
        ASSERT_TRUE(client.Send(Request(TSM_PWSTATUS, sequence, {}, mode.bigEndian, mode.withCrc)));
        const auto reply = client.ReadFrame();
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->back(), mode.withCrc ? 0x13 : 0x03);
        const auto decoded = Decode(*reply, mode.bigEndian);
        ASSERT_TRUE(decoded.good);
        EXPECT_EQ(decoded.word, TSM_PWSTATUS);
        EXPECT_EQ(decoded.sequence, sequence);
        // Words A and B zero, open access 1.
        const Bytes open = mode.bigEndian ? Bytes{0, 0, 0, 0, 0, 0, 0, 0, 0, 1} : Bytes{0, 0, 0, 0, 0, 0, 0, 0, 1, 0};
        EXPECT_EQ(decoded.payload, open);
        ++sequence;
    }
}

TEST_F(PeerTcp, TakesRequestsWithEitherTrailerWhateverItsOwnMode)
{
    peer.SetCrc(false);
    ASSERT_TRUE(client.Send(Request(TSM_PING, 5, Bytes{'x', 'y'}, true, true)));
    const auto reply = client.ReadFrame();
    ASSERT_TRUE(reply);
    // The request came with a CRC and its echo goes back without one: the peer's mode governs what
    // it sends, not what it accepts.
    EXPECT_EQ(*reply, Request(TSM_PING, 5, Bytes{'x', 'y'}, true, false));
    const auto request = peer.WaitForRequest(0);
    ASSERT_TRUE(request);
    EXPECT_TRUE(request->crcTrailer);
}

TEST_F(PeerTcp, ARequestWithABadCrcIsCountedNotAnswered)
{
    Bytes bad = Request(TSM_PING, 1, Bytes{'a', 'b'}, true, true);
    // The frame ends with two CRC bytes, then 0x10 0x13, so the third byte from the end is the
    // second CRC byte. Flipping one bit leaves the framing whole and spoils only the checksum.
    bad[bad.size() - 3] ^= 0x01;  // a CRC byte
    ASSERT_TRUE(client.Send(bad));
    // A good ping sent behind the bad one saves waiting for a time-out: replies come in order, so
    // if the first to arrive carries sequence 2, request 1 got none.
    ASSERT_TRUE(client.Send(Request(TSM_PING, 2, Bytes{'c', 'd'})));
    const auto reply = client.ReadFrame();
    ASSERT_TRUE(reply);
    EXPECT_EQ(Decode(*reply, true).sequence, 2);
    EXPECT_EQ(peer.RequestCount(), 1u);
    EXPECT_EQ(peer.ReceiveErrorCount(), 1);
    EXPECT_EQ(peer.ReceiveErrors(), std::vector<FrameError>{FrameError::BadCrc});
}

TEST_F(PeerTcp, FramingFaultsOfTheSenderAreReceiveErrorsNotRequests)
{
    // What a library with a framing fault would send, each followed by a
    // good ping that must still be answered.
    const Bytes tooLong = Request(TSM_PING, 3, Bytes(1026, 0x55));
    const std::vector<std::pair<Bytes, FrameError>> faults = {
        {{0x10, 0x02, 0x0F, 0xE0, 0x00, 0x01, 0x10, 0x20, 0x10, 0x03}, FrameError::UnstuffedDle},
        {{0x10, 0x02, 0x0F, 0xE0, 0x00, 0x02, 0x61, 0x10, 0x03}, FrameError::OddLength},
        {tooLong, FrameError::TooLong},
    };
    std::vector<FrameError> expected;
    std::uint16_t sequence = 100;
    for (const auto& [bad, error] : faults) {
        ASSERT_TRUE(client.Send(bad));
        // The sequence is raised before use, so the pings are 101, 102 and 103, and the check
        // below compares with the same value.
        ASSERT_TRUE(client.Send(Request(TSM_PING, ++sequence, {})));
        const auto reply = client.ReadFrame();
        ASSERT_TRUE(reply);
        EXPECT_EQ(Decode(*reply, true).sequence, sequence);
        expected.push_back(error);
    }
    // One error per fault and in the order sent: what is left of a broken frame must not count as
    // a second error.
    EXPECT_EQ(peer.ReceiveErrors(), expected);
    EXPECT_EQ(peer.RequestCount(), faults.size()) << "only the pings";
}

TEST_F(PeerTcp, SendsAnErrorReplyWithCodeAndText)
{
    // The code's two bytes, "No" and its terminator make five, so one pad byte brings the payload
    // to an even six.
    peer.SetReply(TSM_PWSTATUS, Reply::Error(0x0100, "No"));
    ASSERT_TRUE(client.Send(Request(TSM_PWSTATUS, 2, {})));
    // Word 0x1011 (its 0x10 stuffed), sequence 2, code 0x0100, "No", terminator, pad.
    EXPECT_EQ(client.ReadFrame(),
              (Bytes{0x10, 0x02, 0x10, 0x14, 0x11, 0x00, 0x02, 0x01, 0x00, 'N', 'o', 0x00, 0x00, 0x10, 0x03}));
}

TEST_F(PeerTcp, QueuedRepliesGoFirstThenTheStandingAnswer)
{
    // Each queued reply serves one request for its code and is then used up. Three requests
    // against two queued replies leave the third to the default.
    peer.QueueReply(TSM_PING, Reply::Data({1, 2}));
    peer.QueueReply(TSM_PING, Reply::Error(7));
    for (std::uint16_t seq = 1; seq <= 3; ++seq)
        ASSERT_TRUE(client.Send(Request(TSM_PING, seq, Bytes{9, 9})));
    const Decoded first = Decode(*client.ReadFrame(), true);
    const Decoded second = Decode(*client.ReadFrame(), true);
    const Decoded third = Decode(*client.ReadFrame(), true);
    EXPECT_EQ(first.payload, (Bytes{1, 2}));
    EXPECT_EQ(second.word, TSM_PING | TSM_ERRORFLAG);
    // An error without text carries just its two code bytes.
    EXPECT_EQ(second.payload, (Bytes{0, 7}));
    EXPECT_EQ(third.payload, (Bytes{9, 9})) << "the default echo again";
}

TEST_F(PeerTcp, AHandlerSeesTheRequestAndTheModel)
{
    peer.SetHandler(TSM_TIMESET, [](const ReceivedRequest& r, ReplyContext& c) {
        // The payload 0, 0, 1, 0 reads as 256 and the handler stores 257. The default handler
        // would have stored 256, so the extra one proves which of them ran.
        c.model.state.clock = c.Read(r).U32(0) + 1;
        // The code and sequence set here replace those that a reply otherwise takes over from its
        // request.
        return Reply::Data(c.Write().U16(0xBEEF).Take()).WithCode(TSM_GENERROR).WithSequence(0x4444);
    });
    ASSERT_TRUE(client.Send(Request(TSM_TIMESET, 3, Bytes{0, 0, 1, 0})));
    const Decoded reply = Decode(*client.ReadFrame(), true);
    EXPECT_EQ(reply.word, TSM_GENERROR);
    EXPECT_EQ(reply.sequence, 0x4444);
    EXPECT_EQ(reply.payload, (Bytes{0xBE, 0xEF}));
    EXPECT_EQ(peer.Model().state.clock, 257u);

    // Back to the default, which stores the time as sent: 0, 0, 2, 0 is 512, with nothing added.
    peer.ResetReply(TSM_TIMESET);
    ASSERT_TRUE(client.Send(Request(TSM_TIMESET, 4, Bytes{0, 0, 2, 0})));
    EXPECT_TRUE(Decode(*client.ReadFrame(), true).payload.empty()) << "the default acknowledges";
    EXPECT_EQ(peer.Model().state.clock, 512u);
}

TEST_F(PeerTcp, ACodeWithoutAnAnswerGetsTheUnknownReply)
{
    constexpr std::uint16_t kUnknown = 0x0ABC;
    ASSERT_TRUE(client.Send(Request(kUnknown, 1, {})));
    // The ping makes the silence visible: the first frame to come back must be its answer,
    // sequence 2.
    ASSERT_TRUE(client.Send(Request(TSM_PING, 2, {})));
    EXPECT_EQ(Decode(*client.ReadFrame(), true).sequence, 2) << "nothing for the unknown code";

    peer.SetUnknownReply(Reply::Error(0x0F0F));
    ASSERT_TRUE(client.Send(Request(kUnknown, 3, {})));
    const Decoded reply = Decode(*client.ReadFrame(), true);
    // The unknown reply still carries the code that was asked for, with the error flag added.
    EXPECT_EQ(reply.word, kUnknown | TSM_ERRORFLAG);
    EXPECT_EQ(reply.payload, (Bytes{0x0F, 0x0F}));
}

TEST_F(PeerTcp, SendsWhatALoggerSendsUnasked)
{
    peer.SetCrc(true);
    const StreamEntry entries[] = {{0x0065, 0x3F800000}};
    // The block holds the two 32-bit values and the 16-bit number given here, ten bytes in all,
    // then six bytes for each entry, so one entry makes sixteen.
    ASSERT_TRUE(peer.SendStreamBlock(0x11223344, 0x5A000000, 7, entries));
    Decoded block = Decode(*client.ReadFrame(), true);
    ASSERT_TRUE(block.good);
    EXPECT_EQ(block.word, TSM_RTSTREAMDATA);
    EXPECT_EQ(block.payload, (Bytes{0x11, 0x22, 0x33, 0x44, 0x5A, 0, 0, 0, 0, 7, 0x00, 0x65, 0x3F, 0x80, 0, 0}));

    const ExceptionRecord warning{1, 777, 3, 0x01020304, "Logger enabled"};
    ASSERT_TRUE(peer.SendExceptions(TSM_WARNINGEXCEPTION, std::span(&warning, 1)));
    Decoded exception = Decode(*client.ReadFrame(), true);
    EXPECT_EQ(exception.word, TSM_WARNINGEXCEPTION);
    // Ten bytes of numbers and a text field of 22 make one record of 32 bytes. The value 777 goes
    // out as 0x03 0x09.
    ASSERT_EQ(exception.payload.size(), 32u);
    EXPECT_EQ(Bytes(exception.payload.begin(), exception.payload.begin() + 10),
              (Bytes{0, 1, 0x03, 0x09, 0, 3, 1, 2, 3, 4}));
    EXPECT_EQ(WireReader(exception.payload, true).Text(10, 22), "Logger enabled");

    ASSERT_TRUE(peer.SendNotifyValue(0xCAFEF00D));
    EXPECT_EQ(Decode(*client.ReadFrame(), true).payload, (Bytes{0xCA, 0xFE, 0xF0, 0x0D}));

    ASSERT_TRUE(peer.SendTraceText("trace"));
    const Decoded trace = Decode(*client.ReadFrame(), true);
    EXPECT_EQ(trace.word, TSM_TRACETEXT);
    // Five letters and one zero byte give the even length that a frame's data needs.
    EXPECT_EQ(trace.payload, (Bytes{'t', 'r', 'a', 'c', 'e', 0}));

    // Logger-initiated messages are numbered by the peer's own counter.
    EXPECT_EQ(block.sequence, 0);
    EXPECT_EQ(exception.sequence, 1);
    // The block took number 0, the exception 1 and the notify value 2, so the trace text gets 3.
    EXPECT_EQ(trace.sequence, 3);

    // Raw bytes go out without start, trailer or stuffing, so the client reads them by count and
    // not as a frame.
    ASSERT_TRUE(peer.SendRaw(Bytes{0x55, 0xAA}));
    EXPECT_EQ(client.Read(2), (Bytes{0x55, 0xAA}));
}

TEST_F(PeerTcp, KeepsTheFactoryRequestsAndSendsAHardwareTestsTraceLinesAfterItsReply)
{
    // The key is the command as a 16-bit number, sent below as the bytes 0x0F, 0x7F. These lines
    // have an even number of characters and arrive without a zero byte.
    peer.WithModel([](LoggerModel& m) { m.hardwareTestTraces[0x0F7F] = {"DAC A [4.98]", "done"}; });
    ASSERT_TRUE(client.Send(Request(TSM_DBMSET, 1, Bytes{0xFF, 0xFF, 0xFF, 0xFF})));
    const Decoded mask = Decode(*client.ReadFrame(), true);
    EXPECT_EQ(mask.word, TSM_DBMSET);
    EXPECT_EQ(mask.payload, (Bytes{0xFF, 0xFF, 0xFF, 0xFF}));

    // Commands without lines of their own are answered alone.
    ASSERT_TRUE(client.Send(Request(TSM_HTEST, 2, Bytes{0x06, 0x00})));
    ASSERT_TRUE(client.Send(Request(TSM_HTEST, 3, Bytes{0x0F, 0x7F})));
    std::vector<Decoded> frames;
    // Four frames are due: the reply to command 0x0600, the reply to 0x0F7F and then the two lines
    // of the latter. Both requests are sent before any of these is read, so the order seen is the
    // peer's own.
    for (int i = 0; i < 4; ++i)
        frames.push_back(Decode(*client.ReadFrame(), true));
    EXPECT_EQ(frames[0].word, TSM_HTEST);
    EXPECT_EQ(frames[0].sequence, 2);
    EXPECT_EQ(frames[0].payload, (Bytes{0x06, 0x00}));
    EXPECT_EQ(frames[1].word, TSM_HTEST);
    EXPECT_EQ(frames[1].sequence, 3);
    EXPECT_EQ(frames[2].word, TSM_TRACETEXT);
    EXPECT_EQ(frames[2].payload, (Bytes{'D', 'A', 'C', ' ', 'A', ' ', '[', '4', '.', '9', '8', ']'}));
    EXPECT_EQ(frames[3].word, TSM_TRACETEXT);
    EXPECT_EQ(frames[3].payload, (Bytes{'d', 'o', 'n', 'e'}));
    // Each line is a message of its own and takes a new sequence number.
    EXPECT_NE(frames[2].sequence, frames[3].sequence);

    // One copy of the model is taken, so both checks look at the same moment.
    const LoggerModel model = peer.Model();
    EXPECT_EQ(model.debugMask, 0xFFFFFFFFu);
    EXPECT_EQ(model.hardwareTests, (std::vector<std::uint16_t>{0x0600, 0x0F7F}));
}

TEST_F(PeerTcp, StreamsTheModelsProbesWhileTheStreamIsSwitchedOn)
{
    // More probes than one block holds: each scan is two blocks of one time and number.
    peer.WithModel([](LoggerModel& m) {
        // Numbers run from 100 to 299 and every value differs, so a block's first entry tells
        // exactly which probe it starts with.
        for (std::uint16_t i = 0; i < 200; ++i)
            m.probes.push_back({static_cast<std::uint16_t>(100 + i), "P", "", 0, 2, 0, 0x3F800000u + i});
        m.probeStreamId = 9;
        m.state.clock = 0x5A000000;
        m.streamIntervalMs = 10;
    });
    ASSERT_TRUE(client.Send(Request(TSM_RTSTREAMREQ, 1, {0, 1})));
    EXPECT_EQ(Decode(*client.ReadFrame(), true).word, TSM_RTSTREAMREQ);

    for (std::uint16_t scan = 1; scan <= 2; ++scan) {
        std::size_t first = 0;
        // A block of 169 entries is 10 + 6 * 169 = 1024 bytes, and the other 31 of the 200 probes
        // make a second one of 196.
        for (std::size_t count : {std::size_t{169}, std::size_t{31}}) {
            const Decoded block = Decode(*client.ReadFrame(), true);
            ASSERT_EQ(block.word, TSM_RTSTREAMDATA);
            ASSERT_EQ(block.payload.size(), 10 + 6 * count) << "scan " << scan;
            const WireReader in(block.payload, true);
            EXPECT_EQ(in.U32(0), 9u);
            EXPECT_EQ(in.U32(4), 0x5A000000u) << "scans 10 ms apart share their second";
            EXPECT_EQ(in.U16(8), scan);
            // Gives 100 for the first block of a scan and 100 + 169 = 269 for the second, so the
            // second carries on where the first stopped.
            EXPECT_EQ(in.U16(10), 100 + first);
            EXPECT_EQ(in.U32(12), 0x3F800000u + first);
            first += count;
        }
    }

    // Switched off: nothing follows its acknowledgement.
    ASSERT_TRUE(client.Send(Request(TSM_RTSTREAMREQ, 2, {0, 0})));
    Decoded frame;
    // Blocks sent before the peer handled the request may still be on their way, so they are
    // skipped until the acknowledgement comes.
    do {
        frame = Decode(*client.ReadFrame(), true);
    } while (frame.word == TSM_RTSTREAMDATA);
    EXPECT_EQ(frame.word, TSM_RTSTREAMREQ);
    // The next frame after the acknowledgement must be the ping's answer; a block still coming
    // from the stream would show up in its place.
    ASSERT_TRUE(client.Send(Request(TSM_PING, 3, {'P', 'P'})));
    EXPECT_EQ(Decode(*client.ReadFrame(), true).word, TSM_PING);
    EXPECT_FALSE(peer.Model().streaming);
    // A lower bound, since further scans may have gone out before the stream was switched off.
    EXPECT_GE(peer.Model().streamScansSent, 2);
}

// A logger still streaming to a login before streams without being asked,
// and goes on when it is asked to stop; a refused login is refused at its
// first request.
TEST_F(PeerTcp, StreamsUnaskedAndRefusesTheLoginWhenToldTo)
{
    peer.WithModel([](LoggerModel& m) {
        m.probes.push_back({7, "Supply", "V", 0, 2, 0, 0x41200000u});
        m.streamIntervalMs = 10;
        m.streamsUnasked = true;
        m.streamLogin.refused = true;
    });
    // No request has been sent yet, so these blocks can come only from the model's setting.
    for (std::uint16_t scan = 1; scan <= 2; ++scan) {
        const Decoded block = Decode(*client.ReadFrame(), true);
        ASSERT_EQ(block.word, TSM_RTSTREAMDATA);
        EXPECT_EQ(WireReader(block.payload, true).U16(8), scan);
    }
    ASSERT_TRUE(client.Send(Request(TSM_RTSTREAMREQ, 1, {0, 0})));
    ASSERT_TRUE(client.Send(Request(TSM_HTTPASS, 2, {0, 0, 0x12, 0x34, 0x56, 0x78})));
    std::vector<Decoded> replies;
    int blocksAfter = 0;
    // Runs until both replies are in and two blocks have followed the first reply, which
    // acknowledges the request to stop. Blocks before that reply are not counted, as they would
    // prove nothing about the stream going on.
    while (replies.size() < 2 || blocksAfter < 2) {
        const Decoded frame = Decode(*client.ReadFrame(), true);
        if (frame.word == TSM_RTSTREAMDATA)
            blocksAfter += replies.empty() ? 0 : 1;
        else
            replies.push_back(frame);
    }
    EXPECT_EQ(replies[0].word, TSM_RTSTREAMREQ);
    EXPECT_EQ(replies[1].word, TSM_HTTPASS | kErrorReplyBit) << "refused at the challenge";
    EXPECT_EQ(WireReader(replies[1].payload, true).U16(0), kErrorNotAuthenticated);
    // The ticks are the four bytes after the first two of the payload, and they are kept even
    // though the login is refused.
    EXPECT_EQ(peer.Model().streamLogin.ticks, std::vector<std::uint32_t>{0x12345678u});
}

// A link cut with its stream: the stream is over, and the next connection
// is served without one.
TEST_F(PeerTcp, ACutThatEndsTheStreamLeavesTheNextConnectionWithoutOne)
{
    peer.WithModel([](LoggerModel& m) {
        m.probes.push_back({7, "Supply", "V", 0, 2, 0, 0x41200000u});
        m.streamIntervalMs = 10;
    });
    ASSERT_TRUE(client.Send(Request(TSM_RTSTREAMREQ, 1, {0, 1})));
    // The acknowledgement and one block show that the stream is really running before the link is
    // cut.
    EXPECT_EQ(Decode(*client.ReadFrame(), true).word, TSM_RTSTREAMREQ);
    EXPECT_EQ(Decode(*client.ReadFrame(), true).word, TSM_RTSTREAMDATA);
    peer.CutConnectionEndingStream();
    // The closing is awaited before the model is read, so the check does not race with the peer's
    // handling of the cut.
    ASSERT_TRUE(peer.WaitForClosedConnection(1));
    EXPECT_FALSE(peer.Model().streaming);

    RawEnd again = RawEnd::ConnectTcp(peer.TcpPort());
    ASSERT_TRUE(peer.WaitForConnection(2));
    // Taken once the new connection is served. An unchanged count at the end shows that no scan
    // was sent on it, and the ping's answer being the first frame shows the same from the client's
    // side.
    const int scans = peer.Model().streamScansSent;
    ASSERT_TRUE(again.Send(Request(TSM_PING, 2, {'P', 'P'})));
    EXPECT_EQ(Decode(*again.ReadFrame(), true).word, TSM_PING) << "no block before the answer";
    EXPECT_EQ(peer.Model().streamScansSent, scans);
}

TEST(PeerTcpLinks, ServesConnectionsOneAfterAnother)
{
    LoggerPeer peer;
    ASSERT_TRUE(peer.ListenTcp());
    for (int n = 1; n <= 2; ++n) {
        RawEnd client = RawEnd::ConnectTcp(peer.TcpPort());
        ASSERT_TRUE(client.IsOpen());
        ASSERT_TRUE(peer.WaitForConnection(n));
        ASSERT_TRUE(client.Send(Request(TSM_PING, static_cast<std::uint16_t>(n), {})));
        ASSERT_TRUE(client.ReadFrame());
        client.Close();
        // Waits for the peer to notice the close before the next connect, so the links follow one
        // another without overlap.
        ASSERT_TRUE(peer.WaitForClosedConnection(n));
    }
    const auto requests = peer.Requests();
    ASSERT_EQ(requests.size(), 2u);
    // The requests of both links are kept in one list, and the link number tells them apart.
    EXPECT_EQ(requests[0].link, 1);
    EXPECT_EQ(requests[1].link, 2);
    EXPECT_FALSE(peer.IsConnected());
    EXPECT_FALSE(peer.SendNotifyValue(1)) << "no link to send on";
}

TEST(PeerTcpLinks, ASecondConnectionIsServedOnceTheFirstCloses)
{
    LoggerPeer peer;
    ASSERT_TRUE(peer.ListenTcp());
    RawEnd first = RawEnd::ConnectTcp(peer.TcpPort());
    ASSERT_TRUE(peer.WaitForConnection(1));
    RawEnd second = RawEnd::ConnectTcp(peer.TcpPort());  // waits in the backlog
    // The system completes the connection while it waits in the backlog, so this end is open and
    // can send before the peer has taken it.
    ASSERT_TRUE(second.IsOpen());
    // Sent before the first client's ping on purpose: it must still be recorded after it, as a
    // request of link 2.
    ASSERT_TRUE(second.Send(Request(TSM_PING, 2, {})));
    ASSERT_TRUE(first.Send(Request(TSM_PING, 1, {})));
    ASSERT_TRUE(first.ReadFrame());
    // The peer stays with the first link until it closes; this is what lets the second one be
    // served.
    first.Close();

    const auto reply = second.ReadFrame();
    ASSERT_TRUE(reply);
    EXPECT_EQ(Decode(*reply, true).sequence, 2);
    const auto requests = peer.Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].link, 1);
    EXPECT_EQ(requests[1].link, 2);
}

// A client's connection is made by the kernel before the peer takes it, and
// its requests may come at once: the peer is idle only once it has taken
// them and sent their answers, however late its thread runs. A test that
// moves a program's clock once the peer is idle then never lets a retry or
// a time-out overtake those answers.
TEST(PeerTcpLinks, IdleOnlyOnceARequestOnAConnectionNotTakenYetIsAnswered)
{
    LoggerPeer peer;
    ASSERT_TRUE(peer.ListenTcp());
    // Repeated because the outcome depends on how the threads are scheduled, and a single round
    // could pass by luck.
    for (int n = 1; n <= 50; ++n) {
        SCOPED_TRACE("connection " + std::to_string(n));
        RawEnd client = RawEnd::ConnectTcp(peer.TcpPort());
        ASSERT_TRUE(client.IsOpen());
        ASSERT_TRUE(client.Send(Request(TSM_PING, static_cast<std::uint16_t>(n), {})));
        // WaitForConnection is left out on purpose, as it would hide the case under test: a
        // connection the peer has not yet accepted when the wait begins.
        ASSERT_TRUE(peer.WaitForIdle());
        // Asks whether the answer has already arrived, before the read below, which could wait for
        // one that comes late.
        EXPECT_TRUE(client.HasInput()) << "idle before the answer was sent";
        ASSERT_TRUE(client.ReadFrame());
        client.Close();
    }
    EXPECT_EQ(peer.ConnectionCount(), 50);
    EXPECT_EQ(peer.RequestCount(), 50u);
}

}  // namespace
}  // namespace loggersim
