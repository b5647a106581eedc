/*
 * Parses an uncompressed AVI held in memory and turns its frames into 0x00RRGGBB pixels. Open
 * checks the RIFF header, then ReadList walks the nested chunks, taking timing from the stream
 * header, layout and palette from the stream format, and a view of each frame chunk. Nothing is
 * copied but the palette, so the caller must keep the bytes alive and unchanged while the clip is
 * in use. Open sets m_Open last, after checking each frame's size, and DecodeFrame relies on that
 * check for its reads.
 */
#include "AviClip.h"

#include <cstring>
#include <limits>

namespace {

// Reads four bytes, lowest first: 24 01 00 00 (hex) gives 0x124, or 292. The caller must have
// checked that they are there. The top byte is widened before its shift, since 0x80 or more
// shifted by 24 would not fit an int.
std::uint32_t ClipU32(std::string_view bytes, std::size_t at)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data() + at);
    return p[0] | (p[1] << 8) | (p[2] << 16) | (std::uint32_t(p[3]) << 24);
}

std::int32_t ClipI32(std::string_view bytes, std::size_t at)
{
    return static_cast<std::int32_t>(ClipU32(bytes, at));
}

std::int16_t ClipI16(std::string_view bytes, std::size_t at)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data() + at);
    return static_cast<std::int16_t>(p[0] | (p[1] << 8));
}

// Largest frame side accepted: a clip is a small animation.
constexpr int kClipMaxSide = 4096;
// Bounds the recursion of ReadList, so that a file of lists within lists cannot exhaust the stack.
constexpr int kClipMaxDepth = 8;

}  // namespace

bool CAviClip::Open(std::string_view bytes)
{
    *this = CAviClip();
    if (bytes.size() < 12 || bytes.substr(0, 4) != "RIFF" || bytes.substr(8, 4) != "AVI ")
        return false;
    const std::uint32_t riffSize = ClipU32(bytes, 4);
    // The RIFF size counts from byte 8 and so includes the four bytes of "AVI ": a file of 1000
    // bytes may state 4 to 992. Bytes past the stated size are left out.
    if (riffSize < 4 || riffSize > bytes.size() - 8)
        return false;
    m_Bytes = bytes.substr(0, 8 + riffSize);
    if (!ReadList(m_Bytes.substr(12), 0) || !m_HaveStream || !m_HaveFormat)
        return false;
    // SampleToTime divides by the rate and the player by the frame count, so neither may be 0. A
    // header that promises more frames than there are chunks is refused too.
    if (m_Info.frameCount == 0 || m_Info.scale == 0 || m_Info.rate == 0 || m_Frames.size() < m_Info.frameCount)
        return false;
    // An empty rectangle in the stream header gives way to the bitmap's own size.
    if (m_Info.frameWidth <= 0 || m_Info.frameHeight <= 0) {
        m_Info.frameWidth = m_Width;
        m_Info.frameHeight = m_Height;
    }
    if (m_Info.frameWidth > kClipMaxSide || m_Info.frameHeight > kClipMaxSide)
        return false;
    const std::size_t need = m_Stride * static_cast<std::size_t>(m_Height);
    for (std::uint32_t i = 0; i < m_Info.frameCount; ++i)
        if (m_Frames[i].size() < need)
            return false;
    // Chunks past the header's count were not checked for size, so they are dropped.
    m_Frames.resize(m_Info.frameCount);
    m_Open = true;
    return true;
}

bool CAviClip::ReadList(std::string_view list, int depth)
{
    if (depth > kClipMaxDepth)
        return false;
    std::size_t at = 0;
    while (list.size() - at >= 8) {
        const std::string_view id = list.substr(at, 4);
        const std::uint32_t size = ClipU32(list, at + 4);
        if (size > list.size() - at - 8)
            return false;
        const std::string_view body = list.substr(at + 8, size);
        if (id == "LIST") {
            if (size < 4)
                return false;
            const std::string_view kind = body.substr(0, 4);
            const bool stream = kind == "strl";
            // Only the first stream list is read.
            if (!stream || !m_HaveStream) {
                // Header and format chunks count only while this is set. Once a stream header has
                // been read, later stream lists are skipped, so a sound stream after the video
                // does no harm.
                m_InStream = stream;
                if (!ReadList(body.substr(4), depth + 1))
                    return false;
                m_InStream = false;
            }
        } else if (id == "strh" && m_InStream) {
            // 56 bytes cover the last field read below, two bytes at 54. A first stream that is
            // not video fails the whole clip.
            if (size < 56 || body.substr(0, 4) != "vids")
                return false;
            m_Info.scale = ClipU32(body, 20);
            m_Info.rate = ClipU32(body, 24);
            m_Info.start = ClipU32(body, 28);
            m_Info.frameCount = ClipU32(body, 32);
            m_Info.frameWidth = ClipI16(body, 52) - ClipI16(body, 48);
            m_Info.frameHeight = ClipI16(body, 54) - ClipI16(body, 50);
            m_HaveStream = true;
        } else if (id == "strf" && m_InStream) {
            if (!ReadStreamFormat(body))
                return false;
        } else if ((id == "00db" || id == "00dc") && m_HaveFormat) {
            // Frames are taken at any list depth, but only after the format has been read.
            m_Frames.push_back(body);
        }
        at += 8 + size + (size & 1u);
    }
    return true;
}

