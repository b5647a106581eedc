#include "protocol/FrameBuilder.h"

#include "Crc16.h"
#include "protocol/FrameReceiver.h"
#include "protocol/RecordingEvents.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

namespace comweave {
namespace {

using Bytes = std::vector<std::uint8_t>;
using test::RecordingEvents;
using test::RxEvent;

struct FrameCase {
    const char* name;
    std::uint16_t code;
    std::uint16_t sequence;
    Bytes payload;
    bool bigEndian;
    bool withCrc;
    Bytes frame;
};

const std::vector<FrameCase>& frameCases()
{
    static const std::vector<FrameCase> cases = {
        {"code 0 seq 1 LE", 0x0000, 0x0001, {}, false, false, {0x10, 0x02, 0x00, 0x00, 0x01, 0x00, 0x10, 0x03}},
        {"code 0 seq 1 LE CRC", 0x0000, 0x0001, {}, false, true,
         {0x10, 0x02, 0x00, 0x00, 0x01, 0x00, 0xF1, 0xB7, 0x10, 0x13}},
        {"abc BE CRC", 0x0020, 0x0010, {0x61, 0x62, 0x63}, true, true,
         {0x10, 0x02, 0x00, 0x20, 0x00, 0x10, 0x14, 0x61, 0x62, 0x63, 0x00, 0xDF, 0x86, 0x10, 0x13}},
        {"abc BE", 0x0020, 0x0010, {0x61, 0x62, 0x63}, true, false,
         {0x10, 0x02, 0x00, 0x20, 0x00, 0x10, 0x14, 0x61, 0x62, 0x63, 0x00, 0x10, 0x03}},
        // The error bit is never sent; a logger-initiated code keeps its top bits.
        {"code masked", 0xF021, 0x1010, {}, false, false,
         {0x10, 0x02, 0x21, 0xE0, 0x10, 0x14, 0x10, 0x14, 0x10, 0x03}},
        // CRC 0x3D10: its low byte is stuffed too.
        {"CRC stuffed", 0x0005, 0x0030, {}, false, true,
         {0x10, 0x02, 0x05, 0x00, 0x30, 0x00, 0x10, 0x14, 0x3D, 0x10, 0x13}},
        {"payload of DLEs", 0x0001, 0x0002, {0x10, 0x10}, true, false,
         {0x10, 0x02, 0x00, 0x01, 0x00, 0x02, 0x10, 0x14, 0x10, 0x14, 0x10, 0x03}},
    };
    return cases;
}

Bytes build(const FrameCase& c)
{
    std::array<std::uint8_t, kSendBufferSize> buf;
    const auto built = buildFrame(buf, c.code, c.sequence, c.payload.data(), c.payload.size(), c.bigEndian, c.withCrc);
    if (!built)
        return {};
    return Bytes(buf.begin(), buf.begin() + static_cast<std::ptrdiff_t>(built->frameLength));
}

TEST(FrameBuilder, BuildsTheKnownFrames)
{
    for (const FrameCase& c : frameCases()) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(build(c), c.frame);
    }
}

TEST(FrameBuilder, KnownFramesReadBack)
{
    for (const FrameCase& c : frameCases()) {
        SCOPED_TRACE(c.name);
        RecordingEvents events;
        CFrameReceiver receiver(events);
        receiver.SetEndian(c.bigEndian ? 1 : 0);
        receiver.Feed(c.frame.data(), c.frame.size());

        Bytes data = c.payload;
        if (data.size() % 2)
            data.push_back(0);
        ASSERT_EQ(events.events.size(), 2u);
        EXPECT_EQ(events.events[0].kind, RxEvent::FrameComplete);
        EXPECT_EQ(events.events[1],
                  (RxEvent{RxEvent::Frame, {}, static_cast<std::uint16_t>(c.code & 0xEFFF), c.sequence, data}));
    }
}

TEST(FrameBuilder, ClearsTheBufferAndPadsOddPayloads)
{
    std::array<std::uint8_t, kSendBufferSize> buf;
    buf.fill(0xAA);
    const std::uint8_t payload[] = {1, 2, 3, 4, 5};
    const auto built = buildFrame(buf, 7, 9, payload, sizeof payload, false, false);
    ASSERT_TRUE(built);
    EXPECT_EQ(built->paddedLength, 6u);
    EXPECT_EQ(built->frameLength, 2 + 4 + 6 + 2u);
    EXPECT_EQ(buf[6 + 5], 0x00);  // the pad
    for (std::size_t i = built->frameLength; i < buf.size(); ++i)
        ASSERT_EQ(buf[i], 0) << "byte " << i;

    const auto even = buildFrame(buf, 7, 9, payload, 4, false, true);
    ASSERT_TRUE(even);
    EXPECT_EQ(even->paddedLength, 4u);
}

TEST(FrameBuilder, SameRequestSameBytes)
{
    // A retransmission passes the first transmission's number and must
    // match it byte for byte, whatever was in the buffer before.
    std::vector<std::uint8_t> payload(301);
    for (std::size_t i = 0; i < payload.size(); ++i)
        payload[i] = static_cast<std::uint8_t>(i * 7);
    std::array<std::uint8_t, kSendBufferSize> first;
    std::array<std::uint8_t, kSendBufferSize> again;
    again.fill(0x10);
    const auto a = buildFrame(first, 0x44, 0x1234, payload.data(), payload.size(), true, true);
    const auto b = buildFrame(again, 0x44, 0x1234, payload.data(), payload.size(), true, true);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->frameLength, b->frameLength);
    EXPECT_EQ(first, again);
}

