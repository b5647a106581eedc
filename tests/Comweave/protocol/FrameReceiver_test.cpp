#include "protocol/FrameReceiver.h"

#include "protocol/FrameBuilder.h"
#include "protocol/RecordingEvents.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

namespace comweave {
namespace {

using Bytes = std::vector<std::uint8_t>;
using test::RecordingEvents;
using test::RxEvent;

enum class FeedBy { Byte, Block, Chunks };

RxEvent frameEvent(std::uint16_t word, std::uint16_t sequence, Bytes data)
{
    return {RxEvent::Frame, {}, word, sequence, std::move(data)};
}
RxEvent completeEvent(Bytes frame)
{
    return {RxEvent::FrameComplete, {}, 0, 0, std::move(frame)};
}
RxEvent errorEvent(RxError error, Bytes held)
{
    return {RxEvent::Error, error, 0, 0, std::move(held)};
}
RxEvent lineEvent(Bytes line)
{
    return {RxEvent::ModemLine, {}, 0, 0, std::move(line)};
}

Bytes concat(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

// Every case runs with the bytes fed one at a time, as one block, and in
// small uneven pieces: the three must not differ.
class FrameReceiverTest : public ::testing::TestWithParam<FeedBy> {
protected:
    RecordingEvents events;
    CFrameReceiver receiver{events};

    void feed(const Bytes& bytes)
    {
        switch (GetParam()) {
        case FeedBy::Byte:
            for (std::uint8_t b : bytes)
                receiver.OnRxChar(b);
            break;
        case FeedBy::Block:
            receiver.Feed(bytes.data(), bytes.size());
            break;
        case FeedBy::Chunks:
            for (std::size_t i = 0, n = 1; i < bytes.size(); i += n, n = n % 5 + 1)
                receiver.Feed(bytes.data() + i, std::min(n, bytes.size() - i));
            break;
        }
    }
};

INSTANTIATE_TEST_SUITE_P(Feed, FrameReceiverTest, ::testing::Values(FeedBy::Byte, FeedBy::Block, FeedBy::Chunks),
                         [](const auto& info) {
                             switch (info.param) {
                             case FeedBy::Byte: return "ByteWise";
                             case FeedBy::Block: return "Block";
                             case FeedBy::Chunks: return "Chunks";
                             }
                             return "";
                         });

const Bytes kFrame = {0x10, 0x02, 0x00, 0x05, 0x00, 0x07, 0xAB, 0xCD, 0x10, 0x03};

TEST(FrameReceiver, StartsBigEndian)
{
    RecordingEvents events;
    CFrameReceiver receiver(events);
    EXPECT_EQ(receiver.GetEndian(), 1);
    EXPECT_EQ(receiver.GetModemEol(), 13);
    EXPECT_FALSE(receiver.GetModemMode());
}

TEST_P(FrameReceiverTest, HeaderInTheReceiveByteOrder)
{
    feed(kFrame);
    receiver.SetEndian(0);
    feed(kFrame);
    EXPECT_EQ(events.events, (std::vector<RxEvent>{completeEvent(kFrame), frameEvent(0x0005, 0x0007, {0xAB, 0xCD}),
                                                   completeEvent(kFrame), frameEvent(0x0500, 0x0700, {0xAB, 0xCD})}));
}

TEST_P(FrameReceiverTest, ErrorReplyWordDeliveredAsReceived)
{
    feed({0x10, 0x02, 0x10, 0x14, 0x05, 0x00, 0x07, 0x00, 0x2A, 0x10, 0x03});
    ASSERT_EQ(events.events.size(), 2u);
    EXPECT_EQ(events.events[1], frameEvent(0x1005, 0x0007, {0x00, 0x2A}));
}

TEST_P(FrameReceiverTest, SevenStrayBytesThenAFrame)
{
    feed({0x41, 0x42, 0x43, 0x44, 0x45, 0x46, 0x47});
    std::vector<RxEvent> expected;
    for (std::uint8_t b = 0x41; b <= 0x46; ++b)
        expected.push_back(errorEvent(RxError::BadStartingDle, {b}));
    EXPECT_EQ(events.take(), expected);
    EXPECT_EQ(receiver.GetBadStartCount(), 7);
    EXPECT_TRUE(receiver.IsBadStartSilenced());

    feed({0x48, 0x49, 0x4A});  // silenced
    EXPECT_TRUE(events.events.empty());

    feed(kFrame);
    EXPECT_EQ(events.take(), (std::vector<RxEvent>{completeEvent(kFrame), frameEvent(5, 7, {0xAB, 0xCD})}));
    EXPECT_EQ(receiver.GetBadStartCount(), 0);
    EXPECT_FALSE(receiver.IsBadStartSilenced());

    feed({0x99});  // reported again
    EXPECT_EQ(events.take(), (std::vector<RxEvent>{errorEvent(RxError::BadStartingDle, {0x99})}));
}

TEST_P(FrameReceiverTest, BadStartOfPacket)
{
    feed(concat({{0x10, 0x05}, {0x10, 0x10}, kFrame}));
    EXPECT_EQ(events.events, (std::vector<RxEvent>{errorEvent(RxError::BadStartOfPacket, {0x10, 0x05}),
                                                   errorEvent(RxError::BadStartOfPacket, {0x10, 0x10}),
                                                   completeEvent(kFrame), frameEvent(5, 7, {0xAB, 0xCD})}));
}

TEST_P(FrameReceiverTest, StuffingAfterTheFirstDleIsDropped)
{
    // Only the very first byte of a frame is exempt: 10 14 02 reads as 10 02.
    feed({0x10, 0x14, 0x02, 0x00, 0x01, 0x00, 0x02, 0x10, 0x03});
    EXPECT_EQ(events.events, (std::vector<RxEvent>{completeEvent({0x10, 0x02, 0x00, 0x01, 0x00, 0x02, 0x10, 0x03}),
                                                   frameEvent(1, 2, {})}));
}

TEST_P(FrameReceiverTest, StuffedDleInsideData)
{
    // 10 14 10 03: a data byte 0x10, then the trailer.
    feed({0x10, 0x02, 0x00, 0x01, 0x00, 0x02, 0x10, 0x14, 0x10, 0x03});
    // 10 14 03: a data byte 0x10 and a data byte 0x03, no trailer.
    feed({0x10, 0x02, 0x00, 0x01, 0x00, 0x03, 0x10, 0x14, 0x03, 0x10, 0x03});
    EXPECT_EQ(events.events,
              (std::vector<RxEvent>{completeEvent({0x10, 0x02, 0x00, 0x01, 0x00, 0x02, 0x10, 0x10, 0x03}),
                                    frameEvent(1, 2, {0x10}),
                                    completeEvent({0x10, 0x02, 0x00, 0x01, 0x00, 0x03, 0x10, 0x03, 0x10, 0x03}),
                                    frameEvent(1, 3, {0x10, 0x03})}));
}

TEST_P(FrameReceiverTest, BothTrailersInBothByteOrders)
{
    for (const bool bigEndian : {false, true}) {
        for (const bool withCrc : {false, true}) {
            SCOPED_TRACE(testing::Message() << "bigEndian " << bigEndian << " crc " << withCrc);
            receiver.SetEndian(bigEndian);
            std::array<std::uint8_t, kSendBufferSize> buf;
            const std::uint8_t payload[] = {1, 2, 3, 4};
            const auto built = buildFrame(buf, 0x22, 0x3344, payload, 4, bigEndian, withCrc);
            ASSERT_TRUE(built);
            feed(Bytes(buf.begin(), buf.begin() + static_cast<std::ptrdiff_t>(built->frameLength)));
            const auto got = events.take();
            ASSERT_EQ(got.size(), 2u);
            EXPECT_EQ(got[1], frameEvent(0x22, 0x3344, {1, 2, 3, 4}));
        }
    }
}

TEST_P(FrameReceiverTest, BadCrcDropped)
{
    // 0xB7F1 is right for little-endian only; read big-endian it is wrong,
    // and a changed data byte is wrong in either order.
    const Bytes good = {0x10, 0x02, 0x00, 0x00, 0x01, 0x00, 0xF1, 0xB7, 0x10, 0x13};
    receiver.SetEndian(1);
    feed(good);
    EXPECT_EQ(events.take(), (std::vector<RxEvent>{completeEvent(good), errorEvent(RxError::InvalidCrc, good)}));

    Bytes corrupt = good;
    corrupt[4] = 0x02;
    receiver.SetEndian(0);
    feed(corrupt);
    EXPECT_EQ(events.take(), (std::vector<RxEvent>{completeEvent(corrupt), errorEvent(RxError::InvalidCrc, corrupt)}));

    feed(good);
    EXPECT_EQ(events.take(), (std::vector<RxEvent>{completeEvent(good), frameEvent(0, 1, {})}));
}

Bytes builtFrame(std::uint16_t word, std::uint16_t sequence, const Bytes& payload, bool bigEndian, bool withCrc)
{
    std::array<std::uint8_t, kSendBufferSize> buf;
    const auto built = buildFrame(buf, word, sequence, payload.data(), payload.size(), bigEndian, withCrc);
    EXPECT_TRUE(built);
    return built ? Bytes(buf.begin(), buf.begin() + static_cast<std::ptrdiff_t>(built->frameLength)) : Bytes{};
}

// A frame cut part way, then the next one whole: the 0x10 0x02 of the next
// one ends the cut one as an error and starts a frame of its own, with or
// without a CRC, wherever the cut falls. The cut one's bytes never become
// the head of a frame that takes the next one's as its data.
TEST_P(FrameReceiverTest, AFrameCutPartWayIsAnErrorAndTheNextIsWhole)
{
    // A stream block: stream id, block time, block number, then a probe id
    // (0x0010, stuffed) and its value.
    const Bytes block = {0x00, 0x00, 0x00, 0x01, 0x65, 0x3A, 0x10, 0x00, 0x00, 0x07,
                         0x00, 0x10, 0x41, 0xA0, 0x00, 0x00, 0x00, 0x08, 0x3F, 0x80, 0x00, 0x00};
    for (const bool withCrc : {false, true}) {
        const Bytes whole = builtFrame(0x0047, 0x0102, block, true, withCrc);
        // The stuffed bytes up to each cut: 10 02 alone, inside the header,
        // after the first probe id and a value byte, after a stuffed 0x10.
        for (const std::size_t keep : {std::size_t{2}, std::size_t{5}, std::size_t{21}, std::size_t{14}}) {
            SCOPED_TRACE(testing::Message() << "crc " << withCrc << " cut after " << keep);
            const Bytes cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(keep));
            Bytes held = cut;
            // The held bytes are unstuffed.
            for (std::size_t i = 2; i + 1 < held.size(); ++i)
                if (held[i] == 0x10 && held[i + 1] == 0x14)
                    held.erase(held.begin() + static_cast<std::ptrdiff_t>(i) + 1);
            feed(concat({cut, whole}));
            Bytes unstuffed = whole;
            for (std::size_t i = 2; i + 3 < unstuffed.size(); ++i)
                if (unstuffed[i] == 0x10 && unstuffed[i + 1] == 0x14)
                    unstuffed.erase(unstuffed.begin() + static_cast<std::ptrdiff_t>(i) + 1);
            EXPECT_EQ(events.take(), (std::vector<RxEvent>{errorEvent(RxError::CutFrame, held), completeEvent(unstuffed),
                                                           frameEvent(0x0047, 0x0102, block)}));
            EXPECT_TRUE(receiver.GetHeldBytes().empty());
        }
    }
}

// A 0x10 followed by anything but the stuffing byte, a trailer or a start is
// an error, never data: the frame is dropped. A second 0x10 may start the
// next frame.
TEST_P(FrameReceiverTest, AnUnstuffedDleIsAnErrorNeverData)
{
    feed(concat({{0x10, 0x02, 0x00, 0x01, 0x00, 0x02, 0x10, 0x41, 0x42}, kFrame}));
    EXPECT_EQ(events.take(),
              (std::vector<RxEvent>{errorEvent(RxError::BadDlePair, {0x10, 0x02, 0x00, 0x01, 0x00, 0x02, 0x10, 0x41}),
                                    errorEvent(RxError::BadStartingDle, {0x42}), completeEvent(kFrame),
                                    frameEvent(5, 7, {0xAB, 0xCD})}));
    // Cut right after a data 0x10, before its stuffing byte: the next frame's
    // 0x10 0x02 follows it.
    feed(concat({{0x10, 0x02, 0x00, 0x01, 0x00, 0x02, 0x10}, kFrame}));
    EXPECT_EQ(events.take(),
              (std::vector<RxEvent>{errorEvent(RxError::BadDlePair, {0x10, 0x02, 0x00, 0x01, 0x00, 0x02, 0x10, 0x10}),
                                    completeEvent(kFrame), frameEvent(5, 7, {0xAB, 0xCD})}));
    // Every byte that is no stuffing, trailer or start, in the header too.
    for (int b = 0; b < 256; ++b) {
        if (b == 0x02 || b == 0x03 || b == 0x13 || b == 0x14 || b == 0x10)
            continue;
        SCOPED_TRACE(b);
        feed({0x10, 0x02, 0x00, 0x10, static_cast<std::uint8_t>(b)});
        EXPECT_EQ(events.take(), (std::vector<RxEvent>{errorEvent(RxError::BadDlePair, {0x10, 0x02, 0x00, 0x10,
                                                                                          static_cast<std::uint8_t>(b)})}));
        EXPECT_TRUE(receiver.GetHeldBytes().empty());
    }
}

// This side sends CRCs: a peer that has sent a frame with a good CRC sends
// them all, so a frame without one (a cut or corrupted frame whose bytes
// happen to end in 0x10 0x03) is refused. A peer that never sent one, a new
// link, or this side without CRCs takes frames without one as before.
TEST_P(FrameReceiverTest, AFrameWithoutCrcIsRefusedWhereBothSidesUseCrc)
{
    const Bytes plain = builtFrame(0x0047, 1, {1, 2, 3, 4}, true, false);
    const Bytes crc = builtFrame(0x0047, 2, {5, 6, 7, 8}, true, true);
    Bytes badCrc = crc;
    badCrc[badCrc.size() - 3] ^= 0xFF;
    const auto delivered = [&] {
        int frames = 0;
        for (const RxEvent& e : events.take())
            frames += e.kind == RxEvent::Frame;
        return frames;
    };
    const auto refused = [&] {
        const auto got = events.take();
        return got.size() == 2 && got[1] == errorEvent(RxError::MissingCrc, plain);
    };
    receiver.SetOwnCrc(true);
    feed(plain);
    EXPECT_EQ(delivered(), 1) << "a logger that never sends a CRC";
    feed(badCrc);
    feed(plain);
    EXPECT_EQ(delivered(), 1) << "a wrong CRC says nothing of the peer";
    EXPECT_FALSE(receiver.HasPeerSentCrc());
    feed(crc);
    EXPECT_EQ(delivered(), 1);
    EXPECT_TRUE(receiver.HasPeerSentCrc());
    feed(plain);
    EXPECT_TRUE(refused());
    feed(crc);
    EXPECT_EQ(delivered(), 1);

    receiver.SetOwnCrc(false);
    feed(plain);
    EXPECT_EQ(delivered(), 1) << "this side sends no CRC";
    receiver.SetOwnCrc(true);
    feed(plain);
    EXPECT_TRUE(refused());
    receiver.ForgetPeer();
    feed(plain);
    EXPECT_EQ(delivered(), 1) << "a new link's peer";
}

TEST_P(FrameReceiverTest, OddPayloadReportsPaddedSize)
{
    feed({0x10, 0x02, 0x00, 0x20, 0x00, 0x10, 0x14, 0x61, 0x62, 0x63, 0x00, 0xDF, 0x86, 0x10, 0x13});
    ASSERT_EQ(events.events.size(), 2u);
    EXPECT_EQ(events.events[1], frameEvent(0x20, 0x10, {0x61, 0x62, 0x63, 0x00}));
}

TEST_P(FrameReceiverTest, ShortFramesAreErrors)
{
    // 10 02, length-4 header bytes, a trailer: a message needs 8 bytes in
    // all, 10 with a CRC; anything shorter is dropped as an error.
    for (std::size_t length = 4; length <= 9; ++length) {
        for (const std::uint8_t trailer : {0x03, 0x13}) {
            SCOPED_TRACE(testing::Message() << "length " << length << " trailer " << int(trailer));
            Bytes frame = {0x10, 0x02};
            for (std::size_t i = 0; i < length - 4; ++i)
                frame.push_back(static_cast<std::uint8_t>(0x30 + i));
            frame.push_back(0x10);
            frame.push_back(trailer);
            feed(frame);
            const auto got = events.take();
            ASSERT_EQ(got.size(), 2u);
            EXPECT_EQ(got[0], completeEvent(frame));
            if (trailer == 0x03 && length >= 8)
                EXPECT_EQ(got[1], frameEvent(0x3031, 0x3233, Bytes(frame.begin() + 6, frame.end() - 2)));
            else
                EXPECT_EQ(got[1], errorEvent(RxError::ShortFrame, frame));
            EXPECT_TRUE(receiver.GetHeldBytes().empty());
        }
    }
}

TEST_P(FrameReceiverTest, ShortFrameAfterALongOneDeliversNothingStale)
{
    std::array<std::uint8_t, kSendBufferSize> buf;
    const Bytes payload(200, 0x77);
    const auto built = buildFrame(buf, 0x0A, 0x0B, payload.data(), payload.size(), true, true);
    ASSERT_TRUE(built);
    feed(Bytes(buf.begin(), buf.begin() + static_cast<std::ptrdiff_t>(built->frameLength)));
    feed({0x10, 0x02, 0x00, 0x0A, 0x10, 0x13});
    const auto got = events.take();
    ASSERT_EQ(got.size(), 4u);
    EXPECT_EQ(got[1], frameEvent(0x0A, 0x0B, payload));
    EXPECT_EQ(got[3], errorEvent(RxError::ShortFrame, {0x10, 0x02, 0x00, 0x0A, 0x10, 0x13}));
}

TEST_P(FrameReceiverTest, LargestFrameThenOverrun)
{
    // 2047 bytes is the longest frame that can end.
    Bytes largest = {0x10, 0x02, 0x00, 0x01, 0x00, 0x02};
    largest.resize(2045, 0x5A);
    largest.push_back(0x10);
    largest.push_back(0x03);
    feed(largest);
    auto got = events.take();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[1], frameEvent(1, 2, Bytes(2039, 0x5A)));

