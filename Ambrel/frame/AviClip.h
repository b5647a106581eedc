#pragma once
// A small reader of video clips in the RIFF "AVI " form, for the main
// frame's globe: one video stream of uncompressed frames, 8 bits with a
// palette or 24 bits. Every count, size and offset is checked against the
// bytes before use: a clip that does not hold what its headers say, or of
// any other kind, does not open.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

struct AviClipInfo {
    std::uint32_t frameCount = 0;  // the stream's length
    std::uint32_t scale = 0;       // the stream's rate is rate / scale samples a second
    std::uint32_t rate = 0;
    std::uint32_t start = 0;
    int frameWidth = 0;            // the stream's frame rectangle
    int frameHeight = 0;
    int bitCount = 0;              // 8 or 24
};

class CAviClip {
public:
    // Reads the clip's headers and finds its frames; false when it cannot.
    bool Open(std::string_view bytes);
    bool IsOpen() const { return m_Open; }
    const AviClipInfo& Info() const { return m_Info; }

    // Milliseconds at the start of sample (the stream's start added).
    std::uint64_t SampleToTime(std::uint32_t sample) const;
    // Frame index as 0x00RRGGBB pixels, top row first; false when there is
    // no such frame.
    bool DecodeFrame(std::uint32_t index, std::vector<std::uint32_t>& pixels) const;
    int BitmapWidth() const { return m_Width; }
    int BitmapHeight() const { return m_Height; }
    // The colour (0x00BBGGRR) of frame 0's first stored pixel through the
    // palette; 0x00FF00 for a clip without a palette or an index outside it.
    std::uint32_t FirstPixelColour() const;

private:
    bool ReadList(std::string_view list, int depth);
    bool ReadStreamFormat(std::string_view format);

    bool m_Open = false;
    AviClipInfo m_Info;
    int m_Width = 0;
    int m_Height = 0;
    bool m_TopDown = false;
    std::size_t m_Stride = 0;
    std::vector<std::uint32_t> m_Palette;  // 0x00RRGGBB
    std::vector<std::string_view> m_Frames;
    bool m_HaveStream = false;
    bool m_HaveFormat = false;
    bool m_InStream = false;
    std::string_view m_Bytes;
};
