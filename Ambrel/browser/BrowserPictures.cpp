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
#include <span>

namespace {

// The resolution Qt's text layout takes for a screen.
constexpr qreal kScreenDpi = 96;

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
    const bool hasWidth = picture.hasProperty(QTextFormat::ImageWidth);
    const bool hasHeight = picture.hasProperty(QTextFormat::ImageHeight);
    QSizeF size(qRound(picture.width()), qRound(picture.height()));
    if (!hasWidth || !hasHeight) {
        const QSizeF own = BrowserPictureLaidOutSize(m_Lookup(picture.name()).deviceIndependentSize());
        if (!hasWidth)
            size.setWidth(!hasHeight || own.height() <= 0 ? own.width()
                                                          : qRound(size.height() * own.width() / own.height()));
        if (!hasHeight)
            size.setHeight(!hasWidth || own.width() <= 0 ? own.height()
                                                         : qRound(size.width() * own.height() / own.width()));
    }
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
