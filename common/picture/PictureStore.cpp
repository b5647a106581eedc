#include "PictureStore.h"

#include "GifBlocks.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QImageReader>
#include <QPainter>
#include <QRect>

#include <span>

namespace {

std::span<const std::uint8_t> BytesOf(const QByteArray& data)
{
    return {reinterpret_cast<const std::uint8_t*>(data.constData()), static_cast<std::size_t>(data.size())};
}

QImage DecodeImage(const QByteArray& data, const char* format)
{
    QByteArray bytes = data;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    return reader.read();
}

QSize StillSize(const QByteArray& data)
{
    QByteArray bytes = data;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    return size.isValid() ? size : DecodeImage(data, nullptr).size();
}

qint64 PixelsOf(const QSize& size)
{
    return size.isValid() ? qint64{size.width()} * size.height() : 0;
}

// Walks the frames of a GIF of several that decoding takes, giving each with
// its area on the screen. Each frame is decoded alone, on a screen of its own
// area (ReplacedFrame), so that decoding it costs its area, not the whole
// screen's; with what decoding any frame costs besides, and the walk to it,
// every frame counts kFrameDecodePixels more, and the frames past
// kMaxDecodedPixels are left out. A plain text frame, or one off the screen,
// has no picture to decode: it costs its walk alone and is left out too.
template <class Take>
void WalkGifFrames(GifBlocks& gif, Take take)
{
    const QRect screen(0, 0, gif.GetScreenWidth(), gif.GetScreenHeight());
    qint64 decoded = 0;
    while (auto frame = gif.NextFrame()) {
        const QRect area = frame->hasImage
                               ? QRect(frame->left, frame->top, frame->width, frame->height).intersected(screen)
                               : QRect();
        decoded += CPictureStore::kFrameDecodePixels + PixelsOf(area.size());
        if (decoded > CPictureStore::kMaxDecodedPixels)
            break;
        if (!area.isEmpty())
            take(*frame, area);
    }
}

void PutLe16(QByteArray& bytes, std::size_t at, int value)
{
    bytes[static_cast<qsizetype>(at)] = static_cast<char>(value & 0xFF);
    bytes[static_cast<qsizetype>(at + 1)] = static_cast<char>((value >> 8) & 0xFF);
}

// A frame as a GIF of its own whose screen is the frame's area on the GIF's
// screen, the frame at its top left: decoded, the frame's pixels there as on
// the GIF's screen, and nothing more.
QByteArray ReplacedFrame(const GifFrame& frame, const QRect& area)
{
    QByteArray bytes(reinterpret_cast<const char*>(frame.data.data()), static_cast<qsizetype>(frame.data.size()));
    PutLe16(bytes, 6, area.width());
    PutLe16(bytes, 8, area.height());
    PutLe16(bytes, frame.imageAt + 1, 0);
    PutLe16(bytes, frame.imageAt + 3, 0);
    return bytes;
}

// What the frames decoding keeps hold, counted without decoding them: each
// is kept as its own area on the screen.
qint64 GifFramePixels(GifBlocks& gif)
{
    qint64 kept = 0;
    WalkGifFrames(gif, [&](const auto&, const QRect& area) { kept += PixelsOf(area.size()); });
    return kept;
}

struct Decoding {
    std::unique_ptr<DecodedPicture> picture;
    QString why;
};

Decoding Refused(const QString& why)
{
    return {nullptr, why};
}

Decoding DecodeStill(const QByteArray& data, const char* format, QSize size)
{
    const QImage image = DecodeImage(data, format);
    if (image.isNull())
        return Refused(QStringLiteral("The data is not a picture that can be read"));
    if (PixelsOf(image.size()) > CPictureStore::kMaxPixels)
        return Refused(QStringLiteral("The picture is too large"));
    auto picture = std::make_unique<DecodedPicture>();
    picture->size = size.isEmpty() ? image.size() : size;
    picture->still = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    return {std::move(picture), {}};
}

Decoding DecodeGif(const QByteArray& data)
{
    GifBlocks gif;
    if (!gif.Open(BytesOf(data)))
        return Refused(QStringLiteral("The GIF's header or colour table is incomplete"));
    if (gif.GetScreenWidth() == 0 || gif.GetScreenHeight() == 0)
        return Refused(QStringLiteral("The GIF's picture area is empty"));
    const QSize size(gif.GetScreenWidth(), gif.GetScreenHeight());
    if (PixelsOf(size) > CPictureStore::kMaxPixels)
        return Refused(QStringLiteral("The GIF's picture area is too large"));
    const int count = gif.CountFrames();
    if (count == 0)
        return Refused(QStringLiteral("The GIF has no frame"));
    if (count == 1)
        return DecodeStill(data, "gif", size);

    auto picture = std::make_unique<DecodedPicture>();
    picture->size = size;
    // A frame that does not decode is left out.
    WalkGifFrames(gif, [&](const GifFrame& frame, const QRect& area) {
        const QImage image = DecodeImage(ReplacedFrame(frame, area), "gif");
        if (image.isNull())
            return;
        picture->frames.push_back({image.convertToFormat(QImage::Format_ARGB32_Premultiplied),
                                   area.topLeft(), frame.delay, frame.disposal});
    });
    if (picture->frames.empty())
        return Refused(QStringLiteral("No frame of the GIF could be decoded"));
    if (picture->frames.size() == 1) {
        // One usable frame: shown still, where it stands on the screen.
        picture->still = QImage(size, QImage::Format_ARGB32_Premultiplied);
        picture->still.fill(Qt::transparent);
        QPainter(&picture->still).drawImage(picture->frames[0].pos, picture->frames[0].image);
        picture->frames.clear();
    }
    return {std::move(picture), {}};
}

// The message of a refusal for the bound.
QString TooManyPixelsText(qint64 maxPixelsHeld)
{
    return QStringLiteral("The pictures shown at once would hold more than %1 pixels").arg(maxPixelsHeld);
}

Decoding Decode(const QByteArray& data)
{
    // Anything but a GIF, a "GIF" of another version included, goes to the
    // image readers as it is.
    return GifBlocks::HasGifSignature(BytesOf(data)) ? DecodeGif(data) : DecodeStill(data, nullptr, QSize());
}

}  // namespace

