// The peer's frame receiver: the frames of the packet format read back, and
// what a correct sender never sends refused.

#include "loggersim/FrameEncoder.h"
#include "loggersim/FrameReceiver.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace loggersim {
namespace {

// What a run of bytes gave, in order: "frame W/S [data]" or the error's name.
std::vector<std::string> Read(FrameReceiver& receiver, const Bytes& bytes)
{
    // Takes the receiver by reference, so a frame left half read by one call is still in progress
    // at the next. A byte that gives neither an error nor a frame adds nothing to the list.
    std::vector<std::string> out;
    for (std::uint8_t byte : bytes) {
        const FrameReceiver::Outcome outcome = receiver.Receive(byte);
        if (const auto* error = std::get_if<FrameError>(&outcome))
            out.push_back(FrameErrorName(*error));
        if (const auto* frame = std::get_if<FrameReceiver::Frame>(&outcome)) {
            std::string text = "frame " + std::to_string(frame->word) + "/" + std::to_string(frame->sequence);
            for (std::uint8_t b : frame->data)
                text += " " + std::to_string(b);
            out.push_back(text);
        }
    }
    return out;
}

// Builds a fresh receiver for each call, so nothing left over from one run of bytes can colour the
// next.
std::vector<std::string> Read(const Bytes& bytes, bool bigEndian = true)
{
    FrameReceiver receiver(bigEndian);
    return Read(receiver, bytes);
}

using Outcomes = std::vector<std::string>;

Bytes Join(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const Bytes& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

TEST(FrameReceiver, ReadsTheFramesOfThePacketFormat)
{
    struct Case {
        const char* name;
        Bytes wire;
        bool bigEndian;
        std::uint16_t word;
        std::uint16_t sequence;
        Bytes data;
    };
    // In "padded BE" the pair 0x10 0x14 stands for a single 0x10, so the sequence reads 0x00 0x10
    // = 0x0010. The little-endian cases carry sequence 1 as 0x01 0x00. A closing 0x10 0x13 means
    // the two bytes before it are the CRC, which must not appear in the data.
    const std::vector<Case> cases = {
        {"empty LE", {0x10, 0x02, 0x00, 0x00, 0x01, 0x00, 0x10, 0x03}, false, 0, 1, {}},
        {"empty LE CRC", {0x10, 0x02, 0x00, 0x00, 0x01, 0x00, 0xF1, 0xB7, 0x10, 0x13}, false, 0, 1, {}},
        {"padded BE CRC", {0x10, 0x02, 0x00, 0x20, 0x00, 0x10, 0x14, 0x61, 0x62, 0x63, 0x00, 0xDF, 0x86, 0x10, 0x13},
         true, 0x0020, 0x0010, {0x61, 0x62, 0x63, 0x00}},
        {"padded BE", {0x10, 0x02, 0x00, 0x20, 0x00, 0x10, 0x14, 0x61, 0x62, 0x63, 0x00, 0x10, 0x03}, true, 0x0020,
         0x0010, {0x61, 0x62, 0x63, 0x00}},
        // A stuffing byte is dropped and the byte after it judged afresh: the
        // next 0x10 starts a pair again.
        {"stuffed pairs", {0x10, 0x02, 0x0F, 0xE0, 0x00, 0x01, 0x10, 0x14, 0x10, 0x14, 0x10, 0x03}, true, 0x0FE0, 1,
         {0x10, 0x10}},
        {"error reply", {0x10, 0x02, 0x10, 0x14, 0x11, 0x00, 0x02, 0x01, 0x00, 0x10, 0x03}, true, 0x1011, 2, {0x01, 0x00}},
    };
    for (const Case& c : cases) {
        FrameReceiver receiver(c.bigEndian);
        std::optional<FrameReceiver::Frame> got;
        for (std::size_t i = 0; i < c.wire.size(); ++i) {
            FrameReceiver::Outcome outcome = receiver.Receive(c.wire[i]);
            EXPECT_FALSE(std::holds_alternative<FrameError>(outcome)) << c.name << " at " << i;
            if (auto* frame = std::get_if<FrameReceiver::Frame>(&outcome)) {
                // The frame must come out on its last byte and no earlier, so the 0x10 that opens
                // the closing pair gives nothing yet.
                EXPECT_EQ(i, c.wire.size() - 1) << c.name;
                got = std::move(*frame);
            }
        }
        // Stops here when no frame came, because the checks below dereference the optional.
        ASSERT_TRUE(got) << c.name;
        EXPECT_EQ(got->word, c.word) << c.name;
        EXPECT_EQ(got->sequence, c.sequence) << c.name;
        EXPECT_EQ(got->data, c.data) << c.name;
        // The frame keeps the raw bytes too, with stuffing and both delimiters, next to the
        // unstuffed data.
        EXPECT_EQ(got->wire, c.wire) << c.name;
        EXPECT_EQ(got->crcTrailer, c.wire.back() == 0x13) << c.name;
        EXPECT_FALSE(receiver.InFrame()) << c.name;
    }
}

TEST(FrameReceiver, RefusesWhatACorrectSenderNeverSends)
{
    // Word 0x0FE0 is 4064 and the sequence is 2, hence "frame 4064/2" below. Appended to a broken
    // run, this ping shows that the receiver has recovered.
    const Bytes ping = {0x10, 0x02, 0x0F, 0xE0, 0x00, 0x02, 0x10, 0x03};
    const Outcomes pingRead = {"frame 4064/2"};
    struct Case {
        const char* name;
        Bytes wire;
        Outcomes outcomes;
    };
    // "no room for its CRC" has five bytes between its delimiters. Two of them go to the CRC,
    // which leaves three, one short of the four header bytes. In "a frame cut off by the next",
    // the ping's own 0x10 0x02 both breaks the old frame and starts the new one. The skipped rest
    // of a broken frame holds further 0x10 pairs and still adds no second error.
    const std::vector<Case> cases = {
        {"CRC byte flipped", {0x10, 0x02, 0x00, 0x20, 0x00, 0x10, 0x14, 0x61, 0x62, 0x63, 0x00, 0xDF, 0x87, 0x10, 0x13},
         {"wrong CRC"}},
        {"CRC in the other byte order", {0x10, 0x02, 0x00, 0x20, 0x00, 0x10, 0x14, 0x61, 0x62, 0x63, 0x00, 0x86, 0xDF, 0x10, 0x13},
         {"wrong CRC"}},
        {"payload 0x10 not stuffed", {0x10, 0x02, 0x00, 0x20, 0x00, 0x01, 0x10, 0x62, 0x10, 0x03},
         {"0x10 inside a frame not stuffed"}},
        {"pad byte missing", {0x10, 0x02, 0x00, 0x20, 0x00, 0x01, 0x61, 0x10, 0x03}, {"data of odd length"}},
        {"ends inside its header", {0x10, 0x02, 0x00, 0x20, 0x00, 0x10, 0x03}, {"frame ended inside its header"}},
        {"no room for its CRC", {0x10, 0x02, 0x00, 0x20, 0x00, 0x01, 0x00, 0x10, 0x13}, {"frame ended inside its header"}},
        {"0x10 not followed by 0x02", {0x10, 0x03}, {"0x10 not followed by 0x02"}},
        // Every error leaves the receiver ready for the next frame.
        {"noise, reported once, then a frame", Join({{'A', 'T', 0x0D, 0x0A}, ping}),
         {"stray bytes between frames", "frame 4064/2"}},
        {"a bad start, then a frame on the next 0x10", Join({{0x10}, ping}), {"0x10 not followed by 0x02", "frame 4064/2"}},
        {"a frame cut off by the next", Join({{0x10, 0x02, 0x00, 0x20, 0x00}, ping}),
         {"0x10 inside a frame not stuffed", "frame 4064/2"}},
        {"the rest of a broken frame skipped", Join({{0x10, 0x02, 0x00, 0x20, 0x10, 0x44, 0x45, 0x10, 0x14, 0x10, 0x03}, ping}),
         {"0x10 inside a frame not stuffed", "frame 4064/2"}},
    };
    // The whole list is compared, so an error reported twice fails as surely as one left out.
    for (const Case& c : cases)
        EXPECT_EQ(Read(c.wire), c.outcomes) << c.name;
    EXPECT_EQ(Read(ping), pingRead);
}

TEST(FrameReceiver, TakesDataUpToItsLimitAndSkipsALongerFrame)
{
    // With every data byte 0x10, stuffing doubles the data on the wire. The frame is still
    // accepted, so the limit counts bytes after unstuffing.
    const Bytes full(kMaxRequestData, 0x10);
    // Two bytes over rather than one keeps the length as even or odd as the limit itself, so the
    // length limit is what gets tested and not the padding.
    const Bytes over(kMaxRequestData + 2, 0x55);
    for (bool withCrc : {false, true}) {
        FrameReceiver receiver(true);
        const Bytes fits = EncodeFrame(1, 1, full, true, withCrc);
        const Outcomes read = Read(receiver, fits);
        ASSERT_EQ(read.size(), 1u);
        // A prefix match at position 0: word 1, sequence 1, then the first data bytes, 0x10
        // printed in decimal as 16.
        EXPECT_EQ(read[0].rfind("frame 1/1 16 16", 0), 0u) << withCrc;

        const Bytes tooLong = EncodeFrame(1, 2, over, true, withCrc);
        // The same receiver takes both frames in one run. The long one must give exactly one
        // error, however many bytes follow the limit, and the frame after it must be read whole.
        EXPECT_EQ(Read(receiver, Join({tooLong, EncodeFrame(3, 4, {}, true, withCrc)})),
                  (Outcomes{"frame too long", "frame 3/4"}))
            << withCrc;
    }
    FrameReceiver replies(true, 2048);
    EXPECT_EQ(Read(replies, EncodeFrame(1, 2, over, true, false)).size(), 1u) << "a larger limit takes it";
}

TEST(FrameReceiver, ResetDropsAHalfReadFrame)
{
    FrameReceiver receiver(true);
    // Stops after the start pair and the word, with the sequence still to come. The four bytes
    // sent after the reset would have completed this frame as 4064/2, so the two errors expected
    // there prove that the old state is gone.
    Read(receiver, {0x10, 0x02, 0x0F, 0xE0});
    EXPECT_TRUE(receiver.InFrame());
    receiver.Reset();
    EXPECT_FALSE(receiver.InFrame());
    // The rest of the old frame is noise now.
    EXPECT_EQ(Read(receiver, {0x00, 0x02, 0x10, 0x03}),
              (Outcomes{"stray bytes between frames", "0x10 not followed by 0x02"}));
}

}  // namespace
}  // namespace loggersim