TEST(FrameBuilder, PayloadLimit)
{
    std::array<std::uint8_t, kSendBufferSize> buf;
    std::vector<std::uint8_t> payload(kMaxPayload + 1, 0x55);

    const auto full = buildFrame(buf, 1, 1, payload.data(), kMaxPayload, false, true);
    ASSERT_TRUE(full);
    EXPECT_EQ(full->paddedLength, 1024u);
    EXPECT_EQ(full->frameLength, 2 + 4 + 1024 + 2 + 2u);

    buf.fill(0xAA);
    EXPECT_FALSE(buildFrame(buf, 1, 1, payload.data(), kMaxPayload + 1, false, true));
    for (std::uint8_t b : buf)
        ASSERT_EQ(b, 0xAA);  // nothing written
}

TEST(FrameBuilder, LargestFramesFitAndReadBack)
{
    // The high byte of a sent word never is 0x10 (bit 0x1000 is masked
    // off), so a real frame stays a little below the 2064-byte bound.
    EXPECT_EQ(kMaxFrameLength, 2064u);
    struct Worst {
        std::uint16_t code;
        std::uint16_t sequence;
        bool bigEndian;
        std::uint16_t crc;
        std::size_t length;
    };
    const Worst cases[] = {
        {0x0010, 0x1010, false, 0xB27C, 2061},  // word low byte and sequence stuffed
        {0x0010, 0x98C9, false, 0x1010, 2061},  // word low byte and CRC stuffed
        {0x0010, 0xD8DA, true, 0x1010, 2061},
    };
    const std::vector<std::uint8_t> payload(kMaxPayload, 0x10);
    for (const Worst& w : cases) {
        SCOPED_TRACE(w.sequence);
        std::array<std::uint8_t, kSendBufferSize> buf;
        const auto built = buildFrame(buf, w.code, w.sequence, payload.data(), payload.size(), w.bigEndian, true);
        ASSERT_TRUE(built);
        EXPECT_EQ(built->frameLength, w.length);
        EXPECT_LE(built->frameLength, kMaxFrameLength);

        std::uint8_t header[4] = {};
        header[w.bigEndian ? 1 : 0] = 0x10;
        header[2] = static_cast<std::uint8_t>(w.bigEndian ? w.sequence >> 8 : w.sequence);
        header[3] = static_cast<std::uint8_t>(w.bigEndian ? w.sequence : w.sequence >> 8);
        const std::uint16_t crc = UpdateCrc16(ComputeCrc16(header, 4), payload.data(), payload.size());
        EXPECT_EQ(crc, w.crc);

        RecordingEvents events;
        CFrameReceiver receiver(events);
        receiver.SetEndian(w.bigEndian);
        receiver.Feed(buf.data(), built->frameLength);
        ASSERT_EQ(events.events.size(), 2u);
        EXPECT_EQ(events.events[1], (RxEvent{RxEvent::Frame, {}, w.code, w.sequence, payload}));
    }
}

}  // namespace
}  // namespace comweave
