// The library's framing against the logger peer's, which is written apart
// from it: the same frames built, and each side reading the other's.
#include "protocol/FrameBuilder.h"
#include "protocol/FrameReceiver.h"
#include "protocol/RecordingEvents.h"

#include "loggersim/FrameEncoder.h"
#include "loggersim/FrameReceiver.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <random>
#include <variant>
#include <vector>

namespace comweave {
namespace {

using Bytes = std::vector<std::uint8_t>;
using test::RecordingEvents;
using test::RxEvent;

Bytes randomPayload(std::mt19937& rng)
{
    // DLE, stuffing and trailer bytes often, and now and then the longest payload.
    static const std::uint8_t tricky[] = {0x10, 0x14, 0x02, 0x03, 0x13};
    const std::size_t length = rng() % 5 == 0 ? kMaxPayload - rng() % 2 : rng() % 40;
    Bytes payload;
    for (std::size_t i = 0; i < length; ++i) {
        const unsigned r = rng() % 8;
        payload.push_back(r < 5 ? tricky[r] : static_cast<std::uint8_t>(rng()));
    }
    return payload;
}

TEST(PeerFraming, BuilderAndPeerMakeTheSameFrames)
{
    std::mt19937 rng(27);
    for (int i = 0; i < 400; ++i) {
        const bool bigEndian = i % 2;
        const bool withCrc = (i / 2) % 2;
        const auto code = static_cast<std::uint16_t>(rng());
        const auto sequence = static_cast<std::uint16_t>(rng() % 4 == 0 ? 0x1010 : rng());
        const Bytes payload = randomPayload(rng);
        std::array<std::uint8_t, kSendBufferSize> buffer;
        const auto built = buildFrame(buffer, code, sequence, payload.data(), payload.size(), bigEndian, withCrc);
        ASSERT_TRUE(built);
        const Bytes ours(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(built->frameLength));
        ASSERT_EQ(ours, loggersim::EncodeFrame(code & kMessageCodeMask, sequence, payload, bigEndian, withCrc))
            << "frame " << i;
    }
}

TEST(PeerFraming, EachSideReadsTheOthersFrames)
{
    std::mt19937 rng(28);
    for (int i = 0; i < 400; ++i) {
        const bool bigEndian = i % 2;
        const bool withCrc = (i / 2) % 2;
        // Any word the logger may send, error replies included.
        const auto word = static_cast<std::uint16_t>(rng());
        const auto sequence = static_cast<std::uint16_t>(rng());
        Bytes payload = randomPayload(rng);
        const Bytes peerFrame = loggersim::EncodeFrame(word, sequence, payload, bigEndian, withCrc);
        if (payload.size() % 2)
            payload.push_back(0);

        RecordingEvents events;
        CFrameReceiver receiver(events);
        receiver.SetEndian(bigEndian);
        receiver.Feed(peerFrame.data(), peerFrame.size());
        ASSERT_EQ(events.errorCount(), 0) << "frame " << i;
        ASSERT_EQ(events.events.back(), (RxEvent{RxEvent::Frame, {}, word, sequence, payload})) << "frame " << i;

        std::array<std::uint8_t, kSendBufferSize> buffer;
        const auto built = buildFrame(buffer, word, sequence, payload.data(), payload.size(), bigEndian, withCrc);
        ASSERT_TRUE(built);
        loggersim::FrameReceiver peer(bigEndian);
        loggersim::FrameReceiver::Outcome last;
        for (std::size_t k = 0; k < built->frameLength; ++k) {
            last = peer.Receive(buffer[k]);
            ASSERT_FALSE(std::holds_alternative<loggersim::FrameError>(last)) << "frame " << i << " byte " << k;
        }
        const auto* frame = std::get_if<loggersim::FrameReceiver::Frame>(&last);
        ASSERT_TRUE(frame) << "frame " << i;
        EXPECT_EQ(frame->word, word & kMessageCodeMask);
        EXPECT_EQ(frame->sequence, sequence);
        EXPECT_EQ(frame->data, payload);
    }
}

}  // namespace
}  // namespace comweave
