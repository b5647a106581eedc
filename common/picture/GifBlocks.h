#pragma once
// Walks the blocks of a GIF (GIF87a/GIF89a) and cuts each frame out as a GIF
// of its own: the file's header and global colour table, the frame's blocks,
// the trailer. A frame is an image descriptor (or a plain text extension),
// with the graphic control extension and any other extensions before it.
// Every length is checked against the data; a block that runs past the end,
// or one of an unknown kind, ends the walk.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

struct GifFrame {
    int delay = -1;    // hundredths of a second; -1 without a graphic control extension
    int disposal = 0;  // 0 to 7, from the graphic control extension
    bool hasImage = false;  // false: a plain text extension, which has no position or size
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> data;  // the frame as a one-frame GIF
    std::size_t imageAt = 0;         // with an image: where its descriptor stands in data
};

class GifBlocks {
public:
    // "GIF87a" or "GIF89a".
    static bool HasGifSignature(std::span<const std::uint8_t> data);

    // Reads the logical screen and the global colour table; false when the
    // data is not a GIF or they do not fit. The data must outlive the walk.
    bool Open(std::span<const std::uint8_t> data);

    int GetScreenWidth() const { return m_ScreenWidth; }
    int GetScreenHeight() const { return m_ScreenHeight; }
    std::size_t GetColorTableSize() const { return m_ColorTableSize; }

    // Frames from the first block to the trailer (or to a broken block).
    int CountFrames() const;

    // The next frame from the block cursor; none at the trailer or at an
    // unknown or broken block, after which the walk stays ended.
    std::optional<GifFrame> NextFrame();
    void Rewind();

private:
    enum class Kind { Application, Comment, GraphicControl, PlainText, Image, Trailer, Unknown };
    Kind KindAt(std::size_t pos) const;
    // Bytes of the block at pos, 0 when it is unknown or runs past the end.
    std::size_t BlockLength(std::size_t pos) const;
    std::size_t SubBlocksEnd(std::size_t pos) const;
    // Finds the frame at pos: its first byte, the byte after it, and its fields.
    bool ScanFrame(std::size_t pos, std::size_t& start, std::size_t& end, GifFrame* frame) const;

    std::span<const std::uint8_t> m_Data;
    int m_ScreenWidth = 0;
    int m_ScreenHeight = 0;
    std::size_t m_ColorTableSize = 0;
    std::size_t m_FirstBlock = 0;
    std::size_t m_Cursor = 0;
};