// --- what a control holds

CHeldPicture::CHeldPicture(CHeldPicture&& other) noexcept
    : m_Picture(std::move(other.m_Picture)), m_Store(other.m_Store), m_Own(other.m_Own)
{
    other.m_Store = nullptr;
    other.m_Own = 0;
}

CHeldPicture& CHeldPicture::operator=(CHeldPicture&& other) noexcept
{
    if (this != &other) {
        Release();
        m_Picture = std::move(other.m_Picture);
        m_Store = other.m_Store;
        m_Own = other.m_Own;
        other.m_Store = nullptr;
        other.m_Own = 0;
    }
    return *this;
}

CHeldPicture::~CHeldPicture()
{
    Release();
}

void CHeldPicture::Release()
{
    if (m_Store)
        m_Store->Give(m_Own);
    m_Store = nullptr;
    m_Own = 0;
    m_Picture.reset();
}

// --- the store

namespace {

// The program's store goes with the program, or with the library that holds
// it when that is unloaded. A picture still held then (a picture control let
// go later in the unloading) keeps it until the last is let go.
struct PictureStoreOwner {
    CPictureStore* store = new CPictureStore;
    ~PictureStoreOwner() { CPictureStore::Orphan(store); }
};

}  // namespace

void CPictureStore::Orphan(CPictureStore* store)
{
    store->m_Orphaned = true;
    store->DeleteIfOrphanedAndEmpty();
}

bool CPictureStore::DeleteIfOrphanedAndEmpty()
{
    if (!m_Orphaned || !m_Pictures.empty() || m_Held != 0)
        return false;
    delete this;
    return true;
}

void CPictureStore::Give(qint64 pixels)
{
    m_Held -= pixels;
    DeleteIfOrphanedAndEmpty();
}

CPictureStore& CPictureStore::Instance()
{
    static PictureStoreOwner owner;
    return *owner.store;
}

QByteArray CPictureStore::KeyOf(const QByteArray& data)
{
    return QCryptographicHash::hash(data, QCryptographicHash::Sha256);
}

PictureCost CPictureStore::CostOf(const QByteArray& data)
{
    if (!GifBlocks::HasGifSignature(BytesOf(data))) {
        const qint64 pixels = PixelsOf(StillSize(data));
        return pixels > kMaxPixels ? PictureCost{} : PictureCost{pixels, 0};
    }
    GifBlocks gif;
    if (!gif.Open(BytesOf(data)))
        return {};
    const qint64 screen = PixelsOf(QSize(gif.GetScreenWidth(), gif.GetScreenHeight()));
    if (screen > kMaxPixels)
        return {};
    const int count = gif.CountFrames();
    if (count == 0)
        return {};
    if (count == 1)
        return {screen, 0};
    return {GifFramePixels(gif), screen};
}

CHeldPicture CPictureStore::Take(const QByteArray& data, bool counted, QString& why)
{
    const QByteArray key = KeyOf(data);
    std::shared_ptr<const DecodedPicture> picture;
    if (const auto found = m_Pictures.find(key); found != m_Pictures.end())
        picture = found->second.lock();
    // A picture decoded already costs only the canvas of another control
    // that plays it.
    const PictureCost cost = picture ? PictureCost{0, picture->cost.own} : CostOf(data);
    if (counted && m_Held + cost.shared + cost.own > m_MaxPixelsHeld) {
        why = TooManyPixelsText(m_MaxPixelsHeld);
        return {};
    }
    if (!picture) {
        Decoding decoding = Decode(data);
        if (!decoding.picture) {
            why = decoding.why;
            return {};
        }
        decoding.picture->cost = cost;
        decoding.picture->key = key;
        const qint64 shared = counted ? cost.shared : 0;
        // The last control that lets the picture go gives its pixels back.
        picture = std::shared_ptr<const DecodedPicture>(decoding.picture.release(), [this, key, shared](
                                                                                          const DecodedPicture* gone) {
            delete gone;
            m_Held -= shared;
            if (const auto found = m_Pictures.find(key); found != m_Pictures.end() && found->second.expired())
                m_Pictures.erase(found);
            DeleteIfOrphanedAndEmpty();
        });
        m_Pictures[key] = picture;
        m_Held += shared;
    }
    CHeldPicture held;
    held.m_Picture = std::move(picture);
    if (counted) {
        held.m_Store = this;
        held.m_Own = cost.own;
        m_Held += cost.own;
    }
    return held;
}

// --- a tally

void CPictureTally::Add(const QByteArray& data, int controls)
{
    const QByteArray key = CPictureStore::KeyOf(data);
    Add(key, m_Seen.count(key) ? m_Seen[key] : CPictureStore::CostOf(data), controls);
}

void CPictureTally::Add(const QByteArray& key, const PictureCost& cost, int controls)
{
    if (controls < 1)
        return;
    const auto [seen, added] = m_Seen.emplace(key, cost);
    if (added)
        m_Pixels += seen->second.shared;
    m_Pixels += controls * seen->second.own;
}
