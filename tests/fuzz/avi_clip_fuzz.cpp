/*
 * Opens any bytes as an AVI clip and aborts when an accepted clip breaks its promises: at least
 * one frame, 8 or 24 bits, and frames that decode to width times height colours of at most 24
 * bits.
 */
#include "AviClip.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    CAviClip clip;
    if (!clip.Open(std::string_view(reinterpret_cast<const char*>(data), size)))
        return 0;
    const AviClipInfo& info = clip.Info();
    if (info.frameCount == 0 || (info.bitCount != 8 && info.bitCount != 24))
        std::abort();
    std::vector<std::uint32_t> pixels;
    // The cap bounds the work when a clip states a huge frame count.
    for (std::uint32_t i = 0; i < info.frameCount && i < 64; ++i) {
        if (!clip.DecodeFrame(i, pixels))
            std::abort();
        if (pixels.size() != static_cast<std::size_t>(clip.BitmapWidth()) * clip.BitmapHeight())
            std::abort();
        for (std::uint32_t p : pixels)
            if (p > 0xFFFFFF)
                std::abort();
    }
    // Indices run from 0 to frameCount - 1, so this one must be refused.
    if (clip.DecodeFrame(info.frameCount, pixels))
        std::abort();
    if (clip.FirstPixelColour() > 0xFFFFFF)
        std::abort();
    (void)clip.SampleToTime(info.frameCount);
    return 0;
}
