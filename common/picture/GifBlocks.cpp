#include "GifBlocks.h"

#include <cstring>

namespace {

constexpr std::size_t kHeaderSize = 13;  // signature, version, logical screen descriptor
constexpr std::uint8_t kTrailer = 0x3B;

int le16(const std::uint8_t* p)
{
    return p[0] | (p[1] << 8);
}

std::size_t colorTableBytes(std::uint8_t packed)
{
    return (packed & 0x80) ? 3u << ((packed & 7) + 1) : 0;
}

}  // namespace

bool GifBlocks::HasGifSignature(std::span<const std::uint8_t> data)
{
    return data.size() >= 6 &&
           (std::memcmp(data.data(), "GIF87a", 6) == 0 || std::memcmp(data.data(), "GIF89a", 6) == 0);
}

bool GifBlocks::Open(std::span<const std::uint8_t> data)
{
    *this = GifBlocks{};
    if (!HasGifSignature(data) || data.size() < kHeaderSize)
        return false;
    const std::size_t table = colorTableBytes(data[10]);
    if (data.size() < kHeaderSize + table)
        return false;
    m_Data = data;
    m_ScreenWidth = le16(&data[6]);
    m_ScreenHeight = le16(&data[8]);
    m_ColorTableSize = table;
    m_FirstBlock = m_Cursor = kHeaderSize + table;
    return true;
}

GifBlocks::Kind GifBlocks::KindAt(std::size_t pos) const
{
    if (pos >= m_Data.size())
        return Kind::Unknown;
    switch (m_Data[pos]) {
    case 0x2C: return Kind::Image;
    case kTrailer: return Kind::Trailer;
    case 0x21:
        if (pos + 1 >= m_Data.size())
            return Kind::Unknown;
        switch (m_Data[pos + 1]) {
        case 0xFF: return Kind::Application;
        case 0xFE: return Kind::Comment;
        case 0xF9: return Kind::GraphicControl;
        case 0x01: return Kind::PlainText;
        default: return Kind::Unknown;
        }
    default: return Kind::Unknown;
    }
}

std::size_t GifBlocks::SubBlocksEnd(std::size_t pos) const
{
    // Size-led sub-blocks up to a zero size byte; 0 when the chain runs past the end.
    while (pos < m_Data.size()) {
        const std::size_t n = m_Data[pos];
        pos += 1 + n;
        if (n == 0)
            return pos;
    }
    return 0;
}

std::size_t GifBlocks::BlockLength(std::size_t pos) const
{
    std::size_t end = 0;
    switch (KindAt(pos)) {
    case Kind::Application:
    case Kind::Comment:
    case Kind::GraphicControl:
    case Kind::PlainText:
        // Two bytes of introducer and label, then the extension's sub-blocks
        // (its fixed fields are the first of them).
        end = SubBlocksEnd(pos + 2);
        break;
    case Kind::Image: {
        if (pos + 10 > m_Data.size())
            return 0;
        const std::size_t data = pos + 10 + colorTableBytes(m_Data[pos + 9]) + 1;  // + LZW code size
        end = data <= m_Data.size() ? SubBlocksEnd(data) : 0;
        break;
    }
    case Kind::Trailer: end = pos + 1; break;
    case Kind::Unknown: return 0;
    }
    return end > pos && end <= m_Data.size() ? end - pos : 0;
}

bool GifBlocks::ScanFrame(std::size_t pos, std::size_t& start, std::size_t& end, GifFrame* frame) const
{
    for (Kind k = KindAt(pos); k == Kind::Application || k == Kind::Comment; k = KindAt(pos)) {
        const std::size_t n = BlockLength(pos);
        if (!n)
            return false;
        pos += n;
    }
    start = pos;
    if (KindAt(pos) == Kind::GraphicControl) {
        const std::size_t n = BlockLength(pos);
        if (!n)
            return false;
        // 21 F9 size packed delay(2) transparent-index 00
        if (frame && m_Data[pos + 2] >= 4) {
            frame->disposal = (m_Data[pos + 3] >> 2) & 7;
            frame->delay = le16(&m_Data[pos + 4]);
        }
        pos += n;
        // Other extensions may stand between it and the frame's picture.
        for (Kind k = KindAt(pos); k == Kind::Application || k == Kind::Comment || k == Kind::GraphicControl;
             k = KindAt(pos)) {
            const std::size_t m = BlockLength(pos);
            if (!m)
                return false;
            pos += m;
        }
    }
    const Kind k = KindAt(pos);
    if (k != Kind::Image && k != Kind::PlainText)
        return false;
    const std::size_t n = BlockLength(pos);
    if (!n)
        return false;
    if (frame && k == Kind::Image) {
        frame->hasImage = true;
        frame->imageAt = pos - start;
        frame->left = le16(&m_Data[pos + 1]);
        frame->top = le16(&m_Data[pos + 3]);
        frame->width = le16(&m_Data[pos + 5]);
        frame->height = le16(&m_Data[pos + 7]);
    }
    end = pos + n;
    return true;
}

int GifBlocks::CountFrames() const
{
    int count = 0;
    std::size_t start = 0;
    for (std::size_t pos = m_FirstBlock, end = 0; !m_Data.empty() && ScanFrame(pos, start, end, nullptr); pos = end)
        ++count;
    return count;
}

std::optional<GifFrame> GifBlocks::NextFrame()
{
    GifFrame frame;
    std::size_t start = 0;
    std::size_t end = 0;
    if (m_Data.empty() || !ScanFrame(m_Cursor, start, end, &frame)) {
        m_Cursor = m_Data.size();
        return std::nullopt;
    }
    const std::size_t head = kHeaderSize + m_ColorTableSize;
    frame.data.reserve(head + (end - start) + 1);
    frame.data.assign(m_Data.begin(), m_Data.begin() + head);
    frame.data.insert(frame.data.end(), m_Data.begin() + start, m_Data.begin() + end);
    frame.data.push_back(kTrailer);
    frame.imageAt += head;
    m_Cursor = end;
    return frame;
}

void GifBlocks::Rewind()
{
    m_Cursor = m_FirstBlock;
}