    // 2047 held and one more byte: overrun, the byte is lost.
    Bytes overlong(largest.begin(), largest.end() - 2);
    overlong.push_back(0x5A);
    overlong.push_back(0x5A);
    ASSERT_EQ(overlong.size(), 2047u);
    feed(concat({overlong, {0x10}, kFrame}));
    got = events.take();
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0], errorEvent(RxError::BufferOverrun, overlong));
    EXPECT_EQ(got[2], frameEvent(5, 7, {0xAB, 0xCD}));
}

TEST_P(FrameReceiverTest, ModemLines)
{
    receiver.SetModemMode(true);
    feed({'O', 'K', '\r', '\n', 'C', 'O', 'N', 'N', 'E', 'C', 'T', '\r'});
    // No unstuffing and no framing in modem mode.
    feed({0x10, 0x14, 0x10, 0x03, '\r'});
    EXPECT_EQ(events.take(), (std::vector<RxEvent>{lineEvent({'O', 'K', '\r'}),
                                                   lineEvent({'\n', 'C', 'O', 'N', 'N', 'E', 'C', 'T', '\r'}),
                                                   lineEvent({0x10, 0x14, 0x10, 0x03, '\r'})}));

    receiver.SetModemEol('\n');
    feed({'A', '\r', '\n'});
    EXPECT_EQ(events.take(), (std::vector<RxEvent>{lineEvent({'A', '\r', '\n'})}));
}