bool CAviClip::ReadStreamFormat(std::string_view format)
{
    if (format.size() < 40)
        return false;
    const std::uint32_t headerSize = ClipU32(format, 0);
    const std::int32_t width = ClipI32(format, 4);
    const std::int32_t height = ClipI32(format, 8);
    const int bits = ClipI16(format, 14);
    const std::uint32_t compression = ClipU32(format, 16);
    const std::uint32_t used = ClipU32(format, 32);
    if (headerSize < 40 || headerSize > format.size() || compression != 0 || (bits != 8 && bits != 24))
        return false;
    // A negative height marks rows stored top first. The range is checked before the sign is
    // turned, so the negation cannot overflow.
    if (width <= 0 || width > kClipMaxSide || height == 0 || height < -kClipMaxSide || height > kClipMaxSide)
        return false;
    m_Width = width;
    m_Height = height < 0 ? -height : height;
    m_TopDown = height < 0;
    m_Info.bitCount = bits;
    // Rows are padded to a multiple of four bytes: 5 pixels take 8 bytes at 8 bits (40 bits, two
    // units of 32) and 16 at 24 bits.
    m_Stride = ((static_cast<std::size_t>(width) * static_cast<std::size_t>(bits) + 31) / 32) * 4;
    if (bits == 8) {
        // The palette follows the header of its own size; 0 counts 256.
        const std::uint32_t count = used == 0 ? 256 : used;
        // Dividing the room left, rather than multiplying the count, keeps the test free of
        // overflow; 256 entries need 1024 bytes after the header.
        if (count > 256 || (format.size() - headerSize) / 4 < count)
            return false;
        for (std::uint32_t i = 0; i < count; ++i) {
            const std::size_t at = headerSize + 4 * i;
            const auto b = static_cast<unsigned char>(format[at]);
            const auto g = static_cast<unsigned char>(format[at + 1]);
            const auto r = static_cast<unsigned char>(format[at + 2]);
            m_Palette.push_back((std::uint32_t(r) << 16) | (g << 8) | b);
        }
    }
    m_HaveFormat = true;
    return true;
}

std::uint64_t CAviClip::SampleToTime(std::uint32_t sample) const
{
    if (m_Info.rate == 0)
        return 0;
    // In milliseconds, multiplied in 64 bits before dividing: 50 samples at scale 100000 and rate
    // 1000000, starting at 0, make 5000000000, past 32 bits, and then 5000.
    return (static_cast<std::uint64_t>(m_Info.start) + sample) * m_Info.scale * 1000 / m_Info.rate;
}

bool CAviClip::DecodeFrame(std::uint32_t index, std::vector<std::uint32_t>& pixels) const
{
    if (!m_Open || index >= m_Frames.size())
        return false;
    const std::string_view frame = m_Frames[index];
    pixels.assign(static_cast<std::size_t>(m_Width) * static_cast<std::size_t>(m_Height), 0);
    for (int y = 0; y < m_Height; ++y) {
        // Output runs from the top row down, while a bitmap of positive height is stored from the
        // bottom up: of 32 rows, the first one out is stored row 31.
        const int row = m_TopDown ? y : m_Height - 1 - y;
        const auto* p = reinterpret_cast<const unsigned char*>(frame.data() + static_cast<std::size_t>(row) * m_Stride);
        std::uint32_t* out = pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(m_Width);
        for (int x = 0; x < m_Width; ++x) {
            // An index past a short palette gives black rather than a read beyond it. At 24 bits
            // the bytes stand blue, green, red.
            if (m_Info.bitCount == 8)
                out[x] = p[x] < m_Palette.size() ? m_Palette[p[x]] : 0;
            else
                out[x] = (std::uint32_t(p[3 * x + 2]) << 16) | (p[3 * x + 1] << 8) | p[3 * x];
        }
    }
    return true;
}

std::uint32_t CAviClip::FirstPixelColour() const
{
    constexpr std::uint32_t kGreen = 0x00FF00;
    if (!m_Open || m_Info.bitCount != 8 || m_Frames.empty())
        return kGreen;
    // The first byte stored, which is the lower left pixel when the rows run bottom up. Green, the
    // answer when there is no palette colour to take, reads the same in either byte order.
    const auto index = static_cast<unsigned char>(m_Frames[0][0]);
    if (index >= m_Palette.size())
        return kGreen;
    const std::uint32_t rgb = m_Palette[index];
    // Swapped to 0x00BBGGRR, the order the player keeps its transparent colour in: a palette entry
    // 0xFF8000 is answered as 0x0080FF.
    return ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF);
}
