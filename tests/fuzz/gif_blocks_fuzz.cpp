// A GIF of any bytes. The walk must count the frames it then gives, give
// the same frames again after a rewind, and cut each frame into a GIF that
// walks as one frame with the same fields, its image descriptor where it
// says; the picture control then loads
// the bytes and draws them, still or frame by frame.

#include "FuzzApplication.h"

#include "AnimatedPicture.h"
#include "GifBlocks.h"
#include "PictureStore.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

namespace {

bool sameFields(const GifFrame& a, const GifFrame& b)
{
    return a.delay == b.delay && a.disposal == b.disposal && a.hasImage == b.hasImage && a.left == b.left &&
           a.top == b.top && a.width == b.width && a.height == b.height;
}

void walk(std::span<const std::uint8_t> bytes)
{
    GifBlocks gif;
    if (!gif.Open(bytes))
        return;
    const int count = gif.CountFrames();
    std::vector<GifFrame> frames;
    while (auto frame = gif.NextFrame())
        frames.push_back(std::move(*frame));
    if (static_cast<int>(frames.size()) != count || gif.NextFrame())
        std::abort();
    gif.Rewind();
    for (const GifFrame& first : frames) {
        const auto again = gif.NextFrame();
        if (!again || !sameFields(*again, first) || again->data != first.data)
            std::abort();
        // A frame's image descriptor is where the frame says.
        if (first.hasImage && (first.imageAt >= first.data.size() || first.data[first.imageAt] != 0x2C))
            std::abort();
        GifBlocks alone;
        if (!alone.Open(first.data) || alone.CountFrames() != 1)
            std::abort();
        const auto cut = alone.NextFrame();
        if (!cut || !sameFields(*cut, first) || cut->data != first.data)
            std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzzlink::LastingApplication<QApplication>("gif_blocks_fuzz");
    const std::span<const std::uint8_t> bytes(data, size);
    walk(bytes);

    // The control decodes every frame at the screen's size: a large screen
    // costs the sanitizers seconds without reaching more of its code.
    GifBlocks gif;
    if (!gif.Open(bytes) || qint64{gif.GetScreenWidth()} * gif.GetScreenHeight() > 1024 * 1024)
        return 0;
    const QByteArray whole(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    {
        CAnimatedPicture picture;
        if (!picture.Load(whole))
            return 0;
        // What the store holds for it is what a tally of it counts.
        CPictureTally tally;
        tally.Add(whole);
        if (tally.Pixels() != CPictureStore::Instance().PixelsHeld())
            std::abort();
        QImage canvas(64, 64, QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&canvas);
        if (!picture.DrawTo(painter, canvas.rect())) {
            // Animated: every frame shown and disposed of once, and round again.
            for (int step = 0; step <= 2 * picture.GetFrameCount(); ++step) {
                picture.render(&painter);
                picture.Stop();
                picture.Draw();
            }
        }
    }
    // Let go, the picture holds nothing more.
    if (CPictureStore::Instance().PixelsHeld() != 0 || CPictureStore::Instance().DecodedCount() != 0)
        std::abort();
    return 0;
}