TEST_P(FrameReceiverTest, ModemOverrun)
{
    receiver.SetModemMode(true);
    Bytes line(2045, 'x');
    feed(line);
    EXPECT_TRUE(events.events.empty());
    EXPECT_EQ(receiver.GetHeldBytes().size(), 2045u);

    // The 2046th byte overruns even when it ends the line.
    feed({'\r'});
    line.push_back('\r');
    EXPECT_EQ(events.take(), (std::vector<RxEvent>{errorEvent(RxError::ModemOverrun, line)}));

    line.resize(2044);
    feed(concat({line, {'\r'}}));
    EXPECT_EQ(events.take(), (std::vector<RxEvent>{lineEvent(concat({line, {'\r'}}))}));
}

TEST_P(FrameReceiverTest, SwitchingModeDropsHeldBytes)
{
    feed({0x10, 0x02, 0x00, 0x01});
    receiver.SetModemMode(true);
    EXPECT_TRUE(receiver.GetHeldBytes().empty());
    feed({'h', 'i'});
    receiver.SetModemMode(false);
    feed(kFrame);
    EXPECT_EQ(events.events, (std::vector<RxEvent>{completeEvent(kFrame), frameEvent(5, 7, {0xAB, 0xCD})}));
}

}  // namespace
}  // namespace comweave
