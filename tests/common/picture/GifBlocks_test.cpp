/*
 * Checks how GifBlocks walks the blocks of a GIF and cuts each frame out as a small GIF of its
 * own. Open takes the header and colour table, then NextFrame hands out frames until it returns
 * nothing, and Rewind starts again. The walk reads the caller's bytes in place, so the tests keep
 * each buffer in a named variable while frames are read from it.
 */
#include "GifBlocks.h"

#include "GifBuilder.h"

#include <gtest/gtest.h>

#include <span>

namespace {

// Only a view: the byte array must outlive it and must not be changed while it is in use.
std::span<const std::uint8_t> span(const QByteArray& b)
{
    return {reinterpret_cast<const std::uint8_t*>(b.constData()), static_cast<std::size_t>(b.size())};
}

// The header, screen fields and colour table take 6 + 7 + 12 = 25 bytes, the offset that the tests
// below cut at. A looping extension and the comment stand between them and the first frame.
GifBuilder twoFrames()
{
    GifBuilder g(2, 2);
    g.comment("made by hand");
    g.frame({0, 0, 2, 2, {1, 1, 1, 1}, 3, 1, -1});
    g.frame({1, 1, 1, 1, {2}, 50, 2, 0});
    return g;
}

TEST(GifBlocks, Signature)
{
    EXPECT_TRUE(GifBlocks::HasGifSignature(span(QByteArray("GIF87a..."))));
    // Six bytes are enough for a signature, with nothing after them.
    EXPECT_TRUE(GifBlocks::HasGifSignature(span(QByteArray("GIF89a"))));
    EXPECT_FALSE(GifBlocks::HasGifSignature(span(QByteArray("GIF88a..."))));
    EXPECT_FALSE(GifBlocks::HasGifSignature(span(QByteArray("GIF8"))));
    EXPECT_FALSE(GifBlocks::HasGifSignature(span(QByteArray("BM...."))));
}

TEST(GifBlocks, FramesWithTheirDelaysDisposalsAndPlaces)
{
    const QByteArray data = twoFrames().bytes();
    GifBlocks gif;
    ASSERT_TRUE(gif.Open(span(data)));
    EXPECT_EQ(gif.GetScreenWidth(), 2);
    EXPECT_EQ(gif.GetScreenHeight(), 2);
    // Counted in bytes, not colours: 4 colours of 3 bytes each.
    EXPECT_EQ(gif.GetColorTableSize(), 12u);
    EXPECT_EQ(gif.CountFrames(), 2);

    // CountFrames has just gone over both frames, yet this is still the first: counting does not
    // move the walk.
    auto f0 = gif.NextFrame();
    ASSERT_TRUE(f0);
    EXPECT_EQ(f0->delay, 3);
    EXPECT_EQ(f0->disposal, 1);
    EXPECT_TRUE(f0->hasImage);
    EXPECT_EQ(f0->width, 2);
    auto f1 = gif.NextFrame();
    ASSERT_TRUE(f1);
    EXPECT_EQ(f1->delay, 50);
    EXPECT_EQ(f1->disposal, 2);
    EXPECT_EQ(f1->left, 1);
    EXPECT_EQ(f1->top, 1);
    EXPECT_EQ(f1->width, 1);
    EXPECT_EQ(f1->height, 1);
    EXPECT_FALSE(gif.NextFrame());
    // Asking again after the end still gives nothing; only Rewind restarts the walk.
    EXPECT_FALSE(gif.NextFrame());

    gif.Rewind();
    EXPECT_TRUE(gif.NextFrame());
}

TEST(GifBlocks, AFrameIsCutOutAsAGifOfItsOwn)
{
    const QByteArray data = twoFrames().bytes();
    GifBlocks gif;
    ASSERT_TRUE(gif.Open(span(data)));
    gif.NextFrame();
    const auto f1 = gif.NextFrame();
    ASSERT_TRUE(f1);
    // Header and colour table, the frame's blocks from its graphic control
    // extension to the end of its image, the trailer.
    const QByteArray own(reinterpret_cast<const char*>(f1->data.data()), f1->data.size());
    EXPECT_EQ(own.left(25), data.left(25));
    // The last match is the second frame's control extension, as both frames have one.
    const qsizetype gce = data.lastIndexOf("\x21\xF9\x04");
    ASSERT_GT(gce, 0);
    EXPECT_EQ(own.mid(25), data.mid(gce));  // the last frame runs to the trailer
    EXPECT_EQ(own.back(), '\x3B');
    // Its image descriptor after its graphic control extension.
    EXPECT_EQ(f1->imageAt, 25u + 8u);
    // imageAt counts from the start of the cut-out data, not the source: 25 bytes, then 8 of
    // control extension.
    EXPECT_EQ(own.at(static_cast<qsizetype>(f1->imageAt)), '\x2C');

    GifBlocks single;
    ASSERT_TRUE(single.Open(span(own)));
    EXPECT_EQ(single.CountFrames(), 1);
}

TEST(GifBlocks, AFrameWithoutControlExtensionHasNoDelay)
{
    // The frame keeps the builder's default delay of -1, so no control extension is written.
    const QByteArray data = GifBuilder(1, 1).frame({0, 0, 1, 1, {3}}).bytes();
    GifBlocks gif;
    ASSERT_TRUE(gif.Open(span(data)));
    const auto f = gif.NextFrame();
    ASSERT_TRUE(f);
    EXPECT_EQ(f->delay, -1);
    EXPECT_EQ(f->disposal, 0);
}

TEST(GifBlocks, PlainTextExtensionIsAFrame)
{
    QByteArray data = GifBuilder(4, 4).bytes();
    // Removes the trailer so that more blocks can be appended; it is put back at the end.
    data.chop(1);
    // The length is given because the bytes contain zeros, which would end a plain string. The
    // delay is stored low byte first, 0A 00, which is 10.
    data.append("\x21\xF9\x04\x00\x0A\x00\x00\x00", 8);
    data.append("\x21\x01\x0C", 3).append(QByteArray(12, '\0'));
    data.append("\x02hi\x00", 4);
    data.append('\x3B');
    GifBlocks gif;
    ASSERT_TRUE(gif.Open(span(data)));
    EXPECT_EQ(gif.CountFrames(), 1);
    const auto f = gif.NextFrame();
    ASSERT_TRUE(f);
    EXPECT_FALSE(f->hasImage);
    EXPECT_EQ(f->delay, 10);
}

TEST(GifBlocks, BrokenDataEndsTheWalk)
{
    const QByteArray data = twoFrames().bytes();
    GifBlocks gif;
    // Header or colour table cut short.
    EXPECT_FALSE(gif.Open(span(data.left(12))));
    // Both cuts are one byte short: 12 of the 13 header bytes, and 24 of the 25 that include the
    // table.
    EXPECT_FALSE(gif.Open(span(data.left(24))));
    const QByteArray headerOnly = data.left(25);
    ASSERT_TRUE(gif.Open(span(headerOnly)));
    EXPECT_EQ(gif.CountFrames(), 0);

    // A frame counts only when all its blocks are there.
    const qsizetype secondFrame = data.lastIndexOf("\x21\xF9\x04");
    for (qsizetype cut = 25; cut < data.size(); ++cut) {
        const QByteArray part = data.left(cut);  // the walk reads it in place
        ASSERT_TRUE(gif.Open(span(part)));
        const int count = gif.CountFrames();
        // An upper bound, because a cut inside a frame leaves that frame out.
        EXPECT_LE(count, cut > secondFrame ? 2 : 1) << cut;
        int cutOut = 0;
        while (gif.NextFrame())
            ++cutOut;
        EXPECT_EQ(cutOut, count) << cut;
    }

    // An unknown block ends the walk.
    QByteArray odd = data;
    // Overwrites the byte that introduces the second frame's control extension, so only the first
    // frame is reached.
    odd[secondFrame] = '\x55';
    ASSERT_TRUE(gif.Open(span(odd)));
    EXPECT_EQ(gif.CountFrames(), 1);

    // A sub-block length that runs past the end.
    QByteArray longBlock = data.left(secondFrame);
    // The image's last sub-block claims 255 bytes but only one follows, so this frame is not
    // counted.
    longBlock.append("\x2C\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\xFF\x01", 13);
    ASSERT_TRUE(gif.Open(span(longBlock)));
    EXPECT_EQ(gif.CountFrames(), 1);
}

}  // namespace
