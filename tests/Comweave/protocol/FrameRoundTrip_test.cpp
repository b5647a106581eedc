// Frames from the builder through the receiver, and the receiver's block
// entry against its byte entry over streams that mix frames and noise.
#include "protocol/FrameBuilder.h"
#include "protocol/FrameReceiver.h"
#include "protocol/RecordingEvents.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <ostream>
#include <random>
#include <vector>

namespace comweave {
namespace {

using Bytes = std::vector<std::uint8_t>;
using test::RecordingEvents;
using test::RxEvent;

// Payload bytes drawn so that DLE, stuffing and trailer bytes are common.
std::uint8_t wireishByte(std::mt19937& rng)
{
    static const std::uint8_t tricky[] = {0x10, 0x14, 0x02, 0x03, 0x13};
    const unsigned r = rng() % 8;
    return r < 5 ? tricky[r] : static_cast<std::uint8_t>(rng());
}

struct Sent {
    std::uint16_t code;
    std::uint16_t sequence;
    Bytes payload;
    Bytes frame;
};

Sent randomFrame(std::mt19937& rng, bool bigEndian, bool withCrc)
{
    Sent s;
    s.code = static_cast<std::uint16_t>(rng());
    s.sequence = static_cast<std::uint16_t>(rng());
    const std::size_t length = rng() % 4 == 0 ? kMaxPayload - rng() % 2 : rng() % 64;
    for (std::size_t i = 0; i < length; ++i)
        s.payload.push_back(wireishByte(rng));
    std::array<std::uint8_t, kSendBufferSize> buf;
    const auto built = buildFrame(buf, s.code, s.sequence, s.payload.data(), s.payload.size(), bigEndian, withCrc);
    EXPECT_TRUE(built);
    EXPECT_EQ(built->paddedLength, length + length % 2);
    s.frame.assign(buf.begin(), buf.begin() + static_cast<std::ptrdiff_t>(built->frameLength));
    if (length % 2)
        s.payload.push_back(0);
    return s;
}

// What a receiver reported and where it was left.
struct Outcome {
    std::vector<RxEvent> events;
    Bytes held;
    std::uint8_t previous = 0;
    int badStarts = 0;
    bool silenced = false;

    bool operator==(const Outcome&) const = default;
};

void PrintTo(const Outcome& o, std::ostream* os)
{
    *os << o.events.size() << " events, " << o.held.size() << " held, previous " << int(o.previous)
        << ", bad starts " << o.badStarts << (o.silenced ? " silenced" : "");
}

template <typename FeedFn>
Outcome run(int endian, bool modem, FeedFn feed)
{
    RecordingEvents events;
    CFrameReceiver receiver(events);
    receiver.SetEndian(endian);
    receiver.SetModemMode(modem);
    feed(receiver);
    const auto held = receiver.GetHeldBytes();
    return {events.events, Bytes(held.begin(), held.end()), receiver.GetPreviousByte(), receiver.GetBadStartCount(),
            receiver.IsBadStartSilenced()};
}

Outcome feedByteWise(const Bytes& stream, int endian, bool modem = false)
{
    return run(endian, modem, [&](CFrameReceiver& r) {
        for (std::uint8_t b : stream)
            r.OnRxChar(b);
    });
}

Outcome feedInBlocks(const Bytes& stream, int endian, std::mt19937& rng, bool modem = false)
{
    return run(endian, modem, [&](CFrameReceiver& r) {
        for (std::size_t i = 0; i < stream.size();) {
            const std::size_t n = std::min<std::size_t>(rng() % 1100, stream.size() - i);
            r.Feed(stream.data() + i, n);
            i += n;
        }
    });
}

TEST(FrameRoundTrip, RandomFramesInEveryMode)
{
    std::mt19937 rng(2024);
    for (const bool bigEndian : {false, true}) {
        for (const bool withCrc : {false, true}) {
            SCOPED_TRACE(testing::Message() << "bigEndian " << bigEndian << " crc " << withCrc);
            Bytes stream;
            std::vector<RxEvent> expected;
            for (int i = 0; i < 60; ++i) {
                Sent s = randomFrame(rng, bigEndian, withCrc);
                stream.insert(stream.end(), s.frame.begin(), s.frame.end());
                // What is held: the frame less its stuffing bytes.
                Bytes held;
                for (std::size_t k = 0; k < s.frame.size(); ++k) {
                    held.push_back(s.frame[k]);
                    if (k >= 2 && s.frame[k] == 0x10 && k + 1 < s.frame.size() && s.frame[k + 1] == 0x14)
                        ++k;
                }
                expected.push_back({RxEvent::FrameComplete, {}, 0, 0, held});
                expected.push_back(
                    {RxEvent::Frame, {}, static_cast<std::uint16_t>(s.code & 0xEFFF), s.sequence, s.payload});
            }
            EXPECT_EQ(feedByteWise(stream, bigEndian).events, expected);
            EXPECT_EQ(feedInBlocks(stream, bigEndian, rng).events, expected);
        }
    }
}

TEST(FrameRoundTrip, BlocksMatchBytesOverNoisyStreams)
{
    std::mt19937 rng(77);
    for (int round = 0; round < 40; ++round) {
        const bool bigEndian = round % 2;
        Bytes stream;
        for (int i = 0; i < 30; ++i) {
            switch (rng() % 6) {
            case 0: {  // noise
                for (unsigned n = rng() % 20; n > 0; --n)
                    stream.push_back(wireishByte(rng));
                break;
            }
            case 1: {  // a frame cut short, or with a byte changed
                Sent s = randomFrame(rng, bigEndian, rng() % 2);
                if (rng() % 2)
                    s.frame.resize(rng() % s.frame.size());
                else
                    s.frame[rng() % s.frame.size()] ^= static_cast<std::uint8_t>(1 + rng() % 255);
                stream.insert(stream.end(), s.frame.begin(), s.frame.end());
                break;
            }
            case 2: {  // a run that overruns the buffer
                stream.push_back(0x10);
                stream.push_back(0x02);
                for (unsigned n = 2040 + rng() % 20; n > 0; --n)
                    stream.push_back(static_cast<std::uint8_t>(rng() % 0x0F));
                break;
            }
            default: {
                const Sent s = randomFrame(rng, bigEndian, rng() % 2);
                stream.insert(stream.end(), s.frame.begin(), s.frame.end());
                break;
            }
            }
        }
        const auto byteWise = feedByteWise(stream, bigEndian);
        ASSERT_EQ(feedInBlocks(stream, bigEndian, rng), byteWise) << "round " << round;
        ASSERT_EQ(feedInBlocks(stream, bigEndian, rng, true), feedByteWise(stream, bigEndian, true))
            << "modem, round " << round;
    }
}

}  // namespace
}  // namespace comweave
