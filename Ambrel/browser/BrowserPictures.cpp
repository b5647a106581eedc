#include "BrowserPictures.h"

#include "GifBlocks.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QImageReader>
#include <QPaintDevice>
#include <QPainter>
#include <QTextDocument>
#include <QTextFormat>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <span>

namespace {

// The resolution Qt's text layout takes for a screen.
constexpr qreal kScreenDpi = 96;

// A side given alone past this, far past the side a layout takes, is cut to
// it, so that the other side in proportion to it stays a number: past the
// side, only the picture's proportion tells its size.
constexpr qreal kGivenSideCut = 2'147'483'648.0;  // 2^31

// A side the page gives the picture, rounded to a pixel as Qt rounds it:
// none for what is not a number of pixels, none or more (what Qt's reader
// cannot read, as a percentage or a word, it keeps as -2; a negative number,
// or one past every number, is no size either).
std::optional<qreal> GivenSide(const QTextImageFormat& picture, QTextFormat::Property side)
{
    if (!picture.hasProperty(side))
        return std::nullopt;
    const qreal length = picture.doubleProperty(side);
    if (!std::isfinite(length) || length < 0)
        return std::nullopt;
    return std::round(length);
}

}  // namespace

QSize BrowserPictureSize(const QByteArray& bytes)
{
    const std::span<const std::uint8_t> data(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                                             static_cast<std::size_t>(bytes.size()));
    if (GifBlocks::HasGifSignature(data)) {
        GifBlocks gif;
        return gif.Open(data) ? QSize(gif.GetScreenWidth(), gif.GetScreenHeight()) : QSize();
    }
    QBuffer buffer;
    buffer.setData(bytes);
    if (!buffer.open(QIODevice::ReadOnly))
        return {};
    return QImageReader(&buffer).size();
}

QSizeF BrowserPictureLaidOutSize(QSizeF own)
{
    const QSizeF size = own.expandedTo(QSizeF(0, 0));
    const qreal longer = std::max(size.width(), size.height());
    if (longer <= kBrowserPictureSideMax)
        return size;
    const qreal scale = kBrowserPictureSideMax / longer;
    const auto side = [scale](qreal length) {
        return length == 0 ? length : std::clamp<qreal>(std::round(length * scale), 1, kBrowserPictureSideMax);
    };
    return {side(size.width()), side(size.height())};
}

CBrowserPictures::CBrowserPictures(Lookup lookup, QObject* parent) : QObject(parent), m_Lookup(std::move(lookup)) {}

QSizeF CBrowserPictures::intrinsicSize(QTextDocument* document, int position, const QTextFormat& format)
{
    (void)position;
    const QTextImageFormat picture = format.toImageFormat();
    const std::optional<qreal> width = GivenSide(picture, QTextFormat::ImageWidth);
    const std::optional<qreal> height = GivenSide(picture, QTextFormat::ImageHeight);
    QSizeF size(width.value_or(0), height.value_or(0));
    if (!width || !height) {
        // A side given alone takes the other in the picture's own proportion.
        const QSizeF own = m_Lookup(picture.name()).deviceIndependentSize();
        if (width && own.width() > 0) {
            const qreal given = std::min(*width, kGivenSideCut);
            size = {given, std::round(given * own.height() / own.width())};
        } else if (height && own.height() > 0) {
            const qreal given = std::min(*height, kGivenSideCut);
            size = {std::round(given * own.width() / own.height()), given};
        } else {
            size = {width.value_or(own.width()), height.value_or(own.height())};
        }
    }
    // Given or its own, within the side a layout takes.
    size = BrowserPictureLaidOutSize(size);
    if (const QPaintDevice* device = document->documentLayout()->paintDevice())
        size *= device->logicalDpiY() / kScreenDpi;
    return size;
}

void CBrowserPictures::drawObject(QPainter* painter, const QRectF& rect, QTextDocument* document, int position,
                                  const QTextFormat& format)
{
    (void)document;
    (void)position;
    const QImage picture = m_Lookup(format.toImageFormat().name());
    if (!picture.isNull())
        painter->drawImage(rect, picture);
}
